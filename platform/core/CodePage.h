/*
 * CodePage.h -- window names between the Windows code page and UTF-8.
 *
 * Programs keep captions in the Windows code page (cp1252); X keeps _NET_WM_NAME in UTF-8 and
 * WM_NAME in Latin-1. These conversions hide that difference from the rest of the back end.
 */
#pragma once

#include <string>
#include <string_view>

namespace mv::core {

// cp1252 bytes as UTF-8; bytes that cp1252 leaves undefined become U+FFFD.
std::string windowsToUtf8(std::string_view text);
// UTF-8 as cp1252; characters that cp1252 cannot hold, and broken sequences, become '?'.
std::string utf8ToWindows(std::string_view text);
// Text that reads the same in Latin-1 (WM_NAME of type STRING) and cp1252: the bytes 0x80-0x9F,
// where the two differ, become '?'. Used in both directions.
std::string latin1Common(std::string_view text);

} // namespace mv::core
