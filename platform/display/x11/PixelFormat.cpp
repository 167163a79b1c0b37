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
    // An empty mask keeps shift and drop at 0, and the & clears the value.
    uint32_t place(uint32_t value) const { return ((value >> drop) << shift) & mask; }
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

// Rows of 16 and 32 bits are stored word by word (rows start on 32-bit boundaries); 24-bit rows
// byte by byte. One loop a byte order, so that each compiles to vector code.
template <typename Out>
void packWords(const core::Pixel* pixels, int count, uint8_t* out, const PixelFormat& format)
{
    const ChannelPlacement r(format.redMask), g(format.greenMask), b(format.blueMask);
    auto value = [&](core::Pixel p) { return Out(r.place(p >> 16 & 0xFF) | g.place(p >> 8 & 0xFF) | b.place(p & 0xFF)); };
    Out* words = reinterpret_cast<Out*>(out);
    if (format.msbFirst == (std::endian::native == std::endian::big)) {
        for (int i = 0; i < count; ++i)
            words[i] = value(pixels[i]);
    } else if constexpr (sizeof(Out) == 2) {
        for (int i = 0; i < count; ++i)
            words[i] = __builtin_bswap16(value(pixels[i]));
    } else {
        for (int i = 0; i < count; ++i)
            words[i] = __builtin_bswap32(value(pixels[i]));
    }
}

// The common 16-bit layout, 5-6-5 in host order, with its shifts known to the compiler; built for
// AVX2 too, taken where the processor has it.
__attribute__((target_clones("avx2", "default"))) void packRgb565(const core::Pixel* pixels, int count, uint16_t* out)
{
    for (int i = 0; i < count; ++i) {
        core::Pixel p = pixels[i];
        out[i] = uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
    }
}

void packBytes(const core::Pixel* pixels, int count, uint8_t* out, const PixelFormat& format)
{
    const ChannelPlacement r(format.redMask), g(format.greenMask), b(format.blueMask);
    for (int i = 0; i < count; ++i, out += 3) {
        core::Pixel p = pixels[i];
        uint32_t v = r.place(p >> 16 & 0xFF) | g.place(p >> 8 & 0xFF) | b.place(p & 0xFF);
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<uint8_t>(v >> (format.msbFirst ? 8 * (2 - k) : 8 * k));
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
    const bool hostOrder = format.msbFirst == (std::endian::native == std::endian::big);
    if (format.bitsPerPixel == 16 && hostOrder && format.redMask == 0xF800 && format.greenMask == 0x07E0 &&
        format.blueMask == 0x001F) {
        packRgb565(pixels, count, reinterpret_cast<uint16_t*>(out));
        return;
    }
    switch (format.bitsPerPixel) {
    case 32:
        return packWords<uint32_t>(pixels, count, out, format);
    case 24:
        return packBytes(pixels, count, out, format);
    default:
        return packWords<uint16_t>(pixels, count, out, format);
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
