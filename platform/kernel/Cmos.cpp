/*
 * Cmos.cpp -- the real-time-clock CMOS as ports 0x70 and 0x71 show it: only the memory sizes that
 * the BIOS records there, taken from the machine's [Memory] section.
 */
#include <windows.h>

#include "kernel/CmosMemory.h"
#include "kernel/Machine.h"

BYTE WINAPI DosReadCmos(BYTE nRegister)
{
    const auto& machine = mv::kernel::Machine::current();
    return mv::kernel::cmosMemoryByte(nRegister, machine.baseMemoryKB(), machine.extendedMemoryKB());
}
