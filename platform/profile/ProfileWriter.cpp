/*
 * ProfileWriter.cpp -- changes a profile file without ever leaving it half written and without
 * losing what another process wrote at the same moment (see ProfileStore.h).
 *
 * Every writer takes an exclusive flock on the folder that holds the file, reads the file as it is
 * now, applies its change, writes the whole new text to an unnamed file in the same folder
 * (O_TMPFILE), gives it a name and renames it over the old one. Nothing of this shows in the folder
 * but for the instant between naming and renaming: no lock file, no temporary file a program
 * listing the folder would see. A writer killed in that instant leaves its temporary name behind;
 * the next writer of the file removes it, as well as the ".NAME.lock" files of earlier versions.
 */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "profile/ProfileStore.h"

namespace mv::profile {
namespace {

// Mode of a profile file that did not exist before: read and write for its owner, read for others.
constexpr mode_t kNewFileMode = 0644;
// A temporary name is ".NAME." and this many letters or digits, the form mkstemp also makes.
constexpr size_t kTemporarySuffix = 6;
constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// How often a fresh temporary name is drawn when the one drawn exists already.
constexpr int kNamingTries = 100;

// Holds the exclusive flock on a folder while one writer changes a file in it.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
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
    ~FolderLock()
    {
        if (fd_ >= 0)
            close(fd_);   // closing the descriptor releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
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

// Whether entry is bookkeeping of a writer of the file called name: a temporary name left by a
// writer that was killed, or the lock file of an earlier version.
bool isDebrisOf(std::string_view entry, std::string_view name)
{
    if (entry.size() < name.size() + 2 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return false;
    std::string_view rest = entry.substr(name.size() + 2);
    if (rest == "lock")
        return true;
    return rest.size() == kTemporarySuffix && rest.find_first_not_of(kSuffixLetters) == std::string_view::npos;
}

// Removes what killed writers of name left in folder. Only called under the folder's lock, when no
// other writer can be between naming and renaming its file.
void removeDebris(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
        if (isDebrisOf(entry->d_name, name))
            unlinkat(dirfd(dir), entry->d_name, 0);
    closedir(dir);
}

std::string temporaryName(const std::string& folder, const std::string& name)
{
    unsigned char random[kTemporarySuffix];
    arc4random_buf(random, sizeof random);
    std::string path = folder + "/." + name + ".";
    for (unsigned char byte : random)
        path += kSuffixLetters[byte % kSuffixLetters.size()];
    return path;
}

// Gives the unnamed file behind fd a fresh temporary name in folder.
bool nameUnnamedFile(int fd, const std::string& folder, const std::string& name, std::string& temporary)
{
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int i = 0; i < kNamingTries; ++i) {
        temporary = temporaryName(folder, name);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A new file for the text: unnamed where the file system can, else named at once (mkstemp).
int openNewFile(const std::string& folder, const std::string& name, std::string& temporary, bool& named)
{
    int fd = open(folder.empty() ? "/" : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    named = fd < 0;
    if (!named)
        return fd;
    temporary = folder + "/." + name + ".XXXXXX";
    return mkostemp(temporary.data(), O_CLOEXEC);
}

// Writes text to a new file in folder and renames it over target.
bool replaceFile(const std::string& folder, const std::string& name, const std::string& target,
                 const std::string& text, mode_t mode)
{
    std::string temporary;
    bool named = false;
    int fd = openNewFile(folder, name, temporary, named);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    ok = ok && (named || (named = nameUnnamedFile(fd, folder, name, temporary)));
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok && named)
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

bool updateProfile(const std::string& hostPath, bool create, const ProfileEdit& edit)
{
    std::string target = followLink(hostPath);
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "" : target.substr(0, slash));
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return false;

    FolderLock lock(folder);
    if (!lock.held())
        return false;
    removeDebris(folder, name);

    struct stat st {};
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return false;
    if (!exists && !create)
        return true;   // nothing to delete from a file that is not there
    // A read-only file (no write permission for its owner, as DOS marks it) is not replaced.
    if (exists && !(st.st_mode & S_IWUSR))
        return false;

    // The cached parse is out of date after this write; dropping it now frees its memory for the
    // old and the new text, which are all a write holds.
    forgetProfile(hostPath);
    forgetProfile(target);
    std::string current, changed;
    if (!readProfileBytes(target, current))
        return false;
    if (!edit(current, changed))
        return true;
    current = std::string();
    return replaceFile(folder, name, target, changed, exists ? (st.st_mode & 07777) : kNewFileMode);
}

} // namespace mv::profile
