/*
 * WindowTest.cpp -- windows: the messages of creation and destruction, client areas of the frame
 * styles, extra bytes, classes and window text.
 */
#include "UserFixture.h"

namespace {

using Messages = std::vector<UINT>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class WindowTest : public UserTest {};

TEST_F(WindowTest, CreationSendsNcCreateCreateSizeMoveAndShowInOrder)
{
    registerRecordingClass("Recorder");
    // The name differs in case from the registered one, so creation also depends on a lookup that
    // ignores case.
    HWND top = CreateWindow("recorder", "Top", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 100, 20, 610, 354, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    Messages seen = messagesOf(top);
    ASSERT_GE(seen.size(), 5u);
    // Only the first five are compared, because showing the window also activates it and further
    // messages may follow.
    EXPECT_EQ((Messages{seen.begin(), seen.begin() + 5}),
              (Messages{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_EQ(GetActiveWindow(), top);

    // For a WS_CHILD window the menu argument carries the control id, here 3, which GetDlgCtrlID
    // and GetDlgItem use below.
    HWND child = CreateWindow("Recorder", "Sample", WS_CHILD | WS_VISIBLE, 190, 76, 200, 55, top,
                              reinterpret_cast<HMENU>(3), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), 3);
    EXPECT_EQ(GetDlgItem(top, 3), child);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetTopWindow(top), child);
    char text[16];
    EXPECT_EQ(GetWindowText(child, text, sizeof text), 6);
    EXPECT_STREQ(text, "Sample");
}

TEST_F(WindowTest, CreateReturningMinusOneDestroysTheWindowAndGivesNull)
{
    registerRecordingClass("Refuser");
    testHandler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        // All other messages go on to DefWindowProc. WM_NCCREATE needs its true result, or
        // creation would end before WM_CREATE.
        if (message != WM_CREATE)
            return false;
        *result = -1;
        return true;
    };
    EXPECT_EQ(CreateWindow("Refuser", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    ASSERT_FALSE(recorded().empty());
    // CreateWindow gave null, so the handle of the short-lived window can be had only from the
    // first recorded message.
    HWND made = recorded().front().hwnd;
    EXPECT_EQ(messagesOf(made), (Messages{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(made));
}

TEST_F(WindowTest, DestroyGoesToTheParentFirstAndFreesChildrenFirst)
{
    registerRecordingClass("Tree");
    HWND top = CreateWindow("Tree", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow("Tree", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    // The child holds capture and focus, so destroying its parent has to clear both, together with
    // the back end's pointer grab.
    SetCapture(child);
    SetFocus(child);
    recorded().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& r : recorded())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.emplace_back(r.hwnd, r.message);
    // WM_DESTROY travels from parent to child, WM_NCDESTROY back from child to parent. A parent
    // handling WM_DESTROY can thus still reach its children.
    std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(DestroyWindow(top)) << "a destroyed handle is invalid";
    EXPECT_EQ(display().grabbed(), 0u);
}

TEST_F(WindowTest, ClientAreaFollowsTheFrameStyle)
{
    registerRecordingClass("Framed");
    // The client size is the outer size less the frame on both sides: 610 - 8 = 602 and 354 - 8 =
    // 346. The caption costs 19 more rows than the frame: 100 - 2 - 19 = 79 with the thin border,
    // 200 - 8 - 19 = 173 with the thick frame.
    struct Case {
        DWORD style;
        int width, height;
        int clientWidth, clientHeight;
        const char* why;
    } cases[] = {
        {WS_POPUP | WS_DLGFRAME, 610, 354, 602, 346, "dialog frame of 4 on each side"},
        {WS_POPUP | WS_BORDER, 100, 50, 98, 48, "thin border"},
        {WS_POPUP | WS_CAPTION, 200, 100, 198, 79, "caption of 20 including its bottom line"},
        {WS_POPUP, 30, 40, 30, 40, "no frame"},
        {WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 300, 200, 292, 173, "thick frame and caption"},
    };
    for (const auto& c : cases) {
        HWND w = CreateWindow("Framed", "", c.style, 0, 0, c.width, c.height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr) << c.why;
        RECT client, outer;
        GetClientRect(w, &client);
        GetWindowRect(w, &outer);
        // A client rectangle starts at (0,0), so right and bottom are its width and height.
        EXPECT_EQ(client.right, c.clientWidth) << c.why;
        EXPECT_EQ(client.bottom, c.clientHeight) << c.why;
        EXPECT_EQ(outer.right - outer.left, c.width) << c.why;
        DestroyWindow(w);
    }
}

TEST_F(WindowTest, ClientAndScreenCoordinatesOfNestedChildren)
{
    registerRecordingClass("Coords");
    HWND top = CreateWindow("Coords", "", WS_POPUP | WS_DLGFRAME, 100, 20, 610, 354, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow("Coords", "", WS_CHILD | WS_BORDER, 190, 76, 200, 55, top, nullptr, nullptr, nullptr);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // Parent position, parent frame, child position and child border add up: 100 + 4 + 190 + 1 =
    // 295.
    EXPECT_EQ(p.x, 100 + 4 + 190 + 1);
    EXPECT_EQ(p.y, 20 + 4 + 76 + 1);
    ScreenToClient(top, &p);
    // Back in the parent's client area the parent's own 104 drops out: 295 - 104 = 191, and
    // likewise 101 - 24 = 77 below.
    EXPECT_EQ(p.x, 191);
    EXPECT_EQ(p.y, 77);
    RECT r;
    GetWindowRect(child, &r);
    // The window rectangle includes the border, so it starts one pixel before the client origin at
    // 295.
    EXPECT_EQ(r.left, 294);
    EXPECT_EQ(r.right - r.left, 200);
    MoveWindow(top, 15, 63, 610, 354, FALSE);
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.bottom, 63 + 354);
}

TEST_F(WindowTest, ExtraBytesAreLittleEndianAndBoundsChecked)
{
    // 18 extra bytes give offsets 0 to 17, so the last word starts at 16 and the last long at 14.
    registerRecordingClass("Gaugeish", 18);
    HWND w = CreateWindow("Gaugeish", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetWindowWord(w, 16), 0) << "extra bytes start zeroed";
    // The setters return the previous value, which is 0 on the first write.
    EXPECT_EQ(SetWindowWord(w, 16, 100), 0);
    EXPECT_EQ(GetWindowWord(w, 16), 100);
    // Bytes 2 to 5 become 44 33 22 11, so the word at 2 reads 0x3344 and the word at 4 reads
    // 0x1122.
    SetWindowLong(w, 2, 0x11223344);
    EXPECT_EQ(GetWindowWord(w, 2), 0x3344);
    EXPECT_EQ(GetWindowWord(w, 4), 0x1122);
    EXPECT_EQ(GetWindowLong(w, 2), 0x11223344);
    struct Bad {
        int offset;
        // Each access would leave the 18 bytes: a word at 17 needs byte 18, and a long at 15 needs
        // bytes 15 to 18. The negative offsets name no known window field.
        bool isLong;
    } outside[] = {{17, false}, {18, false}, {15, true}, {-1, false}, {-30, true}};
    for (const auto& b : outside) {
        if (b.isLong) {
            EXPECT_EQ(SetWindowLong(w, b.offset, 7), 0) << b.offset;
            EXPECT_EQ(GetWindowLong(w, b.offset), 0) << b.offset;
        } else {
            EXPECT_EQ(SetWindowWord(w, b.offset, 7), 0) << b.offset;
            EXPECT_EQ(GetWindowWord(w, b.offset), 0) << b.offset;
        }
    }
    // The refused writes at 15 and 17 would have overlapped this word, so a partial write would
    // show here.
    EXPECT_EQ(GetWindowWord(w, 16), 100) << "a refused write changes nothing";
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
}

TEST_F(WindowTest, SubclassingThroughGwlWndProcKeepsTheOldProcedureCallable)
{
    registerRecordingClass("Sub");
    // Static because a lambda that serves as a window procedure cannot capture local variables.
    static WNDPROC previous;
    WNDCLASS hookClass{};
    hookClass.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 7)
            return 42;
        // The source window is created before previous is set, so its creation messages must take
        // the DefWindowProc branch.
        return previous ? CallWindowProc(previous, h, m, wp, lp) : DefWindowProc(h, m, wp, lp);
    };
    hookClass.lpszClassName = "HookSource";
    ASSERT_NE(RegisterClass(&hookClass), 0);
    // Registered without the fixture's helper, so it is added here for TearDown to unregister.
    classes_.push_back("HookSource");
    HWND w = CreateWindow("Sub", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // This window exists only to supply the LONG that stands for the hook procedure; a 64-bit
    // address would not fit into a LONG.
    HWND source = CreateWindow("HookSource", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    LONG hookToken = GetWindowLong(source, GWL_WNDPROC);
    LONG old = SetWindowLong(w, GWL_WNDPROC, hookToken);
    // The old LONG is only widened back to the pointer type, so CallWindowProc must accept such a
    // value as well as SetWindowLong does.
    previous = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(old));
    EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), hookToken);
    recorded().clear();
    EXPECT_EQ(SendMessage(w, WM_USER + 7, 0, 0), 42);
    SendMessage(w, WM_USER + 8, 0, 0);
    // The hook answered WM_USER + 7 itself, so only the message it passed on reaches the recorder.
    EXPECT_EQ(messagesOf(w), (Messages{WM_USER + 8})) << "the old procedure still runs behind the hook";
    EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0x1234), 0) << "a value that is no procedure is refused";
    // The refused value must leave the hook in place.
    EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), hookToken);
}

TEST_F(WindowTest, ClassNamesAreCaseInsensitiveAndUnique)
{
    registerRecordingClass("SplashDialog");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "SPLASHDIALOG";
    // Zero reports failure: the name differs from the registered one only in case and counts as a
    // duplicate.
    EXPECT_EQ(RegisterClass(&wc), 0);
    char name[8];
    HWND w = CreateWindow("splashdialog", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Eight bytes hold seven characters and the terminating NUL, which the result does not count.
    EXPECT_EQ(GetClassName(w, name, sizeof name), 7) << "cut to the buffer";
    EXPECT_STREQ(name, "SplashD");
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, WindowTextIsCutToTheBuffer)
{
    registerRecordingClass("Texty");
    HWND w = CreateWindow("Texty", "Loading...", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    char buf[5];
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "Load");
    // The length is that of the whole text, not of what fitted into the buffer.
    EXPECT_EQ(GetWindowTextLength(w), 10);
    SetWindowText(w, "");
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

} // namespace
