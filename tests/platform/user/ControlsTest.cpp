/*
 * ControlsTest.cpp -- the built-in controls and the message box: push-button clicks by mouse and
 * Space, the static background from WM_CTLCOLOR, and the message box's Escape rules.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "UserFixture.h"
#include "kernel/Trace.h"

namespace {

using Kind = mv::display::Event::Kind;

// The message handler in SetUp captures nothing, so it reaches the list through this function. The
// vector outlives each test, which is why SetUp clears it.
std::vector<WPARAM>& commandsSeen()
{
    static std::vector<WPARAM> ids;
    return ids;
}

class ControlsTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        commandsSeen().clear();
        registerRecordingClass("Host", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        // Only records the command. Returning false leaves the message to its usual handling,
        // unlike the WM_CTLCOLOR handler further down, which returns true and supplies a result.
        testHandler = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
            if (m == WM_COMMAND)
                commandsSeen().push_back(w);
            return false;
        };
        // A popup at 0,0, so a child's position in the host is also its position in the pixels
        // that shownAt reads.
        host_ = CreateWindow("Host", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        // The id 2 is what a click delivers as the wParam of WM_COMMAND, and so what
        // commandsSeen() should hold.
        button_ = CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 10, 100, 28, host_,
                               reinterpret_cast<HMENU>(2), nullptr, nullptr);
        drain();
    }
    // Coordinates count from the frontmost top-level window, which must exist. A move carries
    // button 0, so a caller dragging with the button held has to say so through mods.
    void mouse(Kind kind, int x, int y, unsigned mods)
    {
        mv::display::Event e;
        e.kind = kind;
        e.window = display().topLevelWindows().front().id;
        e.x = x;
        e.y = y;
        e.button = kind == Kind::MouseMove ? 0 : 1;
        e.modifiers = mods;
        display().inject(e);
        drain();
    }
    // Reads the window's own pixels. For a child, callers add an offset to its position: 10 + 2 is
    // the third column of the OK button.
    COLORREF shownAt(int x, int y)
    {
        const mv::core::Surface* s = display().pixels(display().topLevelWindows().front().id);
        mv::core::Pixel p = s ? s->at(x, y) : 0;
        return RGB(mv::core::red(p), mv::core::green(p), mv::core::blue(p));
    }
    HWND host_ = nullptr, button_ = nullptr;
};

TEST_F(ControlsTest, PushButtonClicksOnlyWhenReleasedInside)
{
    struct Case {
        int releaseX, releaseY;
        std::vector<WPARAM> expected;
        const char* why;
    } cases[] = {
        {50, 20, {2}, "press and release inside"},
        {200, 150, {}, "released outside after a press inside"},
    };
    for (const auto& c : cases) {
        commandsSeen().clear();
        // The button covers x from 10 to 109 and y from 10 to 37, so 20,20 is inside while the
        // release at 200,150 in the second case is outside.
        mouse(Kind::ButtonDown, 20, 20, 0);
        // The capture sends the later move and release to the button even when they happen outside
        // it; without it the second case would leave the button pressed.
        EXPECT_EQ(GetCapture(), button_) << c.why;
        EXPECT_EQ(shownAt(10 + 2, 10 + 5), RGB(128, 128, 128)) << "pressed: the shadow moves to the top left";
        mouse(Kind::MouseMove, c.releaseX, c.releaseY, mv::display::ModLeftButton);
        mouse(Kind::ButtonUp, c.releaseX, c.releaseY, mv::display::ModLeftButton);
        EXPECT_EQ(commandsSeen(), c.expected) << c.why;
        // Released in both cases, whether or not a click came of it.
        EXPECT_EQ(GetCapture(), nullptr) << c.why;
    }
    EXPECT_EQ(shownAt(10 + 2, 10 + 2), RGB(255, 255, 255)) << "released: white highlight inside the 2-pixel outline";
    EXPECT_EQ(shownAt(10, 10), RGB(255, 255, 255)) << "the corner is left out: the WM_CTLCOLOR brush shows";
    EXPECT_EQ(shownAt(10 + 1, 10 + 1), RGB(0, 0, 0)) << "default button: two black lines";

    commandsSeen().clear();
    SetFocus(button_);
    // Space needs both messages, and the pair has to give exactly one command. They are sent
    // directly and do not pass through the display.
    SendMessage(button_, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(button_, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(commandsSeen(), std::vector<WPARAM>{2}) << "Space clicks";
    EXPECT_EQ(SendMessage(button_, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ControlsTest, AFocusedPushButtonTakesTheDefaultLook)
{
    HWND cancel = CreateWindow("BUTTON", "Cancel", WS_CHILD | WS_VISIBLE, 150, 10, 100, 28, host_,
                               reinterpret_cast<HMENU>(IDCANCEL), nullptr, nullptr);
    // The colours are those of the pixel one step in from each button's corner: black where the
    // second line of the default outline is drawn, white where the highlight starts there instead.
    struct Case {
        HWND focus;
        COLORREF okInner, cancelInner;
        const char* why;
    } cases[] = {
        {button_, RGB(0, 0, 0), RGB(255, 255, 255), "the default button keeps its double outline"},
        {cancel, RGB(255, 255, 255), RGB(0, 0, 0), "the focused button looks default meanwhile"},
        {host_, RGB(0, 0, 0), RGB(255, 255, 255), "focus elsewhere gives the look back"},
    };
    // The cases share the same windows and depend on their order: the last one shows OK regaining
    // the look it lost in the second.
    for (const auto& c : cases) {
        SetFocus(c.focus);
        // Pending painting has to be done before the pixels are read.
        UpdateWindow(host_);
        EXPECT_EQ(shownAt(10 + 1, 10 + 1), c.okInner) << c.why;
        EXPECT_EQ(shownAt(150 + 1, 10 + 1), c.cancelInner) << c.why;
    }
}

TEST_F(ControlsTest, StaticTextPaintsOnTheBrushItsParentChooses)
{
    // Static, so that the handler below can use the brush without capturing it.
    static HBRUSH green;
    green = CreateSolidBrush(RGB(0, 128, 0));
    testHandler = [](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* result) {
        // Other messages, and colour requests from other kinds of control, are left to their usual
        // handling; the high word of lParam tells the kind.
        if (m != WM_CTLCOLOR || HIWORD(l) != CTLCOLOR_STATIC)
            return false;
        // The background colour fills behind the letters and the returned brush fills the rest, so
        // both have to be the same green.
        SetBkColor(reinterpret_cast<HDC>(w), RGB(0, 128, 0));
        *result = reinterpret_cast<LRESULT>(green);
        return true;
    };
    HWND text = CreateWindow("STATIC", "Main text", WS_CHILD | WS_VISIBLE | SS_LEFT, 20, 60, 200, 40, host_,
                             reinterpret_cast<HMENU>(1027), nullptr, nullptr);
    // Only two pixels high, so the top and bottom lines of the frame fill it and row 121 is the
    // bottom line.
    HWND frame = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 20, 120, 100, 2, host_,
                              nullptr, nullptr, nullptr);
    UpdateWindow(host_);
    EXPECT_EQ(shownAt(20 + 150, 60 + 35), RGB(0, 128, 0)) << "background of the static";
    EXPECT_EQ(shownAt(20 + 50, 121), RGB(0, 0, 0)) << "black frame";
    EXPECT_EQ(SendMessage(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    DestroyWindow(text);
    DestroyWindow(frame);
    // Deleted only after both statics are gone, since painting them asks for this brush.
    DeleteObject(green);
}

TEST_F(ControlsTest, MessageBoxEscapeAndReturn)
{
    struct Case {
        UINT style;
        std::vector<int> keys;
        int expected;
        const char* why;
    } cases[] = {
        {MB_OK, {VK_ESCAPE}, IDOK, "Escape on a lone OK gives IDOK"},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL, "Escape gives Cancel"},
        {MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES, "Escape does nothing without Cancel; Return takes the default"},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO, "the second button is the default"},
        {MB_ABORTRETRYIGNORE, {VK_TAB, VK_RETURN}, IDRETRY, "Tab moves to the next button, Return presses it"},
    };
    for (const auto& c : cases) {
        // The keys are queued beforehand because MessageBox returns only once a button is chosen.
        // Each list therefore has to end in a key that closes the box: in the third case Escape
        // does not, and Return does.
        for (int k : c.keys) {
            mv::display::Event e;
            e.kind = Kind::KeyDown;
            e.virtualKey = k;
            display().inject(e);
        }
        EXPECT_EQ(MessageBox(host_, "Text", "Caption", c.style), c.expected) << c.why;
        // The owner has to be usable again after the box has closed.
        EXPECT_TRUE(IsWindowEnabled(host_)) << c.why;
    }
}

// The rectangle of the last "window" event in a trace file.
RECT lastWindowRect(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find("\"ev\":\"window\"") != std::string::npos)
            last = line;
    // Stays all zero when the trace holds no window event.
    RECT r{};
    auto at = last.find("\"rect\":[");
    // The 8 skips the eight characters of "rect":[ up to the first number.
    if (at != std::string::npos)
        std::sscanf(last.c_str() + at + 8, "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

TEST_F(ControlsTest, MessageBoxIsSizedToItsTextAndCentred)
{
    std::string trace = (machine_->folder() / "box.jsonl").string();
    mv::kernel::setTraceFile(trace);
    // No key is injected in this test; this setting lets the boxes close without one. It applies
    // to the whole process, so it is removed again below.
    setenv("MV_DIALOGS", "auto", 1);
    MessageBox(nullptr, "Short", "C", MB_OK);
    RECT small = lastWindowRect(trace);
    std::string longText(400, 'x');
    // Puts a blank at index 7, 15, 23 and so on, which makes 50 words of seven letters and gives
    // the text places to wrap.
    for (size_t i = 7; i < longText.size(); i += 8)
        longText[i] = ' ';
    MessageBox(nullptr, longText.c_str(), "C", MB_OK | MB_ICONEXCLAMATION);
    RECT big = lastWindowRect(trace);
    unsetenv("MV_DIALOGS");
    mv::kernel::setTraceFile("");
    EXPECT_GT(big.right - big.left, small.right - small.left);
    EXPECT_LE(big.right - big.left, 640) << "wrapped within the screen";
    EXPECT_GT(big.bottom - big.top, (small.bottom - small.top) + 32) << "several lines";
    // The screen is taken as 640 x 480, so its centre is 320,240; the margin of 2 allows for
    // rounding.
    EXPECT_NEAR((big.left + big.right) / 2, 320, 2) << "centred";
    EXPECT_NEAR((small.top + small.bottom) / 2, 240, 2);
}

} // namespace
