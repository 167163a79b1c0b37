/*
 * ProfileDocument.cpp -- the compact index of one profile file (see ProfileDocument.h).
 *
 * The file is read twice: the first pass counts the entry lines of every section, so that each
 * section's offsets and hash table are allocated once at their final size; the second fills them.
 * Nothing grows by doubling, so the index never holds twice what it needs.
 */
#include "profile/ProfileDocument.h"

#include "profile/ProfileLines.h"
#include "core/AsciiText.h"

namespace mv::profile {
namespace {

using core::asciiUpper;
using core::equalsNoCase;

// Up to this many keys a section is searched from the start; beyond, through its hash table.
constexpr size_t kLinearKeys = 8;
// The hash table has this many slots per key (and one more), so that it is at most half full and
// probes stay short; its size is no power of two, which would waste up to half of it.
constexpr size_t kSlotsPerKey = 2;
constexpr uint32_t kEmptySlot = UINT32_MAX;

size_t tableSize(size_t keys) { return keys * kSlotsPerKey + 1; }

} // namespace

size_t NoCaseHash::operator()(std::string_view text) const
{
    // FNV-1a over the upper-cased bytes, so that names differing only in case hash alike.
    size_t hash = 1469598103934665603ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(asciiUpper(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool NoCaseEqual::operator()(std::string_view a, std::string_view b) const { return equalsNoCase(a, b); }

std::shared_ptr<const ProfileDocument> ProfileDocument::parse(std::string bytes)
{
    auto document = std::make_shared<ProfileDocument>();
    document->bytes_ = std::move(bytes);
    document->index();
    return document;
}

void ProfileDocument::index()
{
    std::string_view text = bytes_;

    // First pass: the sections and how many entry lines each has (duplicates counted too).
    std::vector<size_t> entryLines;
    uint32_t current = kEmptySlot;
    forEachLine(text, [&](std::string_view raw, size_t) {
        LineInfo info = classifyLine(raw);
        if (info.kind == LineKind::Header) {
            auto [found, added] =
                sectionIndex_.emplace(info.name, static_cast<uint32_t>(sections_.size()));
            if (added) {
                sections_.push_back(ProfileSection{info.name, {}, {}});
                entryLines.push_back(0);
            }
            current = found->second;
        } else if (info.kind == LineKind::Entry && current != kEmptySlot) {
            ++entryLines[current];
        }
    });
    for (size_t i = 0; i < sections_.size(); ++i) {
        sections_[i].entries.reserve(entryLines[i]);
        if (entryLines[i] > kLinearKeys)
            sections_[i].table.assign(tableSize(entryLines[i]), kEmptySlot);
    }

    // Second pass: the first entry line of every key.
    current = kEmptySlot;
    forEachLine(text, [&](std::string_view raw, size_t offset) {
        LineInfo info = classifyLine(raw);
        if (info.kind == LineKind::Header)
            current = sectionIndex_.find(info.name)->second;
        else if (info.kind == LineKind::Entry && current != kEmptySlot)
            addEntry(sections_[current], info.name, offset);
    });
}

std::string_view ProfileDocument::keyOf(uint64_t entry) const
{
    return classifyLine(lineAt(bytes_, static_cast<size_t>(entry))).name;
}

std::string_view ProfileDocument::valueOf(uint64_t entry) const
{
    return classifyLine(lineAt(bytes_, static_cast<size_t>(entry))).value;
}

// Whether the section has key; with a hash table, index receives the slot where the key is or
// where it would go.
bool ProfileDocument::holdsKey(const ProfileSection& section, std::string_view key, uint32_t* index) const
{
    if (section.table.empty()) {
        for (size_t i = 0; i < section.entries.size(); ++i)
            if (equalsNoCase(keyOf(section.entries[i]), key)) {
                *index = static_cast<uint32_t>(i);
                return true;
            }
        return false;
    }
    size_t size = section.table.size();
    for (size_t slot = NoCaseHash()(key) % size;; slot = slot + 1 == size ? 0 : slot + 1) {
        uint32_t at = section.table[slot];
        if (at == kEmptySlot) {
            *index = static_cast<uint32_t>(slot);
            return false;
        }
        if (equalsNoCase(keyOf(section.entries[at]), key)) {
            *index = at;
            return true;
        }
    }
}

void ProfileDocument::addEntry(ProfileSection& section, std::string_view key, uint64_t offset)
{
    uint32_t slot = 0;
    if (holdsKey(section, key, &slot))
        return;   // the first entry of a key wins
    if (!section.table.empty())
        section.table[slot] = static_cast<uint32_t>(section.entries.size());
    section.entries.push_back(offset);
}

const ProfileSection* ProfileDocument::findSection(std::string_view name) const
{
    auto found = sectionIndex_.find(name);
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

std::optional<std::string_view> ProfileDocument::findValue(std::string_view section, std::string_view key) const
{
    const ProfileSection* s = findSection(section);
    uint32_t index = 0;
    if (!s || !holdsKey(*s, key, &index))
        return std::nullopt;
    return valueOf(s->entries[index]);
}

} // namespace mv::profile
