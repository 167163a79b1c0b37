/*
 * ButtonTest.cpp -- the slot buttons: state cycle under mouse messages, launches, the highlight
 * moving from a keyboard-lit button, and the three faces (picture, label place, colours, underline).
 */
#include "MenuWindowFixture.h"

namespace {

// Drives the slot buttons with mouse messages sent straight to their window procedures and checks
// the state, focus, capture and launches that follow, then the pixels of the button faces. Each
// test fills slots, sets slotCount and only then creates the main window, whose buttons are
// fetched by slot number. Closing slots serve where launches are counted, because a launch then
// shows up as a closing request. The face test counts label-coloured pixels to find where the text
// stands, which colour it has and whether it is underlined.
enum Step { Enter, MoveInside, Leave, DragOut, DragIn, Press, ReleaseInside, ReleaseOutside };

void Send(HWND button, Step step)
{
    // Coordinates are relative to the button. The outside point at x = 250 lies beyond the
    // 200-pixel width of the face that the tests scan, while y stays the same.
    const LPARAM inside = MAKELPARAM(20, 20), outside = MAKELPARAM(250, 20);
    switch (step) {
    case Enter:
    case MoveInside: SendMessage(button, WM_MOUSEMOVE, 0, inside); break;
    case Leave: SendMessage(button, WM_MOUSEMOVE, 0, outside); break;
    // Differs from Leave only in MK_LBUTTON, which marks the left button as still held; the button
    // then keeps the capture and does not go dark.
    case DragOut: SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, outside); break;
    case DragIn: SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, inside); break;
    case Press: SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, inside); break;
    case ReleaseInside: SendMessage(button, WM_LBUTTONUP, 0, inside); break;
    case ReleaseOutside: SendMessage(button, WM_LBUTTONUP, 0, outside); break;
    }
}

// Counts the pixels of a face bitmap in a column range whose colour is `colour`.
int CountColour(HBITMAP face, int x0, int x1, int h, COLORREF colour, int* lastRow = nullptr, int* widestRun = nullptr)
{
    int count = 0;
    for (int y = 0; y < h; y++) {
        // Restarts on every row, so a run never joins the end of one row to the start of the next.
        int run = 0;
        for (int x = x0; x < x1; x++) {
            if (SameColour(BitmapPixel(face, x, y), colour)) {
                count++;
                run++;
                // Rows are scanned downwards, so the final write is the lowest matching row.
                // Nothing is written when no pixel matches, so callers set a starting value.
                if (lastRow)
                    *lastRow = y;
                // Letters give short horizontal runs and an underline gives a long one, which lets
                // the caller tell them apart.
                if (widestRun && run > *widestRun)
                    *widestRun = run;
            } else {
                run = 0;
            }
        }
    }
    return count;
}

} // namespace

TEST_F(MenuWindowTest, ButtonStatesFollowTheMouse)
{
    struct Case {
        const char* why;
        std::vector<Step> steps;
        int state, focus, launches;
        bool captured, pressed;
    };
    // State is 0 normal, 1 lit and 2 pressed. For press, drag out and back, release it goes 1, 2,
    // 1, 2, 0: leaving while held keeps focus, capture and the pressed flag, and the release
    // inside launches once and clears the last two.
    const Case cases[] = {
        {"pointer enters", {Enter}, 1, 0, 0, true, false},
        {"pointer moves inside", {Enter, MoveInside}, 1, 0, 0, true, false},
        {"pointer leaves", {Enter, Leave}, 0, -1, 0, false, false},
        {"press", {Enter, Press}, 2, 0, 0, true, true},
        {"press, drag out", {Enter, Press, DragOut}, 1, 0, 0, true, true},
        {"press, drag out and back", {Enter, Press, DragOut, DragIn}, 2, 0, 0, true, true},
        {"press, drag out and back, release", {Enter, Press, DragOut, DragIn, ReleaseInside}, 0, 0, 1, false, false},
        {"press, release outside", {Enter, Press, DragOut, ReleaseOutside}, 0, -1, 0, false, false},
        {"release without a press", {Enter, ReleaseInside}, 1, 0, 0, true, false},
        {"second release does nothing", {Press, ReleaseInside, ReleaseInside}, 0, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        setSlot(0, ACTION_CLOSE, 1);
        slotCount = 1;
        HWND window = createMainWindow();
        HWND button = GetDlgItem(window, 0);
        ASSERT_NE(button, nullptr);
        for (Step s : c.steps)
            Send(button, s);
        EXPECT_EQ(slotTable[0].state, c.state) << c.why;
        EXPECT_EQ(focusedSlot, c.focus) << c.why;
        // The slot is a closing entry, so each launch is counted as one closing request.
        EXPECT_EQ(takeClosingRequests(), c.launches) << c.why;
        EXPECT_EQ(GetCapture() == button, c.captured) << c.why;
        EXPECT_EQ(buttonPressed != 0, c.pressed) << c.why;
        // Several cases end with the button still holding the capture; it is given up here so that
        // the next case starts without it.
        ReleaseCapture();
        DestroyWindow(window);
    }
}

TEST_F(MenuWindowTest, ReleaseOnAButtonPressedElsewhereDoesNothing)
{
    setSlot(0, ACTION_CLOSE, 1);
    setSlot(1, ACTION_CLOSE, 1);
    slotCount = 2;
    HWND window = createMainWindow();
    Send(GetDlgItem(window, 0), Press);
    Send(GetDlgItem(window, 1), ReleaseInside);   // the capture is held by button 0
    EXPECT_EQ(takeClosingRequests(), 0);
    // The release on button 1 ends the press begun on button 0, so a later release there cannot
    // launch either.
    EXPECT_EQ(buttonPressed, 0);
    ReleaseCapture();
}

TEST_F(MenuWindowTest, PointerTakesTheHighlightFromAKeyboardLitButton)
{
    setSlot(0, ACTION_OTHER, 1);
    setSlot(1, ACTION_OTHER, 1);
    slotCount = 2;
    HWND window = createMainWindow();
    // Tab lights slot 0 with no pointer over it, so no mouse message will come to that button to
    // say the pointer has left.
    SendMessage(window, WM_KEYDOWN, VK_TAB, 0);
    ASSERT_EQ(slotTable[0].state, 1);
    HWND first = GetDlgItem(window, 0);
    Send(GetDlgItem(window, 1), Enter);
    EXPECT_EQ(slotTable[0].state, 0);
    EXPECT_EQ(slotTable[1].state, 1);
    EXPECT_EQ(focusedSlot, 1);
    // The first button shows its normal face again at once.
    int amber = 0;
    HDC dc = GetDC(first);
    // Scans only the label area, right of the picture. Amber is the label colour of a lit face, so
    // a single such pixel means the old highlight is still on screen; nothing forces a repaint
    // before this check.
    for (int y = 0; y < 55; y++)
        for (int x = 63; x < 200; x++)
            amber += SameColour(GetPixel(dc, x, y), RGB(255, 190, 0));
    ReleaseDC(first, dc);
    EXPECT_EQ(amber, 0);
    ReleaseCapture();
}

TEST_F(MenuWindowTest, FacesShowPictureAndLabelInTheirColours)
{
    // Both colour depths run the same checks, so the exact label colours must also survive on an
    // 8-bit display.
    for (int bits : {24, 8}) {
        useDepth(bits);
        setSlot(0, ACTION_INSTALL, 1, 107, 3);
        setSlot(1, ACTION_CLOSE, 1, 128, 16);
        const LONG closing[4] = {540, 10, 58, 42};
        memcpy(slotTable[1].position, closing, sizeof closing);
        // Gives the second and third faces their own pictures and masks; without different
        // pictures the comparison of faces at the end would find no change.
        slotTable[1].bitmapId[1] = 132;
        slotTable[1].bitmapId[2] = 130;
        slotTable[1].maskId[0] = 129;
        slotTable[1].maskId[1] = 133;
        slotTable[1].maskId[2] = 131;
        slotCount = 2;
        HWND window = createMainWindow();
        // No message loop runs here, so the pending paint is forced before the face bitmaps are
        // read.
        UpdateWindow(GetDlgItem(window, 0));
        ASSERT_NE(slotTable[0].faceBitmap[0], nullptr);
        struct Face { COLORREF label, other; bool underline; };
        const Face faces[3] = {{RGB(255, 255, 255), RGB(255, 190, 0), false},
                               {RGB(255, 190, 0), RGB(255, 255, 255), false},
                               {RGB(255, 190, 0), RGB(255, 255, 255), true}};
        int lastRowNormal = 0;
        for (int s = 0; s < 3; s++) {
            HBITMAP face = slotTable[0].faceBitmap[s];
            int lastRow = 0, widest = 0;
            // Nothing of the label left of x = 63 (57-pixel picture plus 6), beyond the picture.
            EXPECT_EQ(CountColour(face, 57, 63, 55, faces[s].label), 0) << bits << "/" << s;
            EXPECT_GT(CountColour(face, 63, 200, 55, faces[s].label, &lastRow, &widest), 40) << bits << "/" << s;
            // The label must be wholly in one colour: a white face holds no amber pixel in the
            // label area, and an amber face no white one.
            EXPECT_EQ(CountColour(face, 63, 200, 55, faces[s].other), 0) << bits << "/" << s;
            EXPECT_GT(lastRow, 24) << bits << "/" << s << ": the label wraps onto further lines";
            if (s == 0)
                lastRowNormal = lastRow;
            // A run of 41 or more label pixels in one row counts as an underline, and only the
            // third face may have one.
            EXPECT_EQ(widest > 40, faces[s].underline) << bits << "/" << s << ": underline";
            // The picture stands at the left: the face's corner shows the window behind it.
            EXPECT_TRUE(SameColour(BitmapPixel(face, 0, 0), BitmapPixel(backBuffer, 190, 76))) << s;
            // Face pixel (28, 25) matches window pixel (218, 101) and lies near the middle of the
            // 57-pixel picture, so it must differ from the background there.
            EXPECT_FALSE(SameColour(BitmapPixel(face, 28, 25), BitmapPixel(backBuffer, 190 + 28, 76 + 25))) << s;
        }
        EXPECT_LT(lastRowNormal, 55);
        // The label shows the product name: a longer name makes more label pixels.
        int before = CountColour(slotTable[0].faceBitmap[0], 63, 200, 55, RGB(255, 255, 255));
        // The window is created again after the name changes, so that the faces are drawn anew
        // with the longer label.
        DestroyWindow(window);
        lstrcpy(productName, "TestProductWithALongerName");
        window = createMainWindow();
        UpdateWindow(GetDlgItem(window, 0));
        EXPECT_GT(CountColour(slotTable[0].faceBitmap[0], 63, 200, 55, RGB(255, 255, 255)), before);
        // Puts the short name back for the next depth; otherwise its first count would already be
        // of the long name and the second could not exceed it.
        lstrcpy(productName, "TestProduct");

        // The closing button's label " " lies beyond its width; its faces differ by picture.
        UpdateWindow(GetDlgItem(window, 1));
        ASSERT_NE(slotTable[1].faceBitmap[2], nullptr);
        EXPECT_FALSE(SameColour(BitmapPixel(slotTable[1].faceBitmap[0], 29, 6), BitmapPixel(slotTable[1].faceBitmap[1], 29, 6)));
        DestroyWindow(window);
        EXPECT_EQ(slotTable[0].faceBitmap[0], nullptr) << "faces deleted with the button";
    }
}
