/*
 * MainWindowTest.cpp -- the gradient arithmetic, the composed window picture at 24 and 8 bits per
 * pixel, keyboard navigation, the hidden modifier clicks on the background and the palette messages.
 */
#include "MemoryCanvas.h"
#include "MenuWindowFixture.h"

// Checks the menu window from its drawing up to its input handling. The gradient is tested alone
// on a memory canvas; the other tests fill slotTable and slotCount, create the window from them
// and then read pixels from backBuffer or send messages straight to the window. Slots, depth, ini
// file and language have to be set before createMainWindow, since the window is built from them.
// Launches are observed through a slot of type close, whose closing requests takeClosingRequests
// counts and clears.
TEST(Gradient, BandsFollowTheSixteenBitSteps)
{
    TempMachine machine;
    MemoryCanvas canvas(4, 300);
    // The bottom edge is exclusive: rows 10 to 290 are filled, and rows 9 and 291 must stay black.
    RECT body = {0, 10, 4, 291};   // 281 rows: green step 102, blue step -2 in 1/127 units
    FillVerticalGradient(canvas.dc, &body, RGB(0, 13, 207), RGB(0, 240, 202));
    struct Row { int y; COLORREF colour; };
    // Row y after the first has moved y - 1 steps, each product divided by 127 and cut towards
    // zero. Row 100 gives green 13 + 99 x 102 / 127 = 13 + 79 = 92 and blue 207 - 198 / 127 = 206.
    // By the same sum the last row would get green 237, so it takes the end colour 240 directly.
    const Row rows[] = {
        {0, RGB(0, 13, 207)},     {1, RGB(0, 13, 207)},    {2, RGB(0, 13, 207)},   {3, RGB(0, 14, 207)},
        {4, RGB(0, 15, 207)},     {100, RGB(0, 92, 206)},  {200, RGB(0, 172, 204)}, {279, RGB(0, 236, 203)},
        {280, RGB(0, 240, 202)},  // the last band takes the end colour exactly
    };
    // Row numbers count from the top of the rectangle, hence the 10; the first and last columns
    // show that the whole width is filled.
    for (const Row& r : rows)
        for (int x : {0, 3})
            EXPECT_TRUE(SameColour(GetPixel(canvas.dc, x, 10 + r.y), r.colour)) << "row " << r.y;
    EXPECT_TRUE(SameColour(GetPixel(canvas.dc, 0, 9), RGB(0, 0, 0))) << "above the rectangle";
    EXPECT_TRUE(SameColour(GetPixel(canvas.dc, 0, 291), RGB(0, 0, 0))) << "below the rectangle";

    // With a single row the first band is also the last, and the end colour wins over the start
    // colour.
    RECT one = {0, 295, 4, 296};
    FillVerticalGradient(canvas.dc, &one, RGB(10, 20, 30), RGB(200, 100, 50));
    EXPECT_TRUE(SameColour(GetPixel(canvas.dc, 2, 295), RGB(200, 100, 50))) << "height 1: the end colour";
    RECT empty = {0, 297, 0, 299};
    FillVerticalGradient(canvas.dc, &empty, RGB(10, 20, 30), RGB(200, 100, 50));
    EXPECT_TRUE(SameColour(GetPixel(canvas.dc, 0, 297), RGB(0, 0, 0))) << "no width: nothing drawn";
}

// The client picture: band, body, logo, oval and printer, read back from backBuffer.
TEST_F(MenuWindowTest, ComposesTitleBodyAndPictures)
{
    // At 8 bits the body is expected in one flat colour, so its bottom equals its top; at 16 and
    // 24 bits it ends in the gradient's end colour.
    struct Depth { int bits; COLORREF bodyBottom; };
    for (Depth d : {Depth{24, RGB(0, 240, 202)}, Depth{16, RGB(0, 240, 202)}, Depth{8, RGB(0, 13, 207)}}) {
        useDepth(d.bits);
        setSlot(0, ACTION_CLOSE, 1, 128);
        slotCount = 1;
        HWND window = createMainWindow();
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 602);
        EXPECT_EQ(client.bottom, 346);
        ASSERT_NE(backBuffer, nullptr);
        auto at = [](int x, int y) { return BitmapPixel(backBuffer, x, y); };
        // At 16 bits the colours are exact only to 5 or 6 bits a channel.
        auto near = [&](COLORREF a, COLORREF b) {
            // A 5-bit channel has 32 levels, 8 apart on the 0 to 255 scale, so 16-bit colours may
            // differ by that much. The other depths must match exactly.
            int tolerance = d.bits == 16 ? 8 : 0;
            return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
                   abs(GetBValue(a) - GetBValue(b)) <= tolerance;
        };
        EXPECT_TRUE(near(at(300, 5), RGB(0, 0, 128))) << d.bits << ": title band";
        // The title band covers rows 0 to 64, which leaves rows 65 to 345 for the body: 281 rows,
        // the height used in the gradient test.
        EXPECT_TRUE(near(at(300, 64), RGB(0, 0, 128))) << d.bits << ": title band's last row";
        EXPECT_TRUE(near(at(300, 65), RGB(0, 13, 207))) << d.bits << ": body top";
        EXPECT_TRUE(near(at(300, 345), d.bodyBottom)) << d.bits << ": body bottom";
        EXPECT_TRUE(near(at(1, 1), RGB(0, 0, 128))) << d.bits << ": beside the logo";
        int logoPixels = 0;
        // Counts the pixels in the logo's area that differ from the band colour. The threshold of
        // 300 out of 117 x 41 only asks that a picture is there, not what it shows.
        for (int y = 10; y < 51; y++)
            for (int x = 10; x < 127; x++)
                logoPixels += !near(at(x, y), RGB(0, 0, 128));
        EXPECT_GT(logoPixels, 300) << d.bits << ": logo drawn";
        // The oval's corner shows the body; its centre shows the oval picture.
        EXPECT_TRUE(near(at(11, 111), at(300, 111))) << d.bits << ": outside the oval";
        // The body's colour depends only on the row, so x = 300 in the same row, clear of the
        // pictures, serves as the background to compare with.
        EXPECT_FALSE(near(at(89, 158), at(300, 158))) << d.bits << ": oval picture";
        // The printer (140 x 84) stands at x = 30 with its bottom 10 pixels above the client's.
        EXPECT_FALSE(near(at(100, 346 - 10 - 30), at(300, 346 - 10 - 30))) << d.bits << ": printer";
        // The printer ends at row 335, 10 rows above the bottom edge, so row 340 must show plain
        // body again.
        EXPECT_TRUE(near(at(100, 340), at(300, 340))) << d.bits << ": below the printer";
        DestroyWindow(window);
        // Destroying the window must release both handles and reset them to null; the next depth
        // then starts without a leftover bitmap or palette.
        EXPECT_EQ(backBuffer, nullptr);
        EXPECT_EQ(menuPalette, nullptr);
    }
}

TEST_F(MenuWindowTest, MissingPictureFilesLeaveTheRestOfTheWindow)
{
    // The oval names a file that does not exist, and the printer has no entry for its mask. Each
    // must be skipped without stopping the rest of the picture.
    machine_->writeFile("C:\\MENU\\mirabe.ini", "[BMPS]\r\nOvalBMP=nothere.bmp\r\nPrinterBMP=printer.bmp\r\n");
    slotCount = 0;
    HWND window = createMainWindow();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_TRUE(SameColour(BitmapPixel(backBuffer, 89, 158), BitmapPixel(backBuffer, 300, 158))) << "no oval";
    EXPECT_TRUE(SameColour(BitmapPixel(backBuffer, 100, 306), BitmapPixel(backBuffer, 300, 306)))
        << "no printer without its mask";
    EXPECT_TRUE(SameColour(BitmapPixel(backBuffer, 300, 5), RGB(0, 0, 128)));
    DestroyWindow(window);
}

TEST_F(MenuWindowTest, CreatesOneButtonPerSlotWithItsIndex)
{
    setSlot(0, ACTION_INSTALL, 1);
    setSlot(1, ACTION_UNINSTALL, 0);
    setSlot(2, ACTION_CLOSE, 1, 128);
    const LONG closing[4] = {540, 10, 58, 42};
    // Overwrites the position from setSlot, in the order left, top, width, height, so the third
    // button stands apart from the others.
    memcpy(slotTable[2].position, closing, sizeof closing);
    slotCount = 3;
    HWND window = createMainWindow();
    for (int i = 0; i < 3; i++) {
        // The slot index is the button's child id and is also stored in its window data at offset
        // 0.
        HWND button = GetDlgItem(window, i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(GetWindowLong(button, 0), i);
        RECT r;
        GetWindowRect(button, &r);
        POINT origin = {0, 0};
        // GetWindowRect answers in screen coordinates while slot positions are relative to the
        // client area, so the client origin is subtracted.
        ClientToScreen(window, &origin);
        EXPECT_EQ(r.left - origin.x, slotTable[i].position[0]) << i;
        EXPECT_EQ(r.bottom - r.top, slotTable[i].position[3]) << i;
    }
    EXPECT_EQ(GetDlgItem(window, 3), nullptr);
}

// Keyboard navigation: key sequences from no highlight, with the active slots given.
TEST_F(MenuWindowTest, KeyboardMovesTheHighlightOverActiveSlots)
{
    // Bit i of activeMask makes slot i active. In the states, 0 is normal, 1 highlighted and 2
    // pressed; a focus of -1 means no slot is chosen.
    struct Case {
        const char* why;
        int count;
        unsigned activeMask;
        std::vector<WPARAM> keys;
        int focus;          // focusedSlot afterwards
        int focusState;     // its state
    };
    // For example, 0b01011 makes slots 0, 1 and 3 of five active: Tab lights slot 0, then Up wraps
    // to the end, passes over slot 4 and lands on 3. Return as the first key chooses slot 0 but
    // leaves its state at 0, so a second Return finds nothing lit to press.
    const Case cases[] = {
        {"first Tab shows the first active slot", 4, 0b1111, {VK_TAB}, 0, 1},
        {"first Tab skips an inactive first slot", 4, 0b1110, {VK_TAB}, 1, 1},
        {"second Tab moves on", 4, 0b1111, {VK_TAB, VK_TAB}, 1, 1},
        {"Down and Right move on too", 4, 0b1111, {VK_DOWN, VK_RIGHT, VK_DOWN}, 2, 1},
        {"Tab wraps after the last", 3, 0b111, {VK_TAB, VK_TAB, VK_TAB, VK_TAB}, 0, 1},
        {"Tab skips inactive slots", 4, 0b1001, {VK_TAB, VK_TAB}, 3, 1},
        {"Left wraps to the last active slot", 5, 0b00111, {VK_TAB, VK_LEFT}, 2, 1},
        {"Up wraps, skipping inactive ones", 5, 0b01011, {VK_TAB, VK_UP}, 3, 1},
        {"first Return only chooses", 4, 0b1111, {VK_RETURN}, 0, 0},
        {"Return presses a highlighted slot", 4, 0b1111, {VK_TAB, VK_RETURN}, 0, 2},
        {"Return on a chosen, unlit slot does nothing", 4, 0b1111, {VK_RETURN, VK_RETURN}, 0, 0},
        {"other keys change nothing", 4, 0b1111, {VK_TAB, 'A'}, 0, 1},
        {"no active slot: nothing", 4, 0b0000, {VK_TAB, VK_TAB}, -1, -1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.count; i++)
            setSlot(i, ACTION_OTHER, (c.activeMask >> i) & 1);
        slotCount = c.count;
        HWND window = createMainWindow();
        // SendMessage returns after the key has been handled, so no message loop is needed before
        // the checks.
        for (WPARAM key : c.keys)
            SendMessage(window, WM_KEYDOWN, key, 0);
        EXPECT_EQ(focusedSlot, c.focus) << c.why;
        for (int i = 0; i < c.count; i++) {
            // When no slot is expected to have the focus, no index equals -1, so every slot is
            // compared with 0.
            int expected = i == c.focus ? c.focusState : 0;
            EXPECT_EQ(slotTable[i].state, expected) << c.why << ": slot " << i;
        }
        DestroyWindow(window);
    }
}

TEST_F(MenuWindowTest, ReturnThenReleaseLaunchesTheHighlightedSlotOnce)
{
    setSlot(0, ACTION_OTHER, 1);
    setSlot(1, ACTION_CLOSE, 1, 128);
    slotCount = 2;
    HWND window = createMainWindow();
    // Nothing has been pressed or highlighted yet, so this release must be ignored too.
    SendMessage(window, WM_KEYUP, VK_RETURN, 0);
    SendMessage(window, WM_KEYDOWN, VK_TAB, 0);
    SendMessage(window, WM_KEYDOWN, VK_TAB, 0);   // the closing entry is highlighted
    SendMessage(window, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(takeClosingRequests(), 0) << "release without a press";
    SendMessage(window, WM_KEYDOWN, VK_RETURN, 0);
    SendMessage(window, WM_KEYUP, VK_TAB, 0);
    EXPECT_EQ(takeClosingRequests(), 0) << "only the release of Return launches";
    SendMessage(window, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(takeClosingRequests(), 1);
    // Launching does not reset the pressed state, so the state alone cannot tell a fresh press
    // from an old one.
    EXPECT_EQ(slotTable[1].state, 2);
    // The slot stays pressed; a later release whose press this window never saw (the Return that
    // closed the message dialog of the launch) must not launch it again.
    SendMessage(window, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(takeClosingRequests(), 0) << "a second release of the same press";

    // A closing request delivered destroys the window and ends the loop.
    PostMessage(window, WM_USER, 0, 0);
    MSG msg;
    bool quit = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage hands out WM_QUIT like any other message instead of returning false, so the
        // loop has to look for it itself.
        if (msg.message == WM_QUIT) {
            quit = true;
            break;
        }
        DispatchMessage(&msg);
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(quit);
}

// Background clicks: the slot that launches is the only one of type "close" (its launch posts the
// closing request), so a wrong choice shows as no request.
TEST_F(MenuWindowTest, ModifierClicksOnTheBackgroundStartHiddenSlots)
{
    struct Case {
        const char* why;
        WPARAM keys;
        unsigned active;   // bit 0: slot 7, bit 1: slot 8, bit 2: slot 9
        int launched;      // slot expected to start, -1 for none
    };
    // Ctrl+Shift tries slot 9, then 8, then 7, and takes the first active one. A single modifier
    // has one slot and no fallback: with 0b101 slot 8 is inactive, and Ctrl starts nothing
    // although 7 and 9 are active.
    const Case cases[] = {
        {"Ctrl+Shift: slot 9", MK_CONTROL | MK_SHIFT, 0b111, 9},
        {"Ctrl+Shift with 9 inactive: slot 8", MK_CONTROL | MK_SHIFT, 0b011, 8},
        {"Ctrl+Shift with 9 and 8 inactive: slot 7", MK_CONTROL | MK_SHIFT, 0b001, 7},
        {"Ctrl: slot 8", MK_CONTROL, 0b111, 8},
        {"Ctrl with 8 inactive: nothing", MK_CONTROL, 0b101, -1},
        {"Shift: slot 7", MK_SHIFT | MK_LBUTTON, 0b111, 7},
        {"no modifier: nothing", 0, 0b111, -1},
    };
    for (const Case& c : cases) {
        for (int i = 7; i <= 9; i++) {
            // When no launch is expected, all three slots become type close, so that any start at
            // all would be counted.
            setSlot(i, i == c.launched || c.launched < 0 ? ACTION_CLOSE : ACTION_OTHER, (c.active >> (i - 7)) & 1, 0, 0);
            memset(slotTable[i].command, 0, sizeof slotTable[i].command);
        }
        // With a count of 0 the window has no buttons, and slots 7 to 9 must still be reachable by
        // the click.
        slotCount = 0;
        HWND window = createMainWindow();
        // The press carries no modifier keys; the choice depends on those held at the release. The
        // press only takes the capture.
        SendMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(300, 300));
        EXPECT_EQ(GetCapture(), window) << c.why;
        SendMessage(window, WM_LBUTTONUP, c.keys, MAKELPARAM(300, 300));
        EXPECT_EQ(GetCapture(), nullptr) << c.why;
        EXPECT_EQ(takeClosingRequests(), c.launched < 0 ? 0 : 1) << c.why;
        // Ctrl alone would start slot 8 in several rows, so the missing capture is what has to
        // stop it.
        SendMessage(window, WM_LBUTTONUP, MK_CONTROL, 0);
        EXPECT_EQ(takeClosingRequests(), 0) << c.why << ": a release without the capture";
        DestroyWindow(window);
    }
}

TEST_F(MenuWindowTest, PaletteMessages)
{
    useDepth(8);
    slotCount = 0;
    HWND window = createMainWindow();
    ASSERT_NE(menuPalette, nullptr);
    // The message names the window that realised its palette; reacting to its own change could set
    // off the same message again.
    EXPECT_EQ(SendMessage(window, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window), 0), 0)
        << "its own realisation is ignored";
    SendMessage(window, WM_QUERYNEWPALETTE, 0, 0);
    HPALETTE palette = menuPalette;
    // The handle is taken away only for this check and put back before DestroyWindow, which
    // releases it.
    menuPalette = nullptr;
    EXPECT_EQ(SendMessage(window, WM_QUERYNEWPALETTE, 0, 0), 0) << "no palette, nothing realised";
    menuPalette = palette;
    DestroyWindow(window);
}

// The logo by language: "nec" in any case asks for pictures 136/137, which are not delivered. The
// labels are drawn in every language (the system font's face for JPN and NEC).
TEST_F(MenuWindowTest, LogoAndLabelsByLanguage)
{
    struct Case { const char* language; bool logo; };
    for (Case c : {Case{"ENU", true}, Case{"JPN", true}, Case{"nec", false}, Case{"NEC", false}}) {
        lstrcpy(languageCode, c.language);
        setSlot(0, ACTION_INSTALL, 1);
        slotCount = 1;
        HWND window = createMainWindow();
        // Forces the button to paint now, without a message loop, so that its face bitmap can be
        // read.
        UpdateWindow(GetDlgItem(window, 0));
        int label = 0;
        for (int y = 0; y < 55; y++)
            for (int x = 63; x < 200; x++)
                label += SameColour(BitmapPixel(slotTable[0].faceBitmap[0], x, y), RGB(255, 255, 255));
        EXPECT_GT(label, 40) << c.language;
        int logoPixels = 0;
        for (int y = 10; y < 51; y++)
            for (int x = 10; x < 127; x++)
                logoPixels += !SameColour(BitmapPixel(backBuffer, x, y), RGB(0, 0, 128));
        // Compares both ways: the logo must be present for ENU and JPN and absent for either
        // spelling of nec.
        EXPECT_EQ(logoPixels > 300, c.logo) << c.language;
        DestroyWindow(window);
    }
}
