/*
 * PathStamps.cpp -- see PathStamps.h.
 */
#include "gdi/text/PathStamps.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>

#include "kernel/LocalFileSystems.h"

namespace mv::gdi::text {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
// File systems with whole-second time stamps (ext4 with small inodes, FAT's two seconds) leave
// the nanoseconds at 0; a stamp that close to a read is not trusted.
constexpr int64_t kCoarseMargin = 2 * kNanosPerSecond;
// Time stamps with nanoseconds come from the kernel's coarse clock, which lags the real time by at
// most one timer tick (10 ms at the slowest common rate); the margin is a few ticks of that.
constexpr int64_t kFineMargin = 50 * 1000000;

int64_t nanos(int64_t seconds, int64_t fraction) { return seconds * kNanosPerSecond + fraction; }

} // namespace

PathStamp stampOf(const std::string& path)
{
    PathStamp stamp;
    stamp.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        stamp.error = errno;
        return stamp;
    }
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.mode = st.st_mode;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanos = st.st_mtim.tv_nsec;
    stamp.changedSeconds = st.st_ctim.tv_sec;
    stamp.changedNanos = st.st_ctim.tv_nsec;
    return stamp;
}

bool stampIsSettled(const PathStamp& stamp, const timespec& readStart)
{
    // A missing path is checked by being missing still: whatever comes to exist there shows.
    if (stamp.error != 0)
        return true;
    struct statfs fs {};
    if (::statfs(stamp.path.c_str(), &fs) != 0 || !kernel::changesAreAllLocal(int64_t(fs.f_type)))
        return false;
    int64_t start = nanos(readStart.tv_sec, readStart.tv_nsec);
    for (auto [seconds, fraction] : {std::pair{stamp.modifiedSeconds, stamp.modifiedNanos},
                                     std::pair{stamp.changedSeconds, stamp.changedNanos}}) {
        int64_t margin = fraction == 0 ? kCoarseMargin : kFineMargin;
        if (nanos(seconds, fraction) >= start - margin)
            return false;
    }
    return true;
}

} // namespace mv::gdi::text
