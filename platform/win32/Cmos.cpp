/*
 * Cmos.cpp -- the memory sizes that a PC/AT BIOS records in the real-time-clock CMOS, from Win32's
 * view of the machine's memory, since a Win32 program may not touch ports 0x70 and 0x71. Base memory
 * is the 640 KB every such PC has; extended memory is the rest above the first megabyte, in two bytes
 * as the BIOS keeps it, so machines with more than 64 MB read 65535 KB, as they did then. Registers
 * other than the four memory bytes read 0.
 */
#include <algorithm>

#include <windows.h>

namespace {

// Registers of the PC/AT CMOS layout: base memory in KB at 0x15 (low) and 0x16 (high), extended
// memory in KB at 0x17 (low) and 0x18 (high).
constexpr BYTE BaseLow = 0x15, BaseHigh = 0x16, ExtendedLow = 0x17, ExtendedHigh = 0x18;
constexpr DWORDLONG BaseKB = 640;
constexpr DWORDLONG FirstMegabyteKB = 1024;
constexpr DWORDLONG MaxRecordedKB = 0xFFFF;

// GlobalMemoryStatus (not the Ex form, which Windows 98 and NT 4.0 lack) stops counting at 4 GB,
// far above the 64 MB that the two bytes hold.
WORD extendedKB()
{
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    DWORDLONG totalKB = status.dwTotalPhys / 1024;
    return static_cast<WORD>(std::min(totalKB > FirstMegabyteKB ? totalKB - FirstMegabyteKB : 0, MaxRecordedKB));
}

} // namespace

BYTE WINAPI DosReadCmos(BYTE nRegister)
{
    switch (nRegister) {
    case BaseLow:
        return LOBYTE(BaseKB);
    case BaseHigh:
        return HIBYTE(BaseKB);
    case ExtendedLow:
        return LOBYTE(extendedKB());
    case ExtendedHigh:
        return HIBYTE(extendedKB());
    default:
        return 0;
    }
}
