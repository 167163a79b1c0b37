/*
 * CmosMemory.h -- the memory sizes as a PC/AT BIOS records them in the real-time-clock CMOS. Shared
 * by both hosts: each knows the sizes its own way, the register layout is the same.
 */
#pragma once

#include <windows.h>

namespace mv::kernel {

// The byte of CMOS register nRegister for a machine with these sizes in KB: base memory at 0x15
// (low) and 0x16 (high), extended memory at 0x17 (low) and 0x18 (high), each capped at the 65535 KB
// that two bytes hold; every other register reads 0.
BYTE cmosMemoryByte(BYTE nRegister, unsigned baseKB, unsigned extendedKB);

} // namespace mv::kernel
