/*
 * win_shell.h -- the SHELL part of the Windows interface: documents opened through their file
 * associations, and the registration database.
 */
#ifndef MV_WIN_SHELL_H
#define MV_WIN_SHELL_H

#include "win_base.h"

MV_BEGIN_DECLS

HINSTANCE WINAPI ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                              LPCSTR lpDirectory, int nShowCmd);
HINSTANCE WINAPI FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult);

/* Registration database. Every call returns ERROR_SUCCESS (0) or an error code. */
#define HKEY_CLASSES_ROOT ((HKEY)1)
#define REG_SZ 1
#define ERROR_SUCCESS 0L
#define ERROR_BADDB 1L
#define ERROR_BADKEY 2L
#define ERROR_CANTOPEN 3L
#define ERROR_CANTREAD 4L
#define ERROR_CANTWRITE 5L
#define ERROR_OUTOFMEMORY 6L
#define ERROR_INVALID_PARAMETER 7L
#define ERROR_ACCESS_DENIED 8L
#define ERROR_NO_MORE_ITEMS 259L /* RegEnumKey: the index is past the last subkey */

LONG WINAPI RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG WINAPI RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG WINAPI RegCloseKey(HKEY hKey);
LONG WINAPI RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
LONG WINAPI RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpValue, LONG* lpcbValue);
LONG WINAPI RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
LONG WINAPI RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);

MV_END_DECLS

#endif
