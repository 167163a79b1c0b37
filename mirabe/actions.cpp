/*
 * actions.cpp -- carrying out a slot: the closing request, the refusals that the install state
 * calls for, a document opened through its file association, else the slot's command line started
 * from its own drive and directory; and the alternative shell of a start from CD-ROM.
 *
 * The menu never waits for what it starts. A start changes the program's current drive and
 * directory, which stay changed for later starts.
 */
#include "mirabe.h"

#include <mvcommon.h>

/* Results of WinExec from this value on, and of ShellExecute and FindExecutable above it, mean
 * success; below are the error codes. */
#define FIRST_START_RESULT 32
/* Messages of the error dialog raised here. */
#define MESSAGE_INSTALLED 2
#define MESSAGE_NOT_INSTALLED 7
#define MESSAGE_ALT_SHELL_FAILED 13

/* The closing request: the main window destroys itself on it. Without a main window (a start by
 * switch) there is nothing to close, and the program ends by itself. */
static void PostClosingRequest(void)
{
    if (mainWindow)
        PostMessage(mainWindow, WM_USER, 0, 0);
}

/* Makes the command's drive current (a command without a drive selects none) and its directory
 * the current directory on it; a directory that is empty or unusable (the options held a slash
 * or a backslash) leaves the current one as it is. */
static void SelectCommandDirectory(LPCSTR command)
{
    char part[PATH_BUFFER];
    char letter;

    part[0] = '\0';
    BuildPathFromParts(command, part, sizeof part, PATH_RESET | PATH_DRIVE);
    if (part[0] != '\0') {
        letter = part[0];
        if (letter >= 'a' && letter <= 'z')
            letter = (char)(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'Z')
            DosSetCurrentDrive(letter - 'A' + 1);
    }
    part[0] = '\0';
    BuildPathFromParts(command, part, sizeof part, PATH_RESET | PATH_DIR | PATH_STRIP_SLASH);
    if (part[0] != '\0')
        DosChangeDirectory(part);
}

/* Starts a command line from its own drive and directory; 1 when it started. An empty command
 * starts nothing. */
static int StartCommand(LPCSTR command)
{
    if (command[0] == '\0')
        return 0;
    SelectCommandDirectory(command);
    return WinExec(command, SW_SHOWNORMAL) >= FIRST_START_RESULT;
}

/* Opens a document through its association, with the document's directory as working
 * directory; 1 when it was opened. */
static int OpenDocument(LPCSTR document)
{
    char directory[PATH_BUFFER];
    char program[PATH_BUFFER];
    int i;

    for (i = 0; i < (int)sizeof directory; i++)
        directory[i] = program[i] = '\0';
    BuildPathFromParts(document, directory, sizeof directory, PATH_RESET | PATH_DRIVE | PATH_DIR);
    if ((uintptr_t)FindExecutable(document, directory, program) <= FIRST_START_RESULT)
        return 0;
    /* The associated program is shown normally: a document opened hidden could not be seen. */
    return (uintptr_t)ShellExecute(NULL, "open", document, NULL, directory, SW_SHOWNORMAL) > FIRST_START_RESULT;
}

int LaunchSlot(int index)
{
    if (index < 0 || index >= SLOT_COUNT)
        return 0;
    MenuSlot* slot = &slotTable[index];

    if (slot->actionType == ACTION_CLOSE) {
        PostClosingRequest();
        return 1;
    }
    if (slot->actionType == ACTION_INSTALL && productInstalled) {
        ShowErrorDialog(MESSAGE_INSTALLED);
        return 0;
    }
    if ((slot->actionType == ACTION_EREGISTRATION || slot->actionType == ACTION_FREE_SOFTWARE) && !productInstalled) {
        ShowErrorDialog(MESSAGE_NOT_INSTALLED);
        return 0;
    }

    int started = 0;
    if (slot->document[0] != '\0')
        started = OpenDocument(slot->document);
    if (!started)
        started = StartCommand(slot->command);
    if (started && slot->closeAfterLaunch)
        PostClosingRequest();
    return started;
}

int LaunchSlotOfType(int actionType)
{
    int i;
    for (i = 0; i < slotCount && i < SLOT_COUNT; i++)
        if (slotTable[i].actionType == actionType)
            return LaunchSlot(i);
    return 0;
}

int StartAltShell(void)
{
    char text[PATH_BUFFER];
    char command[PATH_BUFFER];

    GetPrivateProfileString("AltShell", "Exec", "", text, sizeof text, menuIniPath);
    command[0] = '\0';
    GetField(NULL, text, 1, command, sizeof command, StringVarLookup);

    if (StartCommand(command))
        return 1;
    ShowErrorDialog(MESSAGE_ALT_SHELL_FAILED);
    return 0;
}
