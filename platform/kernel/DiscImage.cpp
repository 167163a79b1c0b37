/*
 * DiscImage.cpp -- see DiscImage.h. libiso9660 finds the volume descriptors, the root of the tree
 * that is asked for (primary or Joliet) and reads the directory sectors; the directory records are
 * walked here, because the library's own listing puts Rock Ridge names in place of the ISO 9660
 * names that Windows sees.
 */
#include "kernel/DiscImage.h"

#include <cdio/bytesex.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/AsciiText.h"
#include "core/Utf8.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t BlockSize = ISO_BLOCKSIZE;
constexpr size_t RecordHeader = 33;         // a directory record's fixed part, before the name
constexpr uint8_t FlagDirectory = 0x02;
constexpr uint8_t FlagAssociated = 0x04;    // a Macintosh resource fork: DOS never shows it
constexpr uint8_t FlagMultiExtent = 0x80;
// Bounds for a hostile image: no CD comes near them, and they keep a crafted tree from eating memory.
constexpr int MaxDepth = 64;
constexpr size_t MaxEntries = 1u << 20;
constexpr uint64_t MaxDirectoryBytes = 16u << 20;

struct IsoCloser {
    void operator()(iso9660_t* iso) const { iso9660_close(iso); }
};

// "README.TXT;1" -> "README.TXT", "README.;1" -> "README".
std::string withoutVersion(std::string name)
{
    // The version has to go first: only then is the dot of "README.;1" the last character, where
    // the next step can drop it.
    if (size_t semicolon = name.find(';'); semicolon != std::string::npos)
        name.resize(semicolon);
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

// Joliet names are UCS-2, big-endian.
std::string jolietName(const unsigned char* bytes, size_t length)
{
    std::string out;
    // Each byte pair is appended as one code point, so 0x00 0x41 becomes "A"; an odd last byte is
    // left out.
    for (size_t i = 0; i + 1 < length; i += 2)
        core::appendUtf8(out, char32_t(bytes[i]) << 8 | bytes[i + 1]);
    return out;
}

// Builds the tree below one directory entry, depth first. The first problem sets error_ and
// returns false through every level, leaving the tree half filled, so the caller has to discard
// it. seen_ and entries_ add up over the whole walk, so a reader serves one tree.
class TreeReader {
public:
    TreeReader(iso9660_t* iso, uint64_t imageBytes, bool joliet) : iso_(iso), imageBytes_(imageBytes), joliet_(joliet) {}

    // Expects the offset and size of dir to be set already, by addRecord or, for the root, by
    // open. The text in where ends in a backslash, so that names can be appended to it directly.
    bool read(DiscEntry& dir, const std::string& where, int depth)
    {
        if (depth > MaxDepth)
            return damaged(where + " lies deeper than any disc goes");
        // Directories are known by their starting byte, so a loop in the tree stops at its first
        // repeat instead of running on to the depth limit.
        if (!seen_.insert(dir.offset).second)
            return damaged(where + " contains itself");
        // Checked before the buffer is allocated, because the size comes straight from the image.
        if (dir.size > MaxDirectoryBytes || !liesInImage(dir))
            return damaged("directory " + where + " lies past the end of the image");
        // Rounded up to whole sectors, the unit the library reads: a directory of 2049 bytes takes
        // 2 blocks, or 4096 bytes.
        uint64_t blocks = (dir.size + BlockSize - 1) / BlockSize;
        std::vector<unsigned char> bytes(blocks * BlockSize);
        if (blocks && iso9660_iso_seek_read(iso_, bytes.data(), static_cast<lsn_t>(dir.offset / BlockSize), blocks) !=
                          static_cast<long>(bytes.size()))
            return damaged("directory " + where + " cannot be read");
        for (size_t at = 0; at < dir.size;) {
            size_t length = bytes[at];
            if (length == 0) {   // records never cross a sector: the rest of this one is padding
                at = (at / BlockSize + 1) * BlockSize;
                continue;
            }
            // The shortest record is 34 bytes, the fixed part and a one-byte name. The buffer
            // holds whole sectors, so a record that stays in its sector also stays in the buffer:
            // one of 34 bytes at 2040 would end at 2074, past 2048, and is refused.
            if (length < RecordHeader + 1 || at % BlockSize + length > BlockSize)
                return damaged("a record of directory " + where + " does not fit its sector");
            if (!addRecord(dir, bytes.data() + at, length, where))
                return false;
            at += length;
        }
        // Descends only once the list of children is complete; adding to it during the descent
        // could move the entry that a deeper call is filling.
        for (DiscEntry& child : dir.children)
            if (child.directory && !read(child, where + child.name + "\\", depth + 1))
                return false;
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool damaged(const std::string& what)
    {
        error_ = what;
        return false;
    }

    bool liesInImage(const DiscEntry& entry) const
    {
        // Subtracting from the image size, rather than adding offset and size, leaves no sum that
        // could overflow.
        return entry.offset <= imageBytes_ && entry.size <= imageBytes_ - entry.offset;
    }

    bool addRecord(DiscEntry& dir, const unsigned char* bytes, size_t length, const std::string& where)
    {
        const auto* record = reinterpret_cast<const iso9660_dir_t*>(bytes);
        // The last byte of the fixed part gives the length of the name that follows it.
        size_t nameLength = bytes[RecordHeader - 1];
        if (RecordHeader + nameLength > length)
            return damaged("a record of directory " + where + " has a name longer than itself");
        const unsigned char* name = bytes + RecordHeader;
        if (nameLength == 1 && (name[0] == 0 || name[0] == 1))
            return true;   // "." and ".."
        if (record->file_flags & FlagAssociated)
            return true;
        DiscEntry entry;
        entry.name = withoutVersion(joliet_ ? jolietName(name, nameLength)
                                            : std::string(reinterpret_cast<const char*>(name), nameLength));
        entry.directory = (record->file_flags & FlagDirectory) != 0;
        // Extents count sectors while the entry keeps bytes: extent 20 starts at byte 40960.
        entry.offset = uint64_t(from_733(record->extent)) * BlockSize;
        entry.size = from_733(record->size);
        struct tm when {};
        // The time is asked for in UTC, hence timegm and not mktime; a date that the library
        // cannot decode becomes 0.
        entry.modified = iso9660_get_dtime(&record->recording_time, false, &when) ? timegm(&when) : 0;
        std::string path = where + entry.name;
        if (entry.name.empty())
            return damaged("directory " + where + " holds a nameless entry");
        // An entry has a single offset and size, and DiscImage::read takes the data as one
        // unbroken run, so multi-extent and interleaved files are refused.
        if (record->file_flags & FlagMultiExtent || record->file_unit_size != 0)
            return damaged(path + " is stored in several pieces");
        // Directories are left out here because read() makes the same check before it loads them.
        if (!entry.directory && !liesInImage(entry))
            return damaged(path + " lies past the end of the image");
        if (++entries_ > MaxEntries)
            return damaged("more names than any disc holds");
        dir.children.push_back(std::move(entry));
        return true;
    }

    iso9660_t* iso_;
    uint64_t imageBytes_;
    bool joliet_;
    std::set<uint64_t> seen_;
    size_t entries_ = 0;
    std::string error_;
};

std::string trimmedLabel(iso9660_t* iso)
{
    char* id = nullptr;
    std::string label;
    if (iso9660_ifs_get_volume_id(iso, &id) && id)
        label = id;
    // The library allocates the string, so it is released here once label holds a copy; free
    // accepts null when there was none.
    std::free(id);
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

} // namespace

// Two handles are used: the library's serves only to walk the tree and closes on return, while fd_
// stays open for later file reads. Each failure sets error and returns null, and the half-built
// image closes its descriptor as it is destroyed.
std::unique_ptr<DiscImage> DiscImage::open(const fs::path& file, bool joliet, std::string& error)
{
    std::string name = file.string();
    std::unique_ptr<DiscImage> image(new DiscImage);
    image->fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (image->fd_ < 0 || fstat(image->fd_, &st) != 0) {
        error = name + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = name + ": not a disc image file";
        return nullptr;
    }
    image->device_ = st.st_dev;
    image->inode_ = st.st_ino;
    uint64_t imageBytes = static_cast<uint64_t>(st.st_size);

    // The library's own warnings would be a second, vaguer report beside the one line given here.
    cdio_loglevel_default = CDIO_LOG_ASSERT;
    auto mask = joliet ? ISO_EXTENSION_JOLIET_LEVEL1 | ISO_EXTENSION_JOLIET_LEVEL2 | ISO_EXTENSION_JOLIET_LEVEL3
                       : ISO_EXTENSION_NONE;
    std::unique_ptr<iso9660_t, IsoCloser> iso(iso9660_open_ext(name.c_str(), mask));
    iso9660_pvd_t pvd {};
    if (!iso || !iso9660_ifs_read_pvd(iso.get(), &pvd)) {
        error = name + ": not an ISO 9660 disc image";
        return nullptr;
    }
    image->volumeBytes_ = uint64_t(from_733(pvd.volume_space_size)) * BlockSize;
    // Only a file shorter than the volume it declares is refused; extra bytes after the volume are
    // accepted.
    if (image->volumeBytes_ > imageBytes) {
        error = name + ": damaged image: cut short (" + std::to_string(imageBytes) + " of its " +
                std::to_string(image->volumeBytes_) + " bytes)";
        return nullptr;
    }
    // True only when Joliet was asked for and found. It decides how names are decoded, and
    // single-byte names of the primary tree read as UCS-2 would come out garbled.
    image->joliet_ = joliet && iso9660_ifs_get_joliet_level(iso.get()) > 0;
    image->label_ = trimmedLabel(iso.get());

    iso9660_stat_t* root = iso9660_ifs_stat(iso.get(), "/");
    if (!root) {
        error = name + ": damaged image: its root directory cannot be read";
        return nullptr;
    }
    image->root_.directory = true;
    image->root_.offset = uint64_t(root->lsn) * BlockSize;
    image->root_.size = root->size;
    image->root_.modified = mktime(&root->tm);   // the library gives the root's date in local time
    iso9660_stat_free(root);
    TreeReader reader(iso.get(), imageBytes, image->joliet_);
    if (!reader.read(image->root_, "\\", 0)) {
        error = name + ": damaged image: " + reader.error();
        return nullptr;
    }
    return image;
}

DiscImage::~DiscImage()
{
    if (fd_ >= 0)
        ::close(fd_);
}

const DiscEntry* DiscImage::child(const DiscEntry& dir, std::string_view name) const
{
    // Names that differ only in case can share a directory; the one that sorts first by bytes
    // wins, "README" before "readme", whatever the order of the records.
    const DiscEntry* best = nullptr;
    for (const DiscEntry& entry : dir.children)
        if (core::equalsNoCase(entry.name, name) && (!best || entry.name < best->name))
            best = &entry;
    return best;
}

// Returns the bytes read, 0 at or past the end of the file, or -1 on failure, even if some bytes
// had already arrived. For a file of 5000 bytes, 2048 asked for at 4096 gives 904. pread leaves
// the descriptor's position alone, so reads of different files do not disturb each other.
ssize_t DiscImage::read(const DiscEntry& file, uint64_t at, void* out, size_t count) const
{
    if (at >= file.size)
        return 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, file.size - at));
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd_, static_cast<char*>(out) + done, count - done,
                            static_cast<off_t>(file.offset + at + done));
        if (n < 0 && errno == EINTR)
            continue;
        // An image cut short after it was opened fails the read rather than pass a short file off as
        // a whole one.
        if (n <= 0)
            return -1;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

} // namespace mv::kernel
