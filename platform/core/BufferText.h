/*
 * BufferText.h -- copying a text into a caller's fixed buffer, the way the Windows calls hand text
 * back: cut to what fits before the terminator, and always terminated.
 */
#pragma once

#include <cstring>
#include <string_view>

namespace mv::core {

// Copies text into out, a buffer of size bytes (size must be at least 1), cut to size - 1
// characters, and terminates it; returns the characters copied.
inline size_t copyCut(std::string_view text, char* out, size_t size)
{
    size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return length;
}

} // namespace mv::core
