/*
 * PaintInputTest.cpp -- painting (order, erase, presentation through the back end) and input
 * (mouse routing with capture and MK_ flags, keyboard focus, TranslateMessage).
 */
#include "UserFixture.h"
#include "user/Cursor.h"

namespace {

using Messages = std::vector<UINT>;
using Kind = mv::display::Event::Kind;

// Drives real windows against the memory back end: a test creates windows of a recording class,
// injects native events, drains the message loop and compares what the recorder collected. The
// back end knows windows by its own ids, so nativeOf() translates an HWND before events are sent
// or pixels are read.
class PaintInputTest : public UserTest {
protected:
    // Finds the back end's id by comparing screen rectangles, since an HWND is unknown to it.
    // Left, top and right must match and the first hit wins, so top-level windows of one test need
    // different positions or widths. Returns 0 when nothing matches.
    mv::display::NativeWindow nativeOf(HWND top)
    {
        RECT r;
        GetWindowRect(top, &r);
        for (const auto& t : display().topLevelWindows())
            if (t.rect.left == r.left && t.rect.top == r.top && t.rect.right == r.right)
                return t.id;
        return 0;
    }
    // Positions are relative to the top-level window's outer corner, frame included. The recorded
    // messages are meant to be read after drain() has run.
    void inject(Kind kind, HWND top, int x, int y, int button = 0, unsigned mods = 0, int vk = 0)
    {
        mv::display::Event e;
        e.kind = kind;
        e.window = nativeOf(top);
        e.x = x;
        e.y = y;
        e.button = button;
        e.modifiers = mods;
        e.virtualKey = vk;
        display().inject(e);
    }
};

TEST_F(PaintInputTest, ParentPaintsBeforeChildrenAndTheResultIsPresented)
{
    // A class background may be a system colour index plus one; the one is added so that index 0
    // is not taken for a null brush.
    registerRecordingClass("Painted", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HWND top = CreateWindow("Painted", "", WS_POPUP | WS_DLGFRAME, 10, 10, 610, 354, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow("Painted", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, nullptr, nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    // Creation and showing have already been recorded; clearing here leaves the messages caused by
    // UpdateWindow alone.
    recorded().clear();
    UpdateWindow(top);
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& r : recorded())
        if (r.message == WM_PAINT || r.message == WM_ERASEBKGND)
            order.emplace_back(r.hwnd, r.message);
    // The erase follows the paint of the same window because BeginPaint sends WM_ERASEBKGND while
    // WM_PAINT is being handled, and the recorder notes a message on entry.
    std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}};
    EXPECT_EQ(order, expected);

    const mv::core::Surface* shown = display().pixels(nativeOf(top));
    ASSERT_NE(shown, nullptr);
    // The child covers only 14 to 34 in both directions (frame 4 + position 10, size 20), so this
    // pixel comes from the parent's own erase.
    EXPECT_EQ(shown->at(300, 200), mv::core::makePixel(192, 192, 192)) << "class brush COLOR_BTNFACE + 1";
    EXPECT_EQ(shown->at(0, 0), mv::core::makePixel(0, 0, 0)) << "black outer line of the dialog frame";
    EXPECT_EQ(shown->at(2, 100), mv::core::makePixel(0, 0, 128)) << "frame in the active caption colour";

    recorded().clear();
    // The first update left no invalid area, so this call must send nothing.
    UpdateWindow(top);
    EXPECT_TRUE(messagesOf(top).empty()) << "nothing is painted twice";
    RECT part{0, 0, 5, 5};
    // FALSE asks for no erase, and RDW_NOERASE below drops a pending one. RDW_UPDATENOW sends
    // WM_PAINT before the call returns, so no drain is needed.
    InvalidateRect(child, &part, FALSE);
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
    EXPECT_EQ(messagesOf(child), (Messages{WM_PAINT})) << "no erase was asked for";
    EXPECT_TRUE(messagesOf(top).empty());
}

TEST_F(PaintInputTest, AGrandchildsContextIsClippedToEveryAncestorsClientArea)
{
    registerRecordingClass("Nested", 0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    HWND top = CreateWindow("Nested", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The bordered child's client area lies at (11,11)-(49,49) of the top-level window; the
    // grandchild starts at (30,30) of it, so only (41,41)-(49,49) of it can be seen.
    HWND child = CreateWindow("Nested", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 40, 40, top, nullptr, nullptr, nullptr);
    HWND grandchild = CreateWindow("Nested", "", WS_CHILD | WS_VISIBLE, 30, 30, 40, 40, child, nullptr, nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);
    HDC hdc = GetDC(grandchild);
    ASSERT_NE(hdc, nullptr);
    // Far larger than the grandchild on every side, so whatever stays unpainted was kept out by
    // clipping and not by the rectangle.
    RECT all{-100, -100, 200, 200};
    FillRect(hdc, &all, reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    ReleaseDC(grandchild, hdc);
    drain();

    const mv::core::Surface* shown = display().pixels(nativeOf(top));
    ASSERT_NE(shown, nullptr);
    const mv::core::Pixel gray = mv::core::makePixel(128, 128, 128);
    EXPECT_EQ(shown->at(41, 41), gray);
    // Right and bottom edges are exclusive: the visible part ends at 49, so 48 is its last pixel
    // and 49 already belongs to the border.
    EXPECT_EQ(shown->at(48, 48), gray);
    EXPECT_NE(shown->at(40, 45), gray) << "left of the grandchild";
    EXPECT_NE(shown->at(49, 45), gray) << "on the child's right border";
    EXPECT_NE(shown->at(45, 49), gray) << "on the child's bottom border";
    // The grandchild's own rectangle runs from 41 to 81 and contains this point, so only clipping
    // to the child can keep it from turning gray.
    EXPECT_NE(shown->at(60, 60), gray) << "outside the child";
}

TEST_F(PaintInputTest, GetMessageDeliversPostedThenPaintThenQuit)
{
    registerRecordingClass("Looped");
    HWND top = CreateWindow("Looped", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // The window is already waiting to be painted when this is posted, yet the posted message must
    // come out first: WM_PAINT is made only when nothing else is queued.
    PostMessage(top, WM_USER, 1, 2);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    // Handling the paint validates the window. Without it WM_PAINT would be offered again by the
    // later calls.
    DispatchMessage(&msg);
    PostQuitMessage(7);
    // GetMessage gives 0 for WM_QUIT and carries the exit code in wParam. The PeekMessage below
    // shows that the quit is delivered once.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    PostMessage(top, WM_USER + 1, 0, 0);
    EXPECT_TRUE(PeekMessage(&msg, top, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(&msg, top, 0, 0, PM_REMOVE)) << "still there after PM_NOREMOVE";
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    DestroyWindow(top);
    // The -1 is separate from the 0 of WM_QUIT, so a plain truth test of the result would take it
    // for a message.
    EXPECT_EQ(GetMessage(&msg, top, 0, 0), -1) << "a destroyed filter window";
}

TEST_F(PaintInputTest, MouseGoesToTheChildUnderThePointerOrToTheCaptureWindow)
{
    registerRecordingClass("Mouse");
    // Only this class has a cursor, so finding the cross later proves that the pointer was handled
    // over the button.
    registerRecordingClass("HandButton", 0, nullptr, LoadCursor(nullptr, IDC_CROSS));
    HWND top = CreateWindow("Mouse", "", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 100, 20, 610, 354, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindow("HandButton", "", WS_CHILD | WS_VISIBLE, 190, 76, 200, 55, top, nullptr, nullptr, nullptr);
    HWND disabled = CreateWindow("Mouse", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 400, 76, 50, 50, top, nullptr, nullptr, nullptr);
    drain();
    recorded().clear();
    // Window coordinates include the 4-pixel frame.
    inject(Kind::MouseMove, top, 4 + 200, 4 + 80);
    // The modifiers name Shift alone; the MK_LBUTTON expected below has to be added for the button
    // being pressed.
    inject(Kind::ButtonDown, top, 4 + 200, 4 + 80, 1, mv::display::ModShift);
    // Client position (410,80) lies in the disabled child, which covers 400 to 450 by 76 to 126.
    inject(Kind::MouseMove, top, 4 + 410, 4 + 80, 0, mv::display::ModLeftButton);
    drain();
    auto mouse = mouseMessages();
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[0].hwnd, button);
    // Window position (204,84) less the frame of 4 is (200,80) in the parent; less the child's
    // origin (190,76) that leaves (10,4).
    EXPECT_EQ(mouse[0].lParam, MAKELPARAM(10, 4)) << "client coordinates of the child";
    EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(mouse[1].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(mouse[2].hwnd, top) << "a disabled child passes the pointer to its parent";
    EXPECT_EQ(mouse[2].wParam, static_cast<WPARAM>(MK_LBUTTON));
    // Had the disabled child not been created, the parent would get the third message anyway and
    // the check above would prove nothing.
    EXPECT_NE(disabled, nullptr);
    // The last move ended over windows of a class without a cursor, so the cross set over the
    // button is expected to remain.
    EXPECT_EQ(mv::user::currentCursor(), LoadCursor(nullptr, IDC_CROSS)) << "the class cursor of the window under the pointer";
    Messages toButton = messagesOf(button);
    EXPECT_EQ(toButton.front(), static_cast<UINT>(WM_SETCURSOR));

    SetCapture(button);
    EXPECT_NE(display().grabbed(), 0u);
    recorded().clear();
    // The modifiers still include the left button, as the state before the release; wParam must
    // leave it out.
    inject(Kind::ButtonUp, top, 4 + 410, 4 + 80, 1, mv::display::ModLeftButton | mv::display::ModControl);
    drain();
    ASSERT_EQ(recorded().size(), 1u) << "no WM_SETCURSOR while captured";
    EXPECT_EQ(recorded()[0].hwnd, button) << "captured";
    EXPECT_EQ(recorded()[0].wParam, static_cast<WPARAM>(MK_CONTROL)) << "the released button is no longer down";
    // 410 - 190 = 220, beyond the button's width of 200: captured positions stay relative to the
    // capture window even outside it.
    EXPECT_EQ(LOWORD(recorded()[0].lParam), 220);
    // The high bit of the returned short marks a key as down, which makes the value negative.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_LBUTTON), 0);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(display().grabbed(), 0u);
}

TEST_F(PaintInputTest, KeysGoToTheFocusWindowAndTranslateMakesCharacters)
{
    registerRecordingClass("Keys");
    HWND top = CreateWindow("Keys", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND a = CreateWindow("Keys", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    HWND b = CreateWindow("Keys", "", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetFocus(), top) << "activation gives the focus to the window";
    SetFocus(a);
    recorded().clear();
    // Both focus messages are checked before any drain, so they must be sent during the call, to
    // the loser first.
    SetFocus(b);
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].hwnd, a);
    EXPECT_EQ(recorded()[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(recorded()[1].hwnd, b);
    EXPECT_EQ(recorded()[1].message, static_cast<UINT>(WM_SETFOCUS));
    drain();
    recorded().clear();
    // No Shift is given, so the virtual key 'Q' must become the character 'q'. VK_LEFT has no
    // character and yields no WM_CHAR.
    inject(Kind::KeyDown, top, 0, 0, 0, 0, 'Q');
    inject(Kind::KeyDown, top, 0, 0, 0, 0, VK_LEFT);
    inject(Kind::KeyUp, top, 0, 0, 0, 0, VK_LEFT);
    drain();
    EXPECT_EQ(messagesOf(b), (Messages{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_KEYUP}));
    // Index 1 is the WM_CHAR only because the drain and clear above removed pending paints and
    // focus messages.
    EXPECT_EQ(recorded()[1].wParam, static_cast<WPARAM>('q'));
}

TEST_F(PaintInputTest, DestroyingTheActiveWindowOnItsOwnClickIsSafe)
{
    registerRecordingClass("Closer");
    testHandler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_LBUTTONUP)
            DestroyWindow(h);
        // Returning false lets DefWindowProc run for the window that was just destroyed, which is
        // part of what is tested.
        return false;
    };
    HWND top = CreateWindow("Closer", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    drain();
    inject(Kind::ButtonDown, top, 5, 5, 1);
    inject(Kind::ButtonUp, top, 5, 5, 1, mv::display::ModLeftButton);
    drain();
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(PaintInputTest, PaletteMessagesFollowActivationAndRealisation)
{
    // Set before the window exists, because its activation during CreateWindow must already see a
    // palette display.
    machine_->setMachineIni("Display", "BitsPerPixel", "8");
    registerRecordingClass("Palettes");
    HWND top = CreateWindow("Palettes", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    Messages created = messagesOf(top);
    EXPECT_NE(std::find(created.begin(), created.end(), static_cast<UINT>(WM_QUERYNEWPALETTE)), created.end())
        << "activation asks for the palette";
    drain();
    recorded().clear();
    // LOGPALETTE declares room for one entry; this struct has the same header followed by four.
    struct {
        WORD version, count;
        PALETTEENTRY entries[4];
    } pal{0x300, 4, {{10, 200, 30, 0}, {250, 5, 90, 0}, {33, 66, 99, 0}, {1, 2, 250, 0}}};
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&pal));
    HDC hdc = GetDC(top);
    HPALETTE old = SelectPalette(hdc, palette, FALSE);
    EXPECT_GT(RealizePalette(hdc), 0u);
    // The old palette goes back first, because a palette must not be deleted while it is selected
    // into a context.
    SelectPalette(hdc, old, TRUE);
    ReleaseDC(top, hdc);
    drain();
    bool told = false;
    // wParam of WM_PALETTECHANGED names the window that realised its palette, here the only one.
    for (const auto& r : recorded())
        told = told || (r.message == WM_PALETTECHANGED && r.wParam == reinterpret_cast<WPARAM>(top));
    EXPECT_TRUE(told);
    DeleteObject(palette);
}

} // namespace
