/*
 * FolderChain.h -- the folders on the way to a path, known without asking the host again.
 *
 * A lookup walks from a drive's root to its file, and the host would be asked at every folder of
 * the way what the name leads to. The chain keeps the answer for names that lead to a plain
 * folder: from "/" down to the drive's root, and from there along the names lookups took. It
 * answers only while nothing that could change the answer has happened: the folders from the
 * root's parent down are watched for changes to the names kept in them, the folders above for
 * their own moves, the mount table for any mount, and a folder joins the chain only once found
 * again through its parent's descriptor after the watch that reports its change was set. Symbolic
 * links are never kept (the lookup follows them, and checks where they lead, as before), nor
 * folders on file systems whose changes this host's kernel does not all see. Permissions are not
 * followed: a lookup that finds its file has had every folder of the way searched by the host
 * (by its look at the file, or the caller's open of it), and one that misses confirms its kept folders (DosPath.cpp), unless the caller's own call walks
 * the same way right after (DosPath.h, LastStep::Creates). Where the chain cannot answer, the
 * caller asks the host, as it would without it. The file at the end of a path is always asked
 * for, by the lookup or by the caller's own open (DosPath.h, LastStep): its size, times and mode
 * are what the caller wants.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/FolderListings.h"

namespace mv::kernel {

// A folder on the chain, valid while the chain has lost no folder since it was handed out.
struct ChainPlace {
    const void* folder = nullptr;
    uint64_t generation = 0;
    FolderId id;
};

struct ChainedWay {
    std::optional<ChainPlace> place;   // the deepest kept folder; none where not even the root is kept
    size_t taken = 0;                  // how many of the parts it took
};

// The way from the drive's root at host (an absolute, normal host path) along the first count
// parts, as far as the chain knows it: the host names of the folders it takes are appended to
// host. The changes queued so far are applied first, unless changesApplied says this lookup has
// done so already; a lookup that misses a part looks on its own and may keep what it found.
ChainedWay chainedWay(std::string& host, const std::vector<std::string>& parts, size_t count, bool& changesApplied);

// Keeps the answer a lookup found for part under place: the entry hostName, the folder child.
// The place of the child, or nullopt where it cannot be kept.
std::optional<ChainPlace> keepChild(const ChainPlace& place, const std::string& part, const std::string& hostName,
                                    FolderId child);

} // namespace mv::kernel
