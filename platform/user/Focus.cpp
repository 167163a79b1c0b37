/*
 * Focus.cpp -- capture, focus and activation (SetCapture, GetCapture, ReleaseCapture, SetFocus,
 * GetFocus, GetActiveWindow) and the routing of mouse and key input (see Focus.h).
 *
 * Mouse messages go to the capture window when there is one, else to the deepest visible, enabled
 * child under the pointer, in that window's client coordinates, with MK_ flags of the state after
 * the event. Key messages go to the focus window, or to the active window when nothing has the focus.
 */
#include "user/Focus.h"


#include "user/Messages.h"
#include "user/NonClient.h"
#include "user/Painting.h"
#include "user/Queue.h"
#include "user/Window.h"

namespace mv::user {
namespace {

// Handles rather than pointers, with 0 for none: code that sends messages in between can look a
// handle up again and find out whether the window still exists.
struct InputOwners {
    uint16_t capture = 0;
    uint16_t focus = 0;
    uint16_t active = 0;
};

InputOwners& owners()
{
    static InputOwners o;
    return o;
}

bool isInside(uint16_t handle, const Window& root)
{
    for (Window* w = windows().get(handle); w; w = w->parent ? windows().get(w->parent) : nullptr)
        if (w == &root)
            return true;
    return false;
}

WPARAM mouseFlags(unsigned mods)
{
    WPARAM f = 0;
    if (mods & display::ModLeftButton)
        f |= MK_LBUTTON;
    if (mods & display::ModRightButton)
        f |= MK_RBUTTON;
    if (mods & display::ModMiddleButton)
        f |= MK_MBUTTON;
    if (mods & display::ModShift)
        f |= MK_SHIFT;
    if (mods & display::ModControl)
        f |= MK_CONTROL;
    return f;
}

// The display numbers the middle button 2 and the right one 3. Other buttons give 0, which leaves
// the modifier state unchanged.
unsigned buttonBit(int button)
{
    switch (button) {
    case 1: return display::ModLeftButton;
    case 2: return display::ModMiddleButton;
    case 3: return display::ModRightButton;
    default: return 0;
    }
}

unsigned keyBit(int vk)
{
    switch (vk) {
    case VK_SHIFT: return display::ModShift;
    case VK_CONTROL: return display::ModControl;
    case VK_MENU: return display::ModAlt;
    default: return 0;
    }
}

// The deepest visible, enabled window under a point given in w's client coordinates.
Window* hitChild(Window& w, POINT p)
{
    // The first child in the list that contains the point wins, so list order decides between
    // overlapping siblings. Hidden and disabled children are passed over, and a sibling further on
    // or the parent gets the input instead.
    for (uint16_t handle : w.children) {
        Window* c = windows().get(handle);
        if (!c || !c->visible() || !c->enabled())
            continue;
        if (p.x >= c->rect.left && p.x < c->rect.right && p.y >= c->rect.top && p.y < c->rect.bottom) {
            RECT cc = clientInWindow(*c);
            // A child's rect is in its parent's client coordinates, so its position and the inset
            // of its own client area are both taken off. With rect at (10, 20) and an inset of (1,
            // 1), the point (15, 30) becomes (4, 9).
            return hitChild(*c, POINT{p.x - c->rect.left - cc.left, p.y - c->rect.top - cc.top});
        }
    }
    return &w;
}

Window* ownByNative(display::NativeWindow native)
{
    for (uint16_t handle : topLevelOrder())
        if (Window* w = windows().get(handle); w && w->native == native)
            return w;
    return nullptr;
}

UINT mouseMessage(const display::Event& e)
{
    bool down = e.kind == display::Event::Kind::ButtonDown;
    switch (e.button) {
    case 1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case 3: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return 0;
    }
}

void routeMouse(const display::Event& e, unsigned after)
{
    Window* top = ownByNative(e.window);
    UINT message = e.kind == display::Event::Kind::MouseMove ? WM_MOUSEMOVE : mouseMessage(e);
    if (!message)
        return;
    POINT screen{e.x, e.y};
    if (top) {
        screen.x += top->rect.left;
        screen.y += top->rect.top;
    }
    // A capture window gets the event wherever the pointer is; the hit test, the activation and
    // WM_SETCURSOR below are then skipped.
    Window* target = windows().get(owners().capture);
    if (!target) {
        if (!top || !top->enabled() || !top->visible())
            return;
        POINT inWindow{e.x, e.y};
        RECT client = clientInWindow(*top);
        if (!(inWindow.x >= client.left && inWindow.x < client.right && inWindow.y >= client.top &&
              inWindow.y < client.bottom)) {
            // The frame and caption: only the system-menu box answers, with Close.
            if (message == WM_LBUTTONUP && onSystemMenuBox(*top, inWindow))
                postMessage(top->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        target = hitChild(*top, POINT{inWindow.x - client.left, inWindow.y - client.top});
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
            activate(top);
        // The window under the pointer chooses the cursor (its class cursor by default).
        if (Window* under = windows().get(target->handle))
            send(*under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under->hwnd()), MAKELPARAM(HTCLIENT, message));
        if (!(target = windows().get(target->handle)))
            return;
    }
    POINT origin = clientOriginOnScreen(*target);
    // A captured pointer may be left of or above the client area. With the origin at x = 104 and
    // the pointer at 99, x is -5 and travels as the word 0xFFFB, which the receiver must read as
    // signed.
    int x = screen.x - origin.x, y = screen.y - origin.y;
    postInput(target->hwnd(), message, mouseFlags(after), MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)), screen);
}

void routeKey(const display::Event& e)
{
    Window* target = windows().get(owners().focus);
    if (!target)
        target = windows().get(owners().active);
    if (!target || e.virtualKey == 0)
        return;
    bool down = e.kind == display::Event::Kind::KeyDown;
    // Alt held with another key makes a system key, which is how Alt+F4 reaches the WM_SYSKEYDOWN
    // case of DefWindowProc. The Alt key itself is sent as a plain key.
    bool alt = (e.modifiers & display::ModAlt) != 0 && e.virtualKey != VK_MENU;
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // lParam: repeat count 1; bit 30 previous state and bit 31 transition for key-up, as Windows.
    LPARAM lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    postInput(target->hwnd(), message, static_cast<WPARAM>(e.virtualKey), lParam, POINT{e.x, e.y});
}

} // namespace

InputState& inputState()
{
    static InputState s;
    return s;
}

void activate(Window* top)
{
    auto& o = owners();
    uint16_t next = top ? top->handle : 0;
    if (o.active == next)
        return;
    uint16_t previous = o.active;
    // Stored before any message goes out. DefWindowProc may answer WM_ACTIVATE with SetFocus,
    // which calls activate again unless the window is already recorded as active.
    o.active = next;
    // As in Windows, the window losing activation hears WM_NCACTIVATE first (its frame is drawn
    // inactive), then WM_ACTIVATE; the window gaining it the same with TRUE.
    if (Window* old = windows().get(previous); old && !old->destroying) {
        send(*old, WM_NCACTIVATE, FALSE, 0);
        // Looked up again, since the handler of the previous message may have destroyed the
        // window.
        if ((old = windows().get(previous)))
            send(*old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(next, 0));
    }
    Window* now = windows().get(next);
    if (!now)
        return;
    insertTopLevel(*now);
    if (now->native)
        hostDisplay().raise(now->native, now->topmost);
    send(*now, WM_NCACTIVATE, TRUE, 0);
    if ((now = windows().get(next)))
        send(*now, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(previous, 0));
    if ((now = windows().get(next)))
        send(*now, WM_QUERYNEWPALETTE);
}

// Takes capture, focus and activation away from a window and finds successors for the last two.
// Capture and focus are also taken from its descendants; the focus passes to the parent unless
// that is missing or being destroyed.
void releaseInputOf(Window& w)
{
    auto& o = owners();
    if (o.capture && isInside(o.capture, w))
        ReleaseCapture();
    if (o.focus && isInside(o.focus, w)) {
        Window* parent = w.parent ? windows().get(w.parent) : nullptr;
        SetFocus(parent && !parent->destroying ? parent->hwnd() : nullptr);
    }
    if (o.active == w.handle) {
        // A disabled window is told it lost activation; a window being destroyed is not asked.
        if (w.destroying)
            o.active = 0;
        else
            activate(nullptr);
        // The next visible top-level window of this process takes over, as Windows activates the
        // owner of a closing dialog.
        Window* next = w.owner ? windows().get(w.owner) : nullptr;
        if (!next || !next->visible() || next->destroying)
            for (uint16_t h : topLevelOrder())
                if (Window* c = windows().get(h); c && c != &w && c->visible() && !c->destroying && c->enabled()) {
                    next = c;
                    break;
                }
        // The tests are repeated because next may still be an unsuitable owner when the search
        // found no other window.
        if (next && next != &w && next->visible() && !next->destroying)
            activate(next);
    }
}

// Unlike releaseInputOf, this clears the records for this one window without sending messages or
// choosing a successor. The display's pointer grab must be released along with the capture.
void forgetInput(Window& w)
{
    auto& o = owners();
    if (o.capture == w.handle) {
        o.capture = 0;
        hostDisplay().releasePointer();
    }
    if (o.focus == w.handle)
        o.focus = 0;
    if (o.active == w.handle)
        o.active = 0;
}

void translateEvent(const display::Event& e)
{
    using Kind = display::Event::Kind;
    // The event carries the state before it happened, so its own button or key is added or removed
    // here. A left press thus reaches the window with MK_LBUTTON set, and the release without it.
    unsigned after = e.modifiers;
    switch (e.kind) {
    case Kind::ButtonDown: after |= buttonBit(e.button); break;
    case Kind::ButtonUp: after &= ~buttonBit(e.button); break;
    case Kind::KeyDown: after |= keyBit(e.virtualKey); break;
    case Kind::KeyUp: after &= ~keyBit(e.virtualKey); break;
    default: break;
    }
    switch (e.kind) {
    case Kind::MouseMove:
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        // Stored before routing, because handlers called on the way, such as that of WM_SETCURSOR,
        // may ask GetKeyState.
        inputState().modifiers = after;
        routeMouse(e, after);
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        inputState().modifiers = after;
        routeKey(e);
        break;
    case Kind::Expose:
        if (Window* top = ownByNative(e.window); top && top->surface)
            markDirty(*top, e.exposed);
        break;
    case Kind::CloseRequest:
        // Posted as a system command, so the program can handle SC_CLOSE itself before
        // DefWindowProc turns it into WM_CLOSE. A disabled window, such as the owner of a modal
        // dialog, ignores the request.
        if (Window* top = ownByNative(e.window); top && top->enabled())
            postMessage(top->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Kind::FocusIn:
        if (Window* top = ownByNative(e.window); top && top->enabled())
            activate(top);
        break;
    // Nothing changes here: the window stays active within the program when the display's focus
    // goes elsewhere.
    case Kind::FocusOut: break;
    }
}

} // namespace mv::user

using namespace mv::user;
using mv::core::toHandle;

HWND WINAPI SetCapture(HWND hwnd)
{
    auto& o = owners();
    HWND previous = mv::core::toHandle<HWND>(o.capture);
    Window* w = lookupOwn(hwnd);
    // A null or unknown handle leaves the present capture in place; ReleaseCapture is the call
    // that ends it.
    if (!w)
        return previous;
    o.capture = w->handle;
    // The grab is made on the top-level window, whose native window the display knows, even when a
    // child takes the capture.
    if (Window* top = topLevelOf(w); top && top->native)
        hostDisplay().grabPointer(top->native);
    return previous;
}

HWND WINAPI GetCapture(void) { return mv::core::toHandle<HWND>(owners().capture); }

void WINAPI ReleaseCapture(void)
{
    if (owners().capture) {
        owners().capture = 0;
        hostDisplay().releasePointer();
    }
}

HWND WINAPI SetFocus(HWND hwnd)
{
    auto& o = owners();
    uint16_t previous = o.focus;
    Window* w = nullptr;
    if (hwnd) {
        w = lookupOwn(hwnd);
        if (!w || w->destroying)
            return mv::core::toHandle<HWND>(previous);
    }
    uint16_t next = w ? w->handle : 0;
    if (next == previous)
        return mv::core::toHandle<HWND>(previous);
    // Recorded before any message goes out. When activate below sends WM_ACTIVATE, DefWindowProc
    // finds the focus already inside the window and leaves it there instead of moving it to the
    // top-level window.
    o.focus = next;
    if (Window* old = windows().get(previous))
        send(*old, WM_KILLFOCUS, next, 0);
    // The WM_KILLFOCUS handler may have destroyed the new window or moved the focus again; in
    // either case the rest is skipped.
    if (Window* now = windows().get(next); now && o.focus == next) {
        if (Window* top = topLevelOf(now); top && top->handle != o.active && top->visible())
            activate(top);
        if ((now = windows().get(next)))
            send(*now, WM_SETFOCUS, previous, 0);
    }
    return mv::core::toHandle<HWND>(previous);
}

HWND WINAPI GetFocus(void) { return mv::core::toHandle<HWND>(owners().focus); }

HWND WINAPI GetActiveWindow(void) { return mv::core::toHandle<HWND>(owners().active); }

int WINAPI GetKeyState(int vk)
{
    // This is the state stored with the last translated mouse or key event, not a fresh look at
    // the keyboard. Keys outside the switch are reported as up, and the toggle bit is not given.
    unsigned mods = inputState().modifiers;
    unsigned bit = 0;
    switch (vk) {
    case VK_SHIFT: bit = mv::display::ModShift; break;
    case VK_CONTROL: bit = mv::display::ModControl; break;
    case VK_MENU: bit = mv::display::ModAlt; break;
    case VK_LBUTTON: bit = mv::display::ModLeftButton; break;
    case VK_RBUTTON: bit = mv::display::ModRightButton; break;
    default: return 0;
    }
    // Down keys have the high bit set, as a SHORT: the result is negative.
    return (mods & bit) ? static_cast<SHORT>(0x8000) : 0;
}
