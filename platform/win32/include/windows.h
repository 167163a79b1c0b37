/*
 * windows.h -- what the suite's programs include when they are built as Win32 programs: the
 * compiler's own windows.h, plus the Windows 3.1 and DOS services that Win32 lacks, implemented in
 * this folder, and the calls that the run trace records.
 *
 * The programs are written against Windows 3.1. Where Win32 kept a call with another meaning
 * (GetVersion reports 4.0 where a Windows 3.1 program saw 3.95; GetDriveType takes a root path
 * instead of a drive index; the mouse capture no longer sees moves outside the window), the
 * Windows 3.1 name is sent to a function of this layer. Where the program's call should leave a
 * line in the trace (MV_TRACE), it is sent to the traced form, which calls Win32 and writes the
 * line. WinMain is renamed so that the layer's own entry runs first: it finds the previous instance,
 * which Win32 always reports as NULL.
 *
 * MV_WIN32_LAYER is defined only while this folder itself is compiled, so that the layer reaches the
 * real Win32 calls under their own names.
 */
#ifndef MV_WIN32_WINDOWS_H
#define MV_WIN32_WINDOWS_H

#include_next <windows.h>
#include <shellapi.h>

/* Windows 3.1 meanings of names that Win32 reuses. */
#undef GetDriveType
#define GetVersion Win16GetVersion
#define GetDriveType Win16GetDriveType
#ifndef MV_WIN32_LAYER
#define SetCapture Win16SetCapture
#endif
/* Win32 keeps MakeProcInstance only as an expression; a statement of it should not be a warning. */
#undef FreeProcInstance
#define FreeProcInstance(lpProc) ((void)(lpProc))

#include <mv/win_decls.h>
#include <mv/win_win16.h>
#include <mv/win_dos.h>

MV_BEGIN_DECLS

/* The program's WinMain, called by the layer's entry with the Windows 3.1 hPrevInstance. */
int PASCAL ProgramWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

/* SetCapture with the capture holding every mouse move, as in Windows 3.1 (Capture.cpp). */
HWND WINAPI Win16SetCapture(HWND hwnd);

/* The traced calls: each does what the Win32 call does and appends its event to the trace. */
BOOL WINAPI TracedMessageBeep(UINT uType);
UINT WINAPI TracedWinExec(LPCSTR lpCmdLine, UINT nCmdShow);
HINSTANCE WINAPI TracedShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                    LPCSTR lpDirectory, int nShowCmd);
int WINAPI TracedMessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
INT_PTR WINAPI TracedDialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                                    LPARAM dwInitParam);
HWND WINAPI TracedCreateDialogParam(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                                    LPARAM dwInitParam);

MV_END_DECLS

#ifndef MV_WIN32_LAYER
#define WinMain ProgramWinMain
#define MessageBeep TracedMessageBeep
#define WinExec TracedWinExec
#undef ShellExecute
#define ShellExecute TracedShellExecute
#undef MessageBox
#define MessageBox TracedMessageBox
#undef DialogBoxParam
#define DialogBoxParam TracedDialogBoxParam
#undef DialogBox
#define DialogBox(hInstance, lpTemplate, hWndParent, lpDialogFunc) \
    TracedDialogBoxParam(hInstance, lpTemplate, hWndParent, lpDialogFunc, 0)
#undef CreateDialogParam
#define CreateDialogParam TracedCreateDialogParam
#undef CreateDialog
#define CreateDialog(hInstance, lpTemplate, hWndParent, lpDialogFunc) \
    TracedCreateDialogParam(hInstance, lpTemplate, hWndParent, lpDialogFunc, 0)
#endif

#endif
