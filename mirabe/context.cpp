/*
 * context.cpp -- the four values that identify the running menu to all of its parts: its
 * instance, its own directory, the path of mirabe.ini and its main window.
 *
 * Start-up fills the first three once; the main window sets the fourth when it is created. Every
 * other part only reads them.
 */
#include "mirabe.h"

HINSTANCE menuInstance = 0;
char menuDirectory[PATH_BUFFER] = "";
char menuIniPath[PATH_BUFFER] = "";
HWND mainWindow = 0;
