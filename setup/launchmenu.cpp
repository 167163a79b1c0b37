/*
 * launchmenu.cpp -- the run of setup: maps the Windows version to an operating-system name, picks
 * the disk set and the language directory from "mvsetup.ini" and WIN.INI, builds the path of the
 * menu program and starts it with setup's own command line.
 *
 * Every step that fails ends the run with two exclamation beeps and nothing started. A path or
 * command text that would not fit into its 260-byte buffer fails the same way: a cut path would
 * start the wrong program, or the right one with the wrong switches.
 */
#include <mvcommon.h>

#include "setup.h"

/* The settings file beside setup. */
static const char SETTINGS_FILE[] = "mvsetup.ini";
/* The menu program in its operating-system directory. */
static const char MENU_FILE[] = "mirabe.exe";
/* Country codes of Chinese Windows (Taiwan, China): a Chinese shell changes nothing there. */
#define COUNTRY_TAIWAN 886
#define COUNTRY_CHINA 86
/* The largest count of numbered keys that is looked through, the largest int of Windows 3.1. */
#define MAX_NUMBERED_KEYS 32767

static char setupDirectory[SETUP_TEXT_SIZE];
static char settingsPath[SETUP_TEXT_SIZE];
static char location[SETUP_TEXT_SIZE];
static char versionKey[SETUP_TEXT_SIZE];
static char systemName[SETUP_TEXT_SIZE];
static char diskSet[SETUP_TEXT_SIZE];
static char languageCode[SETUP_TEXT_SIZE];
static char languageDirectory[SETUP_TEXT_SIZE];
static char menuPath[SETUP_TEXT_SIZE];

static void FailBeeps(void)
{
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBeep(MB_ICONEXCLAMATION);
}

static int ReadSetting(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpValue)
{
    return GetPrivateProfileString(lpSection, lpKey, lpDefault, lpValue, SETUP_TEXT_SIZE, settingsPath);
}

static BOOL IsLocation(LPCSTR lpName) { return lstrcmpi(location, lpName) == 0; }

/* "31", "95" or "nt4" for the running Windows; an unsupported version beeps once here. */
static BOOL ChooseVersionKey(void)
{
    DWORD version = GetVersion();
    if (version == 0)
        return FALSE;
    BYTE major = LOBYTE(LOWORD(version));
    BYTE minor = HIBYTE(LOWORD(version));

    if (GetWinFlags() & WF_WINNT)
        lstrcpy(versionKey, "nt4");
    else if (major == 3 && minor <= 11)
        lstrcpy(versionKey, "31");
    else if ((major == 3 && minor > 11) || major == 4)
        lstrcpy(versionKey, "95");
    else {
        MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

/* Whether lpName is one of the comma-separated pieces of lpList; only the comma separates, so
 * blanks belong to the pieces, and empty pieces are skipped. */
static BOOL ListNames(LPCSTR lpList, LPCSTR lpName)
{
    char piece[SETUP_TEXT_SIZE];

    while (*lpList) {
        int length = 0;
        while (lpList[length] && lpList[length] != ',')
            length++;
        if (length > 0) {
            lstrcpyn(piece, lpList, length + 1);
            if (lstrcmpi(piece, lpName) == 0)
                return TRUE;
        }
        lpList += length;
        if (*lpList == ',')
            lpList++;
    }
    return FALSE;
}

/* The first disk set, in file order, whose list names the operating system. */
static BOOL ChooseDiskSet(void)
{
    char value[SETUP_TEXT_SIZE];
    HGLOBAL hKeys = ReadSectionKeys(settingsPath, "Diskset_To_OS", NULL);
    if (!hKeys)
        return FALSE;

    LPSTR lpKeys = (LPSTR)GlobalLock(hKeys);
    for (LPSTR lpKey = lpKeys; lpKey && *lpKey && !diskSet[0]; lpKey += lstrlen(lpKey) + 1) {
        ReadSetting("Diskset_To_OS", lpKey, "", value);
        if (ListNames(value, systemName))
            lstrcpyn(diskSet, lpKey, SETUP_TEXT_SIZE);
    }
    GlobalUnlock(hKeys);
    GlobalFree(hKeys);
    return diskSet[0] != '\0';
}

/* Whether one of the keys 1 to nCount of a section holds lpWanted. */
static BOOL IsNumberedValue(LPCSTR lpSection, int nCount, LPCSTR lpWanted)
{
    char key[16];
    char value[SETUP_TEXT_SIZE];

    for (int i = 1; i <= nCount; i++) {
        wsprintf(key, "%d", i);
        ReadSetting(lpSection, key, "", value);
        if (value[0] && lstrcmpi(value, lpWanted) == 0)
            return TRUE;
    }
    return FALSE;
}

/* The disk set must be among [Disksets] 1 to Count. */
static BOOL IsDiskSetListed(void)
{
    char count[SETUP_TEXT_SIZE];

    if (!ReadSetting("Disksets", "Count", "", count))
        return FALSE;
    int n = (int)DecimalPrefix(count, MAX_NUMBERED_KEYS);
    return n != 0 && IsNumberedValue("Disksets", n, diskSet);
}

/* Steps 7 and 8, on the CD only: the language code and its directory. */
static BOOL MapLanguage(void)
{
    if (!ReadSetting("Languages", "override", "", languageCode))
        GetProfileString("intl", "sLanguage", "enu", languageCode, SETUP_TEXT_SIZE);
    if (!languageCode[0])
        return FALSE;
    return ReadSetting("Language_Map", languageCode, "", languageDirectory) > 0;
}

/* A Chinese shell on a Windows that is not Chinese asks for the Chinese directory. */
static void ApplyChineseShell(void)
{
    char country[SETUP_COUNTRY_SIZE];

    GetProfileString("Intl", "iCountry", "1", country, SETUP_COUNTRY_SIZE);
    int code = (int)DecimalPrefix(country, MAX_NUMBERED_KEYS);
    if (code == 0)
        code = 1;
    if (code != COUNTRY_CHINA && code != COUNTRY_TAIWAN && ChineseShellRunning())
        lstrcpy(languageDirectory, "chs");
}

/* On the CD only: whether the language directory is among [Languages] 1 to Count. FALSE
 * in *lpFailed when Count is missing. */
static BOOL IsLanguageListed(BOOL* lpFailed)
{
    char count[SETUP_TEXT_SIZE];

    *lpFailed = FALSE;
    if (!ReadSetting("Languages", "Count", "", count)) {
        *lpFailed = TRUE;
        return FALSE;
    }
    return IsNumberedValue("Languages", (int)DecimalPrefix(count, MAX_NUMBERED_KEYS), languageDirectory);
}

/* The language directory that the path uses. */
static BOOL SettleLanguageDirectory(void)
{
    BOOL confirmed = FALSE;

    if (IsLocation("cdrom")) {
        BOOL failed;
        confirmed = IsLanguageListed(&failed);
        if (failed)
            return FALSE;
    }
    if (!confirmed)
        ReadSetting("Languages", "default", "enu", languageDirectory);
    if (IsLocation("disk1") && !ReadSetting("Languages", "1", "", languageDirectory))
        return FALSE;
    return TRUE;
}

/* The directory of the menu program, which must exist, and the program in it. */
static BOOL BuildMenuPath(void)
{
    if (!setupDirectory[0] || !languageDirectory[0] || !diskSet[0] || !versionKey[0])
        return FALSE;
    lstrcpy(menuPath, setupDirectory);
    if (IsLocation("cdrom")) {
        if (!AppendWhole(menuPath, SETUP_TEXT_SIZE, languageDirectory) || !AppendWhole(menuPath, SETUP_TEXT_SIZE, "\\") ||
            !AppendWhole(menuPath, SETUP_TEXT_SIZE, diskSet) || !AppendWhole(menuPath, SETUP_TEXT_SIZE, "\\Disk1\\"))
            return FALSE;
    }
    if (!AppendWhole(menuPath, SETUP_TEXT_SIZE, systemName))
        return FALSE;
    if (!IsExistingDirectory(menuPath, FALSE))
        return FALSE;
    if (!AppendWhole(menuPath, SETUP_TEXT_SIZE, "\\") || !AppendWhole(menuPath, SETUP_TEXT_SIZE, MENU_FILE))
        return FALSE;
    return IsExistingFile(menuPath);
}

/* The menu program, one blank and setup's own command line. */
static BOOL StartMenu(void)
{
    if (commandLineTooLong || !AppendWhole(menuPath, SETUP_TEXT_SIZE, " ") || !AppendWhole(menuPath, SETUP_TEXT_SIZE, savedCommandLine))
        return FALSE;
    return WinExec(menuPath, SW_SHOWNORMAL) >= 32;
}

static void ClearWorkingValues(void)
{
    setupDirectory[0] = settingsPath[0] = location[0] = versionKey[0] = systemName[0] = '\0';
    diskSet[0] = languageCode[0] = languageDirectory[0] = menuPath[0] = '\0';
}

void LaunchMenu(void)
{
    ClearWorkingValues();
    GetModuleDirectory(setupInstance, NULL, setupDirectory, SETUP_TEXT_SIZE);
    GetModuleDirectory(setupInstance, SETTINGS_FILE, settingsPath, SETUP_TEXT_SIZE);
    if (!IsExistingFile(settingsPath)) {
        FailBeeps();
        return;
    }
    ReadSetting("Setup", "location", "cdrom", location);

    if (!ChooseVersionKey() || !ReadSetting("OperatingSystem_Map", versionKey, "", systemName) ||
        !ChooseDiskSet() || !IsDiskSetListed() || (IsLocation("cdrom") && !MapLanguage())) {
        FailBeeps();
        return;
    }
    ApplyChineseShell();
    if (!SettleLanguageDirectory() || !BuildMenuPath() || !StartMenu())
        FailBeeps();
}
