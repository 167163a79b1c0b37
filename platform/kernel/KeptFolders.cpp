/*
 * KeptFolders.cpp -- see KeptFolders.h. Hides the inotify instance, the mount table's notice, the
 * watches both halves share, and how queued changes reach them.
 */
#include "kernel/KeptFolders.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>

namespace mv::kernel {

KeptFolders& KeptFolders::instance()
{
    static KeptFolders* kept = [] {
        auto* made = new KeptFolders;   // never destroyed: lookups may run from exit handlers
        pthread_atfork([] { instance().lock_.lock(); }, [] { instance().lock_.unlock(); },
                       [] { instance().forgetInChild(); });
        return made;
    }();
    return *kept;
}

bool KeptFolders::openNotify()
{
    if (notify_ < 0)
        notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return notify_ >= 0;
}

void KeptFolders::applyChangesOnce(bool& changesApplied)
{
    if (changesApplied)
        return;
    applyChanges();
    changesApplied = true;
}

// Applies every queued change; a lost queue (overflow) forgets everything kept, and so does a
// changed mount table: a mount changes where a name of the chain leads, and one on a file puts
// another file behind a listed name, neither with an event in the folder.
void KeptFolders::applyChanges()
{
    if (notify_ < 0)
        return;
    if (queues_ >= 0) {
        // One call asks both queues; the mount table's notice is re-armed by being asked.
        epoll_event ready[2];
        int count = epoll_wait(queues_, ready, 2, 0);
        bool changes = count < 0;
        if (count < 0)
            forgetChain();
        for (int i = 0; i < count; ++i) {
            if (ready[i].data.fd == mounts_) {
                forgetListings();
                forgetChain();
            } else {
                changes = true;
            }
        }
        if (!changes)
            return;
    }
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
            applyEvent(event->wd, event->mask, event->len > 0 ? event->name : nullptr);
        }
    }
}

void KeptFolders::applyEvent(int watch, uint32_t mask, const char* name)
{
    if (mask & IN_Q_OVERFLOW) {
        forgetListings();
        forgetChain();
        return;
    }
    if (mask & IN_IGNORED)
        watchUsers_.erase(watch);   // the host has removed the watch: nobody is to remove it again
    if (auto listing = listingByWatch_.find(watch); listing != listingByWatch_.end())
        listingChanged(listing->second, mask, name);
    // The folders are gathered first: a change may take some of them off the chain.
    std::vector<ChainFolder*> folders;
    for (auto [it, end] = chainByWatch_.equal_range(watch); it != end; ++it)
        folders.push_back(it->second);
    for (ChainFolder* folder : folders) {
        bool stillKept = false;
        for (auto [it, end] = chainByWatch_.equal_range(watch); it != end; ++it)
            stillKept = stillKept || it->second == folder;
        if (stillKept)
            chainChanged(*folder, mask, name);
    }
}

// Watches the folder open at fd (through its /proc entry, so the watch is on this folder and not
// on whatever its path names later). A folder watched already keeps its watch, its events widened
// to mask.
int KeptFolders::addWatch(int fd, uint32_t mask)
{
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    int watch = inotify_add_watch(notify_, self.c_str(), mask | IN_MASK_ADD);
    if (watch >= 0)
        ++watchUsers_[watch];
    return watch;
}

void KeptFolders::releaseWatch(int watch)
{
    auto users = watchUsers_.find(watch);
    if (users == watchUsers_.end() || --users->second > 0)
        return;
    watchUsers_.erase(users);
    inotify_rm_watch(notify_, watch);
}

// A forked child shares the parent's notification queue: reading it would take events the parent
// needs, and removing watches would remove the parent's. The child starts afresh.
void KeptFolders::forgetInChild()
{
    lock_.unlock();
    for (int fd : {notify_, mounts_, queues_})
        if (fd >= 0)
            ::close(fd);
    notify_ = mounts_ = queues_ = -1;
    watchUsers_.clear();
    for (auto& [kept, listing] : listings_)
        ::close(listing.handle);
    listings_.clear();
    listingByWatch_.clear();
    forgetChain();   // closes the child's copies of the descriptors; no watch is left to remove
}

} // namespace mv::kernel
