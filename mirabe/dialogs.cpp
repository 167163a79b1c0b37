/*
 * dialogs.cpp -- the menu's two modal dialogs: the error dialog 2820, which shows message n of the
 * catalogue in the string table (main text 1000 + n, advice 2000 + n) with the product name put in
 * for %s, and the question dialog 134, "CD Menu" or back to the application.
 *
 * Texts are formatted into bounded buffers: the product name is always an argument, never a
 * format, and a result longer than its buffer is cut there.
 */
#include "mirabe.h"

/* Each text of the error dialog: at most 255 characters. */
#define DIALOG_TEXT_BUFFER 256
/* String-table ids of message n: main text and advice. */
#define MAIN_TEXT_BASE 1000
#define ADVICE_TEXT_BASE 2000
/* What wsprintf may write at most, terminator included. */
#define FORMAT_LIMIT 1024

int FormatProductText(LPSTR out, int size, LPCSTR format)
{
    char wide[FORMAT_LIMIT];

    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    if (!format)
        return 0;
    /* The format and the name together fit the formatter's limit, so nothing is cut before the
     * final copy. */
    if (lstrlen(format) + lstrlen(productName) >= FORMAT_LIMIT)
        return 0;
    wsprintf(wide, format, (LPSTR)productName);
    lstrcpyn(out, wide, size);
    return lstrlen(out);
}

/* Sets control id of the dialog to string stringId formatted with the product name; a missing
 * string leaves the control empty. */
static void SetMessageText(HWND dialog, int id, UINT stringId)
{
    char format[DIALOG_TEXT_BUFFER];
    char text[DIALOG_TEXT_BUFFER];

    format[0] = '\0';
    if (LoadString(menuInstance, stringId, format, sizeof format) <= 0)
        format[0] = '\0';
    FormatProductText(text, sizeof text, format);
    SetDlgItemText(dialog, id, text);
}

void ShowErrorDialog(int n)
{
    FARPROC proc = MakeProcInstance((FARPROC)(void*)ErrorDialogProc, menuInstance);
    DialogBoxParam(menuInstance, MAKEINTRESOURCE(IDD_ERROR), mainWindow, (DLGPROC)(void*)proc, (LPARAM)n);
    FreeProcInstance(proc);
}

BOOL CALLBACK ErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    char format[DIALOG_TEXT_BUFFER];
    char caption[DIALOG_TEXT_BUFFER];

    switch (message) {
    case WM_INITDIALOG:
        SetMessageText(dialog, IDC_MAIN_TEXT, (UINT)(MAIN_TEXT_BASE + (int)lParam));
        SetMessageText(dialog, IDC_ADVICE_TEXT, (UINT)(ADVICE_TEXT_BASE + (int)lParam));
        format[0] = '\0';
        GetWindowText(dialog, format, sizeof format);
        FormatProductText(caption, sizeof caption, format);
        SetWindowText(dialog, caption);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL CALLBACK MenuOrApplicationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
