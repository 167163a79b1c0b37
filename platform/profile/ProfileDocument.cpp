/*
 * ProfileDocument.cpp -- parsing, lookup and line-preserving edits of one profile file (see
 * ProfileDocument.h).
 */
#include "profile/ProfileDocument.h"

#include "core/AsciiText.h"

namespace mv::profile {
namespace {

using core::asciiUpper;
using core::equalsNoCase;
using core::trimBlanks;

enum class LineKind { Other, Header, Entry };

struct LineInfo {
    LineKind kind = LineKind::Other;
    std::string_view name;    // section name of a header, key of an entry
    std::string_view value;   // value of an entry
};

// What one raw line means. Bytes from a NUL on are ignored, as a C string reader would see them.
LineInfo classify(std::string_view raw)
{
    if (size_t nul = raw.find('\0'); nul != std::string_view::npos)
        raw = raw.substr(0, nul);
    std::string_view text = trimBlanks(raw);
    LineInfo info;
    if (text.empty() || text.front() == ';')
        return info;
    if (text.front() == '[') {
        std::string_view name = text.substr(1);
        if (size_t close = name.find(']'); close != std::string_view::npos)
            name = name.substr(0, close);
        info.kind = LineKind::Header;
        info.name = trimBlanks(name);
        return info;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return info;
    std::string_view key = trimBlanks(text.substr(0, equals));
    if (key.empty())
        return info;
    info.kind = LineKind::Entry;
    info.name = key;
    info.value = trimBlanks(text.substr(equals + 1));
    return info;
}

std::string entryLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

// Drops from every block of the section the entries of key, or with a null key the whole block,
// header included, so that no later block of the same name shows through. True when a line went.
bool dropLines(std::vector<std::string>& lines, std::string_view section, const std::string_view* key)
{
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    bool inSection = false, changed = false;
    for (std::string& raw : lines) {
        LineInfo info = classify(raw);
        if (info.kind == LineKind::Header)
            inSection = equalsNoCase(info.name, section);
        bool drop = inSection && (!key || (info.kind == LineKind::Entry && equalsNoCase(info.name, *key)));
        if (drop)
            changed = true;
        else
            kept.push_back(std::move(raw));
    }
    lines = std::move(kept);
    return changed;
}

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

ProfileDocument ProfileDocument::parse(std::string_view bytes)
{
    ProfileDocument document;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        document.lines_.emplace_back(line);
        start = end + 1;
    }
    document.reindex();
    return document;
}

void ProfileDocument::reindex()
{
    sections_.clear();
    sectionIndex_.clear();
    ProfileSection* current = nullptr;
    for (const std::string& raw : lines_) {
        LineInfo info = classify(raw);
        if (info.kind == LineKind::Header) {
            auto found = sectionIndex_.find(info.name);
            if (found == sectionIndex_.end()) {
                found = sectionIndex_.emplace(std::string(info.name), sections_.size()).first;
                sections_.push_back(ProfileSection{std::string(info.name), {}, {}});
            }
            current = &sections_[found->second];
        } else if (info.kind == LineKind::Entry && current) {
            if (current->keyIndex.find(info.name) == current->keyIndex.end()) {
                current->keyIndex.emplace(std::string(info.name), current->entries.size());
                current->entries.push_back(ProfileEntry{std::string(info.name), std::string(info.value)});
            }
        }
    }
}

const ProfileSection* ProfileDocument::findSection(std::string_view name) const
{
    auto found = sectionIndex_.find(name);
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

const std::string* ProfileDocument::findValue(std::string_view section, std::string_view key) const
{
    const ProfileSection* s = findSection(section);
    if (!s)
        return nullptr;
    auto found = s->keyIndex.find(key);
    return found == s->keyIndex.end() ? nullptr : &s->entries[found->second].value;
}

bool ProfileDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    bool inSection = false;
    size_t insertAt = std::string::npos;   // after the last entry of the section's first block
    bool firstBlock = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        LineInfo info = classify(lines_[i]);
        if (info.kind == LineKind::Header) {
            bool matches = equalsNoCase(info.name, section);
            firstBlock = matches && insertAt == std::string::npos;
            if (firstBlock)
                insertAt = i + 1;
            inSection = matches;
        } else if (info.kind == LineKind::Entry && inSection) {
            if (equalsNoCase(info.name, key)) {
                // The key keeps its spelling; only the value changes.
                std::string replaced = entryLine(info.name, value);
                if (replaced == lines_[i])
                    return false;
                lines_[i] = std::move(replaced);
                reindex();
                return true;
            }
            if (firstBlock)
                insertAt = i + 1;
        }
    }
    if (insertAt != std::string::npos) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), entryLine(key, value));
    } else {
        // A new section goes at the end, set off from what precedes it by one blank line.
        if (!lines_.empty() && !trimBlanks(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(entryLine(key, value));
    }
    reindex();
    return true;
}

bool ProfileDocument::removeKey(std::string_view section, std::string_view key)
{
    bool changed = dropLines(lines_, section, &key);
    if (changed)
        reindex();
    return changed;
}

bool ProfileDocument::removeSection(std::string_view section)
{
    bool changed = dropLines(lines_, section, nullptr);
    if (changed)
        reindex();
    return changed;
}

std::string ProfileDocument::text() const
{
    size_t total = 0;
    for (const std::string& line : lines_)
        total += line.size() + 2;
    std::string out;
    out.reserve(total);
    for (const std::string& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace mv::profile
