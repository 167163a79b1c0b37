/*
 * TracedCalls.cpp -- the calls whose outcome the trace records: beeps, program starts and message
 * boxes (documents opened through their association are in TracedShellExecute.cpp, so that only the
 * programs that open documents load the shell's DLL). Each does what Win32 does and appends the
 * event with the same fields as the Linux layer.
 *
 * With MV_DIALOGS=auto a message box is not shown: it is answered with its default button at once,
 * as a person pressing Return would, so that a run without a person does not wait.
 */
#include <windows.h>

#include "ProgramEntry.h"
#include "kernel/Trace.h"

using namespace mv::win32;

namespace {

// The button a message box of this type presses on Return: MB_DEFBUTTONn of its row of buttons.
int defaultAnswer(UINT type)
{
    static const int rows[][3] = {
        {IDOK, IDOK, IDOK},             // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},            // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
    };
    UINT row = type & MB_TYPEMASK;
    UINT column = (type & MB_DEFMASK) >> 8;
    return row < 6 && column < 3 ? rows[row][column] : IDOK;
}

} // namespace

BOOL WINAPI TracedMessageBeep(UINT uType)
{
    mv::kernel::TraceEvent("beep").num("type", uType).emit();
    return MessageBeep(uType);
}

UINT WINAPI TracedWinExec(LPCSTR lpCmdLine, UINT nCmdShow)
{
    UINT result = WinExec(lpCmdLine, nCmdShow);
    mv::kernel::TraceEvent("winexec")
        .str("cmd", lpCmdLine ? lpCmdLine : "")
        .num("show", nCmdShow)
        .num("result", result)
        .emit();
    return result;
}

int WINAPI TracedMessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    int result = autoDialogs() ? defaultAnswer(uType) : MessageBoxA(hWnd, lpText, lpCaption, uType);
    // A null caption shows "Error", and the trace says what was shown.
    mv::kernel::TraceEvent("messagebox")
        .str("text", lpText ? lpText : "")
        .str("caption", lpCaption ? lpCaption : "Error")
        .num("style", uType)
        .num("result", result)
        .emit();
    return result;
}
