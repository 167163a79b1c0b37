/*
 * CharMap.cpp -- the cp1252 byte map of CharMap.h, built once from the code-page conversion the
 * window names already use, so the layer holds one cp1252 table.
 */
#include "gdi/text/CharMap.h"

#include <array>
#include <string>

#include "core/CodePage.h"

namespace mv::gdi::text {

namespace {

// Decodes the one character of a UTF-8 sequence of one to three bytes.
char32_t decodeUtf8(const std::string& s)
{
    auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    if (s.size() == 1)
        return b(0);
    if (s.size() == 2)
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (s.size() == 3)
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return 0xFFFD;
}

std::array<char32_t, 256> buildTable()
{
    std::array<char32_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        char byte = static_cast<char>(i);
        table[i] = decodeUtf8(core::windowsToUtf8(std::string_view(&byte, 1)));
    }
    return table;
}

} // namespace

char32_t unicodeOfWindowsByte(unsigned char byte)
{
    static const std::array<char32_t, 256> table = buildTable();
    return table[byte];
}

} // namespace mv::gdi::text
