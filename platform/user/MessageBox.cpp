/*
 * MessageBox.cpp -- MessageBox as a dialog made at run time in the system font: an icon for the
 * MB_ICON* styles, the text word-wrapped and the box sized to it, and the buttons of the MB_ type
 * centred below, the MB_DEFBUTTONn one the default. A null caption shows "Error", as in Windows.
 * Escape gives IDCANCEL when there is a Cancel button, IDOK when OK is the only button, and does
 * nothing otherwise.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "kernel/Trace.h"
#include "user/Dialog.h"
#include "user/Window.h"

namespace mv::user {
namespace {

struct ButtonSpec {
    int id;
    const char* label;
};

// Layout in pixels; the template takes dialog units of the system font.
constexpr int kMargin = 16, kIconSize = 32, kButtonWidth = 72, kButtonHeight = 28, kButtonGap = 8;

std::vector<ButtonSpec> buttonsOf(UINT type)
{
    switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

const char* iconOf(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONHAND: return "#32513";
    case MB_ICONQUESTION: return "#32514";
    case MB_ICONEXCLAMATION: return "#32515";
    case MB_ICONASTERISK: return "#32516";
    default: return nullptr;
    }
}

// The buttons of every open message box, by dialog window.
std::map<HWND, std::vector<ButtonSpec>>& openBoxes()
{
    static std::map<HWND, std::vector<ButtonSpec>> boxes;
    return boxes;
}

std::vector<ButtonSpec> pendingButtons;

BOOL CALLBACK messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        openBoxes()[dialog] = pendingButtons;
        return TRUE;
    }
    if (message == WM_NCDESTROY)
        openBoxes().erase(dialog);
    if (message != WM_COMMAND)
        return FALSE;
    auto it = openBoxes().find(dialog);
    if (it == openBoxes().end())
        return FALSE;
    int id = static_cast<int>(LOWORD(wParam));
    bool known = false, hasCancel = false;
    for (const auto& b : it->second) {
        known = known || b.id == id;
        hasCancel = hasCancel || b.id == IDCANCEL;
    }
    if (id == IDCANCEL && !hasCancel) {
        if (it->second.size() == 1 && it->second.front().id == IDOK)
            EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (known)
        EndDialog(dialog, id);
    return TRUE;
}

// Pixels to dialog units of the system font, rounded up so nothing comes out smaller.
int unitsX(int pixels)
{
    int base = LOWORD(GetDialogBaseUnits());
    return (pixels * 4 + base - 1) / base;
}

int unitsY(int pixels)
{
    int base = HIWORD(GetDialogBaseUnits());
    return (pixels * 8 + base - 1) / base;
}

} // namespace
} // namespace mv::user

using namespace mv::user;

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Error";
    std::vector<ButtonSpec> buttons = buttonsOf(type);
    size_t defaultIndex = std::min<size_t>((type >> 8) & 0x0F, buttons.size() - 1);
    const char* icon = iconOf(type);

    // Measure the text in the system font, wrapped at five eighths of the screen.
    int maxText = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;
    RECT measured{0, 0, maxText, 0};
    if (HDC hdc = GetDC(nullptr)) {
        DrawText(hdc, body.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        ReleaseDC(nullptr, hdc);
    }
    int textLeft = icon ? kMargin * 2 + kIconSize : kMargin;
    int textWidth = measured.right - measured.left, textHeight = std::max<int>(16, measured.bottom - measured.top);
    int contentBottom = std::max(kMargin + textHeight, icon ? kMargin + kIconSize : 0);
    int rowWidth = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
    int width = std::max(textLeft + textWidth + kMargin, rowWidth + 2 * kMargin);
    int height = contentBottom + kMargin + kButtonHeight + kMargin / 2 + 4;

    mv::resources::DialogTemplate tpl;
    tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | ((type & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);
    tpl.caption = title;
    tpl.cx = unitsX(width);
    tpl.cy = unitsY(height);
    if (icon)
        tpl.controls.push_back({"STATIC", icon, -1, WS_CHILD | WS_VISIBLE | SS_ICON, unitsX(kMargin), unitsY(kMargin),
                                unitsX(kIconSize), unitsY(kIconSize)});
    int textTop = icon && textHeight < kIconSize ? kMargin + (kIconSize - textHeight) / 2 : kMargin;
    tpl.controls.push_back({"STATIC", body, 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, unitsX(textLeft),
                            unitsY(textTop), unitsX(textWidth + 2), unitsY(textHeight)});
    int x = (width - rowWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i, x += kButtonWidth + kButtonGap)
        tpl.controls.push_back({"BUTTON", buttons[i].label, buttons[i].id,
                                static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                                   (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
                                unitsX(x), unitsY(contentBottom + kMargin), unitsX(kButtonWidth), unitsY(kButtonHeight)});

    pendingButtons = buttons;
    HWND dialog = createDialogFromTemplate(nullptr, tpl, 0, owner, messageBoxProc, 0, true);
    if (!dialog)
        return 0;
    Window* w = lookupOwn(dialog);
    w->dialog->messageBox = true;
    if (HWND def = GetDlgItem(dialog, buttons[defaultIndex].id))
        SetFocus(def);
    int result = runModal(dialog, owner);
    if (mv::kernel::traceEnabled())
        mv::kernel::TraceEvent("messagebox").str("text", body).str("caption", title).num("style", type).num("result", result).emit();
    return result;
}
