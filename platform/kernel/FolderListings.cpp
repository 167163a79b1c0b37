/*
 * FolderListings.cpp -- see FolderListings.h. Hides how a folder is read into a listing and how
 * its change events keep it current (the queue itself is KeptFolders.cpp's).
 */
#include "kernel/FolderListings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>

#include "kernel/KeptFolders.h"
#include "kernel/LocalFileSystems.h"

namespace mv::kernel {

namespace {

// A process looks into a handful of folders (its CD folder, TEMP, the Windows directory); beyond
// this many the least recently used listing is dropped, so that memory and the host's per-user
// watch limit stay bounded.
constexpr size_t kMaxListings = 64;

constexpr uint32_t kListingEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

// Two entries swapped in one call (RENAME_EXCHANGE) are reported as two moves, the second taking
// away the name the first brought, just as when one entry is moved there and on again at once:
// which of the two it was, only the folder itself can say. Only a name moved out right after it
// was moved in is asked about; every other move out takes the name away.
bool stillThere(int folder, const char* name)
{
    struct stat st {};
    return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

std::optional<ListedName> KeptFolders::listedMatch(const std::string& dir, FolderId id, const std::string& part,
                                                   bool build, bool& changesApplied)
{
    std::lock_guard guard(lock_);
    if (listings_.empty() && !build)
        return std::nullopt;
    applyChangesOnce(changesApplied);
    auto it = listings_.find(key(id));
    if (it == listings_.end()) {
        if (!build || !readListing(dir, id))
            return std::nullopt;
        it = listings_.find(key(id));
    }
    it->second.lastUse = ++uses_;
    const ListedName* found = it->second.names.match(part);
    return found ? *found : ListedName{};
}

void KeptFolders::listingChanged(Key kept, uint32_t mask, const char* name)
{
    if (mask & (IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED)) {
        dropListing(kept);
    } else if (name) {
        Listing& listing = listings_.at(kept);
        bool swappedBack = listing.lastMovedIn == name;
        listing.lastMovedIn.clear();
        if (mask & (IN_CREATE | IN_MOVED_TO)) {
            // An event tells a folder from the rest, not a file from a link or a pipe.
            listing.names.add(name, (mask & IN_ISDIR) ? DT_DIR : DT_UNKNOWN);
            if (mask & IN_MOVED_TO)
                listing.lastMovedIn = name;
        } else if ((mask & IN_DELETE) || ((mask & IN_MOVED_FROM) && !(swappedBack && stillThere(listing.handle, name)))) {
            listing.names.remove(name);
        }
    }
}

// Watches the folder, then reads it, so that no change after the read goes unseen. The watch is
// set on the folder opened and checked against id, never on whatever the path names later.
bool KeptFolders::readListing(const std::string& dir, FolderId id)
{
    if (!openNotify())
        return false;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    struct statfs fsInfo {};
    if (fstat(fd, &st) != 0 || FolderId{st.st_dev, st.st_ino} != id || fstatfs(fd, &fsInfo) != 0 ||
        !changesAreAllLocal(int64_t(fsInfo.f_type))) {
        ::close(fd);
        return false;
    }
    if (listings_.size() >= kMaxListings)
        dropLeastRecentlyUsedListing();
    int watch = addWatch(fd, kListingEvents);
    int handle = watch >= 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    DIR* folder = handle >= 0 ? fdopendir(fd) : nullptr;
    if (!folder) {
        if (watch >= 0)
            releaseWatch(watch);
        if (handle >= 0)
            ::close(handle);
        ::close(fd);
        return false;
    }
    Listing listing;
    listing.id = id;
    listing.watch = watch;
    listing.handle = handle;
    while (dirent* entry = readdir(folder)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            listing.names.add(name, entry->d_type);
    }
    closedir(folder);
    listingByWatch_[watch] = key(id);
    listings_[key(id)] = std::move(listing);
    return true;
}

void KeptFolders::dropListing(Key kept)
{
    auto it = listings_.find(kept);
    if (it == listings_.end())
        return;
    releaseWatch(it->second.watch);
    ::close(it->second.handle);
    listingByWatch_.erase(it->second.watch);
    listings_.erase(it);
}

void KeptFolders::dropLeastRecentlyUsedListing()
{
    auto oldest = std::min_element(listings_.begin(), listings_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    if (oldest != listings_.end())
        dropListing(oldest->first);
}

void KeptFolders::forgetListings()
{
    while (!listings_.empty())
        dropListing(listings_.begin()->first);
}

std::optional<ListedName> listedMatch(const std::string& dir, FolderId id, const std::string& part, bool build,
                                      bool& changesApplied)
{
    return KeptFolders::instance().listedMatch(dir, id, part, build, changesApplied);
}

} // namespace mv::kernel
