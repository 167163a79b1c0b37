/*
 * ShareModes.cpp -- see ShareModes.h.
 */
#include "kernel/ShareModes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <windows.h>

#include "HostFile.h"

namespace mv::kernel {

namespace {

// The claim bytes lie at 2^62, beyond the size of any file the programs handle, so they never
// touch the byte-range locks a program might take on real data.
constexpr off_t ClaimBase = off_t(1) << 62;
enum ClaimByte : off_t { Reads = 0, Writes = 1, DeniesRead = 2, DeniesWrite = 3, Present = 4 };

bool othersHold(int fd, off_t which)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;   // conflicts with any read lock of another description
    probe.l_whence = SEEK_SET;
    probe.l_start = ClaimBase + which;
    probe.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return false;
    return probe.l_type != F_UNLCK;
}

bool take(int fd, off_t which)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = ClaimBase + which;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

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
    ClaimGuard guard(fd);
    if ((claim.reads && othersHold(fd, DeniesRead)) || (claim.writes && othersHold(fd, DeniesWrite)) ||
        (claim.deniesRead && othersHold(fd, Reads)) || (claim.deniesWrite && othersHold(fd, Writes)))
        return false;
    // Every open also records that it is there, so that a delete can see the file is in use.
    bool ok = take(fd, Present);
    if (ok && claim.reads)
        ok = take(fd, Reads);
    if (ok && claim.writes)
        ok = take(fd, Writes);
    if (ok && claim.deniesRead)
        ok = take(fd, DeniesRead);
    if (ok && claim.deniesWrite)
        ok = take(fd, DeniesWrite);
    return ok;
}

bool fileIsInUse(const char* hostPath)
{
    int fd = openRegularFile(hostPath, O_RDONLY);
    if (fd < 0)
        return false;
    bool used = othersHold(fd, Present);
    close(fd);
    return used;
}

} // namespace mv::kernel
