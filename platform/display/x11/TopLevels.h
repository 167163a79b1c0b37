/*
 * TopLevels.h -- every top-level window of the display, and showing and raising any of them.
 *
 * Under a window manager a program's window is a child of the manager's frame; the client window is
 * the one that carries WM_STATE. Without a manager the children of the root are the clients.
 */
#pragma once

#include <vector>

#include "display/Backend.h"
#include "display/x11/Connection.h"

namespace mv::display::x11 {

// Top-level client windows that have a class or a name, the topmost first.
std::vector<TopLevel> enumerateTopLevels(Connection& c);

// The child of the root that holds w (its frame under a window manager; w itself without one).
Window frameOf(Connection& c, Window w);

// Shows (mapped and raised) or hides a client window of any program.
void showWindow(Connection& c, Window w, bool visible);
// Brings a client window of any program to the front; topmost asks the window manager to keep it
// above the others. Without a window manager the window also gets the keyboard focus.
void raiseWindow(Connection& c, Window w, bool topmost);
// Gives a window the keyboard focus when it is on the screen (with nothing to do otherwise).
void focusWhenViewable(Connection& c, Window w);

} // namespace mv::display::x11
