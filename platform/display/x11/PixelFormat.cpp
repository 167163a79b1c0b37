/*
 * PixelFormat.cpp -- packing of pixels for X images (see PixelFormat.h).
 */
#include "display/x11/PixelFormat.h"

#include <bit>
#include <cstring>

namespace mv::display::x11 {

namespace {

// Where each 8-bit channel goes in a visual's pixel, worked out once for a whole row.
struct ChannelPlacement {
    uint32_t mask = 0;
    int shift = 0;   // a left shift of the channel's top bits into the mask
    int drop = 0;    // low bits of the 8-bit value the mask has no room for
    explicit ChannelPlacement(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        int width = std::popcount(m);
        drop = width >= 8 ? 0 : 8 - width;
        shift = std::countr_zero(m) + (width >= 8 ? width - 8 : 0);
    }
    uint32_t place(uint8_t value) const { return mask ? (uint32_t(value >> drop) << shift) & mask : 0; }
};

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
    return ChannelPlacement(format.redMask).place(core::red(pixel)) |
           ChannelPlacement(format.greenMask).place(core::green(pixel)) |
           ChannelPlacement(format.blueMask).place(core::blue(pixel));
}

core::Pixel unpackPixel(uint32_t value, const PixelFormat& format)
{
    return core::makePixel(fromChannel(value, format.redMask), fromChannel(value, format.greenMask),
                          fromChannel(value, format.blueMask));
}

namespace {

template <typename Out, int Bytes>
void packWith(const core::Pixel* pixels, int count, uint8_t* out, const PixelFormat& format)
{
    const ChannelPlacement r(format.redMask), g(format.greenMask), b(format.blueMask);
    const bool hostOrder = format.msbFirst == (std::endian::native == std::endian::big);
    for (int i = 0; i < count; ++i, out += Bytes) {
        core::Pixel p = pixels[i];
        uint32_t v = r.place(core::red(p)) | g.place(core::green(p)) | b.place(core::blue(p));
        if constexpr (Bytes == 3) {
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<uint8_t>(v >> (format.msbFirst ? 8 * (2 - k) : 8 * k));
        } else {
            Out word = static_cast<Out>(v);
            if (!hostOrder)
                word = sizeof(Out) == 2 ? Out(__builtin_bswap16(uint16_t(word))) : Out(__builtin_bswap32(uint32_t(word)));
            std::memcpy(out, &word, sizeof word);
        }
    }
}

} // namespace

bool storesPixelsAsIs(const PixelFormat& format)
{
    return format.bitsPerPixel == 32 && format.redMask == 0xFF0000 && format.greenMask == 0x00FF00 &&
           format.blueMask == 0x0000FF && format.msbFirst == (std::endian::native == std::endian::big);
}

void packRow(const core::Pixel* pixels, int count, uint8_t* out, const PixelFormat& format)
{
    if (storesPixelsAsIs(format)) {
        std::memcpy(out, pixels, size_t(count) * sizeof *pixels);
        return;
    }
    switch (format.bitsPerPixel) {
    case 32:
        return packWith<uint32_t, 4>(pixels, count, out, format);
    case 24:
        return packWith<uint32_t, 3>(pixels, count, out, format);
    default:
        return packWith<uint16_t, 2>(pixels, count, out, format);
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
