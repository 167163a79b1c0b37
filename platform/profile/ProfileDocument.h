/*
 * ProfileDocument.h -- one profile (INI) file held in memory for lookups: its bytes as read, and a
 * compact index of its sections and entries that points into those bytes.
 *
 * Reading rules are those of ProfileLines.h. Names match without regard to case (ASCII letters
 * only). A section that appears twice reads as one, in file order; the first entry of a key wins.
 *
 * Memory: the bytes once, plus for each entry its line's offset (8 bytes) and, in a section of
 * more than a few keys, a slot or two of a hash table of 4-byte indexes; per section some 100
 * bytes. A 100 MB file of short entry lines takes some 2.5 times its size.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mv::profile {

// Hash and equality of names without regard to ASCII case; transparent so that lookups take a
// string_view without building a string.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

class ProfileDocument;

struct ProfileSection {
    std::string_view name;          // as spelled at its first header
    std::vector<uint64_t> entries;  // offset of each key's first entry line, in file order
    std::vector<uint32_t> table;    // open-addressing index into entries, for sections of many keys
};

class ProfileDocument {
public:
    ProfileDocument() = default;   // an empty file
    // Takes the file's bytes. The index points into them, so a document stays where it was made:
    // it is neither copied nor moved.
    static std::shared_ptr<const ProfileDocument> parse(std::string bytes);
    ProfileDocument(const ProfileDocument&) = delete;
    ProfileDocument& operator=(const ProfileDocument&) = delete;

    const std::string& bytes() const { return bytes_; }
    const std::vector<ProfileSection>& sections() const { return sections_; }
    const ProfileSection* findSection(std::string_view name) const;
    // The key and the value of an entry of a section.
    std::string_view keyOf(uint64_t entry) const;
    std::string_view valueOf(uint64_t entry) const;
    // nullopt when the section or the key is missing.
    std::optional<std::string_view> findValue(std::string_view section, std::string_view key) const;

private:
    void index();
    bool holdsKey(const ProfileSection& section, std::string_view key, uint32_t* index) const;
    void addEntry(ProfileSection& section, std::string_view key, uint64_t offset);

    std::string bytes_;
    std::vector<ProfileSection> sections_;
    std::unordered_map<std::string_view, uint32_t, NoCaseHash, NoCaseEqual> sectionIndex_;
};

} // namespace mv::profile
