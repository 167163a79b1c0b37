/*
 * UserDrawing.cpp -- the USER drawing helpers: FillRect, FrameRect and DrawFocusRect.
 *
 * FillRect and FrameRect take a brush handle or, as in Windows, a system colour index plus one
 * (COLOR_WINDOW + 1); they paint with PATCOPY and leave the context's own brush alone.
 */
#include "gdi/Blit.h"
#include "gdi/ColorMatch.h"

using namespace mv::gdi;

namespace {

constexpr uint8_t PatCopy = 0xF0;   // truth-table byte of PATCOPY

std::optional<COLORREF> fillColor(HBRUSH hbr)
{
    uintptr_t value = mv::fromHandle(hbr);
    if (value >= 1 && value <= COLOR_BTNHIGHLIGHT + 1)
        return GetSysColor(int(value - 1));
    return brushColor(hbr);
}

bool fill(DeviceContext* dc, int left, int top, int right, int bottom, std::optional<COLORREF> color)
{
    return runBlit({.dst = dc, .x = left, .y = top, .width = right - left, .height = bottom - top, .rop = PatCopy,
                    .pattern = color});
}

} // namespace

int WINAPI FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr)
{
    DeviceContext* dc = lookupDC(hDC);
    if (!dc || !lprc)
        return 0;
    return fill(dc, lprc->left, lprc->top, lprc->right, lprc->bottom, fillColor(hbr)) ? 1 : 0;
}

int WINAPI FrameRect(HDC hDC, LPCRECT lprc, HBRUSH hbr)
{
    DeviceContext* dc = lookupDC(hDC);
    if (!dc || !lprc)
        return 0;
    const RECT& r = *lprc;
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    auto color = fillColor(hbr);
    fill(dc, r.left, r.top, r.right, r.top + 1, color);
    fill(dc, r.left, r.bottom - 1, r.right, r.bottom, color);
    fill(dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, color);
    fill(dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, color);
    return 1;
}

void WINAPI DrawFocusRect(HDC hDC, LPCRECT lprc)
{
    DeviceContext* dc = lookupDC(hDC);
    if (!dc || !dc->surface || !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top)
        return;
    // Every other pixel of the one-pixel frame is inverted (XOR with all ones of the stored value),
    // each pixel once, so a second call restores the picture exactly.
    const Depth depth = depthOf(dc->surface->bitsPerPixel());
    const uint32_t mask = rawMask(depth);
    const mv::gfx::IntRect area = dc->drawable();
    auto invert = [&](int x, int y) {
        if ((x + y) & 1)
            return;
        int sx = x + dc->origin.x, sy = y + dc->origin.y;
        if (area.contains(sx, sy))
            dc->surface->set(sx, sy, decode(depth, ~encode(depth, dc->surface->at(sx, sy)) & mask));
    };
    const RECT& r = *lprc;
    for (int x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        if (r.bottom - 1 > r.top)
            invert(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 > r.left)
            invert(r.right - 1, y);
    }
}
