/*
 * button.cpp -- the slot button "SplashButton": three faces (normal, highlighted, pressed) composed
 * once over the piece of backBuffer under the button, with the slot's picture through its mask and
 * the word-wrapped label beside it; highlight tracking with the mouse, press and release that start
 * the slot's action, and the shared palette. The button's state lives in its MenuSlot record, whose
 * index the main window stores in the button's extra bytes.
 */
#include "mirabe.h"

// Painting and mouse handling meet in the slot record: the handlers set its state to 0, 1 or 2 and
// ask for a redraw, and WM_PAINT shows the face bitmap of that number. The faces are composed at
// the first paint and kept until WM_DESTROY. A press sets buttonPressed and takes the mouse
// capture; a release launches the slot only while both still hold. focusedSlot, shared by the
// buttons, names the lit one, so control ids must equal slot indexes.
int buttonPressed = 0;

#define LABEL_BUFFER 100        /* a label holds at most 99 characters */
#define LABEL_GAP 6             /* pixels between the picture and its label */
#define NORMAL_LABEL RGB(255, 255, 255)
#define LIT_LABEL RGB(255, 190, 0)

// Both tables are indexed by face number, which is also the slot's state; the pressed label
// differs from the lit one only by its underline.
static const COLORREF faceColour[3] = {NORMAL_LABEL, LIT_LABEL, LIT_LABEL};
static const int faceUnderline[3] = {0, 0, 1};

/* The slot record of a button; null for a window without a valid slot index. */
static MenuSlot* SlotOf(HWND button)
{
    LONG index = GetWindowLong(button, 0);
    if (index < 0 || index >= SLOT_COUNT)
        return 0;
    return &slotTable[index];
}

static int PictureWidth(WORD id)
{
    BITMAP info;
    HBITMAP picture = id ? LoadBitmap(menuInstance, MAKEINTRESOURCE(id)) : 0;
    if (!picture)
        return 0;
    GetObject(picture, sizeof info, &info);
    DeleteObject(picture);
    return info.bmWidth;
}

static void ComposeFaces(HWND button, MenuSlot* slot)
{
    char format[LABEL_BUFFER];
    char label[LABEL_BUFFER];
    RECT client;

    format[0] = '\0';
    if (LoadString(menuInstance, slot->textId, format, sizeof format) <= 0)
        format[0] = '\0';
    FormatProductText(label, sizeof label, format);

    HDC screen = GetDC(button);
    HDC background = CreateCompatibleDC(screen);
    HGDIOBJ previousBackground = SelectObject(background, backBuffer);
    HDC faces = CreateCompatibleDC(background);
    GetClientRect(button, &client);
    int w = client.right, h = client.bottom;
    HGDIOBJ previousFace = 0;
    for (int s = 0; s < 3; s++) {
        // Made compatible with background while backBuffer is selected there, so the faces get its
        // colour format; a fresh memory DC holds a monochrome bitmap and would yield monochrome
        // faces.
        slot->faceBitmap[s] = CreateCompatibleBitmap(background, w, h);
        HGDIOBJ old = SelectObject(faces, slot->faceBitmap[s]);
        if (s == 0)
            previousFace = old;
        BitBlt(faces, 0, 0, w, h, background, (int)slot->position[0], (int)slot->position[1], SRCCOPY);
    }
    SelectObject(background, previousBackground);
    DeleteDC(background);
    ReleaseDC(button, screen);

    RECT labelRect = client;
    // Measured from the normal picture for all three faces, so the label keeps its place between
    // states: a picture 32 pixels wide puts the left edge at 38, a missing one at 6.
    labelRect.left += PictureWidth(slot->bitmapId[0]) + LABEL_GAP;
    for (int s = 0; s < 3; s++) {
        SelectObject(faces, slot->faceBitmap[s]);
        DrawPicture(faces, slot->bitmapId[s], 0, 1, slot->maskId[s], 0, 0, 0);
        RECT r = labelRect;
        DrawButtonText(faces, &r, label, faceColour[s], faceUnderline[s]);
    }
    // Takes the last face out of the DC, since a bitmap still selected in one can be neither
    // deleted nor selected into another.
    SelectObject(faces, previousFace);
    DeleteDC(faces);
}

static void DeleteFaces(MenuSlot* slot)
{
    for (int s = 0; s < 3; s++) {
        if (slot->faceBitmap[s])
            DeleteObject(slot->faceBitmap[s]);
        // The null handle makes a later WM_PAINT compose the faces again.
        slot->faceBitmap[s] = 0;
    }
}

static int PointerInside(HWND button, LPARAM lParam)
{
    RECT client;
    // Captured moves can lie left of or above the button, so the words are read as signed: 0xFFFB
    // is -5, not 65531.
    POINT pointer = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    GetClientRect(button, &client);
    return PtInRect(&client, pointer);
}

static void OnMouseMove(HWND button, MenuSlot* slot, WPARAM keys, LPARAM lParam)
{
    int id = GetDlgCtrlID(button);
    // The previously lit button goes dark first; if it is this one, the redraw at the end covers
    // it.
    if (FocusIsValid()) {
        slotTable[focusedSlot].state = 0;
        HWND focused = GetDlgItem(GetParent(button), focusedSlot);
        if (focused != button)
            RedrawSlotButton(focused);
    }
    if (PointerInside(button, lParam)) {
        // Capturing on mere hover brings the first move outside the button here too, where the
        // highlight is cleared.
        SetCapture(button);
        slot->state = (keys & MK_LBUTTON) ? 2 : 1;
        focusedSlot = id;
    } else if (keys & MK_LBUTTON) {
        // Dragged off while held: the capture stays, so moving back shows the pressed face again
        // and the release still arrives here.
        slot->state = 1;
        focusedSlot = id;
    } else {
        if (GetCapture() == button)
            ReleaseCapture();
        slot->state = 0;
        focusedSlot = -1;
    }
    RedrawSlotButton(button);
}

static void OnPress(HWND button, MenuSlot* slot)
{
    SetCapture(button);
    slot->state = 2;
    focusedSlot = GetDlgCtrlID(button);
    RedrawSlotButton(button);
    buttonPressed = 1;
}

static void OnRelease(HWND button, MenuSlot* slot, LPARAM lParam)
{
    if (buttonPressed && GetCapture() == button) {
        // Cleared before the launch, which can bring up an error dialog, so that no second release
        // can start the slot again.
        buttonPressed = 0;
        slot->state = 0;
        if (PointerInside(button, lParam))
            LaunchSlot(focusedSlot);
        else
            focusedSlot = -1;
        ReleaseCapture();
        RedrawSlotButton(button);
    }
    buttonPressed = 0;
}

LRESULT CALLBACK SplashButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MenuSlot* slot = SlotOf(window);
    if (!slot)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        if (!slot->faceBitmap[0])
            ComposeFaces(window, slot);
        // A state outside 0 to 2 paints the normal face.
        PaintFromBitmap(window, slot->faceBitmap[slot->state >= 0 && slot->state <= 2 ? slot->state : 0]);
        return 0;
    case WM_DESTROY:
        DeleteFaces(slot);
        return 0;
    case WM_SYSCOLORCHANGE:
        InvalidateRect(window, 0, TRUE);
        UpdateWindow(window);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, slot, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnPress(window, slot);
        return 0;
    case WM_LBUTTONUP:
        OnRelease(window, slot, lParam);
        return 0;
    case WM_PALETTECHANGED:
        // The button's own palette change is ignored; answering it would realize the palette again
        // and could repeat without end.
        if ((HWND)wParam == window)
            return 0;
        return RealizeMenuPaletteIn(window);
    case WM_QUERYNEWPALETTE:
        return RealizeMenuPaletteIn(window);
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
