/*
 * install.cpp -- the product's install state: its identity from mirabe.ini, whether it is
 * installed and whether an automatic start shows the menu (from the registration database), the
 * medium the menu runs from, and the install environment recorded for the programs it starts.
 *
 * All keys lie under HKEY_CLASSES_ROOT\SOFTWARE\Morvane. Blanks in key paths become underscores;
 * subkey names and texts are used as they stand. A key path that would not fit the 255
 * characters the database takes is never cut: the read or write that needs it simply fails.
 */
#include "mirabe.h"

#include <mvcommon.h>

/* The longest key path, "SOFTWARE\" included, that the database takes. */
#define MAX_KEY_PATH 255
/* A drive whose device type says diskette but which holds more than this is a removable hard
 * disk, and counts as fixed. */
#define DISKETTE_CAPACITY_LIMIT 2000000UL
/* What the CD-ROM extension leaves in BX when it is loaded. */
#define CDROM_EXTENSION_SIGNATURE 0xADAD
/* Device types of Get Device Parameters. */
#define DEVICE_TYPE_FIXED_DISK 5
/* Size of the Get Device Parameters block. */
#define DEVICE_PARAMETER_BLOCK 36

static const char SOFTWARE_KEY[] = "SOFTWARE";

char divId[PATH_BUFFER] = "";
char pNum[PATH_BUFFER] = "";
char productName[PATH_BUFFER] = "";
char installKey[KEY_PATH_BUFFER] = "";
char envKey[KEY_PATH_BUFFER] = "";
int productInstalled = 0;
int showFlag = 1;
char rootDir[PATH_BUFFER] = "";
char installDir[PATH_BUFFER] = "";
char installRoot[PATH_BUFFER] = "";
int mediaIsCdrom = 1;
char languageCode[PATH_BUFFER] = "";

/* Formats one of the product's key paths (below SOFTWARE) into out (256 bytes). The key is left
 * empty when the full path would be longer than the database takes; 1 when it fits. */
static int FormatProductKey(LPSTR out, LPCSTR format)
{
    char wide[1024];

    out[0] = '\0';
    if (lstrlen(format) + lstrlen(divId) + lstrlen(pNum) + lstrlen(productName) >= (int)sizeof wide)
        return 0;
    wsprintf(wide, format, (LPSTR)divId, (LPSTR)pNum, (LPSTR)productName);
    if (lstrlen(SOFTWARE_KEY) + 1 + lstrlen(wide) > MAX_KEY_PATH)
        return 0;
    lstrcpy(out, wide);
    return 1;
}

/* "SOFTWARE\key" into a 256-byte path; 0 (and nothing to read) for an empty key. */
static int SoftwarePath(LPSTR path, LPCSTR key)
{
    if (key[0] == '\0')
        return 0;
    wsprintf(path, "%s\\%s", (LPSTR)SOFTWARE_KEY, (LPSTR)key);
    return 1;
}

/* Reads [Splash] key of mirabe.ini into out (size bytes). */
static void ReadSplashValue(LPCSTR key, LPCSTR fallback, LPSTR out, int size)
{
    GetPrivateProfileString("Splash", key, fallback, out, size, menuIniPath);
}

static HKEY RootKey(HKEY root) { return root ? root : HKEY_CLASSES_ROOT; }

int RegReadText(HKEY root, LPCSTR keyPath, LPCSTR subkey, LPSTR out, LONG size)
{
    char path[PATH_BUFFER];
    char text[PATH_BUFFER];
    HKEY key;
    LONG count;

    if (!keyPath || !out || size <= 0 || lstrlen(keyPath) > MAX_KEY_PATH)
        return 0;
    lstrcpy(path, keyPath);
    ReplaceChar(path, ' ', '_');
    if (RegOpenKey(RootKey(root), path, &key) != ERROR_SUCCESS)
        return 0;
    /* Read through a buffer of our own so that out stays unchanged when the query fails. */
    count = size < (LONG)sizeof text ? size : (LONG)sizeof text;
    int read = RegQueryValue(key, subkey, text, &count) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!read)
        return 0;
    lstrcpyn(out, text, (int)(size < (LONG)sizeof text ? size : (LONG)sizeof text));
    return 1;
}

int RegWriteText(HKEY root, LPCSTR parentPath, LPCSTR keyPath, LPCSTR subkey, LPCSTR text)
{
    char parent[PATH_BUFFER];
    char child[PATH_BUFFER];
    HKEY parentKey;
    HKEY key;
    int written = 0;

    if (!parentPath || !keyPath || !subkey || !text)
        return 0;
    if (parentPath[0] == '\0' || keyPath[0] == '\0' || subkey[0] == '\0')
        return 0;
    if (lstrlen(parentPath) + 1 + lstrlen(keyPath) > MAX_KEY_PATH)
        return 0;
    lstrcpy(parent, parentPath);
    lstrcpy(child, keyPath);
    ReplaceChar(parent, ' ', '_');
    ReplaceChar(child, ' ', '_');
    if (RegOpenKey(RootKey(root), parent, &parentKey) != ERROR_SUCCESS)
        return 0;
    if (RegCreateKey(parentKey, child, &key) == ERROR_SUCCESS) {
        written = RegSetValue(key, subkey, REG_SZ, text, (DWORD)lstrlen(text)) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    RegCloseKey(parentKey);
    return written;
}

int ClassifyDrive(int driveIndex)
{
    BYTE parameters[DEVICE_PARAMETER_BLOCK];
    WORD signature = 0;
    int i;

    for (i = 0; i < DEVICE_PARAMETER_BLOCK; i++)
        parameters[i] = 0;
    switch (GetDriveType(driveIndex)) {
    case DRIVE_REMOVABLE:
        if (!DosGetDeviceParameters(driveIndex + 1, parameters))
            return DRIVE_CLASS_REMOVABLE;
        switch (parameters[1]) {
        case 0: case 1: case 2: case 3: case 4: case 7: case 8:
            return DRIVE_CLASS_DISKETTE;
        default:
            return DRIVE_CLASS_REMOVABLE;
        }
    case DRIVE_FIXED:
        if (DosGetDeviceParameters(driveIndex + 1, parameters) && parameters[1] == DEVICE_TYPE_FIXED_DISK)
            return DRIVE_CLASS_FIXED;
        return DRIVE_CLASS_ODD_FIXED;
    case DRIVE_REMOTE:
        if (DosCdromDriveCheck(driveIndex, &signature) != 0 && signature == CDROM_EXTENSION_SIGNATURE)
            return DRIVE_CLASS_CDROM;
        return DRIVE_CLASS_NETWORK;
    default:
        return DRIVE_CLASS_NONE;
    }
}

int DescribeDrive(LPCSTR path, DriveInfo* info)
{
    DOSDISKFREE space;
    char letter;

    if (!info)
        return 0;
    info->driveClass = DRIVE_CLASS_NONE;
    info->isFixed = info->isDiskette = info->isNetwork = info->isCdrom = 0;
    info->capacity = 0;
    if (!path)
        return 0;

    letter = path[0];
    if (letter >= 'a' && letter <= 'z')
        letter = (char)(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return 0;

    info->driveClass = ClassifyDrive(letter - 'A');
    switch (info->driveClass) {
    case DRIVE_CLASS_FIXED: info->isFixed = 1; break;
    case DRIVE_CLASS_NETWORK: info->isNetwork = 1; break;
    case DRIVE_CLASS_CDROM: info->isCdrom = 1; break;
    case DRIVE_CLASS_DISKETTE: info->isDiskette = 1; break;
    default: break;
    }
    if (info->driveClass == DRIVE_CLASS_NONE)
        return 0;

    /* A capacity that cannot be read stays 0 and leaves the class as it is. */
    int kept = DosGetCurrentDrive();
    if (DosSetCurrentDrive(letter - 'A' + 1) && DosGetDiskFree(0, &space))
        info->capacity = (DWORD)space.totalClusters * space.sectorsPerCluster * space.bytesPerSector;
    DosSetCurrentDrive(kept);

    if (info->driveClass == DRIVE_CLASS_DISKETTE && info->capacity > DISKETTE_CAPACITY_LIMIT) {
        info->isDiskette = 0;
        info->isFixed = 1;
    }
    return 1;
}

void ReadInstallState(void)
{
    char path[KEY_PATH_BUFFER];
    char text[KEY_PATH_BUFFER];
    char productsKey[KEY_PATH_BUFFER];
    char settingsPath[PATH_BUFFER];
    DriveInfo drive;
    HKEY key;
    int i;

    if (RegOpenKey(HKEY_CLASSES_ROOT, SOFTWARE_KEY, &key) != ERROR_SUCCESS &&
        RegCreateKey(HKEY_CLASSES_ROOT, SOFTWARE_KEY, &key) != ERROR_SUCCESS)
        key = 0;
    if (key)
        RegCloseKey(key);

    ReadSplashValue("DivID", "", divId, sizeof divId);
    ReadSplashValue("PNum", "", pNum, sizeof pNum);
    ReadSplashValue("Product", "", productName, sizeof productName);
    WriteStringVar("divid", divId);
    WriteStringVar("pnum", pNum);
    WriteStringVar("product", productName);

    FormatProductKey(installKey, "Morvane\\%s\\%s\\%s\\Install");
    FormatProductKey(envKey, "Morvane\\%s\\%s\\%s\\Env");

    productInstalled = 0;
    showFlag = 1;
    if (SoftwarePath(path, installKey)) {
        text[0] = '\0';
        RegReadText(0, path, "InstallState", text, sizeof text);
        productInstalled = ParseBool(text, 0);
        text[0] = '\0';
        RegReadText(0, path, "ShowFlag", text, sizeof text);
        showFlag = ParseBool(text, 1);
    }

    RegWriteText(0, SOFTWARE_KEY, installKey, "ShowFlag", "1");

    rootDir[0] = '\0';
    if (SoftwarePath(path, envKey))
        RegReadText(0, path, "RootDir", rootDir, sizeof rootDir);
    WriteStringVar("rootdir", rootDir);

    ReadSplashValue("AdjustDir", "", text, sizeof text);
    lstrcpy(installDir, menuDirectory);
    if (ParseBool(text, 1))
        ParentDirectory(installDir);

    RegWriteText(0, SOFTWARE_KEY, envKey, "InstallDir", installDir);

    lstrcpy(installRoot, installDir);
    WriteStringVar("4", installDir);

    settingsPath[0] = '\0';
    BuildPathFromParts(menuDirectory, settingsPath, sizeof settingsPath, PATH_RESET | PATH_DRIVE | PATH_ADD_SLASH);
    DescribeDrive(settingsPath, &drive);

    if (drive.isDiskette) {
        RegWriteText(0, SOFTWARE_KEY, installKey, "MediaType", "diskette");
        mediaIsCdrom = 0;
    } else {
        RegWriteText(0, SOFTWARE_KEY, installKey, "MediaType", "cdrom");
        mediaIsCdrom = 1;
        for (i = 0; i < 3; i++)
            ParentDirectory(installRoot);
    }

    WriteStringVar("3", installRoot);
    RegWriteText(0, SOFTWARE_KEY, envKey, "InstallRoot", installRoot);

    /* A directory so long that the file name would be cut reads no language rather than
     * another file. */
    languageCode[0] = '\0';
    lstrcpy(settingsPath, installDir);
    AppendBackslash(settingsPath, 256);
    if (lstrlen(settingsPath) + lstrlen("mvsetup.ini") < 256 && settingsPath[lstrlen(settingsPath) - 1] == '\\') {
        lstrcat(settingsPath, "mvsetup.ini");
        GetPrivateProfileString("Languages", "1", "", languageCode, sizeof languageCode, settingsPath);
    }

    RegWriteText(0, SOFTWARE_KEY, envKey, "Language", languageCode);
    WriteStringVar("lang", languageCode);

    FormatProductKey(productsKey, "Morvane\\%s\\%s\\Products\\%s");
    RegWriteText(0, SOFTWARE_KEY, productsKey, "Product", productName);

    WriteStringVar("bits", "16");
}
