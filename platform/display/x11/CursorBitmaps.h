/*
 * CursorBitmaps.h -- a Windows cursor shape as the two bitmaps of an X cursor.
 *
 * Windows combines an AND and an XOR mask with the screen; X shows a foreground or background
 * colour where its mask bit is set and nothing elsewhere. Black and white map exactly, transparent
 * pixels drop out, and the inverting pixels (which X cannot draw) become black, as they look on the
 * light faces of the suite's windows.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/CursorShape.h"

namespace mv::display::x11 {

// One bit a pixel in XBM order: rows of 4 bytes, bit 0 of a byte the leftmost of its 8 pixels.
using CursorBitmap = std::array<uint8_t, core::CursorShape::kSize * core::CursorShape::kSize / 8>;

struct CursorBitmaps {
    CursorBitmap source;   // 1: the foreground colour (white), 0: the background colour (black)
    CursorBitmap mask;     // 1: the pixel is drawn
};

CursorBitmaps cursorBitmaps(const core::CursorShape& shape);

} // namespace mv::display::x11
