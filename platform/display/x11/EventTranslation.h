/*
 * EventTranslation.h -- X events as the window system's display events.
 */
#pragma once

// Backend.h comes before Xlib, whose Expose, FocusIn and FocusOut macros would break the event kinds.
#include "display/Backend.h"

#include <X11/Xlib.h>

#include "display/x11/Connection.h"

namespace mv::display::x11 {

// Modifier bits of an X key and button state (as it was before the event).
unsigned modifiersOf(unsigned int state);

// Fills out from ev; false for events the window system does not take (unmapped keys, the wheel,
// focus changes caused by grabs, configuration notices).
bool translateEvent(const Connection& c, const XEvent& ev, Event& out);

} // namespace mv::display::x11
