/*
 * WindowTree.cpp -- CreateWindow and DestroyWindow with their message sequences, and the calls that
 * walk the window tree (GetParent, GetTopWindow, GetNextWindow, GetWindow, GetDlgItem, ...).
 *
 * Children are kept in z-order, topmost first. As in Windows, a new child goes to the bottom of its
 * siblings, so the first child is the first one created (dialog controls in template order) and a
 * new top-level window goes to the top.
 */
#include <algorithm>

#include <windows.h>

#include "user/HostDisplay.h"
#include "kernel/Trace.h"
#include "user/Focus.h"
#include "user/Messages.h"
#include "user/NonClient.h"
#include "user/Painting.h"
#include "user/Window.h"
#include "user/WindowClass.h"

namespace mv::user {
namespace {

// Size Windows 3.1 gives a top-level window created with CW_USEDEFAULT: three quarters of the
// screen in each direction.
RECT defaultTopLevelRect(int x, int y, int cx, int cy)
{
    int sw = hostDisplay().screenWidth(), sh = hostDisplay().screenHeight();
    // CW_USEDEFAULT in x decides for y as well, and in cx for cy. With both defaults a 640x480
    // screen gives (80,60,560,420), which leaves an eighth of the screen free on each side.
    if (x == CW_USEDEFAULT) {
        x = sw / 8;
        y = sh / 8;
    }
    if (cx == CW_USEDEFAULT) {
        cx = sw * 3 / 4;
        cy = sh * 3 / 4;
    }
    return RECT{x, y, x + cx, y + cy};
}

// The parent field decides which list holds the handle: the parent's children or the top-level
// order. It must still be set when this runs.
void unlink(Window& w)
{
    if (w.parent) {
        if (Window* parent = windows().get(w.parent)) {
            auto& list = parent->children;
            list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
        }
    } else {
        auto& order = topLevelOrder();
        order.erase(std::remove(order.begin(), order.end(), w.handle), order.end());
    }
}

// Marks the whole subtree before WM_DESTROY goes out. From then on DestroyWindow returns FALSE for
// these windows and createWindow refuses to put new children into them, even when a handler tries.
void markDestroying(Window& w)
{
    w.destroying = true;
    for (uint16_t child : w.children)
        if (Window* c = windows().get(child))
            markDestroying(*c);
}

// Works from the top down: a parent hears WM_DESTROY before its children, so its handler can still
// reach them.
void sendDestroy(uint16_t handle)
{
    Window* w = windows().get(handle);
    if (!w)
        return;
    send(*w, WM_DESTROY);
    w = windows().get(handle);
    if (!w)
        return;
    // A copy, because handlers run by the recursive calls may change the list while it is being
    // walked.
    std::vector<uint16_t> children = w->children;
    for (uint16_t child : children)
        sendDestroy(child);
}

// Works from the bottom up, the reverse of sendDestroy, so the children are freed before their
// parent gets WM_NCDESTROY. Each freed child unlinks itself from the parent's list, hence the copy
// for the loop.
void freeTree(uint16_t handle)
{
    Window* w = windows().get(handle);
    if (!w)
        return;
    std::vector<uint16_t> children = w->children;
    for (uint16_t child : children)
        freeTree(child);
    // Looked up again because the children's WM_NCDESTROY handlers have run since.
    w = windows().get(handle);
    if (!w)
        return;
    send(*w, WM_NCDESTROY);
    forgetInput(*w);
    // Done while the handle is still in the table, so messages queued for this window cannot reach
    // a later one, should the number be given out again.
    dropPostedMessages(handle);
    if (w->native) {
        hostDisplay().destroyWindow(w->native);
        w->native = 0;
    }
    // Needs the parent and handle fields, so it comes before the object leaves the table.
    unlink(*w);
    bury(windows().remove(handle));
}

} // namespace

HWND createWindow(const char* className, const char* windowName, DWORD style, DWORD exStyle, int x, int y,
                  int cx, int cy, HWND hwndParent, HMENU menu, HINSTANCE instance, void* param)
{
    auto cls = findClass(className);
    if (!cls)
        return nullptr;
    Window* parent = nullptr;
    Window* owner = nullptr;
    // A child needs a living parent of this process, or creation fails. For other windows
    // hwndParent only names an owner, raised to its top-level window: given a button, the owner is
    // the window that holds the button. If that lookup finds nothing, the window is created
    // without an owner.
    if (style & WS_CHILD) {
        parent = lookupOwn(hwndParent);
        if (!parent || parent->destroying)
            return nullptr;
    } else if (hwndParent) {
        owner = topLevelOf(lookupOwn(hwndParent));
    }

    auto object = std::make_shared<Window>();
    // Stays valid after the move below: the shared_ptr changes hands, the Window does not change
    // its address.
    Window* w = object.get();
    uint16_t handle = windows().add(std::move(object));
    if (!handle)
        return nullptr;
    w->handle = handle;
    w->cls = cls;
    w->className = cls->name;
    w->proc = cls->proc;
    w->instance = instance;
    // WS_VISIBLE is held back until the end, so that ShowWindow finds a hidden window and goes
    // through the full showing sequence.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
    if (parent) {
        w->parent = parent->handle;
        // Cut to 16 bits, the width in which GetDlgItem compares ids.
        w->id = static_cast<int>(static_cast<WORD>(mv::core::fromHandle(menu)));
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (cx == CW_USEDEFAULT)
            cx = cy = 0;
        w->rect = RECT{x, y, x + cx, y + cy};
        parent->children.push_back(handle);
    } else {
        w->owner = owner ? owner->handle : 0;
        w->rect = defaultTopLevelRect(x, y, cx, cy);
        insertTopLevel(*w);
        int width = std::max<int>(1, w->rect.right - w->rect.left), height = std::max<int>(1, w->rect.bottom - w->rect.top);
        w->surface = std::make_shared<mv::core::Surface>(width, height, 32);
        mv::core::IntRect r{w->rect.left, w->rect.top, w->rect.right, w->rect.bottom};
        w->native = hostDisplay().createWindow(r, cls->name, windowName ? windowName : "");
        w->frameDirty = true;
    }

    // Reports the resolved rectangle, so handlers do not see CW_USEDEFAULT as a position or size.
    // The style is the caller's, WS_VISIBLE included, although w->style lacks that bit for now.
    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = hwndParent;
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    cs.cx = w->rect.right - w->rect.left;
    cs.cy = w->rect.bottom - w->rect.top;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    HWND hwnd = mv::core::toHandle<HWND>(handle);
    // A zero answer cancels the creation, as -1 from WM_CREATE does below. DestroyWindow then
    // undoes the list entry, the surface and the native window through the usual sequence.
    if (!send(*w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The window may have destroyed itself during the previous message. The lookup comes first so
    // that send is not reached with a null w; DestroyWindow then finds nothing to do. The later
    // sends are followed by the same check.
    if (!(w = lookupOwn(hwnd)) || send(*w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = lookupOwn(hwnd)))
        return nullptr;
    w->created = true;
    RECT client = clientInWindow(*w);
    send(*w, WM_SIZE, 0, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    if (!(w = lookupOwn(hwnd)))
        return nullptr;
    send(*w, WM_MOVE, 0, MAKELPARAM(w->rect.left + client.left, w->rect.top + client.top));
    if (!(w = lookupOwn(hwnd)))
        return nullptr;
    if (!w->parent && kernel::traceEnabled())
        kernel::TraceEvent("window").str("class", w->className).str("caption", w->text).rect("rect", w->rect).emit();
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    // Handlers run by ShowWindow may have destroyed the window, so the handle is returned only if
    // it still resolves.
    return lookupOwn(hwnd) ? hwnd : nullptr;
}

void insertTopLevel(Window& w)
{
    auto& order = topLevelOrder();
    // Removing the handle first lets the same function serve new windows and the raising of
    // existing ones.
    order.erase(std::remove(order.begin(), order.end(), w.handle), order.end());
    // Ordinary windows go below the topmost ones.
    auto at = order.begin();
    // With the order 5 (topmost), 7, 9, an ordinary window 12 gives 5, 12, 7, 9, while a topmost
    // one gives 12, 5, 7, 9.
    if (!w.topmost)
        while (at != order.end()) {
            Window* other = windows().get(*at);
            if (!other || !other->topmost)
                break;
            ++at;
        }
    order.insert(at, w.handle);
}

} // namespace mv::user

using namespace mv::user;
using mv::core::fromHandle;
using mv::core::toHandle;

HWND WINAPI CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return createWindow(className, windowName, style, 0, x, y, cx, cy, parent, menu, instance, param);
}

BOOL WINAPI DestroyWindow(HWND hwnd)
{
    Window* w = lookupOwn(hwnd);
    if (!w || w->destroying)
        return FALSE;
    uint16_t handle = w->handle;
    // Windows it owns (its dialogs) go first.
    std::vector<uint16_t> owned;
    // Handles are collected first, because each DestroyWindow changes topLevelOrder and would
    // invalidate the loop's iterators.
    for (uint16_t top : topLevelOrder())
        if (Window* o = windows().get(top); o && o->owner == handle && !o->destroying)
            owned.push_back(top);
    for (uint16_t o : owned)
        DestroyWindow(mv::core::toHandle<HWND>(o));
    if (!(w = windows().get(handle)))
        return FALSE;

    // Hiding goes through ShowWindow while the window is still whole, so the program gets
    // WM_SHOWWINDOW and a child's area in its parent is invalidated.
    bool wasVisible = w->visible();
    if (wasVisible)
        ShowWindow(hwnd, SW_HIDE);
    // A handler run while hiding may have called DestroyWindow itself. A window that is gone gives
    // FALSE, one whose destruction is under way gives TRUE.
    if (!(w = windows().get(handle)) || w->destroying)
        return w != nullptr;
    releaseInputOf(*w);
    markDestroying(*w);
    // Two passes: for a parent with one child the order is WM_DESTROY to the parent, WM_DESTROY to
    // the child, WM_NCDESTROY to the child, WM_NCDESTROY to the parent.
    sendDestroy(handle);
    freeTree(handle);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    return lookup(hwnd) != nullptr;
}

HWND WINAPI GetParent(HWND hwnd)
{
    Window* w = lookup(hwnd);
    if (!w)
        return nullptr;
    return mv::core::toHandle<HWND>(w->parent ? w->parent : w->owner);
}

HWND WINAPI GetTopWindow(HWND hwnd)
{
    if (!hwnd || hwnd == GetDesktopWindow()) {
        auto& order = topLevelOrder();
        return order.empty() ? nullptr : mv::core::toHandle<HWND>(order.front());
    }
    Window* w = lookupOwn(hwnd);
    if (!w || w->children.empty())
        return nullptr;
    return mv::core::toHandle<HWND>(w->children.front());
}

HWND WINAPI GetWindow(HWND hwnd, UINT cmd)
{
    Window* w = lookup(hwnd);
    if (!w)
        return nullptr;
    // The desktop is let through because GetTopWindow answers it with the first entry of the
    // top-level order.
    if (cmd == GW_CHILD)
        return w->foreign == Foreign::No || w->foreign == Foreign::Desktop ? GetTopWindow(hwnd) : nullptr;
    if (cmd == GW_OWNER)
        return mv::core::toHandle<HWND>(w->owner);
    const std::vector<uint16_t>* siblings = &topLevelOrder();
    if (w->parent) {
        Window* parent = windows().get(w->parent);
        if (!parent)
            return nullptr;
        siblings = &parent->children;
    }
    // A window that is not in the list has no neighbours here, so each of the sibling commands
    // gives null for it.
    auto it = std::find(siblings->begin(), siblings->end(), w->handle);
    if (it == siblings->end() || siblings->empty())
        return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return mv::core::toHandle<HWND>(siblings->front());
    case GW_HWNDLAST: return mv::core::toHandle<HWND>(siblings->back());
    // Steps first and then tests, so the last sibling gives null. GW_HWNDPREV tests before it
    // steps, because an iterator must not move in front of begin().
    case GW_HWNDNEXT: return ++it == siblings->end() ? nullptr : mv::core::toHandle<HWND>(*it);
    case GW_HWNDPREV: return it == siblings->begin() ? nullptr : mv::core::toHandle<HWND>(*--it);
    default: return nullptr;
    }
}

HWND WINAPI GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    Window* w = lookupOwn(dialog);
    if (!w)
        return nullptr;
    // Searches direct children only, topmost first, so the upper one wins when ids repeat. Both
    // sides are cut to 16 bits: an id of -1 finds a control stored as 0xFFFF.
    for (uint16_t child : w->children)
        if (Window* c = windows().get(child); c && static_cast<WORD>(c->id) == static_cast<WORD>(id))
            return mv::core::toHandle<HWND>(child);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd)
{
    Window* w = lookupOwn(hwnd);
    return w && w->parent ? w->id : 0;
}
