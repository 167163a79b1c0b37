/*
 * window.cpp -- centring a window on the screen (see window.h).
 *
 * The offsets are computed as the 16-bit programs computed them: a signed 16-bit difference
 * divided by two, truncating towards zero, so a window larger than the screen gets a negative
 * position that keeps it centred.
 */
#include "window.h"

void CenterWindow(HWND hwnd)
{
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(hwnd, &rect);
    SHORT width = (SHORT)(rect.right - rect.left);
    SHORT height = (SHORT)(rect.bottom - rect.top);
    SHORT x = (SHORT)((SHORT)(GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    SHORT y = (SHORT)((SHORT)(GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    MoveWindow(hwnd, x, y, width, height, FALSE);
}
