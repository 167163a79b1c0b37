/*
 * Utf8.h -- appending a Unicode code point of the Basic Multilingual Plane as UTF-8, for the places
 * that turn 16-bit text (window names, Joliet names) into host text.
 */
#pragma once

#include <string>

namespace mv::core {

inline void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace mv::core
