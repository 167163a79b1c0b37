/*
 * CursorBitmapsTest.cpp -- Windows cursor masks as X cursor bitmaps: the four AND/XOR
 * combinations, and the bit order of both formats (leftmost pixel = bit 31 of a Windows row, bit 0
 * of the first byte of an X row).
 */
#include <gtest/gtest.h>

#include "display/x11/CursorBitmaps.h"

using mv::display::x11::cursorBitmaps;
using mv::core::CursorShape;

TEST(CursorBitmaps, EachMaskCombinationShowsAsWindowsDrawsIt)
{
    struct Case {
        const char* name;
        bool andBit, xorBit;
        bool drawn, white;
    } cases[] = {
        {"black", false, false, true, false},
        {"white", false, true, true, true},
        {"transparent", true, false, false, false},
        {"inverted shows black", true, true, true, false},
    };
    for (const auto& c : cases) {
        for (int x : {0, 7, 8, 31}) {
            CursorShape shape;
            shape.andMask.fill(0xFFFFFFFFu);   // everything else transparent
            uint32_t bit = 1u << (31 - x);
            int y = 5;
            shape.andMask[y] = c.andBit ? 0xFFFFFFFFu : ~bit;
            shape.xorMask[y] = c.xorBit ? bit : 0;
            auto bits = cursorBitmaps(shape);
            size_t index = static_cast<size_t>(y) * 4 + x / 8;
            uint8_t mask = static_cast<uint8_t>(1u << (x % 8));
            EXPECT_EQ((bits.mask[index] & mask) != 0, c.drawn) << c.name << " x=" << x;
            EXPECT_EQ((bits.source[index] & mask) != 0, c.white) << c.name << " x=" << x;
            int others = 0;
            for (size_t i = 0; i < bits.mask.size(); ++i)
                others += __builtin_popcount(bits.mask[i] & (i == index ? ~mask : 0xFF));
            EXPECT_EQ(others, 0) << c.name << " x=" << x;
        }
    }
}
