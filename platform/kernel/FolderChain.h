/*
 * FolderChain.h -- the folders on the way to a path, known without asking the host again.
 *
 * A lookup walks from a drive's root to its file, and the host would be asked at every folder of
 * the way what the name leads to. The chain keeps the answer for names that lead to a plain
 * folder: from "/" down to the drive's root, and from there along the names lookups took. It
 * answers only while nothing that could change the answer has happened: every folder of the chain
 * is watched for changes to the names kept in it and to its own permissions, the mount table for
 * any mount, and a folder is added to the chain only after it was found again through its
 * parent's descriptor with the parent's watch already set. Symbolic links are never kept (the
 * lookup follows them, and checks where they lead, as before), nor folders on file systems whose
 * changes this host's kernel does not all see. Where the chain cannot answer, the caller asks the
 * host, as it would without it. The file at the end of a path is always asked for: its size,
 * times and mode are what the caller wants.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kernel/FolderListings.h"

namespace mv::kernel {

// A folder on the chain, valid while the chain has lost no folder since it was handed out.
struct ChainPlace {
    const void* folder = nullptr;
    uint64_t generation = 0;
    FolderId id;
};

// The folder at the absolute, normal host path root; nullopt where the chain cannot keep it. The
// changes queued so far are applied first, unless changesApplied says this lookup has done so.
std::optional<ChainPlace> chainedRoot(const std::string& root, bool& changesApplied);

// The folder that part, spelt so, led to under place when a lookup last took it (its entry's name
// into hostName); nullopt when the chain keeps no such answer (the caller then looks and keeps).
std::optional<ChainPlace> chainedChild(const ChainPlace& place, const std::string& part, std::string& hostName);

// Keeps the answer a lookup found for part under place: the entry hostName, the folder child.
// The place of the child, or nullopt where it cannot be kept.
std::optional<ChainPlace> keepChild(const ChainPlace& place, const std::string& part, const std::string& hostName,
                                    FolderId child);

} // namespace mv::kernel
