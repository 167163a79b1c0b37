/*
 * install.cpp -- the demo installer that the loader starts from the temporary directory: it marks
 * the product installed in the registration database and says so in a message box.
 */
#include "demostate.h"

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return RunDemoStep("1", "MV Inkora %s Series software was installed.",
                       "MV Inkora %s Series software could not be installed: start it from the CD menu.");
}
