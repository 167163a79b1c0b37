/*
 * Streams.cpp -- buffered binary streams on DOS paths, through the C library, which takes Windows
 * paths as they are.
 */
#include <windows.h>

#include "DosStamp.h"

FILE* WINAPI DosOpenStream(LPCSTR lpPath, const char* lpMode)
{
    if (!lpPath || !lpMode || mv::win32::hasWildcard(lpPath))
        return nullptr;
    return fopen(lpPath, lpMode);
}
