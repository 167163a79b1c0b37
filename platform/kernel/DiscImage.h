/*
 * DiscImage.h -- an ISO 9660 disc image read in place: the directory tree as a Windows of the time
 * saw it, and the bytes of a file read from its extent in the image.
 *
 * The tree is read once when the image is opened (a CD holds a few thousand names at most); file
 * data is never copied out of the image, each read goes to the file's one contiguous extent. Names
 * lose their ";1" version and the "." that ISO 9660 writes after a name without extension. With
 * Joliet asked for and present, the Joliet names (UTF-8 here, as a host folder gives them) are used,
 * else the ISO 9660 names of the primary volume; Rock Ridge is never looked at, since no Windows
 * read it.
 *
 * Opening checks the whole tree: a directory or file that lies past the end of the image, a file
 * made of several extents or interleaved, a directory record that does not fit its sector, or a
 * directory that contains itself makes the image damaged, with one line saying where.
 */
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace mv::kernel {

struct DiscEntry {
    std::string name;
    bool directory = false;
    uint64_t offset = 0;   // first byte of the extent in the image
    uint64_t size = 0;
    time_t modified = 0;
    std::vector<DiscEntry> children;   // of a directory, in the order of the disc
};

class DiscImage {
public:
    // nullptr with a one-line reason (naming the image) when it cannot be read or is damaged.
    static std::unique_ptr<DiscImage> open(const std::filesystem::path& file, bool joliet, std::string& error);
    ~DiscImage();
    DiscImage(const DiscImage&) = delete;
    DiscImage& operator=(const DiscImage&) = delete;

    const DiscEntry& root() const { return root_; }
    // The entry of dir named name without regard to case (ASCII letters); when the disc holds names
    // that differ only in case, the first in name order wins. Null when none matches.
    const DiscEntry* child(const DiscEntry& dir, std::string_view name) const;
    // Reads up to count bytes of file from position at, fewer only at its end; -1 when the image
    // cannot give them all.
    ssize_t read(const DiscEntry& file, uint64_t at, void* out, size_t count) const;

    const std::string& volumeLabel() const { return label_; }
    uint64_t volumeBytes() const { return volumeBytes_; }   // the size the volume claims
    bool joliet() const { return joliet_; }
    // The image file's identity, so that caches keyed by it notice another image in its place.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }

private:
    DiscImage() = default;

    int fd_ = -1;
    DiscEntry root_;
    std::string label_;
    uint64_t volumeBytes_ = 0;
    bool joliet_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace mv::kernel
