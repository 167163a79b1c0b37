/*
 * kodalo.cpp -- the loader's entry point and driver: reads its switches, finds its manifest and
 * the temporary directory, puts every file of the manifest section there while the Loading
 * dialog shows the progress, and starts the section's installer.
 *
 * The run is one straight sequence with no message loop. It ends with 0 when it has tried to
 * start the installer (or open the document), with -1 when it had nothing to do, and with 1 when
 * a file could not be put in place (report.cpp tells the user and decides about the start).
 */
#include "kodalo.h"

#include <mvcommon.h>

#include "loading.h"

/* The manifest beside the program. */
static const char MANIFEST_NAME[] = "kodalo.ini";
/* The temporary directory when neither TEMP nor TMP names one. */
static const char DEFAULT_TARGET[] = "c:\\temp";
/* Room to tell a value of exactly 259 characters from a longer one. */
#define LONG_TEXT_BUFFER (PATH_BUFFER + 1)
/* The run's result when there was nothing to install or start. */
#define NOTHING_TO_DO (-1)

/* The run's result when an entry could not be put in place. */
#define ENTRY_FAILED 1

HINSTANCE loaderInstance;
char loaderDirectory[PATH_BUFFER];
char manifestPath[PATH_BUFFER];
char targetDirectory[PATH_BUFFER];
char sectionName[PATH_BUFFER];
BOOL sectionGiven;
HCURSOR previousCursor;
char startField[PATH_BUFFER];
BOOL startIsShell;
int failedEntries;
char firstFailedEntry[ENTRY_NAME_BUFFER];
BOOL startEntryFailed;

/* The h switch names the section; a later one replaces an earlier one. */
static void HandleSwitch(char letter, LPSTR value)
{
    switch (letter) {
    case 'h':
        lstrcpyn(sectionName, value, sizeof sectionName);
        sectionGiven = TRUE;
        break;
    }
}

/* loaderDirectory, the variable "0" and manifestPath; 0 when the program's path or the
 * manifest's would not fit its buffer. */
static int FindLoaderDirectory(void)
{
    char module[LONG_TEXT_BUFFER];

    int length = GetModuleFileName(loaderInstance, module, sizeof module);
    if (length <= 0 || length > PATH_BUFFER - 1)
        return 0;
    BuildPathFromParts(module, loaderDirectory, sizeof loaderDirectory,
                       PATH_RESET | PATH_DRIVE | PATH_DIR | PATH_STRIP_SLASH);
    WriteStringVar("0", loaderDirectory);
    return JoinPath(manifestPath, sizeof manifestPath, loaderDirectory, MANIFEST_NAME);
}

/* The value of an environment variable when it is set, non-empty and fits a path buffer. */
static int ReadTargetVar(LPCSTR name)
{
    char value[LONG_TEXT_BUFFER];

    if (!ReadEnvironmentVar(name, value, sizeof value) || value[0] == '\0' || lstrlen(value) > PATH_BUFFER - 1)
        return 0;
    lstrcpyn(targetDirectory, value, sizeof targetDirectory);
    return 1;
}

/* TEMP, else TMP, else c:\temp, without a trailing backslash, created when missing. */
static void ChooseTargetDirectory(void)
{
    if (!ReadTargetVar("TEMP") && !ReadTargetVar("TMP"))
        lstrcpyn(targetDirectory, DEFAULT_TARGET, sizeof targetDirectory);
    StripTrailingBackslash(targetDirectory);
    EnsureDirectory(targetDirectory, TRUE);
}

/* The number of entries, counted up to the first empty key. */
static int CountEntries(void)
{
    char value[PATH_BUFFER];
    int count = 0;

    while (ReadNumberedKey(sectionName, count + 1, value, sizeof value, manifestPath) > 0)
        count++;
    return count;
}

/* Field 1 of the section's key, expanded, into out (PATH_BUFFER bytes); 1 when non-empty. */
static int ReadStartKey(LPCSTR key, LPSTR out)
{
    char value[PATH_BUFFER];

    GetPrivateProfileString(sectionName, key, "", value, sizeof value, manifestPath);
    GetField(NULL, value, 1, out, PATH_BUFFER, StringVarLookup);
    return out[0] != '\0';
}

/* Read before the entries are installed so that a failed entry can be told apart from the
 * program the run would start: "exec", else "shell", into startField. */
static void ReadStartField(void)
{
    startIsShell = FALSE;
    if (ReadStartKey("exec", startField))
        return;
    startIsShell = ReadStartKey("shell", startField);
}

/* Counts an entry that could not be put in place, remembering the first one's name and whether
 * it is the program the run would start. */
static void RecordFailedEntry(LPCSTR name)
{
    char program[PATH_BUFFER];

    if (failedEntries++ == 0)
        lstrcpyn(firstFailedEntry, name, sizeof firstFailedEntry);
    StartProgramName(program);
    if (program[0] != '\0' && lstrcmpi(program, name) == 0)
        startEntryFailed = TRUE;
}

/* Installs every entry, the gauge showing the share of the entries before it. */
static void InstallEntries(int count)
{
    char value[PATH_BUFFER];
    char name[PATH_BUFFER];
    int step = 100 / count;
    int total = 0;

    for (int k = 1; ReadNumberedKey(sectionName, k, value, sizeof value, manifestPath) > 0; k++) {
        GetField(NULL, value, 1, name, sizeof name, StringVarLookup);
        int compressed = GetBoolField(NULL, value, 2, StringVarLookup);
        int fromParent = GetBoolField(NULL, value, 3, StringVarLookup);
        if (name[0] == '\0')
            continue;
        if (!InstallEntry(name, compressed, fromParent))
            RecordFailedEntry(name);
        SetLoadingProgress(total);
        total += step;
    }
}

void StartProgramName(LPSTR out)
{
    int length = 0;
    /* A command line's program ends at its first blank; a document name is the whole field. */
    while (startField[length] != '\0' && (startIsShell || startField[length] != ' '))
        length++;
    lstrcpyn(out, startField, length + 1);
}

int StartInstaller(void)
{
    char start[START_BUFFER];

    if (startField[0] == '\0')
        return NOTHING_TO_DO;
    /* A command line or path too long for its buffer is not started at all. */
    if (!JoinPath(start, sizeof start, targetDirectory, startField))
        return NOTHING_TO_DO;
    if (startIsShell)
        ShellExecute(NULL, "open", start, NULL, targetDirectory, SW_SHOWNORMAL);
    else
        WinExec(start, SW_SHOWNORMAL);
    SetLoadingProgress(100);
    return 0;
}

/* Steps 5 to 12, once a section is named. */
static int LoadSection(void)
{
    if (!FindLoaderDirectory())
        return NOTHING_TO_DO;
    ChooseTargetDirectory();
    int count = CountEntries();
    if (count == 0)
        return NOTHING_TO_DO;
    ReadStartField();
    InstallEntries(count);
    if (failedEntries == 0)
        return StartInstaller();
    ReportFailedEntries();
    return ENTRY_FAILED;
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    int result = NOTHING_TO_DO;
    (void)hPrevInstance;
    (void)nCmdShow;

    /* The wait cursor for the whole run. */
    previousCursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    ShowCursor(TRUE);
    loaderInstance = hInstance;
    sectionName[0] = '\0';
    sectionGiven = FALSE;
    startField[0] = '\0';
    failedEntries = 0;
    startEntryFailed = FALSE;

    if (CreateLoadingDialog())
        SetLoadingProgress(0);

    /* The switches; v switches store their variables as they are read. */
    ScanSwitches(lpCmdLine, LOADER_SWITCH_BUFFER, HandleSwitch);

    if (sectionGiven)
        result = LoadSection();

    ShowCursor(FALSE);
    if (previousCursor)
        SetCursor(previousCursor);
    DestroyLoadingDialog();
    return result;
}
