/*
 * TracedDialogs.cpp -- dialogs with their "dialog" line in the trace: the template id, the caption
 * and the texts of the controls once the program's WM_INITDIALOG has run, and the result. A modal
 * dialog is traced when DialogBoxParam returns, a modeless one when it is destroyed (result 0), as
 * the Linux layer does.
 *
 * The dialog runs under a procedure of the layer that hands every message to the program's own and
 * keeps what the trace needs in a window property. With MV_DIALOGS=auto a modal dialog is answered
 * after its initialisation: its default button is pressed, and when that does not end it, it is
 * ended with that button's id.
 */
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "ProgramEntry.h"
#include "kernel/Trace.h"

using namespace mv::win32;

namespace {

constexpr const char* RunProperty = "MvDialogRun";
// Posted to an auto-answered dialog: first press the default button, then end it if still running.
constexpr UINT PressDefault = WM_APP + 0x3A0;
constexpr UINT EndIfRunning = WM_APP + 0x3A1;

struct DialogRun {
    DLGPROC proc;
    LPARAM param;
    int templateId;
    bool modal;
    std::string caption;
    std::vector<std::string> texts;
};

std::string windowText(HWND hwnd)
{
    char text[1024];
    int length = GetWindowTextA(hwnd, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
}

// A control's text as the trace shows it: an icon or picture named by number in the template keeps
// that number as its text, which the trace writes as "#id", the resource name. Windows keeps the
// number as 0xFFFF and the id in the wide text; Wine keeps the Windows 3.1 form, 0xFF and the id's
// two bytes, in the ANSI text.
std::string controlText(HWND control)
{
    constexpr WCHAR WideOrdinalMark = 0xFFFF;
    constexpr BYTE AnsiOrdinalMark = 0xFF;
    unsigned id = 0;
    WCHAR wide[3] = {};
    std::string text = windowText(control);
    if (GetWindowTextW(control, wide, 3) >= 2 && wide[0] == WideOrdinalMark)
        id = wide[1];
    else if (text.size() >= 2 && static_cast<BYTE>(text[0]) == AnsiOrdinalMark)
        id = static_cast<BYTE>(text[1]) | (text.size() > 2 ? static_cast<BYTE>(text[2]) << 8 : 0);
    else
        return text;
    char name[8];
    wsprintfA(name, "#%u", id);
    return name;
}

// The dialog's controls in the order of its template, which is the order of its child windows.
void collectTexts(HWND dialog, DialogRun& run)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        run.texts.push_back(controlText(child));
}

// Modeless dialogs that exist, each run until its window is destroyed.
std::vector<std::unique_ptr<DialogRun>>& modelessRuns()
{
    static std::vector<std::unique_ptr<DialogRun>> runs;
    return runs;
}

void forgetModeless(const DialogRun* run)
{
    auto& runs = modelessRuns();
    for (auto it = runs.begin(); it != runs.end(); ++it)
        if (it->get() == run) {
            runs.erase(it);
            return;
        }
}

void traceDialog(const DialogRun& run, INT_PTR result)
{
    mv::kernel::TraceEvent("dialog")
        .num("id", run.templateId)
        .str("caption", run.caption)
        .strings("texts", run.texts)
        .num("result", result)
        .emit();
}

// The button Return presses: a focused push button of the dialog, else its default push button,
// else IDOK.
int defaultButton(HWND dialog)
{
    HWND focus = GetFocus();
    if (focus && GetParent(focus) == dialog && (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        return GetDlgCtrlID(focus);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return GetDlgCtrlID(child);
    return IDOK;
}

INT_PTR CALLBACK tracingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<DialogRun*>(lParam);
        SetPropA(dialog, RunProperty, run);
        INT_PTR focusDefault = run->proc ? run->proc(dialog, message, wParam, run->param) : TRUE;
        run->caption = windowText(dialog);
        collectTexts(dialog, *run);
        if (run->modal && autoDialogs())
            PostMessageA(dialog, PressDefault, 0, 0);
        return focusDefault;
    }
    auto* run = static_cast<DialogRun*>(GetPropA(dialog, RunProperty));
    if (!run)
        return FALSE;
    switch (message) {
    case PressDefault: {
        int id = defaultButton(dialog);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        PostMessageA(dialog, EndIfRunning, id, 0);
        return TRUE;
    }
    case EndIfRunning:
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return TRUE;
    case WM_NCDESTROY: {
        INT_PTR handled = run->proc ? run->proc(dialog, message, wParam, lParam) : FALSE;
        RemovePropA(dialog, RunProperty);
        if (!run->modal) {
            traceDialog(*run, 0);
            forgetModeless(run);
        }
        return handled;
    }
    default:
        return run->proc ? run->proc(dialog, message, wParam, lParam) : FALSE;
    }
}

int templateIdOf(LPCSTR name) { return IS_INTRESOURCE(name) ? LOWORD(reinterpret_cast<uintptr_t>(name)) : 0; }

} // namespace

INT_PTR WINAPI TracedDialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                                    LPARAM dwInitParam)
{
    DialogRun run{lpDialogFunc, dwInitParam, templateIdOf(lpTemplate), true, {}, {}};
    INT_PTR result =
        DialogBoxParamA(hInstance, lpTemplate, hWndParent, tracingProc, reinterpret_cast<LPARAM>(&run));
    if (result != -1)
        traceDialog(run, result);
    return result;
}

HWND WINAPI TracedCreateDialogParam(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                                    LPARAM dwInitParam)
{
    auto* run = new DialogRun{lpDialogFunc, dwInitParam, templateIdOf(lpTemplate), false, {}, {}};
    modelessRuns().emplace_back(run);
    HWND dialog = CreateDialogParamA(hInstance, lpTemplate, hWndParent, tracingProc, reinterpret_cast<LPARAM>(run));
    if (!dialog)
        forgetModeless(run);
    return dialog;
}
