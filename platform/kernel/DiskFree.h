/*
 * DiskFree.h -- a drive's size in the 16-bit fields of the DOS free-space call. Shared by both hosts:
 * the Windows build fills the same fields from Win32's byte counts.
 */
#pragma once

#include <cstdint>

#include <windows.h>

namespace mv::kernel {

// The smallest cluster that lets the cluster count fit 16 bits, so that the total comes out right to
// within one cluster up to 2 GB; larger drives report the largest 16-bit volume.
DOSDISKFREE diskFreeOf(uint64_t totalBytes, uint64_t availableBytes);

} // namespace mv::kernel
