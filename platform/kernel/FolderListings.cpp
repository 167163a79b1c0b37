/*
 * FolderListings.cpp -- see FolderListings.h. Hides the inotify instance, the folders it watches
 * and how their change events are applied.
 */
#include "kernel/FolderListings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/AsciiText.h"
#include "kernel/LocalFileSystems.h"

namespace mv::kernel {

namespace {

// A process looks into a handful of folders (its CD folder, TEMP, the Windows directory); beyond
// this many the least recently used listing is dropped, so that memory and the host's per-user
// watch limit stay bounded.
constexpr size_t kMaxListings = 64;

// The names of one folder: for each name folded to lower case, every entry spelled so.
struct Listing {
    FolderId id;
    int watch = -1;
    uint64_t lastUse = 0;
    std::unordered_map<std::string, std::vector<std::string>> byFolded;

    void add(const std::string& name)
    {
        auto& spellings = byFolded[core::asciiLower(name)];
        if (std::find(spellings.begin(), spellings.end(), name) == spellings.end())
            spellings.push_back(name);
    }
    void remove(const std::string& name)
    {
        auto it = byFolded.find(core::asciiLower(name));
        if (it == byFolded.end())
            return;
        std::erase(it->second, name);
        if (it->second.empty())
            byFolded.erase(it);
    }
    std::string match(const std::string& part) const
    {
        auto it = byFolded.find(core::asciiLower(part));
        if (it == byFolded.end())
            return {};
        const auto& spellings = it->second;
        if (spellings.size() == 1)
            return spellings.front();   // the only entry of that name, whatever its spelling
        for (const std::string& preferred : {part, core::asciiUpper(part), core::asciiLower(part)})
            if (std::find(spellings.begin(), spellings.end(), preferred) != spellings.end())
                return preferred;
        return *std::min_element(spellings.begin(), spellings.end());
    }
};

class Listings {
public:
    static Listings& instance()
    {
        static Listings* listings = [] {
            auto* made = new Listings;   // never destroyed: lookups may run from exit handlers
            pthread_atfork([] { instance().lock_.lock(); }, [] { instance().lock_.unlock(); },
                           [] { instance().forgetInChild(); });
            return made;
        }();
        return *listings;
    }

    std::optional<std::string> match(const std::string& dir, FolderId id, const std::string& part, bool build,
                                     bool& changesApplied)
    {
        std::lock_guard guard(lock_);
        if (byId_.empty() && !build)
            return std::nullopt;
        if (!changesApplied) {
            applyChanges();
            changesApplied = true;
        }
        auto it = byId_.find(key(id));
        if (it == byId_.end()) {
            if (!build || !read(dir, id))
                return std::nullopt;
            it = byId_.find(key(id));
        }
        it->second.lastUse = ++uses_;
        return it->second.match(part);
    }

private:
    using Key = std::pair<dev_t, ino_t>;
    static Key key(FolderId id) { return {id.device, id.inode}; }

    // Applies every queued change; a lost queue (overflow) forgets every listing.
    void applyChanges()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        // A read that leaves room for one more event of the longest name has emptied the queue as it
        // stood when the lookup began; no second read is needed to learn that.
        constexpr ssize_t Drained = ssize_t(sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1);
        for (ssize_t got = Drained + 1; got > Drained;) {
            got = ::read(notify_, buffer, sizeof buffer);
            if (got <= 0)
                return;   // EAGAIN: nothing more is queued
            for (char* at = buffer; at < buffer + got;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    forgetAll();
                    continue;
                }
                auto watched = byWatch_.find(event->wd);
                if (watched == byWatch_.end())
                    continue;
                Listing& listing = byId_.at(watched->second);
                if (event->mask & (IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED)) {
                    drop(watched->second);
                } else if (event->len > 0) {
                    std::string name = event->name;
                    if (event->mask & (IN_CREATE | IN_MOVED_TO))
                        listing.add(name);
                    else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                        listing.remove(name);
                }
            }
        }
    }

    // Watches the folder, then reads it, so that no change after the read goes unseen. The watch is
    // set on the folder opened and checked against id, never on whatever the path names later.
    bool read(const std::string& dir, FolderId id)
    {
        if (notify_ < 0) {
            notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (notify_ < 0)
                return false;
        }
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
        if (byId_.size() >= kMaxListings)
            dropLeastRecentlyUsed();
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        int watch = inotify_add_watch(notify_, self.c_str(),
                                      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                          IN_ONLYDIR);
        DIR* folder = watch >= 0 ? fdopendir(fd) : nullptr;
        if (!folder) {
            if (watch >= 0)
                inotify_rm_watch(notify_, watch);
            ::close(fd);
            return false;
        }
        Listing listing;
        listing.id = id;
        listing.watch = watch;
        while (dirent* entry = readdir(folder)) {
            std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                listing.add(std::string(name));
        }
        closedir(folder);
        byWatch_[watch] = key(id);
        byId_[key(id)] = std::move(listing);
        return true;
    }

    void drop(Key k)
    {
        auto it = byId_.find(k);
        if (it == byId_.end())
            return;
        inotify_rm_watch(notify_, it->second.watch);
        byWatch_.erase(it->second.watch);
        byId_.erase(it);
    }

    void dropLeastRecentlyUsed()
    {
        auto oldest = std::min_element(byId_.begin(), byId_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        if (oldest != byId_.end())
            drop(oldest->first);
    }

    void forgetAll()
    {
        while (!byId_.empty())
            drop(byId_.begin()->first);
    }

    // A forked child shares the parent's notification queue: reading it would take events the
    // parent needs, and removing watches would remove the parent's. The child starts afresh.
    void forgetInChild()
    {
        lock_.unlock();
        if (notify_ >= 0)
            ::close(notify_);
        notify_ = -1;
        byId_.clear();
        byWatch_.clear();
    }

    std::mutex lock_;
    int notify_ = -1;
    uint64_t uses_ = 0;
    std::map<Key, Listing> byId_;
    std::unordered_map<int, Key> byWatch_;
};

} // namespace

std::optional<std::string> listedMatch(const std::string& dir, FolderId id, const std::string& part, bool build,
                                       bool& changesApplied)
{
    return Listings::instance().match(dir, id, part, build, changesApplied);
}

} // namespace mv::kernel
