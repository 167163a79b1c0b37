/*
 * TopLevels.cpp -- enumeration and stacking of top-level windows (see TopLevels.h).
 */
#include "display/x11/TopLevels.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace mv::display::x11 {

namespace {

// Deepest frame nesting we follow: window managers use one or two levels.
constexpr int kMaxFrameDepth = 4;

bool hasWmState(Connection& c, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(c.display(), w, c.atoms().wmState, 0, 0, False, AnyPropertyType,
                                    &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    return status == Success && type != None;
}

std::vector<Window> childrenOf(Connection& c, Window w)
{
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(c.display(), w, &root, &parent, &kids, &n) && kids)
        out.assign(kids, kids + n);
    if (kids)
        XFree(kids);
    return out;   // bottom-most first, as the server stacks them
}

// The client inside a frame: the first descendant with WM_STATE.
Window clientBelow(Connection& c, Window frame, int depth)
{
    if (depth > kMaxFrameDepth)
        return 0;
    std::vector<Window> kids = childrenOf(c, frame);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (hasWmState(c, *it))
            return *it;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Window w = clientBelow(c, *it, depth + 1))
            return w;
    return 0;
}

bool describe(Connection& c, Window client, TopLevel& out)
{
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(c.display(), client, &attrs) || attrs.c_class == InputOnly)
        return false;
    // Override-redirect windows that no manager has taken on are menus, tooltips and a manager's own
    // helper windows, not the windows of programs.
    if (attrs.override_redirect && !hasWmState(c, client))
        return false;
    if (!readClassAndName(c, client, out.className, out.caption))
        return false;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(c.display(), client, c.root(), 0, 0, &x, &y, &child);
    out.id = client;
    out.rect = {x, y, x + attrs.width, y + attrs.height};
    out.visible = attrs.map_state == IsViewable;
    return true;
}

void sendStateAbove(Connection& c, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = c.atoms().netWmState;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;   // _NET_WM_STATE_ADD
    ev.xclient.data.l[1] = static_cast<long>(c.atoms().netWmStateAbove);
    ev.xclient.data.l[2] = 0;
    ev.xclient.data.l[3] = 1;   // source: a normal application
    XSendEvent(c.display(), c.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

} // namespace

std::vector<TopLevel> enumerateTopLevels(Connection& c)
{
    XGrabServer(c.display());   // the tree must not change while we walk it
    std::vector<Window> kids = childrenOf(c, c.root());
    std::vector<TopLevel> out;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Window client = hasWmState(c, *it) ? *it : clientBelow(c, *it, 1);
        TopLevel t;
        if (describe(c, client ? client : *it, t)) {
            // A frame is what stacks and shows: take its visibility when the client sits in one.
            if (client && client != *it) {
                XWindowAttributes frame{};
                if (XGetWindowAttributes(c.display(), *it, &frame))
                    t.visible = t.visible && frame.map_state == IsViewable;
            }
            out.push_back(std::move(t));
        }
    }
    XUngrabServer(c.display());
    XFlush(c.display());
    return out;
}

Window frameOf(Connection& c, Window w)
{
    Window current = w;
    for (int depth = 0; depth <= kMaxFrameDepth + 1; ++depth) {
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(c.display(), current, &root, &parent, &kids, &n))
            return w;
        if (kids)
            XFree(kids);
        if (parent == root || parent == 0)
            return current;
        current = parent;
    }
    return w;
}

void showWindow(Connection& c, Window w, bool visible)
{
    if (visible)
        XMapRaised(c.display(), w);
    else
        XWithdrawWindow(c.display(), w, c.screen());
    XFlush(c.display());
}

void raiseWindow(Connection& c, Window w, bool topmost)
{
    bool managed = c.windowManagerRuns();
    if (topmost && managed) {
        XWindowAttributes attrs{};
        if (XGetWindowAttributes(c.display(), w, &attrs) && attrs.map_state != IsUnmapped) {
            sendStateAbove(c, w);
        } else {
            // A withdrawn window: the manager reads the state when the window is mapped.
            long above = static_cast<long>(c.atoms().netWmStateAbove);
            XChangeProperty(c.display(), w, c.atoms().netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&above), 1);
        }
    }
    // A reparenting manager stacks frames, whether or not it follows the extended hints.
    XRaiseWindow(c.display(), frameOf(c, w));
    // Without a window manager nobody else gives the window the keyboard, as activation would.
    if (!managed)
        focusWhenViewable(c, w);
    XFlush(c.display());
}

void focusWhenViewable(Connection& c, Window w)
{
    XWindowAttributes attrs{};
    if (XGetWindowAttributes(c.display(), w, &attrs) && attrs.map_state == IsViewable)
        XSetInputFocus(c.display(), w, RevertToParent, CurrentTime);
}

} // namespace mv::display::x11
