/*
 * DosStamp.cpp -- see DosStamp.h.
 */
#include "DosStamp.h"

namespace mv::win32 {

bool dosStampOf(const FILETIME& utc, WORD* date, WORD* time)
{
    FILETIME local;
    // Fails for years outside 1980 to 2107, which the date word cannot hold.
    return FileTimeToLocalFileTime(&utc, &local) && FileTimeToDosDateTime(&local, date, time);
}

bool fileTimeOf(WORD date, WORD time, FILETIME* utc)
{
    FILETIME local;
    return DosDateTimeToFileTime(date, time, &local) && LocalFileTimeToFileTime(&local, utc);
}

bool hasWildcard(LPCSTR path)
{
    // The path must not be null, so callers test that first; a "\\?\" prefix counts as a wildcard
    // too.
    for (; *path; ++path)
        if (*path == '?' || *path == '*')
            return true;
    return false;
}

} // namespace mv::win32
