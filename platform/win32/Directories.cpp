/*
 * Directories.cpp -- making and removing one directory level, as the DOS services do: the parent
 * must exist, and the current directory and a drive's root cannot be removed (Win32 refuses both).
 */
#include <windows.h>

#include "DosStamp.h"

using namespace mv::win32;

BOOL WINAPI DosMakeDirectory(LPCSTR lpPath) { return lpPath && !hasWildcard(lpPath) && CreateDirectoryA(lpPath, nullptr); }

BOOL WINAPI DosRemoveDirectory(LPCSTR lpPath) { return lpPath && !hasWildcard(lpPath) && RemoveDirectoryA(lpPath); }
