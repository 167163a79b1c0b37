/*
 * PeVersion.cpp -- see PeVersion.h. Walks the PE headers to the resource section, the resource
 * directory to the first RT_VERSION entry, and the VS_VERSIONINFO tree of nodes (length, value
 * length, type, UTF-16 key, value, children, each aligned to 4 bytes) to its StringFileInfo. Every
 * offset read from the file is checked against the bytes there, so a damaged file only fails.
 */
#include "kernel/PeVersion.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

// Executables larger than this are not read: the suite's programs are a few hundred KB.
constexpr std::uintmax_t kLargestExecutable = 64u << 20;
constexpr uint32_t kResourceTypeVersion = 16;   // RT_VERSION
constexpr int kResourceDirectoryIndex = 2;      // IMAGE_DIRECTORY_ENTRY_RESOURCE
constexpr uint32_t kSubdirectoryFlag = 0x80000000u;

class Bytes {
public:
    explicit Bytes(std::vector<unsigned char> data) : data_(std::move(data)) {}
    bool has(uint64_t at, uint64_t count) const { return at <= data_.size() && count <= data_.size() - at; }
    uint16_t u16(uint64_t at) const { return has(at, 2) ? static_cast<uint16_t>(data_[at] | data_[at + 1] << 8) : 0; }
    uint32_t u32(uint64_t at) const { return has(at, 4) ? u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16 : 0; }
    size_t size() const { return data_.size(); }

private:
    std::vector<unsigned char> data_;
};

struct Section {
    uint32_t rva, virtualSize, rawOffset, rawSize;
};

uint64_t align4(uint64_t at) { return (at + 3) & ~uint64_t{3}; }

std::optional<uint64_t> fileOffsetOf(const std::vector<Section>& sections, uint32_t rva)
{
    for (const Section& s : sections) {
        uint32_t extent = std::max(s.virtualSize, s.rawSize);
        if (rva >= s.rva && rva - s.rva < extent && rva - s.rva < s.rawSize)
            return uint64_t{s.rawOffset} + (rva - s.rva);
    }
    return std::nullopt;
}

// The offset (from the resource section's start) that the first entry of a directory level leads to,
// or the entry with the given id when wanted is set.
std::optional<uint32_t> directoryEntry(const Bytes& b, uint64_t base, uint32_t directory, std::optional<uint32_t> wanted)
{
    uint64_t at = base + directory;
    if (!b.has(at, 16))
        return std::nullopt;
    uint32_t count = uint32_t{b.u16(at + 12)} + b.u16(at + 14);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t entry = at + 16 + 8 * uint64_t{i};
        if (!b.has(entry, 8))
            return std::nullopt;
        uint32_t name = b.u32(entry);
        if (!wanted || (!(name & kSubdirectoryFlag) && name == *wanted))
            return b.u32(entry + 4);
    }
    return std::nullopt;
}

// One node of the version tree.
struct VersionNode {
    std::string key;
    uint64_t value = 0, valueEnd = 0;   // the value's bytes
    uint64_t children = 0, end = 0;     // the children's bytes
};

std::string asciiOfUtf16(const Bytes& b, uint64_t at, uint64_t end, uint64_t* after)
{
    std::string text;
    while (at + 2 <= end) {
        uint16_t unit = b.u16(at);
        at += 2;
        if (unit == 0)
            break;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    if (after)
        *after = at;
    return text;
}

std::optional<VersionNode> readNode(const Bytes& b, uint64_t at, uint64_t limit)
{
    if (!b.has(at, 6))
        return std::nullopt;
    uint16_t length = b.u16(at), valueLength = b.u16(at + 2), type = b.u16(at + 4);
    if (length < 6 || at + length > limit)
        return std::nullopt;
    VersionNode node;
    node.end = at + length;
    uint64_t afterKey = 0;
    node.key = asciiOfUtf16(b, at + 6, node.end, &afterKey);
    node.value = align4(afterKey);
    // A text value's length counts UTF-16 units, a binary one's bytes.
    uint64_t valueBytes = type == 1 ? 2 * uint64_t{valueLength} : valueLength;
    node.valueEnd = std::min(node.value + valueBytes, node.end);
    node.children = std::min(align4(node.valueEnd), node.end);
    return node;
}

std::vector<VersionNode> childrenOf(const Bytes& b, const VersionNode& parent)
{
    std::vector<VersionNode> nodes;
    uint64_t at = parent.children;
    while (at < parent.end) {
        auto node = readNode(b, at, parent.end);
        if (!node)
            break;
        nodes.push_back(*node);
        at = align4(node->end);
    }
    return nodes;
}

std::optional<PeVersionStrings> stringsOfVersionInfo(const Bytes& b, uint64_t at, uint64_t size)
{
    auto root = readNode(b, at, std::min<uint64_t>(at + size, b.size()));
    if (!root || root->key != "VS_VERSION_INFO")
        return std::nullopt;
    for (const VersionNode& info : childrenOf(b, *root)) {
        if (info.key != "StringFileInfo")
            continue;
        auto tables = childrenOf(b, info);
        if (tables.empty())
            return std::nullopt;
        PeVersionStrings strings;
        for (const VersionNode& entry : childrenOf(b, tables.front())) {
            std::string value = asciiOfUtf16(b, entry.value, entry.end, nullptr);
            if (entry.key == "ProductName")
                strings.productName = value;
            else if (entry.key == "InternalName")
                strings.internalName = value;
        }
        return strings;
    }
    return std::nullopt;
}

std::optional<Bytes> readSmallFile(const fs::path& file)
{
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec || size > kLargestExecutable)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data(size);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return Bytes(std::move(data));
}

} // namespace

std::optional<PeVersionStrings> readPeVersionStrings(const fs::path& file)
{
    auto bytes = readSmallFile(file);
    if (!bytes || bytes->u16(0) != 0x5A4D)   // "MZ"
        return std::nullopt;
    const Bytes& b = *bytes;
    uint64_t pe = b.u32(0x3C);
    if (b.u32(pe) != 0x00004550)   // "PE\0\0"
        return std::nullopt;
    uint16_t sectionCount = b.u16(pe + 6), optionalSize = b.u16(pe + 20);
    uint64_t optional = pe + 24;
    uint16_t magic = b.u16(optional);
    // The data directories follow the optional header's fixed part, which PE32+ makes longer.
    uint64_t directories = optional + (magic == 0x20b ? 112 : 96);
    uint32_t directoryCount = b.u32(directories - 4);
    if ((magic != 0x10b && magic != 0x20b) || directoryCount <= kResourceDirectoryIndex)
        return std::nullopt;
    uint32_t resourceRva = b.u32(directories + 8 * kResourceDirectoryIndex);

    std::vector<Section> sections;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        uint64_t at = optional + optionalSize + 40 * uint64_t{i};
        if (!b.has(at, 40))
            return std::nullopt;
        sections.push_back({b.u32(at + 12), b.u32(at + 8), b.u32(at + 20), b.u32(at + 16)});
    }
    auto base = fileOffsetOf(sections, resourceRva);
    if (!resourceRva || !base)
        return std::nullopt;

    // Three levels: type, name, language; the last leads to the data entry (RVA, size).
    auto names = directoryEntry(b, *base, 0, kResourceTypeVersion);
    if (!names || !(*names & kSubdirectoryFlag))
        return std::nullopt;
    auto languages = directoryEntry(b, *base, *names & ~kSubdirectoryFlag, std::nullopt);
    if (!languages || !(*languages & kSubdirectoryFlag))
        return std::nullopt;
    auto data = directoryEntry(b, *base, *languages & ~kSubdirectoryFlag, std::nullopt);
    if (!data || (*data & kSubdirectoryFlag) || !b.has(*base + *data, 8))
        return std::nullopt;
    auto info = fileOffsetOf(sections, b.u32(*base + *data));
    if (!info)
        return std::nullopt;
    return stringsOfVersionInfo(b, *info, b.u32(*base + *data + 4));
}

} // namespace mv::kernel
