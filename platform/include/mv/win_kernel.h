/*
 * win_kernel.h -- the KERNEL part of the Windows interface: modules and program start, version,
 * files, global memory, profile files, resources, environment and text calls.
 */
#ifndef MV_WIN_KERNEL_H
#define MV_WIN_KERNEL_H

#include "win_base.h"

/* Declares the non-visual system services: program start, file access through handles, global
   memory, profile files, resources and string helpers. Memory and resources share a pattern in
   which a handle is obtained first and then locked to get a pointer. For resources the chain is
   FindResource, LoadResource, LockResource. The file calls share one set of open flags, which
   OpenFile takes combined in a single word. */
MV_BEGIN_DECLS

/* ---- Entry point that every program defines ---- */
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

/* ---- Modules, version and program start ---- */
int WINAPI GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, int nSize);

/* A result above 31 means the program was started; smaller values are error codes. */
UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT nCmdShow);
UINT WINAPI GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
UINT WINAPI GetSystemDirectory(LPSTR lpBuffer, UINT uSize);
FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void WINAPI FreeProcInstance(FARPROC lpProc);

/* ---- Files ---- */
#define OFS_MAXPATHNAME 128
typedef struct tagOFSTRUCT {
    /* Holds the size of the record, which fits a byte: 1 + 1 + 2 + 4 + 128 = 136. */
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;

/* The access mode is a number in the low bits. OF_READ is zero, so it has to be compared after
   masking and cannot be tested with &. */
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
/* The sharing modes are also numbers, not flags: OF_SHARE_EXCLUSIVE | OF_SHARE_DENY_WRITE would
   equal OF_SHARE_DENY_READ. */
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

HFILE WINAPI OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT wStyle);
HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute);
UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
UINT WINAPI _lwrite(HFILE hFile, LPCVOID lpBuffer, UINT uBytes);
LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin);
HFILE WINAPI _lclose(HFILE hFile);

/* ---- Global memory ---- */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, DWORD dwBytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, DWORD dwBytes, UINT uFlags);
/* The pointer is for use until the matching GlobalUnlock; a moveable block may change address once
   it is unlocked or reallocated. */
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
DWORD WINAPI GlobalSize(HGLOBAL hMem);

/* ---- Profile files ---- */
int WINAPI GetPrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpReturned,
                                   int nSize, LPCSTR lpFileName);
UINT WINAPI GetPrivateProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault, LPCSTR lpFileName);
/* A null lpString removes the key, and a null lpKey removes the whole section. */
BOOL WINAPI WritePrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpString, LPCSTR lpFileName);
int WINAPI GetProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpReturned, int nSize);
UINT WINAPI GetProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault);
BOOL WINAPI WriteProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpString);

/* ---- Resources ---- */
#define RT_CURSOR MAKEINTRESOURCE(1)
/* These types are small integers carried in a string pointer, so code that receives a type or name
   must check for that before reading it as text. */
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)

HRSRC WINAPI FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType);
HGLOBAL WINAPI LoadResource(HINSTANCE hInstance, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
BOOL WINAPI FreeResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HINSTANCE hInstance, HRSRC hResInfo);

/* ---- Text ---- */
int WINAPI lstrlen(LPCSTR lpString);
LPSTR WINAPI lstrcpy(LPSTR lpDest, LPCSTR lpSource);
/* iMaxLength counts the terminator: copying "window" with 5 gives "wind". */
LPSTR WINAPI lstrcpyn(LPSTR lpDest, LPCSTR lpSource, int iMaxLength);
LPSTR WINAPI lstrcat(LPSTR lpDest, LPCSTR lpSource);
int WINAPI lstrcmp(LPCSTR lpString1, LPCSTR lpString2);
int WINAPI lstrcmpi(LPCSTR lpString1, LPCSTR lpString2);
LPSTR WINAPI AnsiUpper(LPSTR lpString);
LPSTR WINAPI AnsiLower(LPSTR lpString);
/* wsprintf writes at most 1024 bytes, terminator included, as in Windows.
 * Directives: %[-][#][0][width][.precision][l|h](d|i|u|x|X|c|s|ld|lu|lx) and %%. */
int wsprintf(LPSTR lpOut, LPCSTR lpFormat, ...);

MV_END_DECLS

#endif
