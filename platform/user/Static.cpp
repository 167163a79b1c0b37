/*
 * Static.cpp -- the built-in STATIC class: text (SS_LEFT word-wrapped, SS_CENTER, SS_RIGHT,
 * SS_SIMPLE, SS_LEFTNOWORDWRAP), icons (SS_ICON, text = the icon's resource name) and rectangles
 * and frames (SS_BLACKRECT, SS_BLACKFRAME, ...). The background is the brush its parent returns for
 * WM_CTLCOLOR with CTLCOLOR_STATIC.
 */
#include <windows.h>

#include "user/Controls.h"
#include "user/Window.h"

namespace mv::user {
namespace {

void paintStatic(Window& w)
{
    HWND hwnd = w.hwnd();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    // The low four bits hold one kind of control, not separate flags, so they are compared as a
    // number.
    DWORD type = w.style & 0x0F;
    // The rectangle and frame kinds use system colours directly and do not ask the parent through
    // controlColours.
    auto solid = [&](int colour, bool frame) { fillSolid(hdc, client, GetSysColor(colour), frame); };
    switch (type) {
    case SS_BLACKRECT: solid(COLOR_WINDOWFRAME, false); break;
    case SS_GRAYRECT: solid(COLOR_BACKGROUND, false); break;
    case SS_WHITERECT: solid(COLOR_WINDOW, false); break;
    case SS_BLACKFRAME: solid(COLOR_WINDOWFRAME, true); break;
    case SS_GRAYFRAME: solid(COLOR_BACKGROUND, true); break;
    case SS_WHITEFRAME: solid(COLOR_WINDOW, true); break;
    case SS_ICON: {
        HBRUSH brush = controlColours(hwnd, hdc, CTLCOLOR_STATIC);
        fillWithBrush(hdc, client, brush);
        if (w.icon)
            DrawIcon(hdc, 0, 0, w.icon);
        break;
    }
    default: {
        // Asked before the text is drawn, because the parent may set text and background colours
        // in hdc while it handles WM_CTLCOLOR.
        HBRUSH brush = controlColours(hwnd, hdc, CTLCOLOR_STATIC);
        fillWithBrush(hdc, client, brush);
        // old stays null without a font of the control's own, and then nothing is selected back
        // below.
        HGDIOBJ old = w.font ? SelectObject(hdc, w.font) : nullptr;
        UINT format = DT_EXPANDTABS;
        if (w.style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        switch (type) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: format |= DT_SINGLELINE; break;
        // SS_LEFT and any kind not named in either switch end up here as wrapped, left-aligned
        // text.
        default: format |= DT_WORDBREAK; break;
        }
        // Has to follow controlColours, so that grey replaces whatever text colour the parent
        // chose.
        if (!w.enabled())
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(hdc, w.text.c_str(), -1, &client, format);
        if (old)
            SelectObject(hdc, old);
        break;
    }
    }
    EndPaint(hwnd, &ps);
}

} // namespace

LRESULT CALLBACK staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_CREATE:
        if ((w->style & 0x0F) == SS_ICON) {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // For an icon control the window name is the resource name of the icon. If none is
            // found the control keeps its size and only its background is painted.
            w->icon = loadIconByName(cs->hInstance, cs->lpszName);
            if (w->icon) {
                // An icon control takes the size of its icon, as in Windows.
                w->rect.right = w->rect.left + GetSystemMetrics(SM_CXICON);
                w->rect.bottom = w->rect.top + GetSystemMetrics(SM_CYICON);
            }
        }
        return 0;
    case WM_PAINT: paintStatic(*w); return 0;
    // The nonzero result makes BeginPaint report fErase as FALSE; paintStatic fills the background
    // itself, which avoids painting it twice.
    case WM_ERASEBKGND: return 1;   // painted with the control
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
        // Only the handle is kept and it is selected again at each paint, so the font must outlive
        // its use here.
        w->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text first; the control is then invalidated so that
        // the next paint shows it.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

HBRUSH controlColours(HWND control, HDC hdc, int type)
{
    HWND parent = GetParent(control);
    // The control's handle goes in the low word and the type in the high word: handle 0x0012 with
    // CTLCOLOR_STATIC (6) gives 0x00060012.
    LPARAM lParam = MAKELPARAM(static_cast<WORD>(core::fromHandle(control)), type);
    LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hdc), lParam)
                           : DefWindowProc(control, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hdc), lParam);
    // A parent that returns 0 has chosen no brush, so the default one is used.
    if (!brush)
        brush = DefWindowProc(control, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hdc), lParam);
    return core::toHandle<HBRUSH>(static_cast<uint16_t>(brush));
}

} // namespace mv::user
