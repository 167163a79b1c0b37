/*
 * ProfileLines.cpp -- see ProfileLines.h.
 */
#include "profile/ProfileLines.h"

#include <cstring>

#include "core/AsciiText.h"

namespace mv::profile {

using core::trimBlanks;

LineInfo classifyLine(std::string_view raw)
{
    // Cutting at the NUL before trimming also drops the blanks in front of it.
    if (size_t nul = raw.find('\0'); nul != std::string_view::npos)
        raw = raw.substr(0, nul);
    std::string_view text = trimBlanks(raw);
    LineInfo info;
    if (text.empty() || text.front() == ';')
        return info;
    if (text.front() == '[') {
        std::string_view name = text.substr(1);
        // Both "[Fonts" and "[ Fonts ] x" give "Fonts"; "[]" is still a header, with an empty
        // name.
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
    // Only the first '=' splits, so "a=b=c" has the value "b=c", and "a=" is an entry with an
    // empty value.
    info.value = trimBlanks(text.substr(equals + 1));
    return info;
}

// The offset must not exceed text.size(), or the subtraction wraps; the result points into text's
// own bytes.
std::string_view lineAt(std::string_view text, size_t offset)
{
    const char* start = text.data() + offset;
    size_t left = text.size() - offset;
    const void* newline = std::memchr(start, '\n', left);
    // For "a=1\r\n" at offset 0 the length is 4 here, and 3 once the CR is dropped.
    size_t length = newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) : left;
    // A CR right before the LF, or at the very end, is part of the line end.
    if (length > 0 && start[length - 1] == '\r')
        --length;
    return std::string_view(start, length);
}

} // namespace mv::profile
