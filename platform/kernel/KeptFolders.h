/*
 * KeptFolders.h -- what the case-blind lookups keep of host folders between calls, and the one
 * queue of host changes that keeps it current. Inside the kernel floor only: FolderListings.h and
 * FolderChain.h are the lookups' view of it.
 *
 * Two things are kept. The listings (FolderListings.cpp): the names of a folder, by identity. The
 * chain (FolderChain.cpp): which folder each name on the way from "/" to a drive's root and below
 * it leads to, so that a lookup need not ask the host for every folder of its path. Both are kept
 * current by one inotify instance, watching each folder once, and the chain also by the mount
 * table's change notice (a mount changes what a name leads to and raises no inotify event).
 * Before kept state answers a lookup, the queues are checked, with one call for both; every
 * change by any process is queued before the call that made it returns, so nothing kept is ever
 * older than the lookup that uses it.
 */
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/FolderChain.h"
#include "kernel/FolderListings.h"
#include "kernel/ListedNames.h"

namespace mv::kernel {

// The names of one folder, kept current by its watch.
struct Listing {
    FolderId id;
    int watch = -1;
    int handle = -1;            // the folder, to ask whether a name moved away is there again
    std::string lastMovedIn;    // the name the folder's last event moved in, if it was such a move
    uint64_t lastUse = 0;
    ListedNames names;
};

// A folder on the chain, reached from its parent by one name. The descriptor is the folder itself
// (O_PATH), so a child is looked for in this very folder and not wherever the path leads now.
struct ChainFolder {
    struct Child {
        std::string asked;   // the name as a lookup spelled it
        std::string host;    // the entry that lookup chose
        std::unique_ptr<ChainFolder> folder;
    };
    FolderId id;
    int handle = -1;
    ChainFolder* parent = nullptr;   // none for "/"
    std::string folded;              // the name asked, folded: a change to any entry of that name
                                     // may change which one the spelling chooses
    int watch = -1;
    uint32_t events = 0;             // what the watch reports
    std::vector<Child> children;     // a handful: looked through in turn
};

class KeptFolders {
public:
    static KeptFolders& instance();

    // FolderListings.cpp
    std::optional<ListedName> listedMatch(const std::string& dir, FolderId id, const std::string& part, bool build,
                                          bool& changesApplied);
    // FolderChain.cpp
    ChainedWay chainedWay(std::string& host, const std::vector<std::string>& parts, size_t count, bool& changesApplied);
    std::optional<ChainPlace> keepChild(const ChainPlace& place, const std::string& part, const std::string& hostName,
                                        FolderId child);

private:
    using Key = std::pair<dev_t, ino_t>;
    static Key key(FolderId id) { return {id.device, id.inode}; }

    // KeptFolders.cpp: the queues and the watches both halves share.
    bool openNotify();
    void applyChangesOnce(bool& changesApplied);
    void applyChanges();
    void applyEvent(int watch, uint32_t mask, const char* name);
    int addWatch(int fd, uint32_t mask);
    void releaseWatch(int watch);
    void forgetInChild();

    // FolderListings.cpp
    bool readListing(const std::string& dir, FolderId id);
    void listingChanged(Key listing, uint32_t mask, const char* name);
    void dropListing(Key listing);
    void dropLeastRecentlyUsedListing();
    void forgetListings();

    // FolderChain.cpp
    bool startChain();
    bool openQueues();
    std::optional<ChainPlace> placeOf(ChainFolder* folder) const;
    ChainFolder* folderAt(const ChainPlace& place) const;
    ChainFolder* rootFolder(const std::string& root);
    const ChainFolder::Child* keptChild(const ChainFolder& folder, const std::string& part) const;
    ChainFolder* bindChild(ChainFolder& parent, const std::string& asked, const std::string& hostName,
                           std::optional<FolderId> expected, bool parentNames);
    bool watchFolder(ChainFolder& folder, uint32_t events);
    void chainChanged(ChainFolder& folder, uint32_t mask, const char* name);
    void dropFolder(ChainFolder& folder);
    void dropRemoved(ChainFolder& folder);
    void dropGroup(ChainFolder& folder, const std::string& folded);
    void dropSubtree(ChainFolder& folder);
    void chainMoved();
    void forgetChain();

    std::mutex lock_;
    int notify_ = -1;
    int mounts_ = -1;                       // /proc/self/mountinfo, for its change notice
    int queues_ = -1;                       // an epoll instance that waits for both
    std::unordered_map<int, int> watchUsers_;   // watch -> how many kept things use it

    uint64_t uses_ = 0;
    std::map<Key, Listing> listings_;
    std::unordered_map<int, Key> listingByWatch_;

    std::unique_ptr<ChainFolder> top_;      // "/"
    bool chainRefused_ = false;             // "/" is not kept here, or the host refused a queue
    size_t chainSize_ = 0;
    uint64_t generation_ = 1;               // moves on whenever a folder leaves the chain
    uint64_t sweptAt_ = 0;                  // the generation the chain was last swept of removed folders
    std::unordered_multimap<int, ChainFolder*> chainByWatch_;
    std::vector<std::pair<std::string, ChainFolder*>> roots_;   // drive roots reached this generation
};

} // namespace mv::kernel
