/*
 * gauge.h -- the "QTRgauge" window class: a percentage gauge that fills from the left (or from
 * the bottom) and prints its percentage in the middle, the text changing colour at the fill edge.
 *
 * Its position and range live in the window's extra bytes; painting clamps the position to the
 * range and treats a range of 0 as 1, without changing the stored values.
 */
#ifndef KODALO_GAUGE_H
#define KODALO_GAUGE_H

#include <windows.h>

#define GAUGE_CLASS "QTRgauge"

/* Window style bit: fill from the bottom upward. */
#define GS_VERTICAL 0x0001

/* Messages of the class. */
#define GM_SETRANGE (WM_USER + 0)
#define GM_GETRANGE (WM_USER + 1)
#define GM_SETPOS (WM_USER + 2)
#define GM_GETPOS (WM_USER + 3)
#define GM_DELTAPOS (WM_USER + 4)

/* Offsets into the window extra bytes (bytes 6 to 13 are reserved and never touched). */
#define GWW_GAUGESTATE 0
#define GWL_GAUGEFONT 2
#define GWW_GAUGEPOS 14
#define GWW_GAUGERANGE 16
#define GAUGE_EXTRA_BYTES 18

/* State bits at GWW_GAUGESTATE. */
#define GAUGE_FOCUSED 1
#define GAUGE_DISABLED 2

/* Registers the class for instance; the RegisterClass result. */
ATOM RegisterGaugeClass(HINSTANCE instance);
LRESULT CALLBACK GaugeWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/* Send GM_SETRANGE or GM_SETPOS; 1, or 0 (nothing sent) for a null window. */
int GaugeSetRange(HWND gauge, WORD range);
int GaugeSetPos(HWND gauge, WORD position);
/* OR bits into, or clear them from, GWW_GAUGESTATE. */
void GaugeSetStateBits(HWND gauge, WORD bits);
void GaugeClearStateBits(HWND gauge, WORD bits);

#endif
