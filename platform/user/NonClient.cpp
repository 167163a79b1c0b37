/*
 * NonClient.cpp -- frame and caption geometry and drawing with Windows 3.1 looks (see NonClient.h).
 *
 * A dialog frame is a black outer line and three lines of the caption colour; a thin border is one
 * black line; the caption is a bar of COLOR_ACTIVECAPTION (COLOR_INACTIVECAPTION when the window is
 * not active) with its text centred and a black line below it, and the system-menu box at its left.
 * Whether a top-level frame looks active is what its last WM_NCACTIVATE said.
 */
#include "user/NonClient.h"

#include <algorithm>

#include "gdi/DeviceContext.h"
#include "user/Painting.h"
#include "user/Window.h"

namespace mv::user {
namespace {

bool hasDialogFrame(DWORD style, bool modal)
{
    return modal || ((style & WS_DLGFRAME) && !(style & WS_BORDER));
}

void fill(gdi::DeviceContext& dc, int l, int t, int r, int b, COLORREF colour)
{
    core::IntRect rect{l + dc.origin.x, t + dc.origin.y, r + dc.origin.x, b + dc.origin.y};
    dc.surface->fill(rect.intersected(dc.clip), dc.toPixel(colour));
}

void frameLines(gdi::DeviceContext& dc, int l, int t, int r, int b, int width, COLORREF colour)
{
    fill(dc, l, t, r, t + width, colour);
    fill(dc, l, b - width, r, b, colour);
    fill(dc, l, t, l + width, b, colour);
    fill(dc, r - width, t, r, b, colour);
}

} // namespace

int frameThickness(DWORD style, bool modal)
{
    if (style & WS_THICKFRAME)
        return metric::ThickFrame;
    if (hasDialogFrame(style, modal))
        return metric::DialogFrame;
    if (style & WS_BORDER)
        return metric::Border;
    return 0;
}

int captionHeight(DWORD style)
{
    // SM_CYCAPTION counts the line below the bar; the line above it is the frame's own.
    return (style & WS_CAPTION) == WS_CAPTION ? metric::Caption - metric::Border : 0;
}

RECT clientRectFor(DWORD style, bool modal, int width, int height)
{
    int f = frameThickness(style, modal);
    RECT r{f, f + captionHeight(style), width - f, height - f};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

RECT windowRectFor(DWORD style, bool modal, const RECT& client)
{
    int f = frameThickness(style, modal);
    return RECT{client.left - f, client.top - f - captionHeight(style), client.right + f, client.bottom + f};
}

bool onSystemMenuBox(const Window& w, POINT p)
{
    if (!(w.style & WS_SYSMENU) || captionHeight(w.style) == 0)
        return false;
    int f = frameThickness(w.style, w.exStyle & kModalFrameBit);
    return p.x >= f && p.x < f + metric::SizeBox && p.y >= f && p.y < f + captionHeight(w.style);
}

void drawNonClient(Window& w)
{
    w.frameDirty = false;
    bool modal = w.exStyle & kModalFrameBit;
    int f = frameThickness(w.style, modal);
    int cap = captionHeight(w.style);
    if (f == 0 && cap == 0)
        return;
    HDC hdc = GetWindowDC(w.hwnd());
    auto* dc = gdi::lookupDC(hdc);
    if (!dc || !dc->surface) {
        ReleaseDC(w.hwnd(), hdc);
        return;
    }
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    bool active = w.frameActive || w.isChild();
    COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    COLORREF band = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    if (w.style & WS_THICKFRAME) {
        frameLines(*dc, 0, 0, width, height, f, GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
        frameLines(*dc, 0, 0, width, height, 1, black);
        frameLines(*dc, f - 1, f - 1, width - f + 1, height - f + 1, 1, black);
    } else if (hasDialogFrame(w.style, modal)) {
        frameLines(*dc, 0, 0, width, height, f, band);
        frameLines(*dc, 0, 0, width, height, 1, black);
    } else if (f > 0) {
        frameLines(*dc, 0, 0, width, height, f, black);
    }
    if (cap > 0) {
        int top = f, bottom = f + cap - 1;   // bar rows; the row at `bottom` is the line below it
        fill(*dc, f, top, width - f, bottom, band);
        fill(*dc, f, bottom, width - f, bottom + 1, black);
        int textLeft = f;
        if (w.style & WS_SYSMENU) {
            // Windows 3.1 system-menu box: a grey square with a white bar edged in black.
            int boxRight = f + metric::SizeBox;
            fill(*dc, f, top, boxRight - 1, bottom, GetSysColor(COLOR_BTNFACE));
            fill(*dc, boxRight - 1, top, boxRight, bottom, black);
            int barTop = top + (bottom - top) / 2 - 2;
            fill(*dc, f + 3, barTop, boxRight - 4, barTop + 4, black);
            fill(*dc, f + 4, barTop + 1, boxRight - 5, barTop + 3, RGB(255, 255, 255));
            textLeft = boxRight;
        }
        RECT textRect{textLeft, top, width - f, bottom};
        int oldMode = SetBkMode(hdc, TRANSPARENT);
        COLORREF oldColour = SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(hdc, w.text.c_str(), -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(hdc, oldColour);
        SetBkMode(hdc, oldMode);
    }
    ReleaseDC(w.hwnd(), hdc);
}

} // namespace mv::user
