/*
 * CodePage.h -- text between the Windows code page and Unicode: the one cp1252 table of the layer.
 *
 * Programs keep text in the Windows code page (cp1252): bytes 0x80-0x9F hold typographic marks
 * (euro, quotes, dashes) where Latin-1 has control codes, and 0xA0-0xFF are Latin-1. Fonts look
 * glyphs up by Unicode; X keeps _NET_WM_NAME in UTF-8 and WM_NAME in Latin-1.
 */
#pragma once

#include <string>
#include <string_view>

namespace mv::core {

// The code point of a cp1252 byte; U+FFFD for the five bytes cp1252 leaves undefined.
char32_t unicodeOfWindowsByte(unsigned char byte);

// cp1252 bytes as UTF-8; bytes that cp1252 leaves undefined become U+FFFD.
std::string windowsToUtf8(std::string_view text);
// UTF-8 as cp1252; characters that cp1252 cannot hold, and broken sequences, become '?'.
std::string utf8ToWindows(std::string_view text);
// Text that reads the same in Latin-1 (WM_NAME of type STRING) and cp1252: the bytes 0x80-0x9F,
// where the two differ, become '?'. Used in both directions.
std::string latin1Common(std::string_view text);

} // namespace mv::core
