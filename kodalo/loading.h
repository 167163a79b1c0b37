/*
 * loading.h -- the "Loading..." dialog the loader shows while it installs its files: a modeless
 * dialog with one gauge, created, updated and destroyed by direct calls (there is no message
 * loop).
 */
#ifndef KODALO_LOADING_H
#define KODALO_LOADING_H

#include <windows.h>

/* The dialog's window, null when there is none. */
extern HWND loadingDialog;

/* Creates, centres, shows and paints the dialog; 1 when it exists, 0 when creating it failed. */
int CreateLoadingDialog(void);
/* Sets the gauge to percentage; nothing without a dialog. */
void SetLoadingProgress(int percentage);
/* Destroys the dialog when there is one. */
void DestroyLoadingDialog(void);
BOOL CALLBACK LoadingDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
