/*
 * DialogManager.cpp -- how dialogs behave: the dialog window procedure around the program's dialog
 * procedure, the dialog keyboard (IsDialogMessage: Tab and Shift+Tab between tab stops, Return for
 * the default button, Escape for IDCANCEL), the modal loop and EndDialog.
 */
#include <algorithm>

#include <windows.h>

#include "user/Controls.h"
#include "user/Dialog.h"
#include "user/Messages.h"
#include "user/Queue.h"
#include "user/Window.h"

namespace mv::user {
namespace {

bool isTabStop(const Window& c)
{
    return (c.style & WS_TABSTOP) && c.visible() && c.enabled();
}

// Walks up the parent chain, so the dialog itself and controls nested at any depth count as
// belonging to it.
bool belongsTo(HWND hwnd, const Window& dialog)
{
    for (Window* w = lookupOwn(hwnd); w; w = w->parent ? windows().get(w->parent) : nullptr)
        if (w == &dialog)
            return true;
    return false;
}

void command(HWND dialog, int id)
{
    // The dialog need not have a control with this id: Escape in a dialog without a Cancel button
    // still sends IDCANCEL, with 0 as the control handle in the low word of lParam.
    HWND control = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)),
                MAKELPARAM(static_cast<WORD>(mv::core::fromHandle(control)), 0));
}

} // namespace

HWND nextTabStop(Window& dialog, HWND from, bool backwards)
{
    std::vector<uint16_t> order = dialog.children;
    if (backwards)
        std::reverse(order.begin(), order.end());
    size_t start = 0;
    if (from)
        for (size_t i = 0; i < order.size(); ++i)
            if (mv::core::toHandle<HWND>(order[i]) == from)
                start = i + 1;
    // The search starts just after from and wraps round, so from itself is tried last. With
    // children a, b, c and from = b, start is 2 and the order tried is c, a, b; backwards the list
    // is c, b, a and the order a, c, b. When from is null or not a direct child, start stays 0.
    for (size_t k = 0; k < order.size(); ++k) {
        Window* c = windows().get(order[(start + k) % order.size()]);
        if (c && isTabStop(*c))
            return c->hwnd();
    }
    return nullptr;
}

int defaultButtonId(Window& dialog)
{
    // A focused push button is the one Return presses, as in Windows.
    if (Window* f = lookupOwn(GetFocus()); f && f->parent == dialog.handle &&
                                           (SendMessage(f->hwnd(), WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        return f->id;
    for (uint16_t child : dialog.children)
        if (Window* c = windows().get(child))
            if (SendMessage(c->hwnd(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return c->id;
    return IDOK;
}

int runModal(HWND dialog, HWND owner)
{
    Window* w = lookupOwn(dialog);
    if (!w || !w->dialog)
        return -1;
    w->dialog->modal = true;
    // The owner is always a top-level window: a child named as owner stands for its top-level.
    Window* ownerWindow = topLevelOf(lookupOwn(owner));
    owner = ownerWindow ? ownerWindow->hwnd() : nullptr;
    // Remembered so that an owner that was disabled before the dialog opened stays disabled after
    // it.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    // The default button's WM_COMMAND lets the program's own handling run first. If the dialog is
    // still there and not ended, EndDialog takes the button's id as the result, and the loop below
    // does not start.
    if (autoDialogs() && (w = lookupOwn(dialog)) && !w->dialog->ended) {
        command(dialog, defaultButtonId(*w));
        if ((w = lookupOwn(dialog)) && !w->dialog->ended)
            EndDialog(dialog, defaultButtonId(*w));
    }
    MSG msg;
    bool quit = false;
    while ((w = lookupOwn(dialog)) && w->dialog && !w->dialog->ended) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // A quit request ends the dialog and stays for the program's own loop.
            quit = true;
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    int result = -1;
    if ((w = lookupOwn(dialog)) && w->dialog) {
        // Leaving on a quit request counts as IDCANCEL. The -1 set above remains when the window
        // was destroyed while the loop ran.
        result = w->dialog->ended ? w->dialog->result : IDCANCEL;
        // Traced before DestroyWindow so that the real result is recorded; the trace at
        // WM_NCDESTROY, with result 0, then finds the dialog already traced.
        traceDialog(*w, result);
    }
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    if (owner && IsWindow(owner) && IsWindowVisible(owner))
        SetFocus(owner);
    if (quit)
        PostQuitMessage(static_cast<int>(msg.wParam));
    return result;
}

LRESULT CALLBACK dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return 0;
    DialogState* d = w->dialog.get();
    if (d && d->proc) {
        BOOL handled = d->proc(hwnd, message, wParam, lParam);
        if (message == WM_CTLCOLOR && handled)
            return handled;   // the brush
        // A handled message answers with DWL_MSGRESULT, but for WM_INITDIALOG the procedure's own
        // return value is passed on. WM_NCDESTROY goes on to the switch even when handled, or the
        // dialog's font would not be deleted.
        if (handled && message != WM_NCDESTROY)
            return message == WM_INITDIALOG ? handled : GetWindowLong(hwnd, DWL_MSGRESULT);
        // The procedure may have destroyed the window, so the window and its dialog state are
        // fetched again.
        if (!(w = lookupOwn(hwnd)))
            return 0;
        d = w->dialog.get();
    }
    switch (message) {
    case WM_ERASEBKGND: {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        // Sent to the dialog itself so that the program's procedure can choose the background.
        // Unhandled, it comes back from DefWindowProc as COLOR_WINDOW + 1, which fillWithBrush
        // turns into a system colour.
        LRESULT brush = SendMessage(hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(static_cast<WORD>(mv::core::fromHandle(hwnd)), CTLCOLOR_DLG));
        if (!brush)
            brush = DefWindowProc(hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(0, CTLCOLOR_DLG));
        RECT client;
        GetClientRect(hwnd, &client);
        fillWithBrush(hdc, client, mv::core::toHandle<HBRUSH>(static_cast<uint16_t>(brush)));
        return 1;
    }
    case WM_CLOSE:
        command(hwnd, IDCANCEL);
        return 0;
    case WM_ACTIVATE:
        if (d && LOWORD(wParam) == 0) {
            if (Window* f = lookupOwn(GetFocus()); f && f->parent == w->handle)
                d->lastFocus = f->handle;
        } else if (d) {
            // Goes back to the control remembered at deactivation if its handle still resolves,
            // else to the first tab stop, else to the dialog itself. A focus already inside the
            // dialog is left alone.
            HWND target = d->lastFocus && windows().get(d->lastFocus) ? mv::core::toHandle<HWND>(d->lastFocus)
                                                                       : nextTabStop(*w, nullptr, false);
            Window* f = lookupOwn(GetFocus());
            if (target && (!f || topLevelOf(f) != w))
                SetFocus(target);
            else if (!target && (!f || topLevelOf(f) != w))
                SetFocus(hwnd);
        }
        return 0;
    case WM_NCDESTROY:
        if (d) {
            traceDialog(*w, 0);
            if (d->font)
                DeleteObject(d->font);
            d->font = nullptr;
        }
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace mv::user

using namespace mv::user;
using mv::core::toHandle;

BOOL WINAPI EndDialog(HWND dialog, int result)
{
    Window* w = lookupOwn(dialog);
    if (!w || !w->dialog)
        return FALSE;
    // For a modal dialog this is just a mark: runModal sees it when the current message is done,
    // leaves its loop and destroys the window. A modeless dialog is hidden but not destroyed.
    w->dialog->ended = true;
    w->dialog->result = result;
    if (!w->dialog->modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg)
{
    Window* d = lookupOwn(dialog);
    // FALSE leaves the message to the caller. TRUE means it was dealt with here, so the caller
    // must not dispatch it again.
    if (!d || !msg || !belongsTo(msg->hwnd, *d))
        return FALSE;
    if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
        int key = static_cast<int>(msg->wParam);
        LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg));
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) {
            DispatchMessage(msg);
            return TRUE;
        }
        if (msg->message == WM_CHAR && (key == '\t' || key == '\r' || key == 27))
            return TRUE;
        if (msg->message == WM_KEYDOWN) {
            switch (key) {
            case VK_TAB:
                if (!(code & DLGC_WANTTAB)) {
                    bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                    HWND from = GetFocus();
                    // With the focus outside the controls, the search starts at the first tab
                    // stop, or with Shift at the last.
                    if (!belongsTo(from, *d) || from == dialog)
                        from = nullptr;
                    if (HWND next = nextTabStop(*d, from, back))
                        SetFocus(next);
                    return TRUE;
                }
                break;
            case VK_RETURN:
                command(dialog, defaultButtonId(*d));
                return TRUE;
            case VK_ESCAPE:
                command(dialog, IDCANCEL);
                return TRUE;
            default: break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
