/*
 * WindowTrace.cpp -- the "window" line of the trace for every new top-level window, as the Linux
 * layer writes it: class, caption and window rectangle once the window exists. A hook on the
 * returns of this thread's window procedures sees WM_CREATE of windows the program makes and of its
 * dialogs alike.
 */
#include <windows.h>

#include "ProgramEntry.h"
#include "kernel/Trace.h"

namespace mv::win32 {
namespace {

LRESULT CALLBACK afterWindowProc(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_CREATE && call->lResult != -1 &&
        !(GetWindowLongA(call->hwnd, GWL_STYLE) & WS_CHILD) && kernel::traceEnabled()) {
        char className[256], caption[256];
        RECT rect = {};
        if (!GetClassNameA(call->hwnd, className, sizeof className))
            className[0] = '\0';
        if (!GetWindowTextA(call->hwnd, caption, sizeof caption))
            caption[0] = '\0';
        GetWindowRect(call->hwnd, &rect);
        // Windows that the system makes in the thread (the input method's, COM's message windows)
        // are not the program's: they are not children of the desktop, or belong to the input method.
        if (GetAncestor(call->hwnd, GA_PARENT) == GetDesktopWindow() && lstrcmpiA(className, "IME") != 0)
            kernel::TraceEvent("window").str("class", className).str("caption", caption).rect("rect", rect).emit();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void traceNewWindows()
{
    if (kernel::traceEnabled())
        SetWindowsHookExA(WH_CALLWNDPROCRET, afterWindowProc, nullptr, GetCurrentThreadId());
}

} // namespace mv::win32
