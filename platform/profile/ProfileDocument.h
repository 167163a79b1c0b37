/*
 * ProfileDocument.h -- one profile (INI) file held in memory: its lines as they stand, and an index of
 * its sections and entries for lookups.
 *
 * Reading rules: a line whose first non-blank character is '[' opens a section (the name runs to the
 * ']' or the end of the line); a line "key=value" inside a section is an entry; lines starting with
 * ';', blank lines and anything else are kept but mean nothing. Names and values are trimmed of
 * blanks, and everything from a NUL byte on is ignored. Names match without regard to case (ASCII
 * letters only). A section that appears twice reads as one, in file order; the first entry of a key
 * wins.
 *
 * Edits keep every other line byte for byte, so comments and foreign lines survive a rewrite; the
 * text form ends every line with CR LF.
 */
#pragma once

#include <cstddef>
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

struct ProfileEntry {
    std::string key;     // as spelled at its first occurrence
    std::string value;
};

struct ProfileSection {
    std::string name;                     // as spelled at its first header
    std::vector<ProfileEntry> entries;    // one per key, in file order
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> keyIndex;   // key -> entries index
};

class ProfileDocument {
public:
    static ProfileDocument parse(std::string_view bytes);

    const std::vector<ProfileSection>& sections() const { return sections_; }
    const ProfileSection* findSection(std::string_view name) const;
    // Null when the section or the key is missing.
    const std::string* findValue(std::string_view section, std::string_view key) const;

    // Each edit returns true when the text changed. Names are used as given (callers trim them).
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    std::string text() const;   // every line followed by CR LF

private:
    void reindex();

    std::vector<std::string> lines_;   // raw bytes of each line, without its line end
    std::vector<ProfileSection> sections_;
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> sectionIndex_;
};

} // namespace mv::profile
