/*
 * RegistryText.cpp -- see RegistryText.h.
 */
#include "RegistryText.h"

#include <sstream>
#include <string_view>

#include "RegFile.h"
#include "core/AsciiText.h"
#include "core/CodePage.h"

namespace mv::mvwine {

namespace {

// Encodes one code point in one to four bytes, the lead byte carrying the top bits and each
// following byte six more: 0x20AC takes the third branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Wine's regedit writes UTF-16LE behind a byte order mark; the result is in the Windows code page.
std::string windowsTextOfExport(const std::string& bytes)
{
    // Input without the FF FE mark, empty input included, is passed through as text already in the
    // code page; the size test comes first so that both indexes exist.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFE)
        return bytes;
    std::string utf8;
    // Starts behind the mark; an odd byte at the end is dropped because no full unit is left.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            char32_t low = static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8;
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step on i keeps the second unit from being read again as a character.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(utf8, unit);
    }
    return core::utf8ToWindows(utf8);
}

// The text of "..." as regedit escapes it; what follows the closing quote is ignored.
std::string unescaped(std::string_view quotedText)
{
    std::string value;
    // Index 0 is the opening quote, so the caller must pass the text from that quote on.
    for (size_t i = 1; i < quotedText.size(); ++i) {
        char c = quotedText[i];
        if (c == '"')
            break;
        if (c == '\\' && i + 1 < quotedText.size()) {
            char next = quotedText[++i];
            if (next == '0')
                break;   // a string that holds a NUL ends there for a Windows 3.1 program too
            // Any other escaped character stands for itself, so an escaped quote does not end the
            // value and a doubled backslash gives one.
            value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
            continue;
        }
        value += c;
    }
    return value;
}

} // namespace

std::string keyOfPath(const std::string& path)
{
    return core::asciiUpper(path);
}

std::optional<KeyMap> keysOfMvregText(const std::string& text)
{
    std::string error;
    auto entries = mvreg::parseRegFile(text, error);
    if (!entries)
        return std::nullopt;
    KeyMap keys;
    for (const auto& entry : *entries) {
        if (entry.kind == mvreg::RegEntry::Kind::Delete || entry.key.empty())
            continue;
        // The lookup creates the key with an empty value, so a key listed without one is still in
        // the map; a later entry for it in any letter case updates the same element.
        KeyValue& key = keys[keyOfPath(entry.key)];
        key.spelling = entry.key;
        if (entry.kind == mvreg::RegEntry::Kind::Value)
            key.value = entry.value;
    }
    return keys;
}

KeyMap keysOfWineExport(const std::string& bytes)
{
    constexpr std::string_view root = "[HKEY_CLASSES_ROOT\\";
    KeyMap keys;
    std::istringstream lines(windowsTextOfExport(bytes));
    std::string line;
    // Points into the map, which is safe across later insertions because std::map does not move
    // its elements.
    KeyValue* current = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > root.size() && line.compare(0, root.size(), root) == 0 && line.back() == ']') {
            // Cuts off the root and the closing bracket: "[HKEY_CLASSES_ROOT\.txt]" has 24
            // characters, 19 of them the root, which leaves the 4 of ".txt".
            std::string path = line.substr(root.size(), line.size() - root.size() - 1);
            current = &keys[keyOfPath(path)];
            current->spelling = path;
        } else if (!line.empty() && line.front() == '[') {
            current = nullptr;   // the root itself, or a key of another hive
        } else if (current && line.compare(0, 3, "@=\"") == 0) {
            // Skips "@=" but keeps the opening quote that unescaped expects.
            current->value = unescaped(std::string_view(line).substr(2));
        }
    }
    return keys;
}

KeyChanges changesBetween(const KeyMap& before, const KeyMap& after)
{
    KeyChanges changes;
    for (const auto& [key, was] : before)
        if (!after.count(key))
            changes.deleted[key] = was.spelling;
    for (const auto& [key, now] : after) {
        auto was = before.find(key);
        // Only values are compared, so a key respelled in another letter case counts as unchanged.
        if (was == before.end() || was->second.value != now.value)
            changes.set[key] = now;
    }
    return changes;
}

std::string quoted(const std::string& value)
{
    return mvreg::quoteValue(value);
}

std::string regSections(const KeyChanges& changes)
{
    std::string text;
    // Deletions must come first: regedit removes a key with its subkeys, which could take a key
    // just set below it.
    for (const auto& [key, spelling] : changes.deleted)
        text += "[-" + std::string(mvreg::RootName) + "\\" + spelling + "]\n\n";
    for (const auto& [key, now] : changes.set)
        text += "[" + std::string(mvreg::RootName) + "\\" + now.spelling + "]\n@=" + quoted(now.value) + "\n\n";
    return text;
}

} // namespace mv::mvwine
