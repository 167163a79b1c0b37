/*
 * PaletteColours.cpp -- notes and checks of 8-bit surfaces that hold only system-palette colours.
 * A note of palette colours is tagged with the palette's generation, so a palette change makes it
 * stale; black and white stay in every palette, so their note has a tag of its own.
 */
#include "gdi/PaletteColours.h"

#include <cstdint>

#include "gdi/SystemPalette.h"

namespace mv::gdi {

namespace {

constexpr core::Pixel Black = 0, White = 0xFFFFFF;

} // namespace

KnownColours notedColours(const core::Surface& surface)
{
    if (notedBlackWhite(surface))
        return KnownColours::BlackWhite;
    return surface.holdsColourSet(SystemPalette::instance().generation()) ? KnownColours::Palette
                                                                         : KnownColours::Unknown;
}

void noteColours(const core::Surface& surface, KnownColours known)
{
    if (known != KnownColours::Unknown)
        surface.noteColourSet(known == KnownColours::BlackWhite ? BlackWhiteTag
                                                                : SystemPalette::instance().generation());
}

bool holdsPaletteColours(const core::Surface& surface, const core::IntRect& area)
{
    if (notedPaletteColours(surface))
        return true;
    const SystemPalette& palette = SystemPalette::instance();
    bool blackWhite = true;
    for (int y = area.top; y < area.bottom; ++y) {
        const core::Pixel* line = surface.row(y);
        // Pictures come in runs of one colour: a colour just found in the palette is not looked up again.
        core::Pixel known = Black;   // black is always a palette colour
        for (int x = area.left; x < area.right; ++x) {
            core::Pixel p = line[x];
            if (p == known)
                continue;
            if (palette.color(palette.nearestIndex(p)) != p)
                return false;
            known = p;
            blackWhite &= p == White || p == Black;
        }
    }
    if (area.left == 0 && area.top == 0 && area.right == surface.width() && area.bottom == surface.height())
        noteColours(surface, blackWhite ? KnownColours::BlackWhite : KnownColours::Palette);
    return true;
}

} // namespace mv::gdi
