/*
 * report.cpp -- the one message the loader shows: which file could not be put into the temporary
 * directory, and what that means for the installation.
 *
 * An installer started without its files, or an earlier copy of it started in its place, fails
 * later in ways the user cannot trace back to the CD. So the installer is not started when it is
 * one of the failed files or is not there at all; when only other files failed it is started
 * only if the user asks for it, and the question defaults to No so that a run nobody watches
 * starts nothing half-loaded.
 */
#include "kodalo.h"

#include <mvcommon.h>

#include "loading.h"

/* wsprintf's own limit: the message is never longer. */
#define MESSAGE_BUFFER 1024

static const char CAPTION[] = "Loader";
static const char ONE_FAILED[] = "%s could not be copied to %s; the disk may be full or the CD damaged.";
static const char MANY_FAILED[] =
    "%d files, %s among them, could not be copied to %s; the disk may be full or the CD damaged.";
static const char CANNOT_START[] = "\n\nThe installation cannot be started.";
static const char START_ANYWAY[] = "\n\nStart the installation anyway?";

/* 1 when the program or document the run would start lies in the temporary directory and was
 * not among the failed entries (so it is not an earlier copy). */
static int StartTargetIsSound(void)
{
    char program[PATH_BUFFER];
    char path[PATH_BUFFER];

    if (startEntryFailed)
        return 0;
    StartProgramName(program);
    return JoinPath(path, sizeof path, targetDirectory, program) && FileExists(path);
}

void ReportFailedEntries(void)
{
    char message[MESSAGE_BUFFER];

    if (failedEntries == 1)
        wsprintf(message, ONE_FAILED, (LPCSTR)firstFailedEntry, (LPCSTR)targetDirectory);
    else
        wsprintf(message, MANY_FAILED, failedEntries, (LPCSTR)firstFailedEntry, (LPCSTR)targetDirectory);

    if (startField[0] == '\0') {
        MessageBox(loadingDialog, message, CAPTION, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!StartTargetIsSound()) {
        AppendBounded(message, sizeof message, CANNOT_START, 0);
        MessageBox(loadingDialog, message, CAPTION, MB_OK | MB_ICONSTOP);
        return;
    }
    AppendBounded(message, sizeof message, START_ANYWAY, 0);
    if (MessageBox(loadingDialog, message, CAPTION, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
        StartInstaller();
}
