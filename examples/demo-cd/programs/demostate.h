/*
 * demostate.h -- what the demo installer and uninstaller share: the product they serve, read from
 * the string variables the menu left, and its InstallState in the registration database.
 */
#ifndef MV_DEMO_DEMOSTATE_H
#define MV_DEMO_DEMOSTATE_H

#include <windows.h>

/* Room for a message or a key path before it is checked: wsprintf never writes more than this. */
#define DEMO_FORMAT_SIZE 1024

/* Reads the product name the menu published ("product") into out; 1 when it is not empty. */
int ReadDemoProduct(LPSTR out, int size);
/* Stores state ("1" or "0") as InstallState of the product under
 * SOFTWARE\Morvane\<divid>\<pnum>\<product>\Install, blanks in the key path written as "_".
 * 1 when it was stored; 0 when the menu's variables are missing, the path is too long or the
 * registration database refuses the write. */
int WriteDemoInstallState(LPCSTR state);
/* The whole run of the installer or uninstaller: stores state and tells the outcome in a message
 * box (doneText or failText, each with one %s for the product name). 0 when stored, else 1. */
int RunDemoStep(LPCSTR state, LPCSTR doneText, LPCSTR failText);

#endif
