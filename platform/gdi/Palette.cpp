/*
 * Palette.cpp -- logical palettes and the palette calls: CreatePalette, SelectPalette,
 * RealizePalette, GetNearestColor, GetPaletteEntries, GetSystemPaletteEntries.
 */
#include "gdi/Palette.h"

#include <algorithm>
#include <cstring>

#include "gdi/ColorMatch.h"
#include "gdi/DeviceContext.h"
#include "gdi/ObjectHolding.h"
#include "gdi/SystemPalette.h"

namespace mv::gdi {

using core::Pixel;

namespace {
// A logical palette holds at most as many entries as a WORD counts; Windows limits it so too.
constexpr unsigned MaxPaletteEntries = 0xFFFF;

bool paletteDisplay()
{
    return depthOf(displayBitsPerPixel()) == Depth::Indexed;
}

// Stays null until a listener is set, so RealizePalette tests it before calling.
PaletteChangedListener paletteChangedListener = nullptr;
} // namespace

// There is one listener at a time: a new one replaces the old, and null turns the notices off.
void setPaletteChangedListener(PaletteChangedListener listener)
{
    paletteChangedListener = listener;
}

// A null buffer asks for the size needed, whatever bufferSize says; a buffer too small for the
// WORD gets nothing written and the result is 0.
int Palette::describe(int bufferSize, void* buffer) const
{
    WORD count = WORD(entries.size());
    if (!buffer)
        return int(sizeof count);
    if (bufferSize < int(sizeof count))
        return 0;
    std::memcpy(buffer, &count, sizeof count);
    return int(sizeof count);
}

// Walks the entries in order and stops early at an exact match. An empty palette gives the colour
// back unchanged, because the search starts with it as the best.
Pixel Palette::nearest(Pixel pixel) const
{
    Pixel best = pixel;
    uint32_t bestDistance = UINT32_MAX;
    for (const PALETTEENTRY& e : entries) {
        Pixel p = core::makePixel(e.peRed, e.peGreen, e.peBlue);
        uint32_t d = colorDistance(pixel, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
            if (d == 0)
                break;
        }
    }
    return best;
}

HPALETTE defaultPalette()
{
    // Made by the first call and kept for the life of the process, so every caller gets the same
    // handle.
    static HPALETTE handle = [] {
        std::vector<PALETTEENTRY> entries;
        for (Pixel p : staticColors())
            entries.push_back({core::red(p), core::green(p), core::blue(p), 0});
        auto palette = std::make_shared<Palette>(std::move(entries));
        // The stock mark is also what makes RealizePalette return early for this palette.
        palette->stock = true;
        return addObject<HPALETTE>(std::move(palette));
    }();
    return handle;
}

} // namespace mv::gdi

using namespace mv::gdi;

HPALETTE WINAPI CreatePalette(const LOGPALETTE* lplgpl)
{
    if (!lplgpl || lplgpl->palNumEntries == 0 || lplgpl->palNumEntries > MaxPaletteEntries)
        return nullptr;
    // The entries are copied, so the caller may free or change its LOGPALETTE afterwards.
    std::vector<PALETTEENTRY> entries(lplgpl->palPalEntry, lplgpl->palPalEntry + lplgpl->palNumEntries);
    return addObject<HPALETTE>(std::make_shared<Palette>(std::move(entries)));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hpal, BOOL bForceBackground)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || !lookup<Palette>(hpal) || !canHold(hpal, hdc))
        return nullptr;
    // A context without a palette of its own reports the default one, so the caller has a valid
    // handle to select back later.
    HPALETTE previous = dc->palette ? dc->palette : defaultPalette();
    // Hold before letting go: when the palette already selected is selected again, its count rises
    // first and never touches zero in between.
    hold(hpal, hdc);
    letGo(dc->palette);
    dc->palette = hpal;
    dc->paletteBackground = bForceBackground != FALSE;
    return previous;
}

UINT WINAPI RealizePalette(HDC hdc)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc)
        return 0;
    Palette* palette = lookup<Palette>(dc->palette);
    // Only an 8-bit display has a system palette to map into; the default palette is the static
    // colours, which are always there.
    if (!palette || palette->stock || !paletteDisplay())
        return 0;
    bool foreground = !dc->paletteBackground;
    // The result counts the system palette indexes that changed, not the entries mapped. Realizing
    // the same palette twice in a row in the foreground gives 0 the second time, as the slots are
    // refilled alike.
    UINT changed = SystemPalette::instance().realize(palette->entries, foreground);
    // Background realizations raise no notice, so a listener that answers by realizing other
    // palettes in the background does not set itself off again.
    if (changed && foreground && paletteChangedListener)
        paletteChangedListener(hdc);
    return changed;
}

COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF crColor)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    return colorOf(dc->toPixel(crColor));
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT nEntries, PALETTEENTRY* lppe)
{
    Palette* palette = lookup<Palette>(hpal);
    if (!palette)
        return 0;
    size_t size = palette->entries.size();
    if (!lppe)
        return UINT(size);   // Windows: a null buffer asks for the number of entries
    if (iStart >= size)
        return 0;
    // The check above keeps the subtraction from wrapping. With 20 entries, a start of 18 and 5
    // asked for, 2 are copied.
    UINT n = UINT(std::min<size_t>(nEntries, size - iStart));
    std::memcpy(lppe, palette->entries.data() + iStart, n * sizeof(PALETTEENTRY));
    return n;
}

UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT nEntries, PALETTEENTRY* lppe)
{
    if (!lookupDC(hdc) || !paletteDisplay())
        return 0;
    if (!lppe)
        return SystemPaletteSize;
    if (iStart >= UINT(SystemPaletteSize))
        return 0;
    UINT n = std::min<UINT>(nEntries, UINT(SystemPaletteSize) - iStart);
    auto& system = SystemPalette::instance();
    for (UINT i = 0; i < n; ++i) {
        mv::core::Pixel p = system.color(int(iStart + i));
        // Indexes no palette has taken hold colour 0 and come out as black; the flags are always
        // 0.
        lppe[i] = {mv::core::red(p), mv::core::green(p), mv::core::blue(p), 0};
    }
    return n;
}
