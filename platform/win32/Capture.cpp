/*
 * Capture.cpp -- mouse capture with its Windows 3.1 meaning. Under Windows 3.1 a window that holds
 * the capture gets every mouse move, wherever the pointer is; under Win32 it gets them only while
 * the pointer is over it or a button is held. A program that lights a control while the pointer is
 * over it and waits for a move outside to put the light out would keep it lit forever.
 *
 * So SetCapture also asks Win32 to say when the pointer leaves the window, and a hook on the
 * thread's messages turns that notice, while the window still holds the capture, into the mouse move
 * outside that Windows 3.1 would have sent.
 */
#include <windows.h>

#include "ProgramEntry.h"

namespace mv::win32 {
namespace {

WPARAM heldKeys()
{
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        keys |= MK_RBUTTON;
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    return keys;
}

LRESULT CALLBACK beforeDispatch(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && msg->message == WM_MOUSELEAVE && msg->hwnd && msg->hwnd == GetCapture()) {
        POINT pointer;
        GetCursorPos(&pointer);
        ScreenToClient(msg->hwnd, &pointer);
        msg->message = WM_MOUSEMOVE;
        msg->wParam = heldKeys();
        msg->lParam = MAKELPARAM(pointer.x, pointer.y);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void keepCaptureGlobal() { SetWindowsHookExA(WH_GETMESSAGE, beforeDispatch, nullptr, GetCurrentThreadId()); }

} // namespace mv::win32

HWND WINAPI Win16SetCapture(HWND hwnd)
{
    HWND previous = SetCapture(hwnd);
    TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, hwnd, 0};
    if (hwnd)
        TrackMouseEvent(&leave);
    return previous;
}
