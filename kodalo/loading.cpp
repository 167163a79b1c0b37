/*
 * loading.cpp -- the "Loading..." dialog: its creation, its progress update, its destruction and
 * its dialog procedure (one switch over the message).
 *
 * The dialog is modeless and never sees a message loop: it is painted once when it is shown, and
 * its gauge repaints itself whenever its position is set.
 */
#include "loading.h"

#include <mvcommon.h>

#include "gauge.h"
#include "kodalo.h"
#include "resource.h"

HWND loadingDialog;
/* The button-face brush the dialog paints its background with, from WM_INITDIALOG to WM_DESTROY. */
static HBRUSH dialogBrush;

int CreateLoadingDialog(void)
{
    RegisterGaugeClass(loaderInstance);
    loadingDialog = CreateDialog(loaderInstance, MAKEINTRESOURCE(IDD_LOADING), NULL, LoadingDlgProc);
    if (!loadingDialog)
        return 0;
    CenterWindow(loadingDialog);
    ShowWindow(loadingDialog, SW_SHOWNORMAL);
    UpdateWindow(loadingDialog);
    return 1;
}

void SetLoadingProgress(int percentage)
{
    if (loadingDialog)
        GaugeSetPos(GetDlgItem(loadingDialog, IDC_GAUGE), (WORD)percentage);
}

void DestroyLoadingDialog(void)
{
    if (loadingDialog) {
        DestroyWindow(loadingDialog);
        loadingDialog = NULL;
    }
}

BOOL CALLBACK LoadingDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        CenterWindow(hwnd);
        dialogBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        return TRUE;
    case WM_CTLCOLOR:
        if (HIWORD(lParam) == CTLCOLOR_STATIC)
            SetBkColor((HDC)wParam, GetSysColor(COLOR_BTNFACE));
        return (BOOL)(uintptr_t)dialogBrush;
    case WM_DESTROY:
        DeleteObject(dialogBrush);
        dialogBrush = NULL;
        return FALSE;
    }
    return FALSE;
}
