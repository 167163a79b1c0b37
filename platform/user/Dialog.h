/*
 * Dialog.h -- the dialog manager's state of one dialog window, and the calls shared by the dialog
 * files: creating a dialog from a template (resource or made at run time), the modal loop, the
 * dialog keyboard and the trace of a finished dialog.
 */
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "resources/ResourceTable.h"

namespace mv::user {

struct Window;

struct DialogState {
    DLGPROC proc = nullptr;
    int templateId = 0;            // the template's numeric name, 0 for a named or built one
    HFONT font = nullptr;          // DS_SETFONT font, owned by the dialog
    int baseX = 8, baseY = 16;     // dialog base units of the dialog's font
    bool modal = false;
    bool ended = false;
    int result = 0;
    bool messageBox = false;       // built by MessageBox: traced as "messagebox"
    std::vector<std::string> initialTexts;   // control texts right after WM_INITDIALOG
    std::string initialCaption;
    bool traced = false;
    uint16_t lastFocus = 0;        // control that had the focus when the dialog was deactivated
};

// Makes a dialog window from a template: controls, font, WM_SETFONT, WM_INITDIALOG and the first
// focus. Null when the window or a control cannot be made. centred puts it in the middle of the
// screen instead of at the template's position.
HWND createDialogFromTemplate(HINSTANCE instance, const resources::DialogTemplate& tpl, int templateId, HWND owner,
                              DLGPROC proc, LPARAM param, bool centred = false);
// Runs a dialog modally: disables the owner, shows the dialog and loops until EndDialog; under
// MV_DIALOGS=auto it presses the default button at once. Returns the result and destroys the dialog.
int runModal(HWND dialog, HWND owner);

// The next (or previous) visible, enabled WS_TABSTOP control after `from` (null: the first).
HWND nextTabStop(Window& dialog, HWND from, bool backwards);

// Loads an icon by a control text: "#id", a number, or a name.
HICON loadIconByName(HINSTANCE instance, const char* name);

// Id that Return chooses in a dialog: the default push button's, else IDOK.
int defaultButtonId(Window& dialog);

// True when MV_DIALOGS=auto asks for dialogs to be answered without input.
bool autoDialogs();

// Dialog base units of a font (average width of "A..Za..z" / 52 and tmHeight); those of the system
// font when it cannot be measured.
void dialogBaseUnits(HFONT font, int& baseX, int& baseY);

// Writes the "dialog" or "messagebox" event of a dialog that ends.
void traceDialog(Window& dialog, int result);

} // namespace mv::user
