/*
 * EventTranslation.cpp -- from X events to display events (see EventTranslation.h).
 */
#include "display/Backend.h"

namespace {
// Taken before Xlib is included: its Expose, FocusIn and FocusOut macros hide these names.
constexpr auto kExposeKind = mv::display::Event::Kind::Expose;
constexpr auto kFocusInKind = mv::display::Event::Kind::FocusIn;
constexpr auto kFocusOutKind = mv::display::Event::Kind::FocusOut;
} // namespace

#include "display/x11/EventTranslation.h"

#include <X11/Xutil.h>

#include "display/x11/KeyMap.h"

namespace mv::display::x11 {

unsigned modifiersOf(unsigned int state)
{
    unsigned m = 0;
    if (state & ShiftMask)
        m |= ModShift;
    if (state & ControlMask)
        m |= ModControl;
    if (state & Mod1Mask)
        m |= ModAlt;
    if (state & Button1Mask)
        m |= ModLeftButton;
    if (state & Button2Mask)
        m |= ModMiddleButton;
    if (state & Button3Mask)
        m |= ModRightButton;
    return m;
}

bool translateEvent(const Connection& c, const XEvent& ev, Event& out)
{
    out = Event{};
    out.window = ev.xany.window;
    switch (ev.type) {
    case MotionNotify:
        out.kind = Event::Kind::MouseMove;
        out.x = ev.xmotion.x;
        out.y = ev.xmotion.y;
        out.modifiers = modifiersOf(ev.xmotion.state);
        return true;
    case ButtonPress:
    case ButtonRelease:
        // Buttons 4 and up are the wheel and extra buttons, which Windows 3.1 does not know.
        if (ev.xbutton.button < Button1 || ev.xbutton.button > Button3)
            return false;
        out.kind = ev.type == ButtonPress ? Event::Kind::ButtonDown : Event::Kind::ButtonUp;
        out.x = ev.xbutton.x;
        out.y = ev.xbutton.y;
        out.button = static_cast<int>(ev.xbutton.button);   // X numbers them 1 left, 2 middle, 3 right
        out.modifiers = modifiersOf(ev.xbutton.state);
        return true;
    case KeyPress:
    case KeyRelease: {
        XKeyEvent key = ev.xkey;
        // Index 0: the key's unshifted symbol, so that shift+a still reads as the letter key.
        KeySym sym = XLookupKeysym(&key, 0);
        out.virtualKey = virtualKeyOf(sym);
        if (out.virtualKey == 0)
            return false;
        out.kind = ev.type == KeyPress ? Event::Kind::KeyDown : Event::Kind::KeyUp;
        out.x = ev.xkey.x;
        out.y = ev.xkey.y;
        out.modifiers = modifiersOf(ev.xkey.state);
        return true;
    }
    case Expose:
        out.kind = kExposeKind;
        out.exposed = {ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                       ev.xexpose.y + ev.xexpose.height};
        return true;
    case ClientMessage:
        if (ev.xclient.message_type == c.atoms().wmProtocols && ev.xclient.format == 32 &&
            static_cast<Atom>(ev.xclient.data.l[0]) == c.atoms().wmDeleteWindow) {
            out.kind = Event::Kind::CloseRequest;
            return true;
        }
        return false;
    case FocusIn:
    case FocusOut:
        // Focus moves caused by grabs and pointer-only focus are not activations.
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab || ev.xfocus.detail == NotifyPointer)
            return false;
        out.kind = ev.type == FocusIn ? kFocusInKind : kFocusOutKind;
        return true;
    default:
        return false;
    }
}

} // namespace mv::display::x11
