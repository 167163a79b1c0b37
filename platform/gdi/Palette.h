/*
 * Palette.h -- logical palettes: the colours a program asks the display for, and nearest-entry
 * matching through them.
 */
#pragma once

#include <vector>

#include "gdi/GdiObject.h"
#include "core/Surface.h"

namespace mv::gdi {

class Palette final : public GdiObject {
public:
    explicit Palette(std::vector<PALETTEENTRY> entries) : entries(std::move(entries)) {}
    static constexpr ObjectKind Kind = ObjectKind::Palette;
    ObjectKind kind() const override { return Kind; }
    // GetObject of a palette gives its number of entries as a WORD.
    int describe(int bufferSize, void* buffer) const override;
    // The entry nearest to a colour (Euclidean RGB, ties to the lowest index).
    core::Pixel nearest(core::Pixel pixel) const;

    std::vector<PALETTEENTRY> entries;
};

// DEFAULT_PALETTE: the 20 static colours.
HPALETTE defaultPalette();

} // namespace mv::gdi
