/*
 * Drives.cpp -- what DOS and Windows tell about a drive: its type, its device parameters, whether
 * the CD-ROM extension owns it, and its size.
 *
 * Windows 3.1 reports CD-ROM drives as remote drives; only the CD-ROM extension's drive check tells
 * them from network drives. Diskette drives report the size of their diskette, whatever the host
 * folder behind them could hold, so that a 1.44 MB drive looks like one.
 */
#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <windows.h>

#include "kernel/DiskFree.h"
#include "kernel/ImageDrives.h"
#include "kernel/Machine.h"
#include "kernel/Process.h"

using namespace mv::kernel;

namespace {

constexpr int DriveCount = 26;            // A to Z
constexpr WORD CdromSignature = 0xADAD;   // what the CD-ROM extension puts in BX when it is loaded
constexpr WORD SectorSize = 512;

// The formatted geometry of the diskettes that DOS device types name.
struct Diskette {
    int deviceType;
    WORD cylinders;
    BYTE mediaDescriptor;
    WORD sectorsPerTrack;
    WORD heads;
    WORD rootEntries;
    WORD sectorsPerFat;
    BYTE sectorsPerCluster;
};
constexpr Diskette diskettes[] = {
    {0, 40, 0xFD, 9, 2, 112, 2, 2},    // 360 KB 5.25"
    {1, 80, 0xF9, 15, 2, 224, 7, 1},   // 1.2 MB 5.25"
    {2, 80, 0xF9, 9, 2, 112, 3, 2},    // 720 KB 3.5"
    {7, 80, 0xF0, 18, 2, 224, 9, 1},   // 1.44 MB 3.5"
    {9, 80, 0xF0, 36, 2, 240, 9, 2},   // 2.88 MB 3.5"
};

const Diskette* disketteOf(const Drive& drive)
{
    if (drive.kind != DriveKind::Removable)
        return nullptr;
    for (const auto& d : diskettes)
        if (d.deviceType == drive.deviceType)
            return &d;
    return nullptr;
}

uint64_t disketteBytes(const Diskette& d) { return uint64_t(d.cylinders) * d.heads * d.sectorsPerTrack * SectorSize; }

const Drive* driveByIndex(int index)
{
    if (index < 0 || index >= DriveCount)
        return nullptr;
    return Machine::current().drive(static_cast<char>('A' + index));
}

// Drive number 1 for A; 0 is the current drive.
const Drive* driveByNumber(int number)
{
    return number == 0 ? Machine::current().drive(currentDrive()) : driveByIndex(number - 1);
}

uint64_t bytesUsedBelow(const std::filesystem::path& folder)
{
    std::error_code ec;
    uint64_t used = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError))
            used += it->file_size(sizeError);
    }
    return used;
}

void putWord(BYTE* block, int offset, WORD value)
{
    block[offset] = LOBYTE(value);
    block[offset + 1] = HIBYTE(value);
}

} // namespace

UINT WINAPI GetDriveType(int nDrive)
{
    const Drive* drive = driveByIndex(nDrive);
    if (!drive)
        return 0;
    switch (drive->kind) {
    case DriveKind::Removable:
        return DRIVE_REMOVABLE;
    case DriveKind::Fixed:
        return DRIVE_FIXED;
    case DriveKind::Network:
    case DriveKind::Cdrom:
        return DRIVE_REMOTE;
    }
    return 0;
}

BOOL WINAPI DosGetDeviceParameters(int nDrive, BYTE lpBlock[36])
{
    const Drive* drive = driveByNumber(nDrive);
    // The request is a local block-device request: network and CD-ROM drives refuse it.
    if (!drive || !lpBlock || drive->kind == DriveKind::Network || drive->kind == DriveKind::Cdrom)
        return FALSE;
    lpBlock[1] = static_cast<BYTE>(drive->deviceType);
    putWord(lpBlock, 2, drive->kind == DriveKind::Fixed ? 0x0001 : 0x0000);   // bit 0: not removable
    // The BIOS parameter block from offset 7, for the diskettes whose geometry is known.
    putWord(lpBlock, 7, SectorSize);
    if (const Diskette* d = disketteOf(*drive)) {
        putWord(lpBlock, 4, d->cylinders);
        lpBlock[9] = d->sectorsPerCluster;
        putWord(lpBlock, 10, 1);   // reserved sectors: the boot sector
        lpBlock[12] = 2;           // two FATs
        putWord(lpBlock, 13, d->rootEntries);
        putWord(lpBlock, 15, static_cast<WORD>(disketteBytes(*d) / SectorSize));
        lpBlock[17] = d->mediaDescriptor;
        putWord(lpBlock, 18, d->sectorsPerFat);
        putWord(lpBlock, 20, d->sectorsPerTrack);
        putWord(lpBlock, 22, d->heads);
    } else if (drive->kind == DriveKind::Fixed) {
        lpBlock[17] = 0xF8;   // media descriptor of a hard disk
    }
    return TRUE;
}

WORD WINAPI DosCdromDriveCheck(int nDriveIndex, WORD* lpSignature)
{
    if (lpSignature)
        *lpSignature = CdromSignature;
    const Drive* drive = driveByIndex(nDriveIndex);
    return drive && drive->kind == DriveKind::Cdrom ? 1 : 0;
}

BOOL WINAPI DosGetDiskFree(int nDrive, DOSDISKFREE* lpFree)
{
    const Drive* drive = driveByNumber(nDrive);
    if (!drive || !lpFree)
        return FALSE;
    uint64_t total = 0, available = 0;
    struct statvfs fs {};
    if (drive->image) {
        // A disc is as large as its volume, however much room the host has around the image.
        const DiscImage* image = discImageOf(*drive);
        if (!image)
            return FALSE;
        total = image->volumeBytes();
    } else {
        if (statvfs(drive->host.c_str(), &fs) != 0)
            return FALSE;
        total = uint64_t(fs.f_blocks) * fs.f_frsize;
        available = uint64_t(fs.f_bavail) * fs.f_frsize;
    }
    if (const Diskette* d = disketteOf(*drive)) {
        uint64_t used = bytesUsedBelow(drive->host);
        total = disketteBytes(*d);
        available = std::min(available, used >= total ? 0 : total - used);
    }
    // A CD cannot be written to, whatever the host folder behind it allows.
    if (drive->kind == DriveKind::Cdrom)
        available = 0;
    *lpFree = diskFreeOf(total, available);
    return TRUE;
}
