/*
 * ColorMatch.cpp -- stored values of each display depth: monochrome by the nearer of black and
 * white, the system palette at 8 bits, 5-6-5 with bit replication at 16.
 */
#include "gdi/ColorMatch.h"

#include "gdi/SystemPalette.h"

namespace mv::gdi {

using core::Pixel;

namespace {
constexpr Pixel White = 0xFFFFFF;
// r + g + b at or above this lies nearer to white than to black (half of 3 x 255, rounded up).
constexpr int MonoThreshold = 383;
} // namespace

uint32_t encode(Depth depth, Pixel p)
{
    switch (depth) {
    case Depth::Mono:
        return int(core::red(p)) + core::green(p) + core::blue(p) >= MonoThreshold ? White : 0;
    case Depth::Indexed:
        return SystemPalette::instance().nearestIndex(p);
    case Depth::Rgb565:
        return (uint32_t(core::red(p) >> 3) << 11) | (uint32_t(core::green(p) >> 2) << 5) | (core::blue(p) >> 3);
    case Depth::Rgb888: break;
    }
    return p & White;
}

Pixel decode(Depth depth, uint32_t raw)
{
    switch (depth) {
    case Depth::Mono:
        return raw ? White : 0;
    case Depth::Indexed:
        return SystemPalette::instance().color(int(raw & 0xFF));
    case Depth::Rgb565: {
        uint8_t r5 = (raw >> 11) & 0x1F, g6 = (raw >> 5) & 0x3F, b5 = raw & 0x1F;
        return core::makePixel(uint8_t((r5 << 3) | (r5 >> 2)), uint8_t((g6 << 2) | (g6 >> 4)),
                              uint8_t((b5 << 3) | (b5 >> 2)));
    }
    case Depth::Rgb888: break;
    }
    return raw & White;
}

void encodeRow(Depth depth, const Pixel* in, uint32_t* out, int n)
{
    if (depth != Depth::Indexed) {
        for (int i = 0; i < n; ++i)
            out[i] = encode(depth, in[i]);
        return;
    }
    // Pictures come in runs of one colour: the last match is kept at hand.
    const SystemPalette& palette = SystemPalette::instance();
    Pixel last = 0;
    uint32_t lastIndex = palette.nearestIndex(0);
    for (int i = 0; i < n; ++i) {
        if (in[i] != last) {
            last = in[i];
            lastIndex = palette.nearestIndex(last);
        }
        out[i] = lastIndex;
    }
}

void decodeRow(Depth depth, const uint32_t* in, Pixel* out, int n)
{
    if (depth != Depth::Indexed) {
        for (int i = 0; i < n; ++i)
            out[i] = decode(depth, in[i]);
        return;
    }
    const SystemPalette& palette = SystemPalette::instance();
    for (int i = 0; i < n; ++i)
        out[i] = palette.color(int(in[i]));
}

} // namespace mv::gdi
