/*
 * AsciiText.h -- letter-case helpers for DOS names and Windows text. DOS and Windows 3.1 fold only
 * the letters a to z when they compare names, so these helpers do exactly that and never consult the
 * host locale.
 */
#pragma once

#include <string>
#include <string_view>

namespace mv::core {

inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiUpper(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = asciiUpper(c);
    return out;
}

inline std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = asciiLower(c);
    return out;
}

inline bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

inline std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace mv::core
