/*
 * CmosMemory.cpp -- see CmosMemory.h.
 */
#include "kernel/CmosMemory.h"

#include <algorithm>

namespace mv::kernel {

namespace {

constexpr BYTE BaseLow = 0x15, BaseHigh = 0x16, ExtendedLow = 0x17, ExtendedHigh = 0x18;
constexpr unsigned MaxRecordedKB = 0xFFFF;   // two bytes: machines with more memory read 65535 KB

} // namespace

BYTE cmosMemoryByte(BYTE nRegister, unsigned baseKB, unsigned extendedKB)
{
    // Capping before the split keeps both bytes in step: 65536 KB is 0x10000, whose low word would
    // read 0 in both registers. A normal size such as 15360 KB (0x3C00) reads 0x00 at 0x17 and
    // 0x3C at 0x18.
    unsigned base = std::min(baseKB, MaxRecordedKB);
    unsigned extended = std::min(extendedKB, MaxRecordedKB);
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

} // namespace mv::kernel
