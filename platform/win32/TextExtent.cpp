/*
 * TextExtent.cpp -- GetTextExtent, the Windows 3.1 form of GetTextExtentPoint: width in the low word,
 * height in the high word, 0 when the extent cannot be measured.
 */
#include <windows.h>

DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, int cbString)
{
    SIZE size = {};
    if (!GetTextExtentPoint32A(hdc, lpszString, cbString, &size))
        return 0;
    return MAKELONG(size.cx, size.cy);
}
