/*
 * ProfileLines.h -- the lines of a profile (INI) file and what each means, read straight from the
 * file's bytes without copying them.
 *
 * A line ends at LF; a CR before the LF belongs to the line end. A line whose first non-blank
 * character is '[' opens a section (the name runs to the ']' or the end of the line); a line
 * "key=value" is an entry; lines starting with ';', blank lines and anything else mean nothing.
 * Names and values are trimmed of blanks, and everything from a NUL byte on is ignored.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace mv::profile {

enum class LineKind { Other, Header, Entry };

struct LineInfo {
    LineKind kind = LineKind::Other;
    std::string_view name;    // section name of a header, key of an entry
    std::string_view value;   // value of an entry
};

LineInfo classifyLine(std::string_view raw);

// The line of text that starts at offset, without its line end.
std::string_view lineAt(std::string_view text, size_t offset);

// Calls visit(raw, offset) for every line of text in order: the line without its line end, and
// where it starts. A text that ends with a line end has no empty line after it.
template <typename Visit>
void forEachLine(std::string_view text, Visit&& visit)
{
    size_t start = 0;
    while (start < text.size()) {
        std::string_view raw = lineAt(text, start);
        size_t next = start + raw.size();
        if (next < text.size() && text[next] == '\r')
            ++next;
        if (next < text.size() && text[next] == '\n')
            ++next;
        visit(raw, start);
        start = next;
    }
}

} // namespace mv::profile
