/*
 * CursorShape.h -- a mouse cursor as Windows draws it: a monochrome pair of 32 x 32 masks and a hot
 * spot. The window system keeps the cursors of a program; the display back end only shows a shape.
 *
 * Per pixel: AND 1, XOR 0 leaves the screen as it is; AND 0, XOR 0 is black; AND 0, XOR 1 is white;
 * AND 1, XOR 1 inverts the screen.
 */
#pragma once

#include <array>
#include <cstdint>

namespace mv::core {

// The system cursor a shape stands for, so a back end may use the display's own cursor of that kind.
enum class SystemCursor { None, Arrow, IBeam, Wait, Cross, UpArrow };

struct CursorShape {
    static constexpr int kSize = 32;
    int hotX = 0;
    int hotY = 0;
    // Rows from the top; bit 31 of a row is its leftmost pixel.
    std::array<uint32_t, kSize> andMask{};
    std::array<uint32_t, kSize> xorMask{};
    SystemCursor system = SystemCursor::None;   // None for a cursor from a resource
};

} // namespace mv::core
