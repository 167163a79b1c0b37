/*
 * FolderChain.cpp -- see FolderChain.h. Hides the tree of kept folders, how a folder joins it and
 * which changes take folders off it again.
 */
#include "kernel/FolderChain.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>

#include "core/AsciiText.h"
#include "kernel/KeptFolders.h"
#include "kernel/LocalFileSystems.h"

namespace mv::kernel {

namespace {

// Every kept folder holds a descriptor and a watch: a few drives' roots and the folders a
// process works in are far fewer. Beyond this many, further folders are asked for as without the
// chain, and what is kept stays.
constexpr size_t kMaxChainFolders = 64;

// A name created, removed or moved in a folder may change what a kept name leads to, or which of
// several spellings a lookup chooses: so the folders lookups walk through are watched for the
// names in them. The folders above a drive's root are watched only for their own moves: each
// holds the next folder of the chain, so it can be neither removed nor replaced before that one
// has gone (which its own watch reports), and a watch for the names in /tmp or a home folder
// would queue every other program's file. Attribute changes are not watched (a watch for them
// makes the kernel mark every cached entry of the folder, and reports every file's times): a
// lookup whose file is missing confirms its kept folders with the host instead.
constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr uint32_t kSelfEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

// The folder open at fd, when it is a folder whose every change this host's kernel sees.
std::optional<FolderId> localFolder(int fd)
{
    struct stat st {};
    struct statfs fsInfo {};
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || fstatfs(fd, &fsInfo) != 0 ||
        !changesAreAllLocal(int64_t(fsInfo.f_type)))
        return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// Whether the folder open at the kept descriptor has been removed from the host's tree.
bool removed(const ChainFolder& folder)
{
    struct stat st {};
    return fstat(folder.handle, &st) != 0 || st.st_nlink == 0;
}

} // namespace

// The mount table's notice is opened before "/" is, so that no mount after it goes unseen.
bool KeptFolders::startChain()
{
    if (!openNotify())
        return false;
    if (queues_ < 0 && !openQueues())
        return false;
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto id = localFolder(fd);
    if (!id) {
        ::close(fd);
        return false;
    }
    top_ = std::make_unique<ChainFolder>();
    top_->id = *id;
    top_->handle = fd;
    chainSize_ = 1;
    return true;
}

// The mount table's notice and the change queue, both in one epoll instance.
bool KeptFolders::openQueues()
{
    int mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    int queues = mounts >= 0 ? epoll_create1(EPOLL_CLOEXEC) : -1;
    epoll_event mountEvents{EPOLLPRI, {.fd = mounts}}, changeEvents{EPOLLIN, {.fd = notify_}};
    if (queues < 0 || epoll_ctl(queues, EPOLL_CTL_ADD, mounts, &mountEvents) != 0 ||
        epoll_ctl(queues, EPOLL_CTL_ADD, notify_, &changeEvents) != 0) {
        for (int fd : {mounts, queues})
            if (fd >= 0)
                ::close(fd);
        return false;
    }
    mounts_ = mounts;
    queues_ = queues;
    return true;
}

std::optional<ChainPlace> KeptFolders::placeOf(ChainFolder* folder) const
{
    if (!folder)
        return std::nullopt;
    return ChainPlace{folder, generation_, folder->id};
}

ChainFolder* KeptFolders::folderAt(const ChainPlace& place) const
{
    return place.generation == generation_ ? static_cast<ChainFolder*>(const_cast<void*>(place.folder)) : nullptr;
}

ChainedWay KeptFolders::chainedWay(std::string& host, const std::vector<std::string>& parts, size_t count,
                                   bool& changesApplied)
{
    std::lock_guard guard(lock_);
    ChainedWay way;
    if (top_)
        applyChangesOnce(changesApplied);
    if (!top_) {
        if (chainRefused_ || !startChain()) {
            chainRefused_ = true;   // the host will not have it: not asked again at every lookup
            return way;
        }
        applyChangesOnce(changesApplied);   // the listings' changes queued so far
        if (!top_)
            return way;
    }
    if (chainSize_ >= kMaxChainFolders && sweptAt_ != generation_) {
        // Once a full chain has lost a folder, the folders gone with it may be lying there too.
        dropRemoved(*top_);
        sweptAt_ = generation_;
    }
    ChainFolder* at = rootFolder(host);
    if (!at)
        return way;
    for (; way.taken < count; ++way.taken) {
        const ChainFolder::Child* child = keptChild(*at, parts[way.taken]);
        if (!child)
            break;
        if (host.back() != '/')
            host += '/';
        host += child->host;
        at = child->folder.get();
    }
    way.place = placeOf(at);
    return way;
}

// The drive's root at the absolute, normal host path root on the chain, from "/" down; nullptr
// where it cannot be kept.
ChainFolder* KeptFolders::rootFolder(const std::string& root)
{
    for (const auto& [path, folder] : roots_)
        if (path == root)
            return folder;
    ChainFolder* at = top_.get();
    bool retried = false;
    for (size_t start = 1; at && start < root.size();) {
        size_t end = std::min(root.find('/', start), root.size());
        std::string name = root.substr(start, end - start);
        const ChainFolder::Child* kept = keptChild(*at, name);
        // The root's own parent is watched for its names: the root may be empty, and so removed.
        bool isRoot = end == root.size();
        if (kept && isRoot && !(at->events & IN_CREATE)) {
            // Kept on the way to a deeper drive's root, where its parent needed no such watch.
            dropFolder(*kept->folder);
            kept = nullptr;
        }
        ChainFolder* next =
            kept && kept->host == name ? kept->folder.get() : bindChild(*at, name, name, std::nullopt, isRoot);
        if (!next && !retried && at->parent && removed(*at)) {
            // A folder above the root that was emptied and removed while the chain held it: its
            // watch reports that only once the chain lets go of it. The walk starts again.
            dropFolder(*at);
            retried = true;
            at = top_.get();
            start = 1;
            continue;
        }
        at = next;
        start = end + 1;
    }
    // A root that cannot be kept is remembered as such too, until the chain changes.
    roots_.emplace_back(root, at);
    return at;
}

// What the folder keeps for part, spelt so.
const ChainFolder::Child* KeptFolders::keptChild(const ChainFolder& folder, const std::string& part) const
{
    for (const auto& child : folder.children)
        if (child.asked == part)
            return &child;
    return nullptr;
}

std::optional<ChainPlace> KeptFolders::keepChild(const ChainPlace& place, const std::string& part,
                                                 const std::string& hostName, FolderId child)
{
    std::lock_guard guard(lock_);
    ChainFolder* folder = folderAt(place);
    return placeOf(folder ? bindChild(*folder, part, hostName, child, true) : nullptr);
}

// Adds the folder the entry hostName of parent leads to, as the answer for the name asked; the
// parent is watched for its names (parentNames) or the child for its own moves. Either watch is
// set before the entry is looked at for the last time, through the parent's own descriptor, so
// that every later change is queued; expected is what the caller's own look found.
ChainFolder* KeptFolders::bindChild(ChainFolder& parent, const std::string& asked, const std::string& hostName,
                                    std::optional<FolderId> expected, bool parentNames)
{
    if (chainSize_ >= kMaxChainFolders || hostName.empty() || hostName == "." || hostName == "..")
        return nullptr;
    if (parentNames && !(parent.events & IN_CREATE)) {
        if (!watchFolder(parent, kNameEvents))
            return nullptr;
        // The caller chose its entry among the parent's names before the watch was set, and a
        // change in between went unseen: that choice is not kept. The next lookup's is.
        if (expected)
            return nullptr;
    }
    // O_NOFOLLOW with O_DIRECTORY: a symbolic link is refused, never kept.
    int fd = ::openat(parent.handle, hostName.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto id = localFolder(fd);
    if (!id || (expected && *id != *expected)) {
        ::close(fd);
        return nullptr;
    }
    auto folder = std::make_unique<ChainFolder>();
    folder->id = *id;
    folder->handle = fd;
    folder->parent = &parent;
    folder->folded = core::asciiLower(asked);
    ++chainSize_;
    if (!parentNames) {
        struct stat now {};
        bool stays = watchFolder(*folder, kSelfEvents) &&
                     fstatat(parent.handle, hostName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                     FolderId{now.st_dev, now.st_ino} == *id;
        if (!stays) {
            dropSubtree(*folder);
            return nullptr;
        }
    }
    ChainFolder* made = folder.get();
    parent.children.push_back({asked, hostName, std::move(folder)});
    return made;
}

// Watches the folder (again, when it is watched already: the host widens the one watch).
bool KeptFolders::watchFolder(ChainFolder& folder, uint32_t events)
{
    int watch = addWatch(folder.handle, events);
    if (watch < 0)
        return false;
    if (folder.watch >= 0) {
        releaseWatch(watch);   // counted once per folder
    } else {
        folder.watch = watch;
        chainByWatch_.emplace(watch, &folder);
    }
    folder.events |= events;
    return true;
}

void KeptFolders::chainChanged(ChainFolder& folder, uint32_t mask, const char* name)
{
    if (mask & IN_IGNORED) {
        // The host took the watch away (the folder is gone, or its file system): nothing of it
        // can be vouched for any more.
        for (auto [it, end] = chainByWatch_.equal_range(folder.watch); it != end; ++it)
            if (it->second == &folder) {
                chainByWatch_.erase(it);
                break;
            }
        folder.watch = -1;
        dropFolder(folder);
    } else if (!name) {
        dropFolder(folder);   // it moved, or went
    } else if (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        dropGroup(folder, core::asciiLower(name));
    }
}

// Takes off the chain the folders below folder that are gone from the host's tree, which their
// watches do not report while the chain holds them (a folder above a drive's root, removed after
// the folders below it), so that a full chain makes room for the folders in use.
void KeptFolders::dropRemoved(ChainFolder& folder)
{
    std::vector<ChainFolder*> gone;
    for (auto& child : folder.children)
        if (removed(*child.folder))
            gone.push_back(child.folder.get());
        else
            dropRemoved(*child.folder);
    for (ChainFolder* child : gone)
        dropFolder(*child);
}

// Takes the folder off the chain, with everything below it.
void KeptFolders::dropFolder(ChainFolder& folder)
{
    if (!folder.parent) {
        forgetChain();
        return;
    }
    auto& children = folder.parent->children;
    for (auto it = children.begin(); it != children.end(); ++it)
        if (it->folder.get() == &folder) {
            dropSubtree(folder);
            children.erase(it);
            chainMoved();
            return;
        }
}

// Takes off the chain the folders kept under every spelling of one name of the folder.
void KeptFolders::dropGroup(ChainFolder& folder, const std::string& folded)
{
    size_t dropped = std::erase_if(folder.children, [&](ChainFolder::Child& child) {
        if (child.folder->folded != folded)
            return false;
        dropSubtree(*child.folder);
        return true;
    });
    if (dropped)
        chainMoved();
}

// Releases what the folder and everything below it hold; the caller erases the folder itself.
void KeptFolders::dropSubtree(ChainFolder& folder)
{
    for (auto& child : folder.children)
        dropSubtree(*child.folder);
    folder.children.clear();
    if (folder.watch >= 0) {
        for (auto [it, end] = chainByWatch_.equal_range(folder.watch); it != end; ++it)
            if (it->second == &folder) {
                chainByWatch_.erase(it);
                break;
            }
        releaseWatch(folder.watch);
        folder.watch = -1;
    }
    ::close(folder.handle);
    --chainSize_;
}

// Places handed out before no longer hold, nor do the roots found through them.
void KeptFolders::chainMoved()
{
    ++generation_;
    roots_.clear();
}

void KeptFolders::forgetChain()
{
    if (!top_)
        return;
    dropSubtree(*top_);
    top_.reset();
    chainSize_ = 0;
    chainMoved();
}

ChainedWay chainedWay(std::string& host, const std::vector<std::string>& parts, size_t count, bool& changesApplied)
{
    return KeptFolders::instance().chainedWay(host, parts, count, changesApplied);
}

std::optional<ChainPlace> keepChild(const ChainPlace& place, const std::string& part, const std::string& hostName,
                                    FolderId child)
{
    return KeptFolders::instance().keepChild(place, part, hostName, child);
}

} // namespace mv::kernel
