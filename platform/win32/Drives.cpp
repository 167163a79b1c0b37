/*
 * Drives.cpp -- what DOS and Windows 3.1 told a program about a drive, from what Win32 knows.
 *
 * Windows 3.1 reported CD-ROM drives as remote drives and RAM disks as fixed ones; only the CD-ROM
 * extension's drive check told a CD-ROM from a network drive. Win32 has CD-ROM support built in, so
 * the extension always answers, and it owns exactly the drives Win32 calls CD-ROM drives.
 *
 * Device parameters: Win32 gives no BIOS device type without raw disk access, so A: and B: report a
 * 1.44 MB diskette drive (type 7), any other removable drive (a Zip or USB drive) type 5, which a
 * program tells from a diskette, and fixed drives type 5 with the non-removable bit.
 */
#include <windows.h>

namespace {

constexpr int DriveCount = 26;             // A to Z
constexpr WORD CdromSignature = 0xADAD;    // what the CD-ROM extension puts in BX when it is loaded
constexpr BYTE DeviceDiskette144 = 7;      // 1.44 MB 3.5" diskette drive
constexpr BYTE DeviceFixedDisk = 5;
constexpr BYTE HardDiskMedia = 0xF8;       // media descriptor of a hard disk
constexpr WORD SectorSize = 512;

// Win32's type of the drive with index 0 for A; DRIVE_NO_ROOT_DIR for indexes out of range.
UINT win32DriveType(int index)
{
    if (index < 0 || index >= DriveCount)
        return DRIVE_NO_ROOT_DIR;
    char root[] = "A:\\";
    root[0] = static_cast<char>('A' + index);
    return GetDriveTypeA(root);
}

// Drive number 1 for A; 0 is the current drive.
int indexOfNumber(int number)
{
    if (number != 0)
        return number - 1;
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof current, current);
    return length >= 2 && length < sizeof current && current[1] == ':' ? (current[0] & ~0x20) - 'A' : -1;
}

void putWord(BYTE* block, int offset, WORD value)
{
    block[offset] = LOBYTE(value);
    block[offset + 1] = HIBYTE(value);
}

} // namespace

UINT WINAPI Win16GetDriveType(int nDrive)
{
    switch (win32DriveType(nDrive)) {
    case DRIVE_REMOVABLE:
        return DRIVE_REMOVABLE;
    case DRIVE_FIXED:
    case DRIVE_RAMDISK:
        return DRIVE_FIXED;
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
        return DRIVE_REMOTE;
    default:
        return 0;
    }
}

BOOL WINAPI DosGetDeviceParameters(int nDrive, BYTE lpBlock[36])
{
    int index = indexOfNumber(nDrive);
    UINT type = win32DriveType(index);
    // A local block-device request: network and CD-ROM drives refuse it.
    if (!lpBlock || (type != DRIVE_REMOVABLE && type != DRIVE_FIXED && type != DRIVE_RAMDISK))
        return FALSE;
    bool diskette = type == DRIVE_REMOVABLE && index < 2;
    lpBlock[1] = diskette ? DeviceDiskette144 : DeviceFixedDisk;
    putWord(lpBlock, 2, type == DRIVE_REMOVABLE ? 0x0000 : 0x0001);   // bit 0: not removable
    putWord(lpBlock, 7, SectorSize);
    if (type != DRIVE_REMOVABLE)
        lpBlock[17] = HardDiskMedia;
    return TRUE;
}

WORD WINAPI DosCdromDriveCheck(int nDriveIndex, WORD* lpSignature)
{
    if (lpSignature)
        *lpSignature = CdromSignature;
    return win32DriveType(nDriveIndex) == DRIVE_CDROM ? 1 : 0;
}
