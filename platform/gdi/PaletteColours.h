/*
 * PaletteColours.h -- whether an 8-bit surface holds only colours of the system palette as it is
 * now, or a surface of any depth only black and white (which every palette holds). Only then does
 * a stored colour stand for exactly one palette index (its lowest), which lets a raster operation
 * whose operands are black or white work on the colours themselves; and an operation of a black
 * and white source (a mask) knows what it does at each pixel from the source alone.
 *
 * A surface is known to hold them from a note kept by the writers that store such colours only
 * (new black bitmaps, pictures, SetPixel, block transfers); any other write makes the note stale,
 * and so does a palette change for a note of palette colours. Then the pixels are looked at.
 */
#pragma once

#include <cstdint>

#include "core/Surface.h"

namespace mv::gdi {

enum class KnownColours { Unknown, Palette, BlackWhite };

// The tag of a note of black and white, which no palette generation reaches: black and white stay
// in every palette.
inline constexpr uint64_t BlackWhiteTag = UINT64_MAX;

// What is noted for the surface, for the palette as it is now.
KnownColours notedColours(const core::Surface& surface);
// Whether it is noted as black and white only (a mask), at any depth.
inline bool notedBlackWhite(const core::Surface& surface)
{
    return surface.holdsColourSet(BlackWhiteTag);
}
inline bool notedPaletteColours(const core::Surface& surface)
{
    return notedColours(surface) != KnownColours::Unknown;
}
// Notes it for a surface just written with such colours only.
void noteColours(const core::Surface& surface, KnownColours known);
// Every pixel of `area` (inside the surface) is a palette colour: noted, or found by looking at
// each; a look at the whole surface is noted.
bool holdsPaletteColours(const core::Surface& surface, const core::IntRect& area);

} // namespace mv::gdi
