/*
 * ModuleInstances.cpp -- see ModuleInstances.h. Hides the lock files under <machine>/run and the
 * handle numbers of the instances.
 */
#include "kernel/ModuleInstances.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/HandleTable.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

struct Instance {
    bool own = false;   // this process's instance, not the other one that hPrevInstance stands for
};

struct Registration {
    int lockFd = -1;
    fs::path lockFile;
};

core::HandleTable<Instance>& handles()
{
    static core::HandleTable<Instance> table(core::handle_range::InstanceFirst, core::handle_range::InstanceLast);
    return table;
}

Registration& registration()
{
    static Registration r;
    return r;
}

// The folder name for a module: its name as it stands where it is safe in a host file name, other
// bytes as %XX, so that no two module names share a folder.
std::string keyOf(const std::string& moduleName)
{
    std::string key;
    for (unsigned char c : moduleName) {
        if (std::isalnum(c) || c == '_' || c == '-') {
            key += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            key += hex;
        }
    }
    return key.empty() ? "%" : key;
}

// Holds an exclusive lock on the key folder's ".lock" file while the folder is scanned and this
// process's own file is made, so two programs starting at once cannot both miss each other.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
    {
        fd_ = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);   // closing drops the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// True when some file of the folder other than ours is locked by a live process; removes the files
// whose lock can be taken.
bool anotherLiveInstance(const fs::path& folder)
{
    bool live = false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        int fd = ::open(it->path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        } else if (errno == EWOULDBLOCK) {
            live = true;
        }
        ::close(fd);
    }
    return live;
}

} // namespace

InstanceHandles registerInstance(const fs::path& machineFolder, const std::string& moduleName)
{
    releaseInstance();
    InstanceHandles out;
    out.instance = core::toHandle<HINSTANCE>(handles().add(std::make_shared<Instance>(Instance{true})));

    fs::path folder = machineFolder / "run" / keyOf(moduleName);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return out;   // no run folder: the program runs as if it were the only one
    FolderLock guard(folder);
    bool previous = anotherLiveInstance(folder);

    Registration& r = registration();
    r.lockFile = folder / std::to_string(::getpid());
    r.lockFd = ::open(r.lockFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (r.lockFd >= 0 && ::flock(r.lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(r.lockFd);
        r.lockFd = -1;
    }
    if (previous)
        out.previous = core::toHandle<HINSTANCE>(handles().add(std::make_shared<Instance>(Instance{false})));
    return out;
}

void releaseInstance()
{
    Registration& r = registration();
    if (r.lockFd < 0)
        return;
    std::error_code ignored;
    fs::remove(r.lockFile, ignored);
    ::close(r.lockFd);
    r.lockFd = -1;
}

bool isInstanceHandle(HINSTANCE handle) { return handles().get(core::fromHandle(handle)) != nullptr; }

} // namespace mv::kernel
