/*
 * DefWindowProc.cpp -- what a window does with the messages its procedure leaves alone.
 */
#include <windows.h>

#include "gdi/DeviceContext.h"
#include "user/Controls.h"
#include "user/Messages.h"
#include "user/NonClient.h"
#include "user/Window.h"
#include "user/WindowClass.h"

namespace mv::user {

// Class brushes below this value are COLOR_x + 1 system-colour numbers, not brush handles.
inline constexpr uintptr_t kSysColorBrushLimit = COLOR_BTNHIGHLIGHT + 2;

// Fills rect of a context with a brush handle or a COLOR_x + 1 value.
void fillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush)
{
    uintptr_t value = core::fromHandle(brush);
    if (value == 0)
        return;
    if (value < kSysColorBrushLimit) {
        fillSolid(hdc, rect, GetSysColor(static_cast<int>(value - 1)));
        return;
    }
    FillRect(hdc, &rect, brush);
}

void fillSolid(HDC hdc, const RECT& rect, COLORREF colour, bool frame)
{
    HBRUSH solid = CreateSolidBrush(colour);
    if (frame)
        FrameRect(hdc, &rect, solid);
    else
        FillRect(hdc, &rect, solid);
    DeleteObject(solid);
}

} // namespace mv::user

using namespace mv::user;

LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCPAINT:
        if (!w->parent || (w->style & WS_BORDER))
            drawNonClient(*w);
        return 0;
    case WM_NCACTIVATE:
        // The frame takes the look of the activation at once; TRUE lets the change go on.
        w->frameActive = wParam != 0;
        if (!w->parent && w->visible())
            drawNonClient(*w);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls ? w->cls->background : nullptr;
        if (!brush)
            return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        fillWithBrush(reinterpret_cast<HDC>(wParam), client, brush);
        return 1;
    }
    case WM_GETTEXT: return defaultGetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETTEXT: return defaultSetText(*w, lParam);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != 0 && !w->parent) {
            HWND focus = GetFocus();
            Window* f = lookupOwn(focus);
            if (!f || topLevelOf(f) != w)
                SetFocus(hwnd);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, as in Windows.
        if (wParam == VK_F4)
            if (Window* top = topLevelOf(w))
                PostMessage(top->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_MOUSEACTIVATE: return 1;   // MA_ACTIVATE
    case WM_SETCURSOR:
        // The parent may choose first, as in Windows; else the class cursor of the window under the
        // pointer (wParam) over its client area.
        if (w->parent && SendMessage(mv::core::toHandle<HWND>(w->parent), WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT) {
            Window* under = lookupOwn(reinterpret_cast<HWND>(wParam));
            if (under && under->cls && under->cls->cursor) {
                SetCursor(under->cls->cursor);
                return TRUE;
            }
        }
        return FALSE;
    case WM_QUERYNEWPALETTE: return 0;
    case WM_CTLCOLOR: {
        // The Windows 3.1 default: window text on the window colour.
        HDC hdc = reinterpret_cast<HDC>(wParam);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return static_cast<LRESULT>(COLOR_WINDOW + 1);
    }
    default: return 0;
    }
}
