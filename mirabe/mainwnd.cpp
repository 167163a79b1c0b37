/*
 * mainwnd.cpp -- the menu's main window "SplashDialog": composes the whole client picture once into
 * backBuffer (navy title band, blue or gradient body, logo, oval and printer pictures), paints by
 * copying from it, keeps menuPalette realised for itself and its buttons, moves the highlight
 * between buttons with the keyboard, runs the hidden modifier-click actions on the background and
 * closes on the closing request. Also the button font (DrawButtonText) and the banded gradient.
 */
#include <string.h>

#include "mirabe.h"

#include <mvcommon.h>

// Created by ComposeBackBuffer during WM_CREATE and deleted by OnDestroy. In between, painting
// only copies from it, so nothing is recomposed after start-up.
HBITMAP backBuffer = 0;
// Index into slotTable, or -1 while no slot has the focus. FocusIsValid must hold before it is
// used as an index.
int focusedSlot = -1;

/* Set by the Return press that pressed the focused slot, so that only its own release launches.
 * A release whose press went elsewhere (the Return that closed a message dialog of the last launch)
 * would otherwise start the slot again and bring the dialog straight back. */
static int returnPressed = 0;

#define TITLE_BAND_HEIGHT 65
#define TITLE_COLOUR RGB(0, 0, 128)
#define BODY_TOP_COLOUR RGB(0, 13, 207)
#define BODY_BOTTOM_COLOUR RGB(0, 240, 202)
#define MIN_GRADIENT_BITS 16   /* palette displays show a solid body */
#define LOGO_X 10
#define LOGO_Y 10
#define LOGO_PICTURE 114
#define LOGO_MASK 115
#define NEC_LOGO_PICTURE 136   /* asked for, not delivered: nothing is drawn for "nec" */
#define NEC_LOGO_MASK 137
#define OVAL_X 10
#define OVAL_Y 110
#define OVAL_MASK 117
#define PRINTER_X 30
#define PRINTER_BOTTOM_GAP 10
// The factor keeps the products inside a 16-bit short: the largest colour difference, 255, gives
// 255 * 127 = 32385, below the limit of 32767.
#define GRADIENT_UNIT 127      /* colour steps are kept in 1/127 of a colour level */
#define FACE_NAME_BUFFER 260
#define REDRAW_NOW (RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW)

/* ---- Shared drawing ---- */

void DrawButtonText(HDC dc, LPRECT rect, LPCSTR text, COLORREF colour, int underline)
{
    char face[FACE_NAME_BUFFER];
    BYTE charSet = ANSI_CHARSET;

    lstrcpy(face, "MS SANS SERIF");
    // Japanese texts need a face that has their characters, so the name is taken from the system
    // font. GetTextFace reports the font selected in the context, which is why SYSTEM_FONT is
    // selected just for the query and then put back.
    if (lstrcmpi(languageCode, "JPN") == 0 || lstrcmpi(languageCode, "NEC") == 0) {
        HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        face[0] = '\0';
        GetTextFace(dc, sizeof face, face);
        SelectObject(dc, previous);
        charSet = DEFAULT_CHARSET;
    }
    HFONT font = CreateFont(buttonFontHeight, 0, 0, 0, FW_NORMAL, 0, underline ? 1 : 0, 0, charSet,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face);
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawText(dc, text, -1, rect, DT_WORDBREAK);
    // The font is made anew on each call. It has to leave the context before DeleteObject, because
    // a GDI object must not be deleted while selected.
    SelectObject(dc, previous);
    DeleteObject(font);
}

// Fills rows top to bottom - 1: FillRect leaves out the lower edge, so the next band can start at
// bottom without overlap.
static void FillBand(HDC dc, LPRECT rect, int top, int bottom, HBRUSH brush)
{
    RECT band = {rect->left, top, rect->right, bottom};
    FillRect(dc, &band, brush);
}

void FillVerticalGradient(HDC dc, LPRECT rect, COLORREF from, COLORREF to)
{
    // Each channel keeps its level in current and the fraction still owed in accumulator. Example:
    // green from 13 to 240 over 300 rows gives step 227 * 127 / 300 = 96. The accumulator reaches
    // 192 at the third row after the top, so green becomes 14, 65 is carried over, and the rows
    // above are filled as one band in the old colour.
    short current[3], step[3], accumulator[3];
    short start[3] = {GetRValue(from), GetGValue(from), GetBValue(from)};
    short end[3] = {GetRValue(to), GetGValue(to), GetBValue(to)};

    // An empty rectangle draws nothing; without this test a height of 0 would be a divisor below.
    if (rect->top == rect->bottom || rect->left == rect->right)
        return;
    short height = (short)(rect->bottom - rect->top);
    for (int c = 0; c < 3; c++) {
        step[c] = (short)((short)((end[c] - start[c]) * GRADIENT_UNIT) / height);
        accumulator[c] = 0;
        current[c] = start[c];
    }
    HBRUSH brush = CreateSolidBrush(from);
    int bandTop = rect->top;
    for (int y = rect->top + 1; y < rect->bottom; y++) {
        int changed = 0;
        for (int c = 0; c < 3; c++) {
            // The remainder is kept, so rounding does not pile up from row to row. Division and
            // remainder both truncate toward zero, which lets a falling channel with a negative
            // step use the same code.
            if (accumulator[c] > GRADIENT_UNIT || accumulator[c] < -GRADIENT_UNIT) {
                current[c] = (short)(current[c] + accumulator[c] / GRADIENT_UNIT);
                accumulator[c] = (short)(accumulator[c] % GRADIENT_UNIT);
                changed = 1;
            }
        }
        if (changed) {
            FillBand(dc, rect, bandTop, y, brush);
            DeleteObject(brush);
            brush = CreateSolidBrush(RGB((BYTE)current[0], (BYTE)current[1], (BYTE)current[2]));
            bandTop = y;
        }
        for (int c = 0; c < 3; c++)
            accumulator[c] = (short)(accumulator[c] + step[c]);
    }
    // The last band is painted in the exact end colour, whatever the truncated steps have reached.
    // It covers the rows since the last colour change, or the whole rectangle if no channel ever
    // moved a level.
    DeleteObject(brush);
    brush = CreateSolidBrush(to);
    FillBand(dc, rect, bandTop, rect->bottom, brush);
    DeleteObject(brush);
}

int FocusIsValid(void)
{
    return focusedSlot >= 0 && focusedSlot < slotCount && slotTable[focusedSlot].active;
}

void RedrawSlotButton(HWND button)
{
    if (button)
        RedrawWindow(button, 0, 0, REDRAW_NOW);
}

LRESULT RealizeMenuPaletteIn(HWND window)
{
    if (!menuPalette)
        return 0;
    HDC dc = GetDC(window);
    HPALETTE previous = SelectPalette(dc, menuPalette, FALSE);
    UINT count = RealizePalette(dc);
    // UpdateWindow sends WM_PAINT at once, so the repaint runs while the palette is realised in
    // this context. Only afterwards is the previous palette put back, as a background palette.
    InvalidateRect(window, 0, TRUE);
    UpdateWindow(window);
    SelectPalette(dc, previous, TRUE);
    RealizePalette(dc);
    ReleaseDC(window, dc);
    return (LRESULT)count;
}

/* ---- Composition ---- */

/* The menu's directory (with a backslash) followed by key of [BMPS]; 0 when the key is empty or the
 * joined path would not fit 259 characters. */
static int PictureFilePath(LPCSTR directory, LPCSTR key, LPSTR out)
{
    char name[PATH_BUFFER];

    // On failure out stays an empty string; ComposeBackBuffer relies on this when it tests
    // printerMaskPath[0].
    out[0] = '\0';
    GetPrivateProfileString("BMPS", key, "", name, sizeof name, menuIniPath);
    if (name[0] == '\0' || lstrlen(directory) + lstrlen(name) > PATH_BUFFER - 1)
        return 0;
    lstrcpy(out, directory);
    lstrcat(out, name);
    return 1;
}

static void FillSolid(HDC dc, LPRECT rect, COLORREF colour)
{
    // A brush in a colour the device really has fills solidly; on a palette display another colour
    // would be dithered.
    HBRUSH brush = CreateSolidBrush(GetNearestColor(dc, colour));
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

static void ComposeBackBuffer(HWND window)
{
    char directory[PATH_BUFFER];
    char ovalPath[PATH_BUFFER], printerPath[PATH_BUFFER], printerMaskPath[PATH_BUFFER];
    RECT client;
    BITMAP info;
    memset(&info, 0, sizeof info);   /* read below even when the bitmap could not be made */

    directory[0] = '\0';
    ReadStringVar("0", directory, sizeof directory);
    AppendBackslash(directory, sizeof directory);
    int haveOval = PictureFilePath(directory, "OvalBMP", ovalPath);
    int havePrinter = PictureFilePath(directory, "PrinterBMP", printerPath);
    PictureFilePath(directory, "PrinterBMPMask", printerMaskPath);

    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen and not with memory: a new memory context
    // holds a 1 by 1 monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    backBuffer = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(window, screen);
    HGDIOBJ previousBitmap = SelectObject(memory, backBuffer);
    /* The solid colours are matched against the menu's palette, the one every picture maps onto. */
    if (menuPalette) {
        SelectPalette(memory, menuPalette, FALSE);
        RealizePalette(memory);
    }

    RECT band = {0, 0, client.right, TITLE_BAND_HEIGHT};
    FillSolid(memory, &band, TITLE_COLOUR);
    RECT body = client;
    body.top = TITLE_BAND_HEIGHT;
    GetObject(backBuffer, sizeof info, &info);
    if (info.bmBitsPixel >= MIN_GRADIENT_BITS)
        FillVerticalGradient(memory, &body, BODY_TOP_COLOUR, BODY_BOTTOM_COLOUR);
    else
        FillSolid(memory, &body, BODY_TOP_COLOUR);

    if (lstrcmpi(languageCode, "nec") == 0)
        DrawPicture(memory, NEC_LOGO_PICTURE, 0, 1, NEC_LOGO_MASK, 0, LOGO_X, LOGO_Y);
    else
        DrawPicture(memory, LOGO_PICTURE, 0, 1, LOGO_MASK, 0, LOGO_X, LOGO_Y);
    if (haveOval)
        DrawPicture(memory, 0, ovalPath, 1, OVAL_MASK, 0, OVAL_X, OVAL_Y);
    if (havePrinter) {
        // Loaded here only to learn its height, then deleted; DrawPicture gets the path instead.
        // The height sets the picture 10 pixels above the lower edge: a client height of 400 and a
        // picture of 120 rows give y = 400 - 120 - 10 = 270. Without a mask path the printer is
        // not drawn.
        HBITMAP printer = BitmapFromDibFile(printerPath, memory);
        if (printer) {
            GetObject(printer, sizeof info, &info);
            DeleteObject(printer);
            if (printerMaskPath[0])
                DrawPicture(memory, 0, printerPath, 1, 0, printerMaskPath, PRINTER_X,
                            client.bottom - info.bmHeight - PRINTER_BOTTOM_GAP);
        }
    }
    // A bitmap can be selected into only one context at a time, so backBuffer must be let go here
    // before PaintFromBitmap can select it.
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
}

static void CreateSlotButtons(HWND window)
{
    for (int i = 0; i < slotCount; i++) {
        const LONG* p = slotTable[i].position;
        // The slot index doubles as the control id, which is how GetDlgItem(window, focusedSlot)
        // finds the button. It is also stored in the window's extra bytes, but only after
        // CreateWindow returns, so messages sent during creation still find 0 there.
        HWND button = CreateWindow("SplashButton", "Sample", WS_CHILD | WS_VISIBLE, (int)p[0], (int)p[1], (int)p[2],
                                   (int)p[3], window, (HMENU)(uintptr_t)i, menuInstance, 0);
        if (button)
            SetWindowLong(button, 0, i);
    }
}

static void OnCreate(HWND window)
{
    mainWindow = window;
    focusedSlot = -1;
    buttonPressed = 0;
    // The palette comes before the composition, which selects it to match colours.
    LoadMenuPalette();
    CenterWindow(window);
    ComposeBackBuffer(window);
    CreateSlotButtons(window);
}

void PaintFromBitmap(HWND window, HBITMAP picture)
{
    PAINTSTRUCT ps;
    RECT client;

    BeginPaint(window, &ps);
    GetClientRect(window, &client);
    HDC memory = CreateCompatibleDC(ps.hdc);
    HGDIOBJ previousBitmap = SelectObject(memory, picture);
    HPALETTE previousPalette = 0;
    if (menuPalette) {
        previousPalette = SelectPalette(ps.hdc, menuPalette, FALSE);
        RealizePalette(ps.hdc);
    }
    // The whole client area is named, but the context from BeginPaint is clipped to the update
    // region, so only the invalid part reaches the screen.
    BitBlt(ps.hdc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    if (menuPalette) {
        SelectPalette(ps.hdc, previousPalette, TRUE);
        RealizePalette(ps.hdc);
    }
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
    EndPaint(window, &ps);
}

static LRESULT OnPaletteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!menuPalette)
        return 0;
    LRESULT count = RealizeMenuPaletteIn(window);
    // Windows sends the palette messages to top-level windows only, so each direct child is handed
    // the same message here. The count returned is the main window's own.
    for (HWND child = GetTopWindow(window); child; child = GetNextWindow(child, GW_HWNDNEXT))
        SendMessage(child, message, wParam, lParam);
    return count;
}

/* ---- Keyboard and background clicks ---- */

static int NextActiveSlot(int from, int forward)
{
    // Steps round the table until an active slot turns up. Adding count - 1 steps back without
    // going below zero: with 4 slots, 0 becomes 3. The loop ends only if some slot below slotCount
    // is active, so the caller checks FocusIsValid first; if no other slot is active, the search
    // returns to from.
    unsigned count = (unsigned)slotCount;
    unsigned index = (unsigned)from;
    do
        index = forward ? (index + 1) % count : (index + count - 1) % count;
    while (!slotTable[index].active);
    return (int)index;
}

static void OnKeyDown(HWND window, WPARAM key)
{
    // Any key press drops a pending Return, so pressing another key before letting Return go
    // cancels the launch.
    returnPressed = 0;
    if (FocusIsValid()) {
        HWND before = GetDlgItem(window, focusedSlot);
        switch (key) {
        case VK_TAB:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_LEFT:
        case VK_UP:
            // The old slot is reset before the new one is highlighted; when both are the same
            // slot, it must end in state 1.
            slotTable[focusedSlot].state = 0;
            focusedSlot = NextActiveSlot(focusedSlot, key != VK_LEFT && key != VK_UP);
            slotTable[focusedSlot].state = 1;
            break;
        case VK_RETURN:
            // Only a highlighted slot can be pressed. A repeated Return from a held key finds
            // state 2 and keeps returnPressed set.
            if (slotTable[focusedSlot].state == 1)
                slotTable[focusedSlot].state = 2;
            returnPressed = slotTable[focusedSlot].state == 2;
            break;
        default:
            break;
        }
        RedrawSlotButton(before);
        RedrawSlotButton(GetDlgItem(window, focusedSlot));
        return;
    }
    int first = -1;
    for (int i = 0; i < slotCount && first < 0; i++)
        if (slotTable[i].active)
            first = i;
    if (first < 0)
        return;
    // Without a valid focus, the first key only gives it to the first active slot. Tab and the
    // arrows also highlight that slot; Return leaves its state alone and launches nothing.
    focusedSlot = first;
    if (key == VK_TAB || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)
        slotTable[first].state = 1;
    RedrawSlotButton(GetDlgItem(window, first));
}

static void OnKeyUp(WPARAM key)
{
    if (key != VK_RETURN || !returnPressed)
        return;
    // Cleared before the launch, so a Return release arriving while LaunchSlot is still running
    // cannot start the slot again.
    returnPressed = 0;
    if (FocusIsValid() && slotTable[focusedSlot].state == 2)
        LaunchSlot(focusedSlot);
}

static void OnBackgroundRelease(HWND window, WPARAM keys)
{
    // The capture is taken by a button press on the background, so a release without it did not
    // begin there and is ignored.
    if (GetCapture() != window)
        return;
    ReleaseCapture();
    int control = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
    // The modifiers are those held at the release. With Ctrl and Shift both down and no active
    // SLOT_CS_LEFT, the Ctrl action is tried next, then the Shift action.
    if (control && shift && slotTable[SLOT_CS_LEFT].active)
        LaunchSlot(SLOT_CS_LEFT);
    else if (control && slotTable[SLOT_C_LEFT].active)
        LaunchSlot(SLOT_C_LEFT);
    else if (shift && slotTable[SLOT_S_LEFT].active)
        LaunchSlot(SLOT_S_LEFT);
}

static void OnDestroy(void)
{
    FreeMenuPalette();
    if (backBuffer) {
        DeleteObject(backBuffer);
        backBuffer = 0;
    }
    PostQuitMessage(0);
}

LRESULT CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        PaintFromBitmap(window, backBuffer);
        return 0;
    case WM_SYSCOLORCHANGE:
        InvalidateRect(window, 0, TRUE);
        UpdateWindow(window);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(window, wParam);
        return 0;
    case WM_KEYUP:
        OnKeyUp(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(window);
        return 0;
    case WM_LBUTTONUP:
        OnBackgroundRelease(window, wParam);
        return 0;
    case WM_PALETTECHANGED:
        // wParam names the window that changed the palette. Answering the menu's own change would
        // realise the palette again and could go on without end.
        if ((HWND)wParam == window)
            return 0;
        return OnPaletteMessage(window, message, wParam, lParam);
    case WM_QUERYNEWPALETTE:
        return OnPaletteMessage(window, message, wParam, lParam);
    // The closing request: DestroyWindow leads to WM_DESTROY, where OnDestroy frees the drawing
    // objects and ends the message loop.
    case WM_USER:
        DestroyWindow(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
