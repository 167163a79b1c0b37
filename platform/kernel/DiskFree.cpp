/*
 * DiskFree.cpp -- see DiskFree.h.
 */
#include "kernel/DiskFree.h"

#include <algorithm>

namespace mv::kernel {

namespace {

constexpr WORD SectorSize = 512;
constexpr WORD MaxClusters = 0xFFFF;       // what the 16-bit cluster fields hold
constexpr WORD MaxSectorsPerCluster = 64;  // 32 KB clusters: the largest a 16-bit FAT volume has

} // namespace

DOSDISKFREE diskFreeOf(uint64_t total, uint64_t available)
{
    WORD sectorsPerCluster = 1;
    while (sectorsPerCluster < MaxSectorsPerCluster && total / (uint64_t(sectorsPerCluster) * SectorSize) > MaxClusters)
        sectorsPerCluster = static_cast<WORD>(sectorsPerCluster * 2);
    uint64_t clusterBytes = uint64_t(sectorsPerCluster) * SectorSize;
    DOSDISKFREE free = {};
    free.bytesPerSector = SectorSize;
    free.sectorsPerCluster = sectorsPerCluster;
    free.totalClusters = static_cast<WORD>(std::min<uint64_t>(total / clusterBytes, MaxClusters));
    free.availableClusters = static_cast<WORD>(std::min<uint64_t>(available / clusterBytes, free.totalClusters));
    return free;
}

} // namespace mv::kernel
