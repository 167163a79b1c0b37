/*
 * Messages.h -- the inside of the message calls: sending to a window object, the posted queue, and
 * the bookkeeping that keeps window objects alive while a message to them is running.
 */
#pragma once

#include <memory>

#include <windows.h>

namespace mv::user {

struct Window;

// Calls the window procedure of w (a window of this process); 0 for foreign windows.
LRESULT send(Window& w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Windows removed from the table stay allocated here until no message call is running, so that a
// procedure that destroys its own window never leaves a caller holding freed memory.
void bury(std::shared_ptr<Window> window);

// Drops the posted messages of a window that is being destroyed.
void dropPostedMessages(uint16_t handle);

// Window procedures travel through GWL_WNDPROC as 32-bit tokens, since a host pointer does not fit
// a LONG. procToken registers a procedure; resolveProc turns a token cast to WNDPROC back.
uint32_t procToken(WNDPROC proc);
WNDPROC procFromToken(uint32_t token);
WNDPROC resolveProc(WNDPROC procOrToken);

// DefWindowProc's WM_GETTEXT and WM_SETTEXT.
LRESULT defaultGetText(Window& w, WPARAM size, LPARAM buffer);
LRESULT defaultSetText(Window& w, LPARAM text);

// Mouse and key state of the last input event, for GetKeyState and the MK_ flags.
struct InputState {
    unsigned modifiers = 0;   // display::Modifier bits after the event
};
InputState& inputState();

} // namespace mv::user
