/*
 * paths.cpp -- DOS path operations of the support library (see paths.h).
 *
 * BuildPathFromParts splits a private copy of its source into four scratch buffers before it
 * touches the output, which is what lets a caller reduce a path in place.
 */
#include "paths.h"

#include "text.h"

/* The directory, base name and extension parts are each kept to this many characters. */
static const int PART_LIMIT = 255;

LPSTR StripTrailingBackslash(LPSTR path)
{
    if (!path)
        return path;
    int length = lstrlen(path);
    if (length > 0 && path[length - 1] == '\\')
        path[length - 1] = '\0';
    return path;
}

LPSTR AppendBackslash(LPSTR path, int size)
{
    if (!path)
        return path;
    int length = BoundedLength(path, size);
    if (length == 0 || path[length - 1] != '\\')
        AppendBounded(path, size, "\\", 1);
    return path;
}

LPSTR ParentDirectory(LPSTR path)
{
    if (!path)
        return path;
    StripTrailingBackslash(path);
    int length = lstrlen(path);
    if (length > 2) {
        /* Clear the last component from its end; the backslash before it stops the walk. */
        for (int i = length - 1; i >= 0; i--) {
            if (path[i] == '\\')
                break;
            path[i] = '\0';
        }
    }
    StripTrailingBackslash(path);
    return path;
}

/* Copies count characters of from into a part buffer, keeping at most PART_LIMIT of them. */
static void CopyPart(LPSTR part, LPCSTR from, int count)
{
    if (count > PART_LIMIT)
        count = PART_LIMIT;
    for (int i = 0; i < count; i++)
        part[i] = from[i];
    part[count < 0 ? 0 : count] = '\0';
}

LPSTR BuildPathFromParts(LPCSTR source, LPSTR out, int size, WORD flags)
{
    char scratch[PATH_BUFFER];
    char drive[PATH_BUFFER];
    char directory[PATH_BUFFER];
    char name[PATH_BUFFER];
    char extension[PATH_BUFFER];

    if (!source || !out)
        return out;

    scratch[0] = '\0';
    AppendBounded(scratch, sizeof scratch, source, 0);
    int length = lstrlen(scratch);

    /* Drive: the first two characters when the second is a colon. */
    int start = 0;
    drive[0] = '\0';
    if (length >= 2 && scratch[1] == ':') {
        CopyPart(drive, scratch, 2);
        start = 2;
    }

    /* Directory: up to and including the last slash or backslash after the drive. */
    int nameStart = start;
    for (int i = start; i < length; i++)
        if (scratch[i] == '\\' || scratch[i] == '/')
            nameStart = i + 1;
    CopyPart(directory, scratch + start, nameStart - start);

    /* Extension: from the last dot after the directory, dot included. */
    int extensionStart = length;
    for (int i = nameStart; i < length; i++)
        if (scratch[i] == '.')
            extensionStart = i;
    CopyPart(extension, scratch + extensionStart, length - extensionStart);
    CopyPart(name, scratch + nameStart, extensionStart - nameStart);

    if ((flags & PATH_RESET) && size > 0)
        out[0] = '\0';
    if (flags & PATH_DRIVE)
        AppendBounded(out, size, drive, 0);
    if (flags & PATH_DIR)
        AppendBounded(out, size, directory, 0);
    if (flags & PATH_NAME)
        AppendBounded(out, size, name, 0);
    if (flags & PATH_EXT)
        AppendBounded(out, size, extension, 0);
    if (flags & PATH_STRIP_SLASH)
        StripTrailingBackslash(out);
    if (flags & PATH_ADD_SLASH)
        AppendBackslash(out, size);
    return out;
}

int JoinPath(LPSTR out, int size, LPCSTR directory, LPCSTR name)
{
    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    if (!directory || !name)
        return 0;
    int dirLength = lstrlen(directory);
    int slash = dirLength == 0 || directory[dirLength - 1] != '\\';
    if (AppendWhole(out, size, directory) && (!slash || AppendWhole(out, size, "\\")) && AppendWhole(out, size, name))
        return 1;
    out[0] = '\0';
    return 0;
}

int StaysInsideDirectory(LPCSTR name)
{
    if (!name || name[0] == '\\')
        return 0;
    for (LPCSTR part = name; *part != '\0';) {
        LPCSTR end = part;
        while (*end != '\0' && *end != '\\') {
            if (*end == ':')
                return 0;
            end++;
        }
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return 0;
        part = *end == '\\' ? end + 1 : end;
    }
    return 1;
}
