/*
 * LocalFileSystems.cpp -- see LocalFileSystems.h.
 */
#include "kernel/LocalFileSystems.h"

#include <linux/magic.h>

#include <algorithm>
#include <array>

namespace mv::kernel {

// The values are the f_type magic numbers of statfs(2); those missing from <linux/magic.h> on
// older hosts are spelled out.
bool changesAreAllLocal(int64_t type)
{
    static constexpr std::array<int64_t, 11> local = {
        EXT4_SUPER_MAGIC,   TMPFS_MAGIC,   BTRFS_SUPER_MAGIC, XFS_SUPER_MAGIC,
        0x794c7630,         // overlayfs (containers)
        0xF2F52010,         // f2fs
        ISOFS_SUPER_MAGIC,  MSDOS_SUPER_MAGIC,
        0x2011BAB0,         // exfat
        RAMFS_MAGIC,        0x5346544e,   // ntfs3
    };
    return std::find(local.begin(), local.end(), type) != local.end();
}

} // namespace mv::kernel
