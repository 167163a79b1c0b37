/*
 * ColorMatch.h -- conversions between Windows colours and surface pixels, and how each display
 * depth stores a pixel.
 *
 * Raster operations work on the values the emulated hardware would hold: a bit for monochrome
 * (kept as 0 or 0xFFFFFF so that it is also its own pixel), a system-palette index at 8 bits, a
 * 5-6-5 word at 16, the colour itself at 24 and 32. encode() gives that value for a pixel,
 * decode() the pixel that value shows.
 */
#pragma once

#include <cstdint>

#include <windows.h>

#include "core/Surface.h"

namespace mv::gdi {

enum class Depth { Mono, Indexed, Rgb565, Rgb888 };

// Inline, as every block transfer, SetPixel and conversion asks.
inline Depth depthOf(int bitsPerPixel)
{
    if (bitsPerPixel <= 1)
        return Depth::Mono;
    if (bitsPerPixel <= 8)
        return Depth::Indexed;
    if (bitsPerPixel <= 16)
        return Depth::Rgb565;
    return Depth::Rgb888;
}

// Bits a raster operation may set in a stored value of the depth.
inline uint32_t rawMask(Depth depth)
{
    switch (depth) {
    case Depth::Indexed: return 0xFF;
    case Depth::Rgb565: return 0xFFFF;
    case Depth::Mono:   // black and white are the pixels 0 and 0xFFFFFF
    case Depth::Rgb888: break;
    }
    return 0xFFFFFF;
}
uint32_t encode(Depth depth, core::Pixel pixel);
core::Pixel decode(Depth depth, uint32_t raw);
// The same for a row of n values, with the depth decided once.
void encodeRow(Depth depth, const core::Pixel* in, uint32_t* out, int n);
void decodeRow(Depth depth, const uint32_t* in, core::Pixel* out, int n);

// Mono and 24-bit values are the pixels themselves: no conversion needed.
inline bool rawIsPixel(Depth depth) { return depth == Depth::Mono || depth == Depth::Rgb888; }

// The pixel a surface of that depth stores for a colour.
inline core::Pixel quantize(int bitsPerPixel, core::Pixel pixel)
{
    Depth d = depthOf(bitsPerPixel);
    return decode(d, encode(d, pixel));
}

// Squared Euclidean distance of two colours.
inline uint32_t colorDistance(core::Pixel a, core::Pixel b)
{
    int dr = int(core::red(a)) - int(core::red(b));
    int dg = int(core::green(a)) - int(core::green(b));
    int db = int(core::blue(a)) - int(core::blue(b));
    return uint32_t(dr * dr + dg * dg + db * db);
}

// COLORREF (0x00BBGGRR) to pixel (0x00RRGGBB) and back; the flag byte of the colour is dropped.
inline core::Pixel pixelOf(COLORREF c) { return core::makePixel(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF colorOf(core::Pixel p) { return RGB(core::red(p), core::green(p), core::blue(p)); }

} // namespace mv::gdi
