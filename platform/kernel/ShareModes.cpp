/*
 * ShareModes.cpp -- see ShareModes.h.
 */
#include "kernel/ShareModes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <windows.h>

namespace mv::kernel {

namespace {

// The claim bytes lie at 2^62, beyond the size of any file the programs handle, so they never
// touch the byte-range locks a program might take on real data.
constexpr off_t ClaimBase = off_t(1) << 62;
// The order puts side by side what the common opens claim together: reading (Reads, Present), reading
// and writing (Writes, Reads, Present), reading that denies writers (Reads, Present, DeniesWrite).
enum ClaimByte : off_t { DeniesRead = 0, Writes = 1, Reads = 2, Present = 3, DeniesWrite = 4 };
constexpr off_t ClaimBytes = 5;

// The claim bytes of a set (bit n for byte n), as runs of neighbouring bytes: one lock call covers
// a run, so an open makes one or two calls instead of up to five.
template <typename Each>
bool forEachRun(unsigned bytes, Each each)
{
    for (off_t start = 0; bytes >> start; ++start) {
        if (!(bytes >> start & 1u))
            continue;
        off_t end = start;
        while (bytes >> end & 1u)
            ++end;
        if (!each(start, end - start))
            return false;
        start = end;
    }
    return true;
}

struct flock claimLock(short type, off_t start, off_t length)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = ClaimBase + start;
    lock.l_len = length;
    return lock;
}

// True when another open holds a lock on some byte from start on for length bytes.
bool othersHoldAny(int fd, off_t start, off_t length)
{
    struct flock probe = claimLock(F_WRLCK, start, length);   // conflicts with any read lock of another description
    return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// True when another open holds any of the bytes. Mostly nobody else has the file open, so one probe
// over the whole stretch from the first byte to the last answers; only when it finds a lock there
// are the bytes asked one run at a time.
bool othersHold(int fd, unsigned bytes)
{
    if (bytes == 0)
        return false;
    off_t first = __builtin_ctz(bytes);
    off_t last = 31 - __builtin_clz(bytes);
    if (!othersHoldAny(fd, first, last - first + 1))
        return false;
    return !forEachRun(bytes, [fd](off_t start, off_t length) { return !othersHoldAny(fd, start, length); });
}

bool take(int fd, unsigned bytes)
{
    return forEachRun(bytes, [fd](off_t start, off_t length) {
        struct flock lock = claimLock(F_RDLCK, start, length);
        return fcntl(fd, F_OFD_SETLK, &lock) == 0;
    });
}

constexpr unsigned bit(ClaimByte b) { return 1u << b; }

// Holds an exclusive flock on the file for the test-and-claim.
class ClaimGuard {
public:
    explicit ClaimGuard(int fd) : fd_(fd)
    {
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~ClaimGuard() { flock(fd_, LOCK_UN); }
    ClaimGuard(const ClaimGuard&) = delete;
    ClaimGuard& operator=(const ClaimGuard&) = delete;

private:
    int fd_;
};

} // namespace

ShareClaim shareClaimOf(unsigned style)
{
    ShareClaim claim;
    unsigned access = style & 0x3;
    claim.reads = access == OF_READ || access == OF_READWRITE;
    claim.writes = access == OF_WRITE || access == OF_READWRITE;
    switch (style & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        claim.deniesRead = claim.deniesWrite = true;
        break;
    case OF_SHARE_DENY_WRITE:
        claim.deniesWrite = true;
        break;
    case OF_SHARE_DENY_READ:
        claim.deniesRead = true;
        break;
    default:   // compatibility mode and deny-none deny nothing to others
        break;
    }
    return claim;
}

bool claimShare(int fd, const ShareClaim& claim)
{
    // An open that denies both reading and writing conflicts with every other open, and every other
    // open holds a read lock on its Present byte at least: a write lock over all the claim bytes
    // tests and takes the claim in one step, which the kernel makes atomic. Against an opener in the
    // middle of its guarded test-and-take, whichever lock comes first wins: the other's test sees
    // the write lock, or its read locks are refused. Only a descriptor open for writing can take it.
    if (claim.deniesRead && claim.deniesWrite && claim.writes) {
        struct flock lock = claimLock(F_WRLCK, 0, ClaimBytes);
        return fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    ClaimGuard guard(fd);
    unsigned conflicts = (claim.reads ? bit(DeniesRead) : 0) | (claim.writes ? bit(DeniesWrite) : 0) |
                         (claim.deniesRead ? bit(Reads) : 0) | (claim.deniesWrite ? bit(Writes) : 0);
    if (othersHold(fd, conflicts))
        return false;
    // Every open also records that it is there, so that a delete can see the file is in use. An
    // exclusive open that only reads conflicts with every other open, which reads or writes, so the
    // access bytes it holds change no test: it holds all five, which is one lock call.
    bool exclusive = claim.deniesRead && claim.deniesWrite;
    return take(fd, bit(Present) | (claim.reads || exclusive ? bit(Reads) : 0) |
                        (claim.writes || exclusive ? bit(Writes) : 0) | (claim.deniesRead ? bit(DeniesRead) : 0) |
                        (claim.deniesWrite ? bit(DeniesWrite) : 0));
}

bool fileIsInUse(const char* hostPath)
{
    // Only the locks are asked for, so the descriptor is neither checked nor made blocking: the
    // callers have found a regular file at the path, and nothing is read through it.
    int fd = ::open(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool used = othersHold(fd, bit(Present));
    close(fd);
    return used;
}

} // namespace mv::kernel
