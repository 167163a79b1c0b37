/*
 * UserDrawing.cpp -- the USER drawing helpers: FillRect, FrameRect and DrawFocusRect.
 *
 * FillRect and FrameRect take a brush handle or, as in Windows, a system colour index plus one
 * (COLOR_WINDOW + 1); they paint with PATCOPY and leave the context's own brush alone.
 */
#include <algorithm>

#include "gdi/Blit.h"
#include "gdi/ColorMatch.h"

using namespace mv::gdi;

namespace {

constexpr uint8_t PatCopy = 0xF0;   // truth-table byte of PATCOPY

std::optional<COLORREF> fillColor(HBRUSH hbr)
{
    uintptr_t value = mv::core::fromHandle(hbr);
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
    const mv::core::IntRect area = dc->drawable();
    const long long ox = dc->origin.x, oy = dc->origin.y;
    auto invert = [&](long long x, long long y) {
        if ((x + y) & 1)
            return;
        long long sx = x + ox, sy = y + oy;
        if (sx >= area.left && sx < area.right && sy >= area.top && sy < area.bottom)
            dc->surface->set(int(sx), int(sy), decode(depth, ~encode(depth, dc->surface->at(int(sx), int(sy))) & mask));
    };
    // Only the part of the frame over the drawable area is walked.
    const RECT& r = *lprc;
    const long long x0 = std::max<long long>(r.left, area.left - ox), x1 = std::min<long long>(r.right, area.right - ox);
    const long long y0 = std::max<long long>(r.top + 1LL, area.top - oy);
    const long long y1 = std::min<long long>(r.bottom - 1LL, area.bottom - oy);
    for (long long x = x0; x < x1; ++x) {
        invert(x, r.top);
        if (r.bottom - 1LL > r.top)
            invert(x, r.bottom - 1LL);
    }
    for (long long y = y0; y < y1; ++y) {
        invert(r.left, y);
        if (r.right - 1LL > r.left)
            invert(r.right - 1LL, y);
    }
}
