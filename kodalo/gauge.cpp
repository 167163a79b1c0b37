/*
 * gauge.cpp -- the "QTRgauge" class: its registration, its window procedure (one switch over
 * the message) and its painting.
 *
 * The bar is painted by two clipped, opaque text outputs at the same origin: white on blue over
 * the filled part, blue on white over the rest, so the percentage text changes colour exactly at
 * the fill edge. The percentage is printed in the paint context's own font; WM_SETFONT only
 * stores a font for WM_GETFONT and the focus rectangle.
 */
#include "gauge.h"

/* Class style: redraw on any resize, double clicks, usable by every program (0x400B). */
#define GAUGE_CLASS_STYLE (CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_GLOBALCLASS)
/* A new gauge counts 100 as full. */
#define GAUGE_DEFAULT_RANGE 100
/* Longest window text the focus rectangle measures. */
#define GAUGE_TEXT_MAX 100

#define GAUGE_BLUE RGB(0, 0, 255)
#define GAUGE_WHITE RGB(255, 255, 255)

ATOM RegisterGaugeClass(HINSTANCE instance)
{
    WNDCLASS wc;
    wc.style = GAUGE_CLASS_STYLE;
    wc.lpfnWndProc = GaugeWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = GAUGE_EXTRA_BYTES;
    wc.hInstance = instance;
    wc.hIcon = NULL;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = GAUGE_CLASS;
    return RegisterClass(&wc);
}

int GaugeSetRange(HWND gauge, WORD range)
{
    if (!gauge)
        return 0;
    SendMessage(gauge, GM_SETRANGE, range, 0);
    return 1;
}

int GaugeSetPos(HWND gauge, WORD position)
{
    if (!gauge)
        return 0;
    SendMessage(gauge, GM_SETPOS, position, 0);
    return 1;
}

void GaugeSetStateBits(HWND gauge, WORD bits)
{
    SetWindowWord(gauge, GWW_GAUGESTATE, (WORD)(GetWindowWord(gauge, GWW_GAUGESTATE) | bits));
}

void GaugeClearStateBits(HWND gauge, WORD bits)
{
    SetWindowWord(gauge, GWW_GAUGESTATE, (WORD)(GetWindowWord(gauge, GWW_GAUGESTATE) & ~bits));
}

/* Stores a new position or range and repaints at once, without erasing. */
static void GaugeStore(HWND gauge, int offset, WORD value)
{
    SetWindowWord(gauge, offset, value);
    InvalidateRect(gauge, NULL, FALSE);
    UpdateWindow(gauge);
}

static void GaugePaint(HWND gauge)
{
    PAINTSTRUCT ps;
    RECT interior;
    RECT filled;
    RECT empty;
    char text[16];

    BOOL vertical = (GetWindowLong(gauge, GWL_STYLE) & GS_VERTICAL) != 0;
    HDC dc = BeginPaint(gauge, &ps);
    GetClientRect(gauge, &interior);
    FrameRect(dc, &interior, (HBRUSH)GetStockObject(BLACK_BRUSH));
    InflateRect(&interior, -1, -1);
    DWORD range = GetWindowWord(gauge, GWW_GAUGERANGE);
    if (range == 0)
        range = 1;
    DWORD position = GetWindowWord(gauge, GWW_GAUGEPOS);
    if (position > range)
        position = range;
    DWORD edge = (DWORD)(vertical ? interior.bottom : interior.right);
    int fill = (int)(edge * position / range + 1);
    int length = wsprintf(text, "%3u%%", (unsigned)(position * 100 / range));
    DWORD extent = GetTextExtent(dc, text, length);
    filled = interior;
    empty = interior;
    if (vertical) {
        filled.top = interior.bottom - fill;
        empty.bottom = interior.bottom - fill;
    } else {
        filled.right = fill;
        empty.left = fill;
    }
    /* A text wider or taller than the interior wraps around and lands far outside. */
    int x = (WORD)(interior.right - LOWORD(extent)) / 2;
    int y = (WORD)(interior.bottom - HIWORD(extent)) / 2;
    SetBkColor(dc, GAUGE_BLUE);
    SetTextColor(dc, GAUGE_WHITE);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &filled, text, length, NULL);
    SetBkColor(dc, GAUGE_WHITE);
    SetTextColor(dc, GAUGE_BLUE);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &empty, text, length, NULL);
    EndPaint(gauge, &ps);
}

/* Draws or removes (the drawing inverts) the focus rectangle around the window text. */
static void GaugeToggleFocusRect(HWND gauge)
{
    TEXTMETRIC metrics;
    RECT client;
    RECT focus;
    char text[GAUGE_TEXT_MAX + 1];

    HDC dc = GetDC(gauge);
    HFONT font = (HFONT)(uintptr_t)(DWORD)GetWindowLong(gauge, GWL_GAUGEFONT);
    if (font)
        SelectObject(dc, font);
    GetTextMetrics(dc, &metrics);
    GetClientRect(gauge, &client);
    int length = GetWindowText(gauge, text, sizeof text);
    int width = LOWORD(GetTextExtent(dc, text, length));
    focus.left = (WORD)(client.right - width - client.left) / 2 - 2;
    focus.top = (client.bottom - metrics.tmHeight - client.top) / 2 - 2;
    focus.right = client.right - focus.left;
    focus.bottom = client.bottom - focus.top;
    DrawFocusRect(dc, &focus);
    ReleaseDC(gauge, dc);
}

LRESULT CALLBACK GaugeWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowWord(hwnd, GWW_GAUGERANGE, GAUGE_DEFAULT_RANGE);
        SetWindowWord(hwnd, GWW_GAUGEPOS, 0);
        SetWindowWord(hwnd, GWW_GAUGESTATE, 0);
        SetWindowLong(hwnd, GWL_GAUGEFONT, 0);
        return 0;
    case WM_SETFOCUS:
        UpdateWindow(hwnd);
        GaugeSetStateBits(hwnd, GAUGE_FOCUSED);
        GaugeToggleFocusRect(hwnd);
        break;
    case WM_KILLFOCUS:
        GaugeClearStateBits(hwnd, GAUGE_FOCUSED);
        GaugeToggleFocusRect(hwnd);
        break;
    case WM_ENABLE:
        if (wParam)
            GaugeClearStateBits(hwnd, GAUGE_DISABLED);
        else
            GaugeSetStateBits(hwnd, GAUGE_DISABLED);
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_PAINT:
        GaugePaint(hwnd);
        return 0;
    case WM_SETFONT:
        SetWindowLong(hwnd, GWL_GAUGEFONT, (LONG)(DWORD)(uintptr_t)wParam);
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)(DWORD)GetWindowLong(hwnd, GWL_GAUGEFONT);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case GM_SETRANGE:
        GaugeStore(hwnd, GWW_GAUGERANGE, (WORD)wParam);
        return 0;
    case GM_GETRANGE:
        return GetWindowWord(hwnd, GWW_GAUGERANGE);
    case GM_SETPOS:
        GaugeStore(hwnd, GWW_GAUGEPOS, (WORD)wParam);
        return 0;
    case GM_GETPOS:
        return GetWindowWord(hwnd, GWW_GAUGEPOS);
    case GM_DELTAPOS:
        GaugeStore(hwnd, GWW_GAUGEPOS, (WORD)(GetWindowWord(hwnd, GWW_GAUGEPOS) + wParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
