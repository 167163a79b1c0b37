/*
 * kodalo.cpp -- the loader's entry point and driver: reads its switches, finds its manifest and
 * the temporary directory, puts every file of the manifest section there while the Loading
 * dialog shows the progress, and starts the section's installer.
 *
 * The run is one straight sequence with no message loop. It ends with 0 when it has tried to
 * start the installer (or open the document) and with -1 when it had nothing to do.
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

HINSTANCE loaderInstance;
char LoaderDirectory[PATH_BUFFER];
char ManifestPath[PATH_BUFFER];
char TargetDirectory[PATH_BUFFER];
char SectionName[PATH_BUFFER];
BOOL SectionGiven;
HCURSOR PreviousCursor;

/* The h switch names the section; a later one replaces an earlier one. */
static void HandleSwitch(char letter, LPSTR value)
{
    switch (letter) {
    case 'h':
        lstrcpyn(SectionName, value, sizeof SectionName);
        SectionGiven = TRUE;
        break;
    }
}

/* LoaderDirectory, the variable "0" and ManifestPath; 0 when the program's path or the
 * manifest's would not fit its buffer. */
static int FindLoaderDirectory(void)
{
    char module[LONG_TEXT_BUFFER];

    int length = GetModuleFileName(loaderInstance, module, sizeof module);
    if (length <= 0 || length > PATH_BUFFER - 1)
        return 0;
    BuildPathFromParts(module, LoaderDirectory, sizeof LoaderDirectory,
                       PATH_RESET | PATH_DRIVE | PATH_DIR | PATH_STRIP_SLASH);
    WriteStringVar("0", LoaderDirectory);
    return JoinPath(ManifestPath, sizeof ManifestPath, LoaderDirectory, MANIFEST_NAME);
}

/* The value of an environment variable when it is set, non-empty and fits a path buffer. */
static int ReadTargetVar(LPCSTR name)
{
    char value[LONG_TEXT_BUFFER];

    if (!ReadEnvironmentVar(name, value, sizeof value) || value[0] == '\0' || lstrlen(value) > PATH_BUFFER - 1)
        return 0;
    lstrcpyn(TargetDirectory, value, sizeof TargetDirectory);
    return 1;
}

/* TEMP, else TMP, else c:\temp, without a trailing backslash, created when missing. */
static void ChooseTargetDirectory(void)
{
    if (!ReadTargetVar("TEMP") && !ReadTargetVar("TMP"))
        lstrcpyn(TargetDirectory, DEFAULT_TARGET, sizeof TargetDirectory);
    StripTrailingBackslash(TargetDirectory);
    EnsureDirectory(TargetDirectory, TRUE);
}

/* The number of entries, counted up to the first empty key. */
static int CountEntries(void)
{
    char value[PATH_BUFFER];
    int count = 0;

    while (ReadNumberedKey(SectionName, count + 1, value, sizeof value, ManifestPath) > 0)
        count++;
    return count;
}

/* Installs every entry, the gauge showing the share of the entries before it. */
static void InstallEntries(int count)
{
    char value[PATH_BUFFER];
    char name[PATH_BUFFER];
    int step = 100 / count;
    int total = 0;

    for (int k = 1; ReadNumberedKey(SectionName, k, value, sizeof value, ManifestPath) > 0; k++) {
        GetField(NULL, value, 1, name, sizeof name, StringVarLookup);
        int compressed = GetBoolField(NULL, value, 2, StringVarLookup);
        int fromParent = GetBoolField(NULL, value, 3, StringVarLookup);
        if (name[0] == '\0')
            continue;
        InstallEntry(name, compressed, fromParent);
        SetLoadingProgress(total);
        total += step;
    }
}

/* Field 1 of the section's key, expanded, into out (PATH_BUFFER bytes); 1 when non-empty. */
static int ReadStartKey(LPCSTR key, LPSTR out)
{
    char value[PATH_BUFFER];

    GetPrivateProfileString(SectionName, key, "", value, sizeof value, ManifestPath);
    GetField(NULL, value, 1, out, PATH_BUFFER, StringVarLookup);
    return out[0] != '\0';
}

/* Starts "exec", else opens "shell", from TargetDirectory. A command line or
 * path too long for its buffer is not started at all. */
static int StartInstaller(void)
{
    char field[PATH_BUFFER];
    char start[START_BUFFER];

    if (ReadStartKey("exec", field)) {
        if (!JoinPath(start, sizeof start, TargetDirectory, field))
            return NOTHING_TO_DO;
        WinExec(start, SW_SHOWNORMAL);
        SetLoadingProgress(100);
        return 0;
    }
    if (ReadStartKey("shell", field)) {
        if (!JoinPath(start, sizeof start, TargetDirectory, field))
            return NOTHING_TO_DO;
        ShellExecute(NULL, "open", start, NULL, TargetDirectory, SW_SHOWNORMAL);
        SetLoadingProgress(100);
        return 0;
    }
    return NOTHING_TO_DO;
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
    InstallEntries(count);
    return StartInstaller();
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    int result = NOTHING_TO_DO;
    (void)hPrevInstance;
    (void)nCmdShow;

    /* The wait cursor for the whole run. */
    PreviousCursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    ShowCursor(TRUE);
    loaderInstance = hInstance;
    SectionName[0] = '\0';
    SectionGiven = FALSE;

    if (CreateLoadingDialog())
        SetLoadingProgress(0);

    /* The switches; v switches store their variables as they are read. */
    ScanSwitches(lpCmdLine, LOADER_SWITCH_BUFFER, HandleSwitch);

    if (SectionGiven)
        result = LoadSection();

    ShowCursor(FALSE);
    if (PreviousCursor)
        SetCursor(PreviousCursor);
    DestroyLoadingDialog();
    return result;
}
