/*
 * ProfileCache.cpp -- reads profile files and keeps them parsed (see ProfileStore.h).
 *
 * Memory stays within about three times a file's size: the bytes are read once into a buffer of
 * the file's size and handed to the parse, which keeps them; a parse that is out of date is
 * dropped before the file is parsed again, and a file is compared with its parse piece by piece.
 *
 * A cached file is reused while stat() reports the same device, inode, size, modification time and
 * change time (in nanoseconds; the change time also moves when a writer resets the modification
 * time). File times on Linux advance in clock ticks, not nanoseconds, so a file rewritten in place
 * twice within one tick with the same size would look unchanged. A parse is therefore trusted on
 * its identity alone only once the file's times lie safely in the past; until then every read reads
 * the file again and compares its bytes with those that were parsed, and parses only when they
 * differ. A file on a disc image is read through the kernel's drive files, from its extent.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "profile/ProfileStore.h"
#include "kernel/DriveFiles.h"
#include "kernel/HostFile.h"

namespace mv::profile {
namespace {

// How long a file's modification time must lie in the past before its parse is trusted. Two seconds
// cover the coarsest time stamps a host file system keeps (FAT's two-second steps).
constexpr int64_t kSettledNanoseconds = 2'000'000'000;
// Programs of the suite read a handful of profile files; the cache keeps at most this many.
constexpr size_t kMaxCachedFiles = 32;

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtime = 0;   // nanoseconds since the epoch
    int64_t ctime = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct CachedFile {
    FileIdentity identity;
    bool settled = false;   // the file's times lay far enough in the past when last looked at
    std::shared_ptr<const ProfileDocument> document;   // holds the bytes that were parsed
    uint64_t lastUse = 0;
};

struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, CachedFile> files;
    uint64_t uses = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
}

const std::shared_ptr<const ProfileDocument>& emptyDocument()
{
    static const std::shared_ptr<const ProfileDocument> empty = std::make_shared<ProfileDocument>();
    return empty;
}

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

FileIdentity identityOf(const struct stat& st)
{
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

bool isSettled(const FileIdentity& identity)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t latest = identity.mtime > identity.ctime ? identity.mtime : identity.ctime;
    return nanoseconds(now) - latest > kSettledNanoseconds;
}

// Reads the whole file behind fd, however long and whatever bytes it holds.
bool readAll(int fd, off_t sizeHint, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(sizeHint > 0 ? static_cast<size_t>(sizeHint) : 0);
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

// Whether the rest of the file behind fd holds exactly expected, read piece by piece so that the
// comparison takes no memory of the file's size.
bool holdsExactly(int fd, std::string_view expected)
{
    char chunk[65536];
    size_t at = 0;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            return at == expected.size();
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        size_t got = static_cast<size_t>(n);
        if (got > expected.size() - at || expected.compare(at, got, std::string_view(chunk, got)) != 0)
            return false;
        at += got;
    }
}

void evictOldest(Cache& c)
{
    auto oldest = c.files.begin();
    for (auto it = c.files.begin(); it != c.files.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse)
            oldest = it;
    if (oldest != c.files.end())
        c.files.erase(oldest);
}

// Keeps a new parse, making room for it when the cache is full. The caller holds the lock.
// Parses bytes, keeps the document under hostPath with the identity the bytes were read at, and
// returns it.
std::shared_ptr<const ProfileDocument> rememberParsed(Cache& c, const std::string& hostPath, FileIdentity identity,
                                                      bool settled, std::string bytes)
{
    CachedFile entry;
    entry.identity = identity;
    entry.settled = settled;
    entry.document = ProfileDocument::parse(std::move(bytes));
    entry.lastUse = ++c.uses;
    std::shared_ptr<const ProfileDocument> document = entry.document;
    if (!c.files.count(hostPath) && c.files.size() >= kMaxCachedFiles)
        evictOldest(c);
    c.files[hostPath] = std::move(entry);
    return document;
}

// A file on a disc image cannot change while the image is mounted: its identity is the image's and
// the file's place in it, and its parse is settled at once.
bool loadDiscProfile(const std::string& hostPath, const kernel::ResolvedPath& file,
                     std::shared_ptr<const ProfileDocument>& document)
{
    if (file.missing)
        return true;   // a missing file reads as an empty one
    FileIdentity identity{file.image->device(), file.image->inode(), static_cast<off_t>(file.entry->size),
                          static_cast<int64_t>(file.entry->offset), 0};
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    auto found = c.files.find(hostPath);
    if (found != c.files.end() && found->second.identity == identity) {
        found->second.lastUse = ++c.uses;
        document = found->second.document;
        return true;
    }
    std::string bytes;
    if (!kernel::readWholeFile(file, bytes))
        return false;
    document = rememberParsed(c, hostPath, identity, true, std::move(bytes));
    return true;
}

// The cached or freshly parsed file; false when it exists and cannot be read. `seen`: the file's
// status as a lookup just saw it, taken instead of asking the host again.
bool loadProfileChecked(const std::string& hostPath, std::shared_ptr<const ProfileDocument>& document,
                        const struct stat* seen)
{
    document = emptyDocument();
    if (auto disc = kernel::discFileOfHostPath(hostPath))
        return loadDiscProfile(hostPath, *disc, document);
    Cache& c = cache();
    struct stat st {};
    if (seen)
        st = *seen;
    else if (stat(hostPath.c_str(), &st) != 0) {
        int error = errno;
        std::lock_guard guard(c.lock);
        c.files.erase(hostPath);
        return error == ENOENT || error == ENOTDIR;   // a missing file reads as an empty one
    }
    if (!S_ISREG(st.st_mode))
        return false;

    std::lock_guard guard(c.lock);
    auto found = c.files.find(hostPath);
    if (found != c.files.end() && found->second.settled && found->second.identity == identityOf(st)) {
        found->second.lastUse = ++c.uses;
        document = found->second.document;
        return true;
    }

    // A pipe swapped in after the stat above must not block the read.
    int fd = kernel::openRegularFile(hostPath.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    // The identity is taken before the bytes are read: a change made during the read then shows as
    // a different identity at the next look.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    FileIdentity identity = identityOf(st);
    bool settled = isSettled(identity);
    if (ok && found != c.files.end() && found->second.identity == identity &&
        holdsExactly(fd, found->second.document->bytes())) {
        close(fd);
        CachedFile& same = found->second;
        same.settled = settled;
        same.lastUse = ++c.uses;
        document = same.document;
        return true;
    }
    // The old parse goes before the new one is made, so the two are never held at once.
    if (found != c.files.end()) {
        c.files.erase(found);
        found = c.files.end();
    }
    std::string bytes;
    ok = ok && lseek(fd, 0, SEEK_SET) == 0 && readAll(fd, st.st_size, bytes);
    close(fd);
    if (!ok)
        return false;

    document = rememberParsed(c, hostPath, identity, settled, std::move(bytes));
    return true;
}

} // namespace

std::shared_ptr<const ProfileDocument> loadProfile(const std::string& hostPath, const struct stat* seen)
{
    std::shared_ptr<const ProfileDocument> document;
    if (!loadProfileChecked(hostPath, document, seen))
        return emptyDocument();
    return document;
}

bool readProfileBytes(const std::string& hostPath, std::string& bytes)
{
    bytes.clear();
    int fd = kernel::openRegularFile(hostPath.c_str(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? access(hostPath.c_str(), F_OK) != 0 : false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && readAll(fd, st.st_size, bytes);
    close(fd);
    return ok;
}

void forgetProfile(const std::string& hostPath)
{
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    c.files.erase(hostPath);
}

void flushProfileCache()
{
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    c.files.clear();
}

} // namespace mv::profile
