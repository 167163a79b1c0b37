/*
 * Window.cpp -- the window table and the geometry helpers shared by the window calls (see Window.h).
 */
#include "user/Window.h"

#include "user/Dialog.h"
#include "user/NonClient.h"

namespace mv::user {

// Keeps the handle table and the z-order list as function-local statics and answers geometry
// questions by climbing parent handles through that table. A child's rectangle is relative to its
// parent's client area, so each step up adds the child's corner and the parent's client inset.
// Results are in coordinates of the top-level window's surface; only clientOriginOnScreen adds the
// screen position. Nothing is cached, so the answers follow the current rect and style fields.
Window::~Window() = default;

core::HandleTable<Window>& windows()
{
    static core::HandleTable<Window> table(core::handle_range::WindowFirst, core::handle_range::WindowLast);
    return table;
}

Window* lookup(HWND hwnd)
{
    return windows().get(core::fromHandle(hwnd));
}

Window* lookupOwn(HWND hwnd)
{
    Window* w = windows().get(core::fromHandle(hwnd));
    return w && w->foreign == Foreign::No ? w : nullptr;
}

Window* topLevelOf(Window* w)
{
    // A parent handle that no longer resolves ends the climb with null.
    while (w && w->parent)
        w = windows().get(w->parent);
    return w;
}

std::vector<uint16_t>& topLevelOrder()
{
    static std::vector<uint16_t> order;
    return order;
}

RECT clientInWindow(const Window& w)
{
    return clientRectFor(w.style, w.exStyle & kModalFrameBit, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
}

POINT windowOriginInTopLevel(const Window& w)
{
    // A child at (10,20) in a top-level window whose client area starts at (4,23) gives (14,43); a
    // top-level window gives (0,0).
    POINT p{0, 0};
    const Window* cur = &w;
    while (cur->parent) {
        const Window* parent = windows().get(cur->parent);
        if (!parent)
            break;
        RECT pc = clientInWindow(*parent);
        p.x += cur->rect.left + pc.left;
        p.y += cur->rect.top + pc.top;
        cur = parent;
    }
    return p;
}

core::IntRect visibleClientInTopLevel(const Window& w)
{
    POINT o = windowOriginInTopLevel(w);
    RECT c = clientInWindow(w);
    core::IntRect r{o.x + c.left, o.y + c.top, o.x + c.right, o.y + c.bottom};
    // Walking up, each parent's origin is the child's less the child's place in the parent's
    // client area, so the chain is walked once.
    const Window* cur = &w;
    while (cur->parent) {
        const Window* parent = windows().get(cur->parent);
        if (!parent)
            break;
        RECT pc = clientInWindow(*parent);
        o.x -= cur->rect.left + pc.left;
        o.y -= cur->rect.top + pc.top;
        // o is the parent's origin by now, so pc lands in surface coordinates. Each cut can only
        // shrink r.
        r = r.intersected({o.x + pc.left, o.y + pc.top, o.x + pc.right, o.y + pc.bottom});
        cur = parent;
    }
    return r;
}

POINT clientOriginOnScreen(const Window& w)
{
    POINT o = windowOriginInTopLevel(w);
    RECT c = clientInWindow(w);
    const Window* top = topLevelOf(const_cast<Window*>(&w));
    return POINT{top->rect.left + o.x + c.left, top->rect.top + o.y + c.top};
}

bool reallyVisible(const Window& w)
{
    const Window* cur = &w;
    while (cur) {
        if (!cur->visible())
            return false;
        cur = cur->parent ? windows().get(cur->parent) : nullptr;
    }
    return true;
}

} // namespace mv::user
