/*
 * PixelFormat.cpp -- packing of pixels for X images (see PixelFormat.h).
 */
#include "display/x11/PixelFormat.h"

#include <bit>

namespace mv::display::x11 {

namespace {

// Places an 8-bit channel value into the bits of mask, keeping its top bits.
uint32_t toChannel(uint8_t value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask);
    uint32_t v = width >= 8 ? uint32_t(value) << (width - 8) : uint32_t(value) >> (8 - width);
    return (v << shift) & mask;
}

// The 8-bit value of a channel, with the top bits repeated into the low ones so that white stays
// 0xFF.
uint8_t fromChannel(uint32_t value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask);
    uint32_t v = (value & mask) >> shift;
    if (width >= 8)
        return static_cast<uint8_t>(v >> (width - 8));
    uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += width)
        wide = (wide << width) | v;
    int total = ((8 + width - 1) / width) * width;
    return static_cast<uint8_t>(wide >> (total - 8));
}

} // namespace

uint32_t packPixel(core::Pixel pixel, const PixelFormat& format)
{
    return toChannel(core::red(pixel), format.redMask) | toChannel(core::green(pixel), format.greenMask) |
           toChannel(core::blue(pixel), format.blueMask);
}

core::Pixel unpackPixel(uint32_t value, const PixelFormat& format)
{
    return core::makePixel(fromChannel(value, format.redMask), fromChannel(value, format.greenMask),
                          fromChannel(value, format.blueMask));
}

void packRow(const core::Pixel* pixels, int count, uint8_t* out, const PixelFormat& format)
{
    int bytes = format.bytesPerPixel();
    for (int i = 0; i < count; ++i, out += bytes) {
        uint32_t v = packPixel(pixels[i], format);
        for (int b = 0; b < bytes; ++b) {
            int shift = format.msbFirst ? 8 * (bytes - 1 - b) : 8 * b;
            out[b] = static_cast<uint8_t>(v >> shift);
        }
    }
}

void unpackRow(const uint8_t* in, int count, core::Pixel* pixels, const PixelFormat& format)
{
    int bytes = format.bytesPerPixel();
    for (int i = 0; i < count; ++i, in += bytes) {
        uint32_t v = 0;
        for (int b = 0; b < bytes; ++b) {
            int shift = format.msbFirst ? 8 * (bytes - 1 - b) : 8 * b;
            v |= uint32_t(in[b]) << shift;
        }
        pixels[i] = unpackPixel(v, format);
    }
}

} // namespace mv::display::x11
