/*
 * CharMap.h -- which Unicode character a byte of Windows text stands for.
 *
 * Programs pass text in the Windows code page (cp1252): bytes 0x80-0x9F hold typographic marks
 * (euro, quotes, dashes) where Latin-1 has control codes, and 0xA0-0xFF are Latin-1. Fonts are
 * looked up by Unicode, so every byte goes through this map before its glyph is found.
 */
#pragma once

namespace mv::gdi::text {

// The code point of a cp1252 byte; U+FFFD for the five bytes cp1252 leaves undefined.
char32_t unicodeOfWindowsByte(unsigned char byte);

} // namespace mv::gdi::text
