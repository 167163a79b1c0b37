/*
 * win_user.h -- the USER part of the Windows interface: window classes, windows, messages, painting,
 * input, dialogs, message boxes, cursors, icons, strings, system colours and metrics, rectangles.
 */
#ifndef MV_WIN_USER_H
#define MV_WIN_USER_H

#include "win_base.h"

/* Declares windows and the message flow that drives them. A program registers a class with its
   window procedure, creates a window, then loops on GetMessage, TranslateMessage and
   DispatchMessage, which brings posted messages to that procedure; what it does not handle goes to
   DefWindowProc. Painting happens between BeginPaint and EndPaint in answer to WM_PAINT. Dialogs
   replace the window procedure with a DLGPROC that reports whether it handled a message. Many
   constants share values across groups, so a number has meaning only together with the call, field
   or message it belongs to. */
MV_BEGIN_DECLS

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
/* Returns whether the message was handled, not its result; a result for the sender is stored
   through SetWindowLong at DWL_MSGRESULT. */
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
/* Returning FALSE ends the enumeration early. */
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    /* Extra bytes kept per window, reached with GetWindowWord and GetWindowLong at indexes from 0
       up. cbClsExtra, in contrast, is shared by the windows of the class. */
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    /* Takes a brush or a system colour index plus one, cast to HBRUSH. The one is added because
       COLOR_SCROLLBAR is 0 and would read as no brush; COLOR_WINDOW becomes 6. */
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    /* The area that needs painting, in client coordinates. Drawing outside it within BeginPaint
       and EndPaint is clipped. */
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

/* WM_NCCREATE and WM_CREATE pass a pointer to this in lParam. lpCreateParams carries the last
   argument of CreateWindow, the usual way to hand a window its own data. */
typedef struct tagCREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    /* Height comes before width and y before x, the reverse of CreateWindow's arguments, so a
       positional initializer must swap them. */
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

/* ---- Class styles ---- */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
/* The window keeps one device context for its lifetime, so colours and selected objects survive
   between GetDC calls. */
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

/* ---- Window styles ---- */
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
/* Equals WS_BORDER | WS_DLGFRAME. A test for a caption must compare both bits, because a window
   with just a border also gives a non-zero &. */
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
/* Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The box meaning applies to
   windows with a caption, the other to controls in a dialog. */
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
/* Comes to 0x00CF0000; WS_OVERLAPPED is zero and adds nothing. */
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
/* The lowest 32-bit int, so it cannot be mistaken for a real position or size. */
#define CW_USEDEFAULT ((int)0x80000000)

/* Dialog styles */
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

/* Static control styles */
#define SS_LEFT 0x00000000L
/* The kinds of static control are numbers, not flags: SS_CENTER | SS_RIGHT would be SS_ICON.
   SS_NOPREFIX is a separate bit that may be added to a kind. */
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_NOPREFIX 0x00000080L

/* Button control styles */
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L

/* ---- Messages ---- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
/* Makes GetMessage return FALSE, which ends the message loop. It is requested with PostQuitMessage
   and is not dispatched to a window procedure. */
#define WM_QUIT 0x0012
/* A non-zero answer says that the background has been erased; otherwise fErase in PAINTSTRUCT
   tells the painter to do it. */
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
/* Arrives before WM_CREATE, and WM_NCDESTROY arrives after WM_DESTROY, which makes it the place to
   release data attached to a window. */
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
/* Returning TRUE lets the system set the focus to the control named in wParam; return FALSE after
   calling SetFocus yourself. */
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
/* Sent to a window about to get the focus so that it can realize its palette. WM_PALETTECHANGED
   then tells the others; a window must not realize in answer to its own change, or the messages
   repeat. */
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
/* Start of the range for a program's own messages. */
#define WM_USER 0x0400

/* The low four bits of WM_SYSCOMMAND's wParam are used by the system, so mask with 0xFFF0 before
   comparing. */
#define SC_CLOSE 0xF060

/* WM_ACTIVATE states (low word of wParam) */
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

/* Hit-test code of the client area (low word of WM_SETCURSOR's lParam) */
#define HTCLIENT 1

/* Notification of a button click (high word of WM_COMMAND's lParam) */
#define BN_CLICKED 0

/* WM_CTLCOLOR control types (high word of lParam) */
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

/* WM_GETDLGCODE results */
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
/* The same bit as DLGC_WANTALLKEYS, so a result cannot tell the two apart. */
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

/* Mouse key flags */
#define MK_LBUTTON 0x0001
/* Key flags combine in wParam of mouse messages: left button with Shift is 0x0005. Test single
   bits instead of comparing the whole value. */
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

/* Virtual keys */
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
/* The Alt key. */
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79

/* ---- Classes and windows ---- */
ATOM WINAPI RegisterClass(const WNDCLASS* lpWndClass);
BOOL WINAPI UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance);
/* Sends WM_NCCREATE and WM_CREATE before it returns, so the window procedure runs before the
   caller has stored the handle. */
HWND WINAPI CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                         int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL WINAPI DestroyWindow(HWND hWnd);
BOOL WINAPI IsWindow(HWND hWnd);
BOOL WINAPI IsWindowVisible(HWND hWnd);
BOOL WINAPI IsWindowEnabled(HWND hWnd);
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
BOOL WINAPI MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
/* Gives screen coordinates including the frame, while GetClientRect gives client coordinates whose
   left and top are 0. */
void WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
void WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
void WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
void WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
HWND WINAPI GetParent(HWND hWnd);
HWND WINAPI GetDesktopWindow(void);
HWND WINAPI GetTopWindow(HWND hWnd);
HWND WINAPI GetNextWindow(HWND hWnd, UINT wCmd);
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
int WINAPI GetDlgCtrlID(HWND hWnd);
WORD WINAPI GetWindowWord(HWND hWnd, int nIndex);
WORD WINAPI SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);
LONG WINAPI GetWindowLong(HWND hWnd, int nIndex);
LONG WINAPI SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
/* nMaxCount includes the terminator, so a buffer needs GetWindowTextLength plus one. */
int WINAPI GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int WINAPI GetWindowTextLength(HWND hWnd);
BOOL WINAPI SetWindowText(HWND hWnd, LPCSTR lpString);
BOOL WINAPI SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
int WINAPI GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount);
HWND WINAPI FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
int WINAPI GetSystemMetrics(int nIndex);

/* Negative indexes address the window's built-in values; indexes from 0 up address its extra
   bytes, so the two cannot collide. */
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define DWL_MSGRESULT 0

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define HWND_TOP ((HWND)0)
/* These four are markers for SetWindowPos's hWndInsertAfter, not windows. HWND_TOP is null, so
   passing no window there means "to the top" unless SWP_NOZORDER is set. */
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
/* The SWP_NO flags make SetWindowPos ignore the matching arguments: with SWP_NOSIZE, cx and cy
   have no effect. */
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZE 30
#define SM_CYSIZE 31

/* ---- Messages and the queue ---- */
LRESULT WINAPI SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
/* Queues the message and returns at once, whereas SendMessage waits for the window procedure's
   result. Pointers to local variables must therefore not be posted. */
BOOL WINAPI PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
/* Returns FALSE when no message is waiting instead of blocking. With PM_NOREMOVE the message stays
   queued and will be seen again. */
BOOL WINAPI PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
LRESULT WINAPI DispatchMessage(const MSG* lpMsg);
void WINAPI PostQuitMessage(int nExitCode);
LRESULT WINAPI DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
/* Used after replacing a window's procedure through GWL_WNDPROC: the new one passes on what it
   does not handle to the old one. */
LRESULT WINAPI CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
int WINAPI GetKeyState(int nVirtKey);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

/* ---- Painting ---- */
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
/* Has to follow each BeginPaint, also when nothing was drawn. BeginPaint validates the update
   area; without it WM_PAINT would keep coming. */
void WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC WINAPI GetDC(HWND hWnd);
HDC WINAPI GetWindowDC(HWND hWnd);
/* Gives back a context from GetDC or GetWindowDC; one from CreateCompatibleDC goes to DeleteDC
   instead. */
int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
void WINAPI InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
void WINAPI ValidateRect(HWND hWnd, LPCRECT lpRect);
void WINAPI UpdateWindow(HWND hWnd);
BOOL WINAPI RedrawWindow(HWND hWnd, LPCRECT lprcUpdate, HRGN hrgnUpdate, UINT flags);
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200

int WINAPI FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr);
int WINAPI FrameRect(HDC hDC, LPCRECT lprc, HBRUSH hbr);
/* Draws by XOR, so a second call with the same rectangle removes the focus mark. */
void WINAPI DrawFocusRect(HDC hDC, LPCRECT lprc);
int WINAPI DrawText(HDC hDC, LPCSTR lpString, int nCount, LPRECT lpRect, UINT uFormat);
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
/* Takes effect only together with DT_SINGLELINE, as does DT_BOTTOM. */
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
/* Sizes the rectangle to fit the text without drawing it. */
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

/* ---- Rectangles ---- */
void WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
void WINAPI SetRectEmpty(LPRECT lprc);
void WINAPI CopyRect(LPRECT lprcDst, LPCRECT lprcSrc);
/* Moves both sides, so the width grows by twice dx: 10..20 inflated by 2 becomes 8..22. Negative
   values shrink. */
void WINAPI InflateRect(LPRECT lprc, int dx, int dy);
void WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
BOOL WINAPI IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
BOOL WINAPI UnionRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
BOOL WINAPI IsRectEmpty(LPCRECT lprc);
/* The left and top edges count as inside, the right and bottom edges do not, so adjoining
   rectangles do not both claim a point. */
BOOL WINAPI PtInRect(LPCRECT lprc, POINT pt);
BOOL WINAPI EqualRect(LPCRECT lprc1, LPCRECT lprc2);

/* ---- Input ---- */
HWND WINAPI SetCapture(HWND hWnd);
HWND WINAPI GetCapture(void);
void WINAPI ReleaseCapture(void);
HWND WINAPI SetFocus(HWND hWnd);
HWND WINAPI GetFocus(void);
HWND WINAPI GetActiveWindow(void);

/* ---- Dialogs and message boxes ---- */
HWND WINAPI CreateDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc);
HWND WINAPI CreateDialogParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                              DLGPROC lpDialogFunc, LPARAM dwInitParam);
/* Runs its own message loop and returns the nResult given to EndDialog. CreateDialog returns at
   once, and its caller's loop must offer messages to IsDialogMessage for keyboard handling. */
int WINAPI DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc);
int WINAPI DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                          LPARAM dwInitParam);
BOOL WINAPI EndDialog(HWND hDlg, int nResult);
BOOL WINAPI IsDialogMessage(HWND hDlg, LPMSG lpMsg);
/* Low word is the base width, high word the base height. Horizontal units are quarters and
   vertical ones eighths: with a base width of 8, 40 units are 40 * 8 / 4 = 80 pixels. */
LONG WINAPI GetDialogBaseUnits(void);
void WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int WINAPI MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
void WINAPI MessageBeep(UINT uType);
#define MB_OK 0x0000
/* Buttons, icon, default button and modality occupy separate hex digits, one value from each:
   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124. */
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

/* ---- Cursors, icons, bitmaps and strings from resources ---- */
HCURSOR WINAPI LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HCURSOR WINAPI SetCursor(HCURSOR hCursor);
/* Changes a counter and does not set a state; the cursor shows while the count is at least 0, so
   hides and shows must balance. */
int WINAPI ShowCursor(BOOL bShow);
BOOL WINAPI DestroyCursor(HCURSOR hCursor);
HICON WINAPI LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
BOOL WINAPI DestroyIcon(HICON hIcon);
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
HBITMAP WINAPI LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);
int WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
/* Has the same number as IDC_ARROW; whether LoadIcon or LoadCursor is called decides which is
   meant. Predefined ones are loaded with a null hInstance. */
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

/* ---- System colours ---- */
DWORD WINAPI GetSysColor(int nIndex);
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

MV_END_DECLS

#endif
