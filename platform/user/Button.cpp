/*
 * Button.cpp -- the built-in BUTTON class as push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON) with
 * the Windows 3.1 look: a black outline with cut corners (two pixels wide for the default button),
 * a white highlight on the top and left, a two-pixel grey shadow on the bottom and right, the
 * caption centred, a dotted focus rectangle round the caption. Pressed, the shadow moves to the
 * top and left and the caption one pixel down and right. A click (press and release inside, or
 * Space) sends WM_COMMAND with the id to the parent.
 */
#include <windows.h>

#include "user/Controls.h"
#include "user/Window.h"
#include "user/WindowClass.h"

namespace mv::user {
namespace {

// Notification code of a click in the high word of WM_COMMAND's lParam.
constexpr WORD kClicked = 0;

bool isDefault(const Window& w) { return (w.style & 0x0F) == BS_DEFPUSHBUTTON; }

bool isFocused(const Window& w) { return GetFocus() == w.hwnd(); }

// A focused push button looks like the default one and the default button gives up its look
// meanwhile, as Return then presses the focused button.
bool looksDefault(const Window& w)
{
    if (isFocused(w))
        return true;
    if (!isDefault(w))
        return false;
    Window* focus = lookupOwn(GetFocus());
    return !(focus && focus->parent == w.parent && focus->cls && focus->cls->proc == buttonProc);
}

// Repaints the default buttons beside w, whose look follows the focus.
void refreshDefaultSiblings(const Window& w)
{
    Window* parent = w.parent ? windows().get(w.parent) : nullptr;
    if (!parent)
        return;
    for (uint16_t h : parent->children)
        if (Window* c = windows().get(h); c && c != &w && c->cls && c->cls->proc == buttonProc && isDefault(*c))
            InvalidateRect(c->hwnd(), nullptr, FALSE);
}

void line(HDC hdc, int l, int t, int r, int b, COLORREF colour) { fillSolid(hdc, RECT{l, t, r, b}, colour); }

void paintButton(Window& w)
{
    HWND hwnd = w.hwnd();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT c;
    GetClientRect(hwnd, &c);
    fillWithBrush(hdc, c, controlColours(hwnd, hdc, CTLCOLOR_BTN));
    int W = c.right, H = c.bottom;
    COLORREF black = GetSysColor(COLOR_WINDOWFRAME), face = GetSysColor(COLOR_BTNFACE);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    int b = looksDefault(w) ? 2 : 1;
    // Outline without its corner pixels.
    line(hdc, 1, 0, W - 1, b, black);
    line(hdc, 1, H - b, W - 1, H, black);
    line(hdc, 0, 1, b, H - 1, black);
    line(hdc, W - b, 1, W, H - 1, black);
    line(hdc, b, b, W - b, H - b, face);
    bool pressed = w.buttonState != 0;
    if (pressed) {
        line(hdc, b, b, W - b, b + 1, shadow);
        line(hdc, b, b, b + 1, H - b, shadow);
    } else {
        line(hdc, b, b, W - b - 1, b + 1, light);
        line(hdc, b, b, b + 1, H - b - 1, light);
        line(hdc, b, H - b - 2, W - b, H - b, shadow);
        line(hdc, W - b - 2, b, W - b, H - b, shadow);
    }
    HGDIOBJ old = w.font ? SelectObject(hdc, w.font) : nullptr;
    RECT text{b + 2, b + 2, W - b - 2, H - b - 2};
    if (pressed)
        OffsetRect(&text, 1, 1);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(w.enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(hdc, w.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == hwnd) {
        RECT measured = text;
        DrawText(hdc, w.text.c_str(), -1, &measured, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
        int tw = measured.right - measured.left, th = measured.bottom - measured.top;
        int cx = (text.left + text.right) / 2, cy = (text.top + text.bottom) / 2;
        RECT focus{cx - tw / 2 - 1, cy - th / 2 - 1, cx - tw / 2 + tw + 1, cy - th / 2 + th + 1};
        IntersectRect(&focus, &focus, &text);
        DrawFocusRect(hdc, &focus);
    }
    if (old)
        SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
}

void setPressed(Window& w, bool pressed)
{
    if ((w.buttonState != 0) == pressed)
        return;
    w.buttonState = pressed ? 1 : 0;
    RedrawWindow(w.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

bool inside(HWND hwnd, LPARAM lParam)
{
    RECT c;
    GetClientRect(hwnd, &c);
    POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    return PtInRect(&c, p);
}

void click(HWND hwnd)
{
    Window* w = lookupOwn(hwnd);
    if (!w || !w->parent)
        return;
    SendMessage(core::toHandle<HWND>(w->parent), WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(w->id)),
                MAKELPARAM(static_cast<WORD>(core::fromHandle(hwnd)), kClicked));
}

} // namespace

LRESULT CALLBACK buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_PAINT: paintButton(*w); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_BUTTON | (isDefault(*w) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        SetFocus(hwnd);
        if ((w = lookupOwn(hwnd)))
            setPressed(*w, true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd)
            setPressed(*w, inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd) {
            ReleaseCapture();
            bool wasPressed = w->buttonState != 0 && inside(hwnd, lParam);
            setPressed(*w, false);
            if (wasPressed)
                click(hwnd);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            setPressed(*w, true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && w->buttonState) {
            setPressed(*w, false);
            click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (message == WM_KILLFOCUS && w->buttonState)
            w->buttonState = 0;
        refreshDefaultSiblings(*w);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace mv::user
