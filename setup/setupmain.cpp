/*
 * setupmain.cpp -- the entry of setup: shows the hourglass while the run lasts, keeps the instance
 * and the command line, and always ends with 0.
 */
#include "setup.h"

HINSTANCE setupInstance;
char savedCommandLine[SETUP_TEXT_SIZE];
BOOL commandLineTooLong;

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    HCURSOR previousCursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    ShowCursor(TRUE);

    static char emptyCommandLine[1];
    setupInstance = hInstance;
    if (!lpCmdLine)
        lpCmdLine = emptyCommandLine;
    lstrcpyn(savedCommandLine, lpCmdLine, SETUP_TEXT_SIZE);
    commandLineTooLong = lstrlen(lpCmdLine) > SETUP_TEXT_SIZE - 1;

    LaunchMenu();

    SetCursor(previousCursor);
    ShowCursor(FALSE);
    return 0;
}
