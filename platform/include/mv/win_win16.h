/*
 * win_win16.h -- the Windows 3.1 calls and messages that Win32 dropped or gave another meaning:
 * the version and flags as a Windows 3.1 program sees them, the DOS environment, the packed text
 * extent and WM_CTLCOLOR. Both hosts declare them from here; on Windows, platform/win32/ implements
 * them and its windows.h sends GetVersion to the Windows 3.1 view.
 */
#ifndef MV_WIN_WIN16_H
#define MV_WIN_WIN16_H

#include "win_decls.h"

MV_BEGIN_DECLS

/* Low byte the major version, next byte the minor one (3.10, 3.95); high word the DOS version. */
DWORD WINAPI GetVersion(void);
DWORD WINAPI GetWinFlags(void);
#define WF_PMODE 0x0001
#define WF_CPU386 0x0004
#define WF_ENHANCED 0x0020
#define WF_WINNT 0x4000

/* The DOS environment of the machine: NAME=VALUE strings, each NUL-ended, ended by one more NUL. */
LPSTR WINAPI GetDOSEnvironment(void);

/* Win16 form: the width in the low word, the height in the high word. */
DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, int cbString);

/* Sent to a dialog before a control paints, the control type in the high word of lParam. Win32 sends
 * WM_CTLCOLORSTATIC and its kin instead, and its dialogs paint in the button face by themselves. */
#define WM_CTLCOLOR 0x0019

MV_END_DECLS

#endif
