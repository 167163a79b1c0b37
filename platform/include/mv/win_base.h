/*
 * win_base.h -- basic types, handle types, macros and small structures shared by every part of the
 * Windows interface. Included through windows.h.
 */
#ifndef MV_WIN_BASE_H
#define MV_WIN_BASE_H

#include <stddef.h>
#include <stdint.h>

#include "win_decls.h"

/* Calling-convention and pointer-size keywords of Win16 sources; they mean nothing on the host. */
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define APIENTRY
#define EXPORT

#ifndef NULL
#define NULL 0
#endif
#define TRUE 1
#define FALSE 0
#define VOID void

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef int16_t SHORT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef int* LPINT;
typedef BOOL* LPBOOL;

#define MV_DECLARE_HANDLE(name) \
    struct name##__ {           \
        int unused;             \
    };                          \
    typedef struct name##__* name

MV_DECLARE_HANDLE(HINSTANCE);
MV_DECLARE_HANDLE(HWND);
MV_DECLARE_HANDLE(HDC);
MV_DECLARE_HANDLE(HGDIOBJ);
MV_DECLARE_HANDLE(HBITMAP);
MV_DECLARE_HANDLE(HBRUSH);
MV_DECLARE_HANDLE(HPEN);
MV_DECLARE_HANDLE(HFONT);
MV_DECLARE_HANDLE(HPALETTE);
MV_DECLARE_HANDLE(HRGN);
MV_DECLARE_HANDLE(HICON);
MV_DECLARE_HANDLE(HCURSOR);
MV_DECLARE_HANDLE(HMENU);
MV_DECLARE_HANDLE(HGLOBAL);
MV_DECLARE_HANDLE(HRSRC);
MV_DECLARE_HANDLE(HKEY);
typedef HINSTANCE HMODULE;
typedef HGLOBAL HLOCAL;
typedef HGLOBAL HANDLE;
typedef int HFILE;
typedef HKEY* PHKEY;

#define HFILE_ERROR ((HFILE)-1)

#define LOWORD(l) ((WORD)((DWORD)(uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

typedef struct tagPOINT {
    int x;
    int y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
    int cx;
    int cy;
} SIZE, *LPSIZE;

typedef struct tagRECT {
    int left;
    int top;
    int right;
    int bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

/* A FARPROC is any callback; MakeProcInstance hands it back unchanged. It is void(void) because that
 * is the type compilers accept as "some function" in casts to and from the real callback types. */
typedef void (*FARPROC)(void);

#endif
