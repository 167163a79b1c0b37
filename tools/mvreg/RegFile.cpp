/*
 * RegFile.cpp -- writing and reading the text form of registry subtrees (see RegFile.h).
 */
#include "RegFile.h"

#include <sstream>
#include <string_view>

#include "core/AsciiText.h"
#include "registry/KeyPath.h"

namespace mv::mvreg {

namespace {

// Turns registry subtrees into REGEDIT4 text and back, and words the faults of key paths for
// messages. Writing goes through formatSection and quoteValue. Reading goes through parseRegFile,
// which takes one line at a time, has each key path checked by keyPathFault and appends one entry
// per key or value line, in file order. It hands back either the whole list or one error with its
// line number. The escapes of quoteValue and unquote mirror each other, so a change to one needs
// the same change in the other.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && mv::core::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The text of a quoted value ("..." with escapes); nullopt when it is not one.
std::optional<std::string> unquote(std::string_view text, std::string& reason)
{
    // The length is tested first: a single quote character is both front and back and would
    // otherwise pass as a value.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        reason = "a value must be written in double quotes";
        return std::nullopt;
    }
    std::string value;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            reason = "a quote inside a value must be written \\\"";
            return std::nullopt;
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        // The last character is the closing quote, so an escape needs its second character before
        // that. In "a\" the backslash stands at i = 2 of 4 characters, 2 + 2 >= 4 holds, and the
        // closing quote is not taken for an escaped one.
        if (i + 2 >= text.size()) {
            reason = "the value ends in a lone backslash";
            return std::nullopt;
        }
        switch (text[++i]) {
        case '\\': value += '\\'; break;
        case '"': value += '"'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        default:
            reason = std::string("unknown escape \\") + text[i];
            return std::nullopt;
        }
    }
    return value;
}

} // namespace

std::string printableName(std::string_view name)
{
    // Enough of a name to recognise it; a whole 255-character one would fill the line.
    constexpr size_t Shown = 60;
    // Shown counts bytes of the name, not of the output: a control byte can grow to four
    // characters, so the result can reach 243 with the dots.
    std::string out;
    for (size_t i = 0; i < name.size() && i < Shown; ++i) {
        // As a signed char, a byte from 0x80 up would be negative and count as a control
        // character; unsigned, it passes unchanged.
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        }
    }
    if (name.size() > Shown)
        out += "...";
    return out;
}

std::string keyPathFault(const std::string& key)
{
    auto names = mv::registry::splitKeyPath(key.c_str());
    if (!names)
        return "an empty key name in " + printableName(key);
    // The first bad name decides the message. The name goes through printableName because it may
    // hold a line feed, which would break the one-line message.
    for (const auto& name : *names)
        if (const char* fault = mv::registry::keyNameFault(name))
            return std::string(fault) + ": " + printableName(name);
    return "";
}

std::string stripRootName(const std::string& key)
{
    std::string_view text(key);
    std::string_view root(RootName);
    // The root's name counts only as a whole first level: hkey_classes_root\SOFTWARE gives
    // SOFTWARE, while HKEY_CLASSES_ROOTX stays as it is. The root's name alone gives an empty key,
    // which stands for the root.
    if (startsWithNoCase(text, root) && (text.size() == root.size() || text[root.size()] == '\\'))
        text.remove_prefix(text.size() == root.size() ? root.size() : root.size() + 1);
    return std::string(text);
}

std::string quoteValue(const std::string& value)
{
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        // A raw line feed would cut the value in two, since parseRegFile reads line by line.
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string formatSection(const std::string& key, const std::string& value)
{
    std::string out = "[";
    out += RootName;
    if (!key.empty())
        out += "\\" + key;
    out += "]\n";
    if (!value.empty())
        out += "@=" + quoteValue(value) + "\n";
    return out + "\n";
}

std::optional<std::vector<RegEntry>> parseRegFile(const std::string& text, std::string& error)
{
    std::vector<RegEntry> entries;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    bool haveHeader = false, haveKey = false;
    // Catches number by reference, so the message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(number) + ": " + reason;
        return std::nullopt;
    };
    while (std::getline(lines, raw)) {
        ++number;
        std::string_view line = mv::core::trimBlanks(raw);
        // A UTF-8 byte order mark would make the header comparison fail; it is dropped on the
        // first line only.
        if (number == 1 && line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line = mv::core::trimBlanks(line.substr(3));
        if (line.empty() || line.front() == ';')
            continue;
        if (!haveHeader) {
            if (line != FileHeader)
                return fail(std::string("the file must begin with ") + FileHeader);
            haveHeader = true;
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']')
                return fail("a key line must end in ]");
            // A lone [ has already failed the test for ], so the line has at least two characters
            // and size - 2 cannot wrap.
            std::string_view inner = line.substr(1, line.size() - 2);
            bool remove = !inner.empty() && inner.front() == '-';
            if (remove)
                inner.remove_prefix(1);
            std::string_view root(RootName);
            if (!startsWithNoCase(inner, root) || (inner.size() > root.size() && inner[root.size()] != '\\'))
                return fail(std::string("keys must lie under ") + RootName);
            std::string key = stripRootName(std::string(inner));
            // Covers the root's name with and without a trailing backslash, as both strip to an
            // empty key.
            if (remove && key.empty())
                return fail("the root cannot be deleted");
            if (std::string fault = keyPathFault(key); !fault.empty())
                return fail(fault);
            entries.push_back({remove ? RegEntry::Kind::Delete : RegEntry::Kind::Key, key, ""});
            // After a delete line a value is refused until the next key line.
            haveKey = !remove;
            continue;
        }
        if (line.substr(0, 2) == "@=") {
            if (!haveKey)
                return fail("a value must follow a key line");
            std::string reason;
            auto value = unquote(mv::core::trimBlanks(line.substr(2)), reason);
            if (!value)
                return fail(reason);
            // haveKey ensures that there is a last entry. It is the key line or an earlier value
            // of the same section, and both carry the key.
            entries.push_back({RegEntry::Kind::Value, entries.back().key, *value});
            continue;
        }
        return fail("expected [key], @=\"value\" or a comment");
    }
    if (!haveHeader) {
        number = 1;
        return fail(std::string("the file must begin with ") + FileHeader);
    }
    return entries;
}

} // namespace mv::mvreg
