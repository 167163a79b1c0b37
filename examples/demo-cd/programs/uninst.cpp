/*
 * uninst.cpp -- the demo uninstaller that the menu's Uninstall slot starts from the CD: it marks the
 * product not installed in the registration database and says so in a message box.
 */
#include "demostate.h"

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return RunDemoStep("0", "MV Inkora %s Series software was removed.",
                       "MV Inkora %s Series software could not be removed: start it from the CD menu.");
}
