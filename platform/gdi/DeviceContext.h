/*
 * DeviceContext.h -- the state behind an HDC: what it draws on, where logical (0,0) lies on that
 * surface, the clip rectangle, colours, modes and the selected objects.
 *
 * A memory context draws on the surface of its selected bitmap; a window context (GetDC,
 * BeginPaint) draws on the top-level window's surface with the window's origin and clip. All
 * drawing code goes through toPixel() so that colours come out as the emulated display stores them.
 */
#pragma once

#include <memory>
#include <vector>

#include "gdi/GdiObject.h"
#include "core/Surface.h"

namespace mv::gdi {

class DeviceContext final : public GdiObject {
public:
    static constexpr ObjectKind Kind = ObjectKind::DeviceContext;
    ObjectKind kind() const override { return Kind; }

    std::shared_ptr<core::Surface> surface;   // null for a memory context without a bitmap
    POINT origin{0, 0};                      // surface position of logical (0, 0)
    core::IntRect clip;                       // surface coordinates; drawing never leaves it
    bool isMemory = false;
    bool isDisplay = false;                  // draws on a window of the emulated display

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;

    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;

    bool paletteBackground = false;          // SelectPalette's force-background flag

    // What SaveDC keeps and RestoreDC puts back.
    struct SavedState {
        POINT origin;
        core::IntRect clip;
        COLORREF textColor, bkColor;
        int bkMode;
        HFONT font;
        HBRUSH brush;
        HPEN pen;
        HBITMAP bitmap;
        HPALETTE palette;
        bool paletteBackground;
    };
    std::vector<SavedState> savedStates;

    // The part of the surface drawing may touch: the clip within the surface (empty without one).
    core::IntRect drawable() const { return surface ? clip.intersected(surface->bounds()) : core::IntRect{}; }

    // A colour as this context's surface stores it: black or white on a monochrome surface, the
    // nearest system-palette colour on an 8-bit display surface, 5-6-5 on a 16-bit one.
    core::Pixel toPixel(COLORREF color) const;
};

DeviceContext* lookupDC(HDC hdc);

// Window contexts for the window system: draws on `surface` with logical (0,0) at `origin` and
// never outside `clip` (both in surface coordinates).
HDC createWindowDC(std::shared_ptr<core::Surface> surface, POINT origin, const core::IntRect& clip);
void destroyWindowDC(HDC hdc);

// The emulated display: its depth (from the machine) and, at 8 bits per pixel, its system palette.
int displayBitsPerPixel();

// Called after RealizePalette of a foreground palette changed the system palette (8-bit displays
// only), so that the window system can send WM_PALETTECHANGED. One listener; null removes it.
using PaletteChangedListener = void (*)(HDC hdc);
void setPaletteChangedListener(PaletteChangedListener listener);

// The surface of a bitmap, for snapshots and tests.
std::shared_ptr<core::Surface> surfaceOfBitmap(HBITMAP bitmap);

// Writes a surface as a PNG file (host path); false when the file cannot be written.
bool writePng(const core::Surface& surface, const char* hostPath);

} // namespace mv::gdi
