/*
 * FolderListings.h -- the names of host folders, kept between case-blind lookups.
 *
 * A name that is not found under the caller's spelling has to be matched against every entry of
 * its folder. Reading the folder for every such lookup makes a loader that fills a fresh TEMP
 * quadratic, and a mixed-case name in a CD folder of many thousand files slow. So the names of a
 * folder that needed such a match are kept, folded to lower case, and kept current by the host
 * kernel's change notification (inotify): every change to the folder, by this process or any
 * other, is queued by the kernel before the call that made it returns, and the queue is applied
 * before a kept listing answers. Time stamps are not used: a folder changed twice within one tick
 * of the file-system clock keeps its modification time, and TEMP changes at every file the loader
 * writes.
 *
 * Folders are known by device and inode, not by path, so a folder that is renamed keeps its
 * listing and a path that comes to name another folder never reads the old one's. Only file
 * systems whose every change passes through this host's kernel are kept (not NFS, SMB, FUSE or
 * 9p: another machine's change there raises no notification); elsewhere, and when the host refuses
 * a notification, the caller reads the folder itself. The notification queue is shared with the
 * kept folders on the way (FolderChain.h, KeptFolders.h).
 */
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "kernel/ListedNames.h"

namespace mv::kernel {

struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// The entry of the folder at path dir (whose identity is id) that equals part without regard to
// case: the caller's spelling, then all upper case, then all lower case, then the first in name
// order, with what the listing knows of its type. An empty name when none does. nullopt when the
// folder has no listing: kept listings answer always, and with `build` a listing is made first
// where the host allows it. The changes queued so far are applied first, unless `changesApplied`
// says this lookup has done so already (one path's components are looked up in one go); it is set
// once they are.
std::optional<ListedName> listedMatch(const std::string& dir, FolderId id, const std::string& part, bool build,
                                      bool& changesApplied);

} // namespace mv::kernel
