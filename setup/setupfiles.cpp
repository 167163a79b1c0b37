/*
 * setupfiles.cpp -- where setup lies and whether the paths it builds exist.
 */
#include "setup.h"

void GetModuleDirectory(HINSTANCE hInstance, LPCSTR lpName, LPSTR lpBuffer, int nSize)
{
    int length = GetModuleFileName(hInstance, lpBuffer, nSize);
    /* Cut after the last backslash or colon; the first character is never examined. */
    for (int i = length; i >= 1; i--) {
        if (lpBuffer[i] == '\\' || lpBuffer[i] == ':') {
            lpBuffer[i + 1] = '\0';
            break;
        }
    }
    if (!lpName)
        return;
    int directoryLength = lstrlen(lpBuffer);
    if (directoryLength + lstrlen(lpName) <= nSize - 1)
        lstrcat(lpBuffer, lpName);
    else if (directoryLength + 1 <= nSize - 1)
        lstrcat(lpBuffer, "?");
    else
        lpBuffer[nSize - 2] = '?';
}

BOOL IsExistingDirectory(LPCSTR lpPath, BOOL bCreate)
{
    char path[SETUP_TEXT_SIZE] = {0};
    DOSFILESTATUS status;

    lstrcpyn(path, lpPath, SETUP_TEXT_SIZE);
    /* A drive root such as "E:\" is taken to exist. */
    if (lstrlen(path) <= 3)
        return TRUE;
    if (DosGetFileStatus(path, &status))
        return (status.attributes & DOS_ATTR_DIRECTORY) != 0;
    if (!bCreate)
        return FALSE;
    return DosMakeDirectory(path);
}

BOOL IsExistingFile(LPCSTR lpPath)
{
    char path[SETUP_TEXT_SIZE];
    DOSFILESTATUS status;

    lstrcpyn(path, lpPath, SETUP_TEXT_SIZE);
    return DosGetFileStatus(path, &status) && !(status.attributes & DOS_ATTR_DIRECTORY);
}
