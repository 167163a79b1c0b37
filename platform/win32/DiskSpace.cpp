/*
 * DiskSpace.cpp -- the DOS free-space call on Win32's byte counts, in the same 16-bit fields as the
 * Linux layer fills (kernel/DiskFree.h). A CD has no free space, whatever a drive that only stands
 * for one (Wine's, a folder) reports.
 */
#include <windows.h>

#include "kernel/DiskFree.h"

BOOL WINAPI DosGetDiskFree(int nDrive, DOSDISKFREE* lpFree)
{
    if (!lpFree || nDrive < 0 || nDrive > 26)
        return FALSE;
    char root[] = "A:\\";
    root[0] = static_cast<char>('A' + nDrive - 1);
    ULARGE_INTEGER available, total;
    if (!GetDiskFreeSpaceExA(nDrive == 0 ? nullptr : root, &available, &total, nullptr))
        return FALSE;
    if (GetDriveTypeA(nDrive == 0 ? nullptr : root) == DRIVE_CDROM)
        available.QuadPart = 0;
    *lpFree = mv::kernel::diskFreeOf(total.QuadPart, available.QuadPart);
    return TRUE;
}
