/*
 * SystemPalette.cpp -- the static colours, nearest-colour search and palette realisation of the
 * emulated 8-bit display.
 */
#include "gdi/SystemPalette.h"

#include "gdi/ColorMatch.h"

namespace mv::gdi {

using core::makePixel;
using core::Pixel;

const std::array<Pixel, StaticColorCount>& staticColors()
{
    // The VGA driver's reserved colours: black, the eight dark colours and light grey, the two
    // extra greys of the low end (money green, sky blue), then cream, the greys and the bright
    // colours ending in white. Index i and 255 - i are inverse colours, so XOR of an index with
    // 0xFF inverts a static colour.
    static const std::array<Pixel, StaticColorCount> colors = {
        makePixel(0, 0, 0),       makePixel(128, 0, 0),     makePixel(0, 128, 0),
        makePixel(128, 128, 0),   makePixel(0, 0, 128),     makePixel(128, 0, 128),
        makePixel(0, 128, 128),   makePixel(192, 192, 192), makePixel(192, 220, 192),
        makePixel(166, 202, 240), makePixel(255, 251, 240), makePixel(160, 160, 164),
        makePixel(128, 128, 128), makePixel(255, 0, 0),     makePixel(0, 255, 0),
        makePixel(255, 255, 0),   makePixel(0, 0, 255),     makePixel(255, 0, 255),
        makePixel(0, 255, 255),   makePixel(255, 255, 255),
    };
    return colors;
}

int staticIndex(int i)
{
    return i < StaticLowCount ? i : SystemPaletteSize - StaticColorCount + i;
}

SystemPalette& SystemPalette::instance()
{
    static SystemPalette palette;
    return palette;
}

SystemPalette::SystemPalette()
{
    reset();
}

void SystemPalette::reset()
{
    colors_.fill(0);
    used_.fill(false);
    for (int i = 0; i < StaticColorCount; ++i) {
        colors_[staticIndex(i)] = staticColors()[i];
        used_[staticIndex(i)] = true;
    }
    ++generation_;
    clearCache();
}

void SystemPalette::clearCache() const
{
    cacheTag_.fill(0);
}

uint8_t SystemPalette::searchNearest(Pixel pixel, size_t slot) const
{
    int best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (int i = 0; i < SystemPaletteSize; ++i) {
        if (!used_[i])
            continue;
        uint32_t d = colorDistance(pixel, colors_[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    cacheTag_[slot] = pixel | CachedFlag;
    cacheIndex_[slot] = static_cast<uint8_t>(best);
    return static_cast<uint8_t>(best);
}

unsigned SystemPalette::realize(const std::vector<PALETTEENTRY>& entries, bool foreground)
{
    std::array<Pixel, SystemPaletteSize> colors = colors_;
    std::array<bool, SystemPaletteSize> used = used_;
    if (foreground) {
        for (int i = StaticLowCount; i < SystemPaletteSize - (StaticColorCount - StaticLowCount); ++i) {
            used[i] = false;
            colors[i] = 0;
        }
    }
    int next = StaticLowCount;
    const int end = SystemPaletteSize - (StaticColorCount - StaticLowCount);
    for (const PALETTEENTRY& e : entries) {
        if (e.peFlags & PC_EXPLICIT)
            continue;   // names a hardware index; takes no place of its own
        Pixel p = makePixel(e.peRed, e.peGreen, e.peBlue);
        bool collapse = !(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED));
        if (collapse) {
            bool present = false;
            for (int i = 0; i < SystemPaletteSize && !present; ++i)
                present = used[i] && colors[i] == p;
            if (present)
                continue;
        }
        while (next < end && used[next])
            ++next;
        if (next >= end)
            break;   // the free indexes are used up: the rest maps to the nearest colour
        colors[next] = p;
        used[next] = true;
    }
    unsigned changed = 0;
    for (int i = 0; i < SystemPaletteSize; ++i)
        if (used[i] != used_[i] || colors[i] != colors_[i])
            ++changed;
    if (changed) {
        colors_ = colors;
        used_ = used;
        ++generation_;
        clearCache();
    }
    return changed;
}

void resetSystemPalette()
{
    SystemPalette::instance().reset();
}

} // namespace mv::gdi
