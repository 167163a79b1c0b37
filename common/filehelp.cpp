/*
 * filehelp.cpp -- the file helpers of the support library (see filehelp.h), on the DOS file
 * services of the platform (status, directory creation, attributes, deletion, file dates).
 */
#include "filehelp.h"

#include "paths.h"
#include "text.h"

/* Copies path into a PATH_BUFFER copy; 0 for a null path or one that does not fit. */
static int CopyPathArgument(LPCSTR path, LPSTR copy)
{
    if (!path)
        return 0;
    int length = BoundedLength(path, PATH_BUFFER);
    if (length >= PATH_BUFFER)
        return 0;
    for (int i = 0; i <= length; i++)
        copy[i] = path[i];
    return 1;
}

/* Reads the status of path into *status; 0 when the path is unusable or does not exist. */
static int ReadStatus(LPCSTR path, DOSFILESTATUS* status)
{
    char copy[PATH_BUFFER];
    if (!CopyPathArgument(path, copy))
        return 0;
    return DosGetFileStatus(copy, status) ? 1 : 0;
}

static int HasWildcard(LPCSTR path)
{
    for (; *path != '\0'; path++)
        if (*path == '?' || *path == '*')
            return 1;
    return 0;
}

int FileExists(LPCSTR path)
{
    DOSFILESTATUS status;
    if (!path || HasWildcard(path))
        return 0;
    /* A bare drive such as C: names the drive's current directory, never a file. */
    if (lstrlen(path) == 2 && path[1] == ':')
        return 0;
    if (!ReadStatus(path, &status))
        return 0;
    return (status.attributes & DOS_ATTR_DIRECTORY) ? 0 : 1;
}

int EnsureDirectory(LPCSTR path, int create)
{
    char copy[PATH_BUFFER];
    DOSFILESTATUS status;

    if (!path)
        return 0;
    /* A drive root (C:\), a bare drive or an empty text always counts as a directory. */
    if (lstrlen(path) <= 3)
        return 1;
    if (!CopyPathArgument(path, copy))
        return 0;
    if (DosGetFileStatus(copy, &status))
        return (status.attributes & DOS_ATTR_DIRECTORY) ? 1 : 0;
    if (!create)
        return 0;
    return DosMakeDirectory(copy) ? 1 : 0;
}

int TestFileAttribute(LPCSTR path, DWORD code)
{
    DOSFILESTATUS status;
    if (code > 0xFFFF || !ReadStatus(path, &status))
        return 0;
    switch (code) {
    case FILE_TEST_READONLY:
        return (status.attributes & DOS_ATTR_READONLY) ? 1 : 0;
    case FILE_TEST_DIRECTORY:
        return (status.attributes & DOS_ATTR_DIRECTORY) ? 1 : 0;
    case FILE_TEST_FILE:
    case FILE_TEST_FILE_ALT:
        return (status.attributes & DOS_ATTR_DIRECTORY) ? 0 : 1;
    default:
        return 0;
    }
}

int RemoveFile(LPCSTR path)
{
    char copy[PATH_BUFFER];
    DOSFILESTATUS status;

    if (!CopyPathArgument(path, copy))
        return 0;
    if (TestFileAttribute(copy, FILE_TEST_READONLY) && DosGetFileStatus(copy, &status))
        DosSetFileAttributes(copy, (WORD)(status.attributes & ~DOS_ATTR_READONLY));
    return DosDeleteFile(copy) ? 1 : 0;
}

int CopyFileTime(LPCSTR source, LPCSTR dest)
{
    char sourceCopy[PATH_BUFFER];
    char destCopy[PATH_BUFFER];
    OFSTRUCT of;
    WORD date = 0, time = 0;

    if (!CopyPathArgument(source, sourceCopy) || !CopyPathArgument(dest, destCopy))
        return 0;
    if (!FileExists(sourceCopy) || !FileExists(destCopy))
        return 0;

    HFILE file = OpenFile(sourceCopy, &of, OF_READ);
    if (file == HFILE_ERROR)
        return 1;
    BOOL haveTime = DosGetFileTime(file, &date, &time);
    _lclose(file);
    /* A date that could not be read is not carried over: the destination keeps its own. */
    if (!haveTime)
        return 1;

    file = OpenFile(destCopy, &of, OF_READWRITE);
    if (file == HFILE_ERROR)
        return 1;
    DosSetFileTime(file, date, time);
    _lclose(file);
    return 1;
}
