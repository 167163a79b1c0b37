/*
 * PathStamps.h -- what a host path names now, as far as stat(2) tells: enough to know later
 * whether anything was written, added, removed, renamed or replaced there since.
 *
 * A stamp holds the identity (device, inode), type and permissions, size and both time stamps of
 * what the path resolves to, or the error that stat gave (a path that is missing stays a fact
 * worth checking: a file created there later must be noticed). The change time cannot be set by
 * a program, so a file restored with an old modification time still shows.
 */
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <time.h>

namespace mv::gdi::text {

struct PathStamp {
    std::string path;
    int error = 0;            // errno of stat(2); 0 when the path exists
    uint64_t device = 0, inode = 0, mode = 0, size = 0;
    int64_t modifiedSeconds = 0, modifiedNanos = 0;
    int64_t changedSeconds = 0, changedNanos = 0;
    bool operator==(const PathStamp&) const = default;
};

PathStamp stampOf(const std::string& path);

// Whether the stamp can vouch for what was read at or after `readStart`: the path lies on a file
// system that only this host changes (so its time stamps come from this host's clock), and its
// last change is older than the time stamps' granularity before readStart. A change made within
// that tick could have left the same stamps behind while what was read is already out of date.
bool stampIsSettled(const PathStamp& stamp, const timespec& readStart);

} // namespace mv::gdi::text
