/*
 * joinpath.cpp -- joining a directory and a name into one bounded buffer, all or nothing.
 *
 * Every path and command line the loader builds goes through here, so that a text too long for
 * its buffer makes the step fail instead of reaching a shortened, different file.
 */
#include "kodalo.h"

#include <mvcommon.h>

int JoinPath(LPSTR out, int size, LPCSTR directory, LPCSTR name)
{
    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    if (!directory || !name)
        return 0;
    int dirLength = lstrlen(directory);
    int slash = dirLength == 0 || directory[dirLength - 1] != '\\';
    if (dirLength + slash + lstrlen(name) > size - 1)
        return 0;
    AppendBounded(out, size, directory, 0);
    AppendBackslash(out, size);
    AppendBounded(out, size, name, 0);
    return 1;
}
