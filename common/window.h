/*
 * window.h -- the one window helper of the support library: centring a window on the screen.
 */
#ifndef MV_COMMON_WINDOW_H
#define MV_COMMON_WINDOW_H

#include <windows.h>

/* Moves the window, keeping its size, to the middle of the screen without repainting. */
void CenterWindow(HWND hwnd);

#endif
