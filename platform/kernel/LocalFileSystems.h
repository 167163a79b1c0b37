/*
 * LocalFileSystems.h -- which host file systems only this host's kernel changes.
 *
 * On such a file system every change raises this kernel's change notification and takes its time
 * stamps from this kernel's clock. Network and user-space file systems (NFS, SMB, FUSE, 9p) may be
 * changed by another machine or process that neither notifies us nor shares our clock.
 */
#pragma once

#include <cstdint>

namespace mv::kernel {

// type is the f_type of statfs(2).
bool changesAreAllLocal(int64_t type);

} // namespace mv::kernel
