/*
 * PixelFormat.h -- how a TrueColor visual stores a pixel, and the conversion of our 0x00RRGGBB
 * pixels to and from it.
 *
 * X images of 24-bit visuals hold 32 bits a pixel, 16-bit visuals 16 bits (5-6-5 or 5-5-5); the byte
 * order is the server's. Kept apart from the connection so that the packing can be tested without a
 * display.
 */
#pragma once

#include <cstdint>

#include "core/Surface.h"

namespace mv::display::x11 {

struct PixelFormat {
    uint32_t redMask = 0xFF0000;
    uint32_t greenMask = 0x00FF00;
    uint32_t blueMask = 0x0000FF;
    int bitsPerPixel = 32;   // of the image: 32, 24 or 16
    bool msbFirst = false;   // the image's byte order

    int bytesPerPixel() const { return bitsPerPixel / 8; }
};

// The visual's pixel value of a colour.
uint32_t packPixel(core::Pixel pixel, const PixelFormat& format);
// The colour of a visual's pixel value (channels of fewer than 8 bits are widened).
core::Pixel unpackPixel(uint32_t value, const PixelFormat& format);

// The visual keeps our pixels exactly as we store them (0x00RRGGBB in 32 bits, host byte order), so
// rows go to the server as they lie.
bool storesPixelsAsIs(const PixelFormat& format);

// A row of `count` pixels into image bytes, and back.
void packRow(const core::Pixel* pixels, int count, uint8_t* out, const PixelFormat& format);
void unpackRow(const uint8_t* in, int count, core::Pixel* pixels, const PixelFormat& format);

} // namespace mv::display::x11
