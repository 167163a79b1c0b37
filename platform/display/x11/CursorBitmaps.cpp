/*
 * CursorBitmaps.cpp -- Windows cursor masks to X cursor bitmaps (see CursorBitmaps.h).
 */
#include "display/x11/CursorBitmaps.h"

namespace mv::display::x11 {

CursorBitmaps cursorBitmaps(const core::CursorShape& shape)
{
    constexpr int n = core::CursorShape::kSize;
    CursorBitmaps out{};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint32_t bit = 1u << (31 - x);   // bit 31 of a Windows row is its leftmost pixel
            bool andBit = shape.andMask[y] & bit, xorBit = shape.xorMask[y] & bit;
            bool drawn = !andBit || xorBit;    // AND 1 with XOR 0 leaves the screen alone
            bool white = !andBit && xorBit;    // AND 1 with XOR 1 (invert) shows black
            size_t index = static_cast<size_t>(y) * (n / 8) + x / 8;
            uint8_t mask = static_cast<uint8_t>(1u << (x % 8));
            if (drawn)
                out.mask[index] |= mask;
            if (white)
                out.source[index] |= mask;
        }
    }
    return out;
}

} // namespace mv::display::x11
