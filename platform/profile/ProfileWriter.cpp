/*
 * ProfileWriter.cpp -- changes a profile file without ever leaving it half written and without
 * losing what another process wrote at the same moment (see ProfileStore.h).
 *
 * Every writer of a file takes an exclusive flock on ".NAME.lock" beside it, reads the file as it is
 * now, applies its change, writes the whole new text to a temporary file in the same folder and
 * renames it over the old one. The lock file stays: removing it would let a writer that has just
 * opened it lock a file nobody else sees.
 */
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "profile/ProfileStore.h"

namespace mv::profile {
namespace {

// Mode of a profile file that did not exist before: read and write for its owner, read for others.
constexpr mode_t kNewFileMode = 0644;

class FileLock {
public:
    explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd_ < 0)
            return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            close(fd_);   // closing the descriptor releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes text to a new temporary file beside target and renames it over target.
bool replaceFile(const std::string& folder, const std::string& name, const std::string& target,
                 const std::string& text, mode_t mode)
{
    std::string temporary = folder + "/." + name + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

// A profile file reached through a symbolic link is written where the link points, so the link
// stays and every name of the file shares one lock.
std::string followLink(const std::string& hostPath)
{
    struct stat st {};
    if (lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(hostPath.c_str(), resolved))
            return resolved;
    }
    return hostPath;
}

} // namespace

bool updateProfile(const std::string& hostPath, bool create, const std::function<bool(ProfileDocument&)>& edit)
{
    std::string target = followLink(hostPath);
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "" : target.substr(0, slash));
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return false;

    FileLock lock(folder + "/." + name + ".lock");
    if (!lock.held())
        return false;

    struct stat st {};
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return false;
    if (!exists && !create)
        return true;   // nothing to delete from a file that is not there
    // A read-only file (no write permission for its owner, as DOS marks it) is not replaced.
    if (exists && !(st.st_mode & S_IWUSR))
        return false;

    std::shared_ptr<const ProfileDocument> current;
    if (!loadProfileChecked(target, current))
        return false;
    ProfileDocument changed = *current;
    if (!edit(changed))
        return true;
    return replaceFile(folder, name, target, changed.text(), exists ? (st.st_mode & 07777) : kNewFileMode);
}

} // namespace mv::profile
