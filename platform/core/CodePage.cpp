/*
 * CodePage.cpp -- cp1252 <-> Unicode, UTF-8 and Latin-1 (see CodePage.h).
 */
#include "core/CodePage.h"

#include <cstdint>

#include "core/Utf8.h"

namespace mv::core {

namespace {

// Both directions share one 32-entry table: going out, a byte from 0x80 to 0x9F indexes it
// directly, and coming back, windowsByteOf searches it for the code point. All other byte values
// equal their code points. The UTF-8 reader never fails; whatever it cannot decode or represent
// costs a question mark and reading goes on.
constexpr char32_t kReplacement = 0xFFFD;

// Unicode code points of cp1252 bytes 0x80-0x9F (0xFFFD where cp1252 defines nothing); the bytes
// from 0xA0 up are Latin-1.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char windowsByteOf(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    // U+FFFD is excluded because it fills the undefined slots; without the test it would match the
    // first of them and come out as byte 0x81.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == code && code != kReplacement)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

char32_t unicodeOfWindowsByte(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : char32_t(byte);
}

std::string windowsToUtf8(std::string_view text)
{
    std::string out;
    for (unsigned char c : text)
        appendUtf8(out, unicodeOfWindowsByte(c));
    return out;
}

std::string utf8ToWindows(std::string_view text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                  : (lead & 0xF8) == 0xF0 ? 3 : -1;
        // The last continuation byte must lie inside the text. Only one byte is skipped on
        // failure, so a trailing E2 82 gives two question marks.
        if (extra < 0 || i + extra >= text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For E2 82 AC it leaves 2, and the loop
        // then makes 0x82 and 0x20AC, which is cp1252 byte 0x80.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool broken = false;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (broken) {
            out += '?';
            ++i;
            continue;
        }
        out += windowsByteOf(code);
        i += extra + 1;
    }
    return out;
}

std::string latin1Common(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0)
            c = '?';
    return out;
}

} // namespace mv::core
