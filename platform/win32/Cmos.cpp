/*
 * Cmos.cpp -- the memory sizes that a PC/AT BIOS records in the real-time-clock CMOS, from Win32's
 * view of the machine's memory, since a Win32 program may not touch ports 0x70 and 0x71. Base memory
 * is the 640 KB every such PC has; extended memory is the rest above the first megabyte, which the
 * register layout (kernel/CmosMemory.h, shared with Linux) caps at 65535 KB, as machines with more
 * than 64 MB read then.
 */
#include <windows.h>

#include "kernel/CmosMemory.h"

namespace {

constexpr unsigned BaseKB = 640;
constexpr SIZE_T FirstMegabyteKB = 1024;

// GlobalMemoryStatus (not the Ex form, which Windows 98 and NT 4.0 lack) stops counting at 4 GB,
// far above what the two bytes hold.
unsigned extendedKB()
{
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    SIZE_T totalKB = status.dwTotalPhys / 1024;
    return static_cast<unsigned>(totalKB > FirstMegabyteKB ? totalKB - FirstMegabyteKB : 0);
}

} // namespace

BYTE WINAPI DosReadCmos(BYTE nRegister) { return mv::kernel::cmosMemoryByte(nRegister, BaseKB, extendedKB()); }
