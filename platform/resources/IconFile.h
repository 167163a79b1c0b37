/*
 * IconFile.h -- reads the images of .ico and .cur files, the data of icon and cursor resources.
 *
 * Both files are a directory (reserved 0, type 1 for icons or 2 for cursors, a count, then 16-byte
 * entries with the size, for cursors the hot spot, the image's byte count and offset) followed by
 * images, each a BITMAPINFOHEADER, a colour table, the colour (XOR) bitmap and the 1-bit AND mask,
 * both stored bottom row first with rows padded to 4 bytes; the header's height counts both bitmaps.
 * Every offset and size is checked against the file before it is used.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <windows.h>

namespace mv::resources {

enum class IconFileKind : uint16_t { Icon = 1, Cursor = 2 };

struct IconImage {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;   // row 0 at the top
    std::vector<bool> shown;         // false where the AND mask leaves the screen
    int hotX = 0, hotY = 0;          // cursors only
};

// The image that suits a 32 x 32 display (a 32 x 32 one, for icons preferably of 4 or 8 bits per
// pixel, else the first), decoded; nullopt when the file is malformed, compressed, or the image is
// larger than maxSide on either side.
std::optional<IconImage> decodeIconFile(const uint8_t* data, size_t size, IconFileKind kind, int maxSide);

} // namespace mv::resources
