/*
 * strvars.cpp -- the string-variable file "mvistr.mvi" (see strvars.h), on the platform's
 * profile functions.
 */
#include "strvars.h"

#include "environ.h"
#include "filehelp.h"
#include "paths.h"
#include "text.h"
#include "token.h"

static const char STRVAR_FILE_NAME[] = "mvistr.mvi";
static const char STRVAR_SECTION[] = "strings";
/* Directory made on the Windows drive when neither TEMP nor TMP names one. */
static const char FALLBACK_TEMP_DIR[] = "TEMP";

/* The full path of the file in a PATH_BUFFER buffer; 0 (path empty) when it does not fit. */
static int BuildStringVarPath(LPSTR path)
{
    char windows[PATH_BUFFER];

    path[0] = '\0';
    ReadEnvironmentVar("TEMP", path, PATH_BUFFER);
    if (path[0] == '\0')
        ReadEnvironmentVar("TMP", path, PATH_BUFFER);
    if (path[0] == '\0') {
        windows[0] = '\0';
        GetWindowsDirectory(windows, sizeof windows);
        windows[PATH_BUFFER - 1] = '\0';
        BuildPathFromParts(windows, path, PATH_BUFFER, PATH_RESET | PATH_DRIVE | PATH_ADD_SLASH);
        AppendBounded(path, PATH_BUFFER, FALLBACK_TEMP_DIR, 0);
    }
    /* A directory so long that the file name would be cut must not lead to a different file, and
     * is not created either (it may be a cut form of a longer name). */
    int directoryLength = lstrlen(path);
    int needsBackslash = (directoryLength == 0 || path[directoryLength - 1] != '\\') ? 1 : 0;
    if (directoryLength + needsBackslash + lstrlen(STRVAR_FILE_NAME) >= PATH_BUFFER) {
        path[0] = '\0';
        return 0;
    }

    /* Made sure of without its trailing backslash; the outcome shows later, when writes fail. */
    lstrcpy(windows, path);
    if (lstrlen(windows) > 3)
        StripTrailingBackslash(windows);
    EnsureDirectory(windows, 1);
    AppendBackslash(path, PATH_BUFFER);
    AppendBounded(path, PATH_BUFFER, STRVAR_FILE_NAME, 0);
    return 1;
}

int StringVarFilePath(LPSTR out, int size)
{
    char path[PATH_BUFFER];

    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    if (!BuildStringVarPath(path) || lstrlen(path) >= size)
        return 0;
    AppendBounded(out, size, path, 0);
    return FileExists(path);
}

int WriteStringVar(LPCSTR name, LPCSTR value)
{
    char path[PATH_BUFFER];

    if (!name || name[0] == '\0' || !value || !BuildStringVarPath(path))
        return 0;
    return WritePrivateProfileString(STRVAR_SECTION, name, value, path) ? 1 : 0;
}

int ReadStringVar(LPCSTR name, LPSTR out, int size)
{
    char path[PATH_BUFFER];

    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    /* A null key would list the section's key names instead of reading one value. */
    if (!name || name[0] == '\0' || !BuildStringVarPath(path))
        return 0;
    return GetPrivateProfileString(STRVAR_SECTION, name, "", out, size, path) > 0 ? 1 : 0;
}

int DeleteStringVarFile(void)
{
    char path[PATH_BUFFER];

    if (!StringVarFilePath(path, sizeof path))
        return 0;
    RemoveFile(path);
    return 1;
}

LPSTR StringVarLookup(LPVOID context, LPCSTR name, LPSTR out, int size)
{
    ReadStringVar(name, out, size);
    return out;
}

int StoreSwitchVariable(LPCSTR value)
{
    char work[PATH_BUFFER];
    LPSTR continuation = NULL;

    if (!value)
        return 0;
    work[0] = '\0';
    AppendBounded(work, sizeof work, value, 0);
    LPSTR name = NextToken(work, "=", &continuation);
    LPSTR text = name ? NextToken(NULL, "=", &continuation) : NULL;
    /* Nothing is read from a missing piece: without both a name and a value nothing is stored. */
    if (!name || !text)
        return 0;
    return WriteStringVar(name, text);
}

int ReadNumberedKey(LPCSTR section, int number, LPSTR out, int size, LPCSTR file)
{
    /* Room for the decimal text of any int. */
    char key[16];

    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    /* A null section would list the file's section names instead of reading one key. */
    if (!section || !file)
        return 0;
    wsprintf(key, "%d", number);
    return GetPrivateProfileString(section, key, "", out, size, file);
}
