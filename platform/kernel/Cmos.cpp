/*
 * Cmos.cpp -- the real-time-clock CMOS as ports 0x70 and 0x71 show it: only the memory sizes that
 * the BIOS records there, taken from the machine's [Memory] section.
 */
#include <algorithm>

#include <windows.h>

#include "kernel/Machine.h"

namespace {

// Registers of the PC/AT CMOS layout: base memory in KB at 0x15 (low) and 0x16 (high), extended
// memory in KB at 0x17 (low) and 0x18 (high).
constexpr BYTE BaseLow = 0x15, BaseHigh = 0x16, ExtendedLow = 0x17, ExtendedHigh = 0x18;
constexpr unsigned MaxRecordedKB = 0xFFFF;   // two bytes: machines with more memory read 65535 KB

} // namespace

BYTE WINAPI DosReadCmos(BYTE nRegister)
{
    const auto& machine = mv::kernel::Machine::current();
    unsigned base = std::min(machine.baseMemoryKB(), MaxRecordedKB);
    unsigned extended = std::min(machine.extendedMemoryKB(), MaxRecordedKB);
    switch (nRegister) {
    case BaseLow:
        return LOBYTE(base);
    case BaseHigh:
        return HIBYTE(base);
    case ExtendedLow:
        return LOBYTE(extended);
    case ExtendedHigh:
        return HIBYTE(extended);
    default:
        return 0;
    }
}
