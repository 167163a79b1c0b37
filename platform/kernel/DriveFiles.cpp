/*
 * DriveFiles.cpp -- see DriveFiles.h. Hides the two sources behind one answer: stat() and the host
 * file for a folder drive, the disc's tree and extents for an image drive.
 */
#include "kernel/DriveFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernel/HostFile.h"
#include "kernel/WholeHostFiles.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

// Directories are never marked read-only, which matches what pathFacts reports for host folders.
PathFacts factsOfEntry(const DiscEntry& entry)
{
    PathFacts facts;
    facts.directory = entry.directory;
    facts.readOnly = !entry.directory;
    facts.size = entry.size;
    facts.modified = entry.modified;
    return facts;
}

// The reading position of a stream on a disc file (fopencookie).
struct DiscStream {
    // Both pointers are borrowed, so the image and its entry must outlive the FILE that
    // openDiscStream returns.
    const DiscImage* image;
    const DiscEntry* file;
    uint64_t position = 0;
};

// A failed read leaves the position alone; adding a negative count to the unsigned position would
// wrap it.
ssize_t readStream(void* cookie, char* out, size_t count)
{
    auto* stream = static_cast<DiscStream*>(cookie);
    ssize_t n = stream->image->read(*stream->file, stream->position, out, count);
    if (n > 0)
        stream->position += static_cast<uint64_t>(n);
    return n;
}

// stdio expects the resulting absolute position back through offset. In a file of 1000 bytes,
// SEEK_END with -100 stores 900 in both places.
int seekStream(void* cookie, off64_t* offset, int whence)
{
    auto* stream = static_cast<DiscStream*>(cookie);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(stream->position) : int64_t(stream->file->size);
    // Tested before anything is stored, so a refused seek keeps the old position. Positions past
    // the end are accepted.
    if (base + *offset < 0)
        return -1;
    stream->position = static_cast<uint64_t>(base + *offset);
    *offset = static_cast<off64_t>(stream->position);
    return 0;
}

// stdio calls this from fclose, which ends the life of the DiscStream allocated in openDiscStream.
int closeStream(void* cookie)
{
    delete static_cast<DiscStream*>(cookie);
    return 0;
}

} // namespace

std::optional<PathFacts> pathFacts(const ResolvedPath& path)
{
    if (path.missing)
        return std::nullopt;
    if (path.image)
        return factsOfEntry(*path.entry);
    PathFacts facts;
    struct stat st {};
    // Using the status of the lookup saves a second stat() and keeps the facts consistent with it.
    if (path.status)
        st = *path.status;   // what the lookup saw a moment ago
    else if (stat(path.host.c_str(), &st) != 0)
        return std::nullopt;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return std::nullopt;
    facts.directory = S_ISDIR(st.st_mode);
    facts.readOnly = !facts.directory && isReadOnly(st);
    facts.size = static_cast<uint64_t>(st.st_size);
    facts.modified = st.st_mtime;
    return facts;
}

bool isDirectoryPath(const ResolvedPath& path)
{
    auto facts = pathFacts(path);
    return facts && facts->directory;
}

// Not the opposite of isDirectoryPath: both are false for a path that is missing or is neither
// kind.
bool isFilePath(const ResolvedPath& path)
{
    auto facts = pathFacts(path);
    return facts && !facts->directory;
}

std::optional<std::vector<ListedEntry>> listDirectory(const ResolvedPath& path)
{
    if (!isDirectoryPath(path))
        return std::nullopt;
    std::vector<ListedEntry> entries;
    if (path.image) {
        for (const DiscEntry& entry : path.entry->children)
            entries.push_back({entry.name, factsOfEntry(entry)});
    } else {
        std::error_code ec;
        for (fs::directory_iterator it(path.host, ec), end; !ec && it != end; it.increment(ec)) {
            // The copy keeps the directory's DOS name; pathFacts needs only the host path and a
            // cleared status here.
            ResolvedPath child = path;
            child.host = it->path();
            child.status.reset();   // the directory's, not the entry's
            // Entries without facts, such as pipes, dangling links or files deleted meanwhile, are
            // left out of the list.
            if (auto facts = pathFacts(child))
                entries.push_back({it->path().filename().string(), *facts});
        }
    }
    // Directory iteration has no promised order. The comparison is by bytes, so "B" sorts before
    // "a".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

bool mayExecute(const ResolvedPath& path)
{
    // Directories must be ruled out first, since on the host their execute bit means permission to
    // search them.
    if (!isFilePath(path))
        return false;
    return path.image ? hasProgramExtension(path.entry->name) : ::access(path.host.c_str(), X_OK) == 0;
}

bool readWholeFile(const ResolvedPath& path, std::string& bytes)
{
    if (!isFilePath(path))
        return false;
    if (!path.image) {
        bytes.clear();
        return readWholeHostFile(path.host, bytes, SIZE_MAX);
    }
    bytes.resize(path.entry->size);
    // A short read and a negative error both fail this comparison; bytes then still has the full
    // size, so its content must not be used.
    return path.image->read(*path.entry, 0, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

FILE* openDiscStream(const DiscImage& image, const DiscEntry& file)
{
    auto* stream = new DiscStream{&image, &file};
    FILE* out = fopencookie(stream, "rb", {readStream, nullptr, seekStream, closeStream});
    // When fopencookie fails, closeStream never runs, so the state is freed here.
    if (!out)
        delete stream;
    return out;
}

std::optional<ResolvedPath> discFileOfHostPath(std::string_view host)
{
    // Most paths lie on no image at all; only those below an image file are mapped back, and only
    // they are taken apart as a path (the profile functions ask this at every read).
    auto below = [host](const std::string& image) {
        // The slash test keeps "/cd/a.iso2/x" from matching the image "/cd/a.iso": the character
        // at index 9 is "2". The length test comes first, so that index is within the text.
        return host.size() > image.size() && host.starts_with(image) && host[image.size()] == '/';
    };
    bool belowImage = false;
    for (const Drive& drive : Machine::current().drives())
        belowImage = belowImage || (drive.image && below(drive.host.native()));
    if (!belowImage)
        return std::nullopt;
    auto dos = dosPathOfHost(fs::path(host));
    if (!dos)
        return std::nullopt;
    auto resolved = resolveDosPath(*dos);
    if (!resolved || !resolved->image)
        return std::nullopt;
    return resolved;
}

} // namespace mv::kernel
