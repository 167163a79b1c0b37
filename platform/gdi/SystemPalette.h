/*
 * SystemPalette.h -- the one hardware palette of the emulated 8-bit display.
 *
 * At 8 bits per pixel the display shows 256 colours at a time: the 20 static colours of the VGA
 * driver (indexes 0-9 and 246-255) and up to 236 colours that realised logical palettes put into
 * the free indexes. Every colour drawn to an 8-bit surface becomes the nearest colour of this table
 * (Euclidean RGB distance, ties to the lowest index). The state belongs to the process: the host
 * display is true-colour, so the table only decides which colours the programs' pixels take.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <windows.h>

#include "core/Surface.h"

namespace mv::gdi {

inline constexpr int SystemPaletteSize = 256;
inline constexpr int StaticColorCount = 20;   // reserved by the display driver, 10 at each end
inline constexpr int StaticLowCount = 10;     // indexes 0-9; the other ten are 246-255

// The 20 static colours in the order of the default palette (indexes 0-9, then 246-255).
const std::array<core::Pixel, StaticColorCount>& staticColors();
// System-palette index of default-palette entry i.
int staticIndex(int i);

class SystemPalette {
public:
    static SystemPalette& instance();

    core::Pixel color(int index) const { return colors_[index & 0xFF]; }
    bool inUse(int index) const { return used_[index & 0xFF]; }
    // Index of the nearest colour in use; an exact match gives its lowest index.
    uint8_t nearestIndex(core::Pixel pixel) const
    {
        pixel &= 0xFFFFFF;
        size_t slot = cacheSlot(pixel);
        return cacheTag_[slot] == (pixel | CachedFlag) ? cacheIndex_[slot] : searchNearest(pixel, slot);
    }

    // Maps a logical palette into the free indexes. In the foreground it first takes back every
    // index an earlier palette held; in the background it only fills indexes still free. Returns
    // how many system-palette entries changed.
    unsigned realize(const std::vector<PALETTEENTRY>& entries, bool foreground);
    // Back to the 20 static colours only.
    void reset();
    // Counts changes, so that caches of colour matches know when to forget.
    uint64_t generation() const { return generation_; }

private:
    SystemPalette();
    void clearCache() const;
    uint8_t searchNearest(core::Pixel pixel, size_t slot) const;
    static size_t cacheSlot(core::Pixel pixel) { return (pixel ^ (pixel >> 12) ^ (pixel >> 5)) & (CacheSize - 1); }

    std::array<core::Pixel, SystemPaletteSize> colors_{};
    std::array<bool, SystemPaletteSize> used_{};
    uint64_t generation_ = 0;

    // Direct-mapped cache of nearestIndex: the tag is the pixel with bit 24 set, 0 for empty.
    static constexpr size_t CacheSize = 4096;
    static constexpr uint32_t CachedFlag = 0x1000000;
    mutable std::array<uint32_t, CacheSize> cacheTag_{};
    mutable std::array<uint8_t, CacheSize> cacheIndex_{};
};

// Forgets every realised palette (tests, and a machine with another display).
void resetSystemPalette();

} // namespace mv::gdi
