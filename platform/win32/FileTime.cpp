/*
 * FileTime.cpp -- the DOS date and time of an open file. HFILE is what _lopen and OpenFile return,
 * which on Win32 is the file's handle.
 */
#include <windows.h>

#include "DosStamp.h"

using namespace mv::win32;

namespace {

HANDLE handleOf(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

} // namespace

BOOL WINAPI DosGetFileTime(HFILE hFile, WORD* lpDate, WORD* lpTime)
{
    FILETIME written;
    WORD date = 0, time = 0;
    if (hFile == HFILE_ERROR || !GetFileTime(handleOf(hFile), nullptr, nullptr, &written) ||
        !dosStampOf(written, &date, &time))
        return FALSE;
    if (lpDate)
        *lpDate = date;
    if (lpTime)
        *lpTime = time;
    return TRUE;
}

BOOL WINAPI DosSetFileTime(HFILE hFile, WORD wDate, WORD wTime)
{
    FILETIME written;
    return hFile != HFILE_ERROR && fileTimeOf(wDate, wTime, &written) &&
           SetFileTime(handleOf(hFile), nullptr, nullptr, &written);
}
