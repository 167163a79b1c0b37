/*
 * Controls.h -- helpers shared by the built-in controls: the brush and colours a parent chooses
 * with WM_CTLCOLOR, and the font a control draws with.
 */
#pragma once

#include <windows.h>

namespace mv::user {

// Asks the parent of a control for its colours (WM_CTLCOLOR with MAKELONG(control, type)) and
// returns the brush to paint the background with: a brush handle or a COLOR_x + 1 value.
HBRUSH controlColours(HWND control, HDC hdc, int type);
// Fills rect with a brush handle or a COLOR_x + 1 value (DefWindowProc.cpp).
void fillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush);
// Fills (or, with frame, outlines) rect in one colour through a passing solid brush.
void fillSolid(HDC hdc, const RECT& rect, COLORREF colour, bool frame = false);

} // namespace mv::user
