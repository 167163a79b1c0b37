/*
 * WindowPos.cpp -- where windows are and whether they show: GetWindowRect, GetClientRect,
 * ClientToScreen, ScreenToClient, MoveWindow, SetWindowPos, ShowWindow, IsWindowVisible,
 * EnableWindow, IsWindowEnabled. ShowWindow and SetWindowPos also move other programs' windows
 * through the back end.
 */
#include <algorithm>
#include <cstring>

#include <windows.h>

#include "user/HostDisplay.h"
#include "user/Focus.h"
#include "user/Messages.h"
#include "user/Painting.h"
#include "user/Window.h"

namespace mv::user {
namespace {

// Changes the place, order and state of windows, then brings pixels, display and program into
// line. For own windows place does the geometry: it invalidates the parent under the old position,
// stores the new rectangle, resizes a top-level surface and its native window, and sends WM_SIZE
// and WM_MOVE. SetWindowPos adds z-order and hands showing to ShowWindow, which flips WS_VISIBLE.
// Window procedures run inside these sends and may destroy the window, so pointers are looked up
// again before further use.
void exposeParentArea(Window& w)
{
    if (!w.parent)
        return;
    if (Window* parent = windows().get(w.parent)) {
        // A child's rect is already in the parent's client coordinates, the same ones the pending
        // update uses, so it needs no conversion.
        core::IntRect r{w.rect.left, w.rect.top, w.rect.right, w.rect.bottom};
        invalidate(*parent, &r, true);
    }
}

void resizeSurface(Window& w)
{
    // The window rectangle may be empty, but the surface keeps at least one pixel in each
    // direction.
    int width = std::max<int>(1, w.rect.right - w.rect.left), height = std::max<int>(1, w.rect.bottom - w.rect.top);
    if (w.surface && w.surface->width() == width && w.surface->height() == height)
        return;
    auto surface = std::make_shared<core::Surface>(width, height, 32);
    if (w.surface) {
        // Keeps the part that old and new surface share: going from 100x80 to 60x120 copies 60
        // pixels in each of the first 80 rows. The copy goes row by row because the two widths can
        // differ.
        int cw = std::min(width, w.surface->width()), ch = std::min(height, w.surface->height());
        for (int y = 0; y < ch; ++y)
            std::memcpy(surface->row(y), w.surface->row(y), static_cast<size_t>(cw) * sizeof(core::Pixel));
    }
    w.surface = std::move(surface);
}

// Moves and sizes an own window; the new place is repainted.
void place(Window& w, int x, int y, int cx, int cy, bool move, bool size, bool repaint)
{
    RECT old = w.rect;
    int nx = move ? x : old.left, ny = move ? y : old.top;
    // A negative cx or cy counts as 0. Without size the old extent is carried along: (10,10,60,40)
    // moved to (100,0) becomes (100,0,150,30).
    int ncx = size ? std::max(0, cx) : old.right - old.left, ncy = size ? std::max(0, cy) : old.bottom - old.top;
    RECT next{nx, ny, nx + ncx, ny + ncy};
    // An unchanged rectangle ends the call here, with no messages and no repainting.
    if (std::memcmp(&next, &old, sizeof next) == 0)
        return;
    bool resized = ncx != old.right - old.left || ncy != old.bottom - old.top;
    // Must run before w.rect is overwritten, since exposeParentArea reads the old place from it.
    if (w.visible())
        exposeParentArea(w);
    w.rect = next;
    if (!w.parent) {
        resizeSurface(w);
        if (w.native)
            hostDisplay().setBounds(w.native, core::IntRect{next.left, next.top, next.right, next.bottom});
    }
    // Saved because w may refer to a destroyed window after the first send; from then on the code
    // uses cur, looked up by this handle.
    uint16_t handle = w.handle;
    RECT client = clientInWindow(w);
    if (resized)
        send(w, WM_SIZE, 0, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    Window* cur = windows().get(handle);
    if (!cur)
        return;
    // Carries the corner of the client area, in the same coordinates as the rectangle: a corner at
    // (50,60) with a client inset of (4,23) sends (54,83). It is also sent when only the size has
    // changed.
    send(*cur, WM_MOVE, 0, MAKELPARAM(next.left + client.left, next.top + client.top));
    if (!(cur = windows().get(handle)))
        return;
    // A top-level window that has merely moved keeps its pixels, as its surface goes with it. A
    // child lands elsewhere in the shared surface and has to be drawn again; repaint can suppress
    // that for a pure move, but not after a change of size.
    if (resized || cur->parent) {
        cur->frameDirty = true;
        if (repaint || resized)
            invalidateAll(*cur, true);
    }
    if (cur->visible() && !cur->parent && cur->surface)
        markDirty(*cur, cur->surface->bounds());
}

} // namespace

} // namespace mv::user

using namespace mv::user;

void WINAPI GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return;
    Window* w = lookup(hwnd);
    if (!w) {
        *rect = RECT{};
        return;
    }
    if (!w->parent) {
        *rect = w->rect;
        return;
    }
    Window* parent = mv::user::windows().get(w->parent);
    POINT o = parent ? clientOriginOnScreen(*parent) : POINT{0, 0};
    *rect = RECT{w->rect.left + o.x, w->rect.top + o.y, w->rect.right + o.x, w->rect.bottom + o.y};
}

void WINAPI GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return;
    Window* w = lookup(hwnd);
    if (!w) {
        *rect = RECT{};
        return;
    }
    // No frame is worked out for foreign windows, so their whole rectangle counts as client area.
    // Either way the result is shifted to start at (0,0).
    RECT c = w->foreign == Foreign::No ? clientInWindow(*w) : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

void WINAPI ClientToScreen(HWND hwnd, LPPOINT point)
{
    Window* w = lookupOwn(hwnd);
    if (!w || !point)
        return;
    POINT o = clientOriginOnScreen(*w);
    point->x += o.x;
    point->y += o.y;
}

void WINAPI ScreenToClient(HWND hwnd, LPPOINT point)
{
    Window* w = lookupOwn(hwnd);
    if (!w || !point)
        return;
    POINT o = clientOriginOnScreen(*w);
    point->x -= o.x;
    point->y -= o.y;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return FALSE;
    place(*w, x, y, cx, cy, true, true, repaint);
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = lookup(hwnd);
    if (!w || w->foreign == Foreign::Declared || w->foreign == Foreign::Desktop)
        return FALSE;
    auto& display = hostDisplay();
    bool topmost = after == HWND_TOPMOST;
    // For another program's window only raising, showing and hiding are passed on; position and
    // size are not used.
    if (w->foreign == Foreign::Display) {
        if (!(flags & SWP_NOZORDER) && (after == HWND_TOP || topmost))
            display.raiseForeign(w->native, topmost);
        if (flags & SWP_SHOWWINDOW)
            display.showForeign(w->native, true);
        if (flags & SWP_HIDEWINDOW)
            display.showForeign(w->native, false);
        return TRUE;
    }
    uint16_t handle = w->handle;
    // The SWP_NO flags are negative, so they are inverted for place, which keeps the old position
    // or size where it gets false.
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
        place(*w, x, y, cx, cy, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE), !(flags & SWP_NOREDRAW));
    if (!(w = mv::user::windows().get(handle)))
        return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        if (w->parent) {
            if (Window* parent = mv::user::windows().get(w->parent)) {
                auto& list = parent->children;
                // Taken out before it is put back, so the list holds the handle once. The front of
                // the list is the top of the z-order.
                list.erase(std::remove(list.begin(), list.end(), handle), list.end());
                if (after == HWND_BOTTOM)
                    list.push_back(handle);
                else
                    list.insert(list.begin(), handle);
                invalidateAll(*w, true);
            }
        } else if (after == HWND_TOP || topmost || after == HWND_NOTOPMOST) {
            // Has to be settled before insertTopLevel, which reads the flag to choose the
            // position. HWND_TOP leaves it as it was.
            if (topmost)
                w->topmost = true;
            else if (after == HWND_NOTOPMOST)
                w->topmost = false;
            insertTopLevel(*w);
            if (w->native)
                display.raise(w->native, w->topmost);
        }
    }
    // Comes last, so the window appears at its new place and in its new order. When both flags are
    // given, showing wins.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmd)
{
    Window* w = lookup(hwnd);
    if (!w)
        return FALSE;
    // This is the return value on every path below: it tells the earlier visibility, not whether
    // the call succeeded.
    bool wasVisible = w->visible();
    bool show = cmd != SW_HIDE;
    if (w->foreign == Foreign::Display) {
        hostDisplay().showForeign(w->native, show);
        return wasVisible;
    }
    if (w->foreign != Foreign::No)
        return wasVisible;
    uint16_t handle = w->handle;
    if (show != wasVisible) {
        // Sent before the style changes, so the window procedure still sees the old state.
        send(*w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = lookupOwn(hwnd)))
            return wasVisible;
        if (show) {
            w->style |= WS_VISIBLE;
            w->frameDirty = true;
            invalidateAll(*w, true);
            if (w->parent)
                exposeParentArea(*w);
        } else {
            if (w->parent)
                exposeParentArea(*w);
            w->style &= ~WS_VISIBLE;
            // WS_VISIBLE is already cleared here, so the window counts as hidden while its input
            // is released. The lookup that follows covers a window that went away in the meantime.
            releaseInputOf(*w);
            if (!(w = lookupOwn(hwnd)))
                return wasVisible;
        }
        if (!w->parent && w->native) {
            hostDisplay().setVisible(w->native, show);
            if (show && w->surface)
                markDirty(*w, w->surface->bounds());
        }
    }
    if (!(w = mv::user::windows().get(handle)))
        return wasVisible;
    // Tested outside the block above, so showing a window that is already visible still activates
    // it. Children and disabled windows are not activated.
    bool activates = cmd != SW_HIDE && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
    if (activates && !w->parent && w->enabled())
        activate(w);
    return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hwnd)
{
    Window* w = lookup(hwnd);
    return w && reallyVisible(*w);
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    Window* w = lookup(hwnd);
    return w && w->enabled();
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = !w->enabled();
    // Equal means the window is already in the wanted state, so no message is sent. The result is
    // the earlier disabled state: enabling a disabled window returns TRUE.
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        releaseInputOf(*w);
    }
    if ((w = lookupOwn(hwnd)))
        send(*w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}
