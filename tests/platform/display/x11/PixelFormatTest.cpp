/*
 * PixelFormatTest.cpp -- our pixels in the image layouts of 24-bit and 16-bit TrueColor visuals.
 */
#include <gtest/gtest.h>

#include "display/x11/PixelFormat.h"

using mv::display::x11::PixelFormat;
using mv::core::makePixel;
using mv::core::Pixel;

namespace {

// Checks the conversion between the program's own pixels and the pixel layouts of X images, first
// for single values and then for whole rows. The helpers below name common layouts by their red,
// green and blue masks, bits per pixel and byte order, the last being true when the most
// significant byte comes first. Single-pixel packing is pinned to known values, and the last test
// then uses it as the reference for packing rows.
PixelFormat rgb888() { return PixelFormat{}; }
PixelFormat rgb565() { return PixelFormat{0xF800, 0x07E0, 0x001F, 16, false}; }
PixelFormat rgb555() { return PixelFormat{0x7C00, 0x03E0, 0x001F, 16, false}; }
PixelFormat bgr888() { return PixelFormat{0x0000FF, 0x00FF00, 0xFF0000, 32, false}; }

} // namespace

TEST(PixelFormat, PackPutsChannelsIntoTheirMasks)
{
    // Each channel keeps its top bits and moves to its mask. For the 565 grey, 0x80 gives 0x10 in
    // five bits and 0x20 in six, so the parts 0x8000, 0x0400 and 0x0010 add up to 0x8410.
    struct Case {
        const char* name;
        PixelFormat format;
        Pixel pixel;
        uint32_t packed;
    } cases[] = {
        {"888 red", rgb888(), makePixel(0xFF, 0, 0), 0xFF0000},
        {"888 mixed", rgb888(), makePixel(0x12, 0x34, 0x56), 0x123456},
        {"bgr mixed", bgr888(), makePixel(0x12, 0x34, 0x56), 0x563412},
        {"565 white", rgb565(), makePixel(0xFF, 0xFF, 0xFF), 0xFFFF},
        {"565 green keeps 6 bits", rgb565(), makePixel(0, 0xFC, 0), 0x07E0},
        {"565 grey", rgb565(), makePixel(0x80, 0x80, 0x80), 0x8410},
        {"555 blue", rgb555(), makePixel(0, 0, 0xFF), 0x001F},
        {"555 red", rgb555(), makePixel(0xFF, 0, 0), 0x7C00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mv::display::x11::packPixel(c.pixel, c.format), c.packed) << c.name;
}

TEST(PixelFormat, UnpackWidensShortChannelsSoWhiteStaysWhite)
{
    // A full five-bit channel is 0x1F; shifting it up alone would give 0xF8, a slightly grey
    // white, so the low bits must be filled as well.
    EXPECT_EQ(mv::display::x11::unpackPixel(0xFFFF, rgb565()), makePixel(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(mv::display::x11::unpackPixel(0x0000, rgb565()), makePixel(0, 0, 0));
    EXPECT_EQ(mv::display::x11::unpackPixel(0x7FFF, rgb555()), makePixel(0xFF, 0xFF, 0xFF));
    // Colours a 16-bit display can hold come back exactly.
    for (Pixel p : {makePixel(0x84, 0x82, 0x84), makePixel(0, 0x82, 0x84), makePixel(0xFF, 0, 0)})
        EXPECT_EQ(mv::display::x11::unpackPixel(mv::display::x11::packPixel(p, rgb565()), rgb565()), p);
}

TEST(PixelFormat, RowsFollowTheImageByteOrder)
{
    // In 565 the first pixel packs to 2 << 11 | 8 << 5 | 6 = 0x1106, stored as 06 11 with the low
    // byte first and 11 06 with the high byte first.
    Pixel row[2] = {makePixel(0x11, 0x22, 0x33), makePixel(0xAA, 0xBB, 0xCC)};
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"32 lsb", rgb888(), {0x33, 0x22, 0x11, 0x00, 0xCC, 0xBB, 0xAA, 0x00}},
        {"32 msb", PixelFormat{0xFF0000, 0xFF00, 0xFF, 32, true}, {0x00, 0x11, 0x22, 0x33, 0x00, 0xAA, 0xBB, 0xCC}},
        {"24 lsb", PixelFormat{0xFF0000, 0xFF00, 0xFF, 24, false}, {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA}},
        {"16 lsb", rgb565(), {0x06, 0x11, 0xD9, 0xAD}},
        {"16 msb", PixelFormat{0xF800, 0x07E0, 0x001F, 16, true}, {0x11, 0x06, 0xAD, 0xD9}},
    };
    for (const auto& c : cases) {
        // The filler 0x5A appears in no expected row, so a byte that packRow leaves unwritten
        // shows up, including the unused fourth byte of 32-bit pixels, which must be 0.
        std::vector<uint8_t> out(c.bytes.size(), 0x5A);
        mv::display::x11::packRow(row, 2, out.data(), c.format);
        EXPECT_EQ(out, c.bytes) << c.name;
        Pixel back[2] = {};
        mv::display::x11::unpackRow(out.data(), 2, back, c.format);
        // Sixteen-bit layouts drop low bits, 0x11 coming back as 0x10 for instance, so only the
        // deeper ones can return the exact pixel.
        if (c.format.bitsPerPixel >= 24) {
            EXPECT_EQ(back[0], row[0]) << c.name;
            EXPECT_EQ(back[1], row[1]) << c.name;
        }
    }
}

// Whole rows take shortcuts (the format that is our own, shifts worked out once a row); every
// layout must still give exactly what packing pixel by pixel gives.
TEST(PixelFormat, RowsPackAsTheirPixelsDo)
{
    std::vector<Pixel> row;
    // The unsigned product wraps around, which spreads the values over all three channels while
    // giving the same row on every run.
    for (uint32_t i = 0; i < 257; ++i)
        row.push_back((i * 2654435761u) & 0xFFFFFF);
    PixelFormat formats[] = {rgb888(), bgr888(), rgb565(), rgb555(), PixelFormat{0xFF0000, 0xFF00, 0xFF, 32, true},
                             PixelFormat{0xFF0000, 0xFF00, 0xFF, 24, false}, PixelFormat{0xF800, 0x07E0, 0x001F, 16, true}};
    for (const auto& format : formats) {
        int bytes = format.bytesPerPixel();
        std::vector<uint8_t> packed(row.size() * bytes);
        mv::display::x11::packRow(row.data(), int(row.size()), packed.data(), format);
        for (size_t i = 0; i < row.size(); ++i) {
            // Rebuilds the pixel value from its bytes in the layout's own order, so the comparison
            // does not depend on the byte order of the machine running the test.
            uint32_t v = mv::display::x11::packPixel(row[i], format), got = 0;
            for (int b = 0; b < bytes; ++b)
                got |= uint32_t(packed[i * bytes + b]) << (format.msbFirst ? 8 * (bytes - 1 - b) : 8 * b);
            ASSERT_EQ(got, v) << "bits " << format.bitsPerPixel << " red mask " << format.redMask << " pixel " << i;
        }
    }
}
