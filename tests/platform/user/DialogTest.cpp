/*
 * DialogTest.cpp -- dialogs from templates: a modeless dialog with a custom control painted by
 * UpdateWindow without a message loop, dialog units of 8-point MS Sans Serif, the dialog keyboard,
 * modal DialogBoxParam, and MessageBox and DialogBox answered under MV_DIALOGS=auto with their trace.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "UserFixture.h"
#include "kernel/Trace.h"
#include "resources/ResourceTable.h"

namespace {

using Messages = std::vector<UINT>;
using mv::resources::DialogControl;
using mv::resources::DialogTemplate;

// Template ids, passed through MAKEINTRESOURCE; the trace shows them as plain numbers.
constexpr int kLoading = 101, kError = 2820, kQuestion = 134;

// Sizes are in dialog units: at base units of 6 x 13, 183 x 64 becomes a client area of 275 x 104
// pixels. The style has no WS_VISIBLE, so a test must show the dialog itself.
DialogTemplate loadingTemplate()
{
    DialogTemplate t;
    t.style = 0x80C000C0;   // WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
    t.cx = 183;
    t.cy = 64;
    t.caption = "Loading...";
    t.fontFace = "MS Sans Serif";
    t.fontPoints = 8;
    // 0x50010000 is WS_CHILD | WS_VISIBLE | WS_TABSTOP. The tab stop is what lets the gauge
    // receive the first focus.
    t.controls.push_back(DialogControl{"Gauge", "", 1000, 0x50010000, 16, 23, 151, 16});
    return t;
}

// The only button has id 2, which is IDCANCEL, and is also the default, so Return and Escape both
// lead to 2. The %s in the caption is plain text here and reaches the trace unchanged.
DialogTemplate errorTemplate()
{
    DialogTemplate t;
    t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    t.cx = 207;
    t.cy = 111;
    t.caption = "MV Inkora %s Series";
    t.fontFace = "MS Sans Serif";
    t.fontPoints = 8;
    t.controls = {
        {"BUTTON", "OK", 2, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 150, 90, 50, 14},
        {"STATIC", "Main text", 1027, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 30, 7, 170, 54},
        {"STATIC", "Question?", 1028, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 7, 63, 193, 26},
    };
    return t;
}

// Keeps the style and font of the error template and replaces the rest. The default button, id 1,
// comes first in the list, so it is the first tab stop and button 2 is the next. Both statics have
// id 0xFFFF, so an id lookup cannot tell them apart.
DialogTemplate questionTemplate()
{
    DialogTemplate t = errorTemplate();
    t.cx = 290;
    t.cy = 95;
    t.caption = "MV Inkora";
    t.controls = {
        {"BUTTON", "CD Menu", 1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 233, 74, 50, 14},
        {"BUTTON", "Application", 2, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 178, 74, 50, 14},
        {"STATIC", "", 0xFFFF, WS_CHILD | WS_VISIBLE | WS_BORDER | SS_BLACKFRAME, 7, 65, 276, 1},
        {"STATIC", "If you want to view the CD menu, click \"CD Menu.\"", 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 33, 276, 26},
    };
    return t;
}

// SetUp calls this for each test, but the table is registered once per process. The entries hold
// pointers to the templates, so both are static and stay valid between tests.
void registerTemplates()
{
    static DialogTemplate loading = loadingTemplate(), error = errorTemplate(), question = questionTemplate();
    static const mv::resources::ResourceEntry entries[] = {
        {5, kLoading, nullptr, &loading, 0},
        {5, kError, nullptr, &error, 0},
        {5, kQuestion, nullptr, &question, 0},
    };
    static bool done = false;
    if (!done)
        mv::resources::registerResources(entries, 3);
    done = true;
}

// A dialog procedure has no argument for test state, so its messages go to this process-wide list.
// SetUp empties it, and tests clear it again before a step whose messages they count.
std::vector<std::pair<UINT, WPARAM>>& dialogMessages()
{
    static std::vector<std::pair<UINT, WPARAM>> list;
    return list;
}

// Lives from SetUp to TearDown. It is at file level so that the plain dialog procedure can reach
// it.
HBRUSH faceBrush = nullptr;

// Records each message before answering it, so messages it declines with FALSE are listed too.
// TRUE for WM_INITDIALOG leaves the choice of the first focus to the dialog code.
BOOL CALLBACK recordingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    dialogMessages().emplace_back(message, wParam);
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    // For this message the result is the brush itself, not a yes or no, so the handle's value has
    // to fit in a BOOL.
    case WM_CTLCOLOR: return static_cast<BOOL>(reinterpret_cast<uintptr_t>(faceBrush));
    case WM_COMMAND:
        // The button's id becomes the dialog's result, which DialogBox returns. Modeless tests
        // reach this too; they go on using the dialog afterwards and destroy it themselves.
        if (wParam == IDOK || wParam == IDCANCEL || wParam == 1 || wParam == 2)
            EndDialog(dialog, static_cast<int>(wParam));
        return TRUE;
    default: return FALSE;
    }
}

class DialogTest : public UserTest {
protected:
    // The base fixture comes first, because the steps after it register a window class and create
    // a brush. MV_DIALOGS is cleared so that a value inherited from the shell cannot make the
    // dialogs answer themselves.
    void SetUp() override
    {
        UserTest::SetUp();
        registerTemplates();
        // 18 extra bytes are just enough for the word at offset 16, which takes bytes 16 and 17.
        registerRecordingClass("Gauge", 18);
        dialogMessages().clear();
        faceBrush = CreateSolidBrush(RGB(192, 192, 192));
        unsetenv("MV_DIALOGS");
    }
    // The brush is deleted after the base teardown, so a dialog still painting during it would not
    // be handed a deleted brush. The environment outlives a test, so MV_DIALOGS is cleared again.
    void TearDown() override
    {
        UserTest::TearDown();
        DeleteObject(faceBrush);
        mv::kernel::setTraceFile("");
        unsetenv("MV_DIALOGS");
    }
    // Gives the ids in order of arrival. Tests compare the whole list, so a command sent twice
    // fails as surely as a missing one.
    std::vector<WPARAM> commands()
    {
        std::vector<WPARAM> ids;
        for (auto& [m, w] : dialogMessages())
            if (m == WM_COMMAND)
                ids.push_back(w);
        return ids;
    }
    // Builds a key press by hand for IsDialogMessage, without passing through the queue. The 1 is
    // a repeat count of one.
    static MSG key(HWND to, WPARAM vk) { return MSG{to, WM_KEYDOWN, vk, 1, 0, {0, 0}}; }
};

TEST_F(DialogTest, ModelessDialogWithACustomControlPaintsOnUpdateWindowWithoutALoop)
{
    HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(kLoading), nullptr, recordingDlgProc);
    ASSERT_NE(dialog, nullptr);
    HWND gauge = GetDlgItem(dialog, 1000);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(GetFocus(), gauge) << "the first tab stop gets the focus after WM_INITDIALOG returns TRUE";
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the template is not WS_VISIBLE";
    Messages created = messagesOf(gauge);
    ASSERT_GE(created.size(), 2u);
    EXPECT_EQ(created[1], static_cast<UINT>(WM_CREATE));
    EXPECT_NE(std::find(created.begin(), created.end(), static_cast<UINT>(WM_SETFONT)), created.end());
    EXPECT_NE(std::find(created.begin(), created.end(), static_cast<UINT>(WM_SETFOCUS)), created.end());
    EXPECT_EQ(GetWindowWord(gauge, 16), 0);

    // Forgets the creation messages, so a WM_PAINT found below must come from showing or updating
    // the dialog.
    recorded().clear();
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    EXPECT_NE(std::find(messagesOf(gauge).begin(), messagesOf(gauge).end(), static_cast<UINT>(WM_PAINT)),
              messagesOf(gauge).end());
    bool askedDialogColour = false;
    for (auto& [m, w] : dialogMessages())
        askedDialogColour = askedDialogColour || m == WM_CTLCOLOR;
    EXPECT_TRUE(askedDialogColour);

    // The dialog background is the brush WM_CTLCOLOR returned.
    RECT outer, client;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    // The display knows windows by its own ids, not by HWND, so the dialog is found by #32770, the
    // class name Windows gives dialogs.
    mv::display::NativeWindow native = 0;
    for (const auto& t : display().topLevelWindows())
        if (t.className == "#32770")
            native = t.id;
    const mv::core::Surface* shown = display().pixels(native);
    ASSERT_NE(shown, nullptr);
    // Skips the 4-pixel frame and 19 caption rows, then goes 2 pixels further, to (6, 25). The
    // gauge starts 24 pixels across and 37 down in the client area, so this point shows bare
    // background.
    EXPECT_EQ(shown->at(4 + 2, 4 + 19 + 2), mv::core::makePixel(192, 192, 192));
    EXPECT_EQ(shown->at(10, 1), mv::core::makePixel(0, 0, 128)) << "frame or caption in the caption colour";

    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(gauge));
}

// The dialog's pixels on the memory display, by its native window.
const mv::core::Surface* dialogPixels(mv::display::MemoryBackend& display)
{
    // Takes the first match, so the answer is certain only while a single dialog is up. The
    // caller's loop destroys its dialog before making the next.
    for (const auto& t : display.topLevelWindows())
        if (t.className == "#32770")
            return display.pixels(t.id);
    return nullptr;
}

TEST_F(DialogTest, EveryControlIsPaintedWhateverInitDialogAnswers)
{
    // The menu's question dialog answers FALSE to WM_INITDIALOG: nothing takes the focus.
    DLGPROC silent = [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; };
    for (DLGPROC proc : {silent, static_cast<DLGPROC>(recordingDlgProc)}) {
        SCOPED_TRACE(proc == silent ? "FALSE from WM_INITDIALOG" : "TRUE from WM_INITDIALOG");
        HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(kQuestion), nullptr, proc);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
        const mv::core::Surface* shown = dialogPixels(display());
        ASSERT_NE(shown, nullptr);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        RECT outer;
        GetWindowRect(dialog, &outer);
        // Turns a point inside a control into a point on the dialog's surface, whose origin is the
        // outer corner of the frame. With the dialog's left edge at 20 and the control's at 120, x
        // = 5 reads column 105.
        auto at = [&](HWND control, int x, int y) {
            RECT r;
            GetWindowRect(control, &r);
            return shown->at(r.left - outer.left + x, r.top - outer.top + y);
        };
        const auto black = mv::core::makePixel(0, 0, 0);
        // The samples lie 5 pixels along an edge, away from the corners, and step inwards by one
        // pixel to measure the outline's thickness.
        HWND menu = GetDlgItem(dialog, 1), app = GetDlgItem(dialog, 2);
        // The default push button: an outline two pixels wide; the other one pixel.
        EXPECT_EQ(at(menu, 5, 0), black);
        EXPECT_EQ(at(menu, 5, 1), black) << "the default button's outline is two pixels wide";
        EXPECT_EQ(at(menu, 0, 5), black);
        EXPECT_EQ(at(menu, 1, 5), black);
        EXPECT_EQ(at(app, 5, 0), black);
        EXPECT_NE(at(app, 5, 1), black) << "a plain button's outline is one pixel wide";
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, TheOwnerOfADialogIsDrawnInactive)
{
    registerRecordingClass("Owner");
    HWND owner = CreateWindow("Owner", "", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 10, 10, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    UpdateWindow(owner);
    // Looks the window up afresh on each call, so it reads the current pixels. Point (2, 100) is
    // inside the 4-pixel left frame, halfway down the 200-pixel window. If the owner is not found,
    // the default pixel comes back.
    auto frame = [&] {
        for (const auto& t : display().topLevelWindows())
            if (t.className == "Owner")
                return display().pixels(t.id)->at(2, 100);
        return mv::core::Pixel{};
    };
    EXPECT_EQ(frame(), mv::core::makePixel(0, 0, 128)) << "active: the caption colour";
    // Returns the owner's activation messages in order and empties the whole record, so each call
    // reports only what came since the last one.
    auto activations = [&] {
        std::vector<std::pair<UINT, WPARAM>> seen;
        for (const Recorded& r : recorded())
            if (r.hwnd == owner && (r.message == WM_NCACTIVATE || r.message == WM_ACTIVATE))
                seen.emplace_back(r.message, r.wParam);
        recorded().clear();
        return seen;
    };
    // Throws away the messages from the owner's own creation.
    activations();
    // As a modal dialog starts: the owner is disabled first, then the dialog shows.
    HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(kError), owner, recordingDlgProc);
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    drain();
    EXPECT_EQ(GetActiveWindow(), dialog);
    using Seen = std::vector<std::pair<UINT, WPARAM>>;
    // Exactly two messages, the frame's before the window's; a repeated or swapped one fails the
    // comparison.
    EXPECT_EQ(activations(), (Seen{{WM_NCACTIVATE, FALSE}, {WM_ACTIVATE, WA_INACTIVE}}));
    EXPECT_EQ(frame(), mv::core::makePixel(255, 255, 255)) << "inactive while the dialog is up";
    // The owner is enabled before the dialog goes, because Windows does not hand the activation to
    // a disabled window.
    EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    drain();
    EXPECT_EQ(activations(), (Seen{{WM_NCACTIVATE, TRUE}, {WM_ACTIVATE, WA_ACTIVE}}));
    EXPECT_EQ(frame(), mv::core::makePixel(0, 0, 128)) << "active again";
    DestroyWindow(owner);
}

TEST_F(DialogTest, DialogUnitsComeFromEightPointMsSansSerif)
{
    HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(kLoading), nullptr, recordingDlgProc);
    ASSERT_NE(dialog, nullptr);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(GetDlgItem(dialog, 1000), WM_GETFONT, 0, 0));
    // A rectangle of 4 x 8 dialog units maps to exactly one base unit each way, since x is scaled
    // by baseX / 4 and y by baseY / 8.
    RECT one{0, 0, 4, 8};
    MapDialogRect(dialog, &one);
    int baseX = one.right, baseY = one.bottom;
    // Windows' 8-point MS Sans Serif gives 6 x 13; the host's Arial twin stands in for it with the
    // raster font's 13-pixel cell.
    EXPECT_EQ(baseX, 6);
    EXPECT_EQ(baseY, 13);
    // Measured independently: the 52 letters and the cell height of an 11-pixel font of that face.
    HFONT same = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, same);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int width = LOWORD(GetTextExtent(hdc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52));
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    DeleteObject(same);
    // Dividing by 26 gives twice the average letter width, and adding 1 before halving rounds it.
    // A width of 312 gives 12, then 13 / 2 = 6; 290 gives 11, then 12 / 2 = 6.
    EXPECT_EQ(baseX, (width / 26 + 1) / 2);
    EXPECT_EQ(baseY, tm.tmHeight);
    (void)font;

    RECT client;
    GetClientRect(dialog, &client);
    // Adding half the divisor rounds to the nearest pixel: (183 * 6 + 2) / 4 = 275, where plain
    // division would give 274. The height is (64 * 13 + 4) / 8 = 104 and the gauge's width (151 *
    // 6 + 2) / 4 = 227.
    EXPECT_EQ(client.right, (183 * baseX + 2) / 4);
    EXPECT_EQ(client.bottom, (64 * baseY + 4) / 8);
    RECT gauge;
    GetWindowRect(GetDlgItem(dialog, 1000), &gauge);
    EXPECT_EQ(gauge.right - gauge.left, (151 * baseX + 2) / 4);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogKeyboardMovesTheFocusAndPressesButtons)
{
    HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(kQuestion), nullptr, recordingDlgProc);
    ASSERT_NE(dialog, nullptr);
    HWND menu = GetDlgItem(dialog, 1), app = GetDlgItem(dialog, 2);
    EXPECT_EQ(GetFocus(), menu);
    // The same message serves twice although it still names the first button. The second Tab
    // returns from button 2, so the move starts from the current focus and not from the message's
    // window.
    MSG tab = key(menu, VK_TAB);
    EXPECT_TRUE(IsDialogMessage(dialog, &tab));
    EXPECT_EQ(GetFocus(), app);
    EXPECT_TRUE(IsDialogMessage(dialog, &tab));
    EXPECT_EQ(GetFocus(), menu) << "Tab wraps round the tab stops";
    // The rows depend on their order. The focus begins on button 1, Shift+Tab wraps it back to
    // button 2, and only then does Return give 2. The expected value of the Shift row is not used,
    // as that row checks the focus instead.
    struct Case {
        WPARAM key;
        bool shift;
        WPARAM expected;
        const char* why;
    } cases[] = {
        {VK_RETURN, false, 1, "Return gives the default button's id"},
        {VK_ESCAPE, false, IDCANCEL, "Escape gives IDCANCEL"},
        {VK_TAB, true, 0, "Shift+Tab goes back"},
        {VK_RETURN, false, 2, "Return on a focused push button presses it"},
    };
    for (const auto& c : cases) {
        dialogMessages().clear();
        // A key message does not say whether Shift is down, so the press goes in through the
        // display and is drained before the Tab is handled. It is released afterwards, or the next
        // Return would count as shifted.
        mv::display::Event shift;
        shift.kind = mv::display::Event::Kind::KeyDown;
        shift.virtualKey = VK_SHIFT;
        if (c.shift) {
            display().inject(shift);
            drain();
        }
        MSG m = key(GetFocus(), c.key);
        EXPECT_TRUE(IsDialogMessage(dialog, &m)) << c.why;
        if (c.shift) {
            shift.kind = mv::display::Event::Kind::KeyUp;
            display().inject(shift);
            drain();
            EXPECT_EQ(GetFocus(), app) << c.why;
        } else {
            EXPECT_EQ(commands(), std::vector<WPARAM>{c.expected}) << c.why;
        }
    }
    dialogMessages().clear();
    SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(commands(), std::vector<WPARAM>{IDCANCEL}) << "the system menu's Close";
    // A message with no window belongs to no dialog. FALSE tells a message loop to dispatch it in
    // the ordinary way.
    MSG other = key(nullptr, VK_RETURN);
    EXPECT_FALSE(IsDialogMessage(dialog, &other)) << "not a message of the dialog";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogBoxParamRunsModallyAndDisablesItsOwner)
{
    registerRecordingClass("Owner");
    HWND owner = CreateWindow("Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // The procedure is a lambda without captures, as a DLGPROC must be, so it can share state with
    // the test only through statics.
    static HWND ownerSeen;
    static bool ownerDisabled;
    static LPARAM initParam;
    ownerSeen = owner;
    DLGPROC proc = [](HWND d, UINT m, WPARAM w, LPARAM l) -> BOOL {
        if (m == WM_INITDIALOG)
            initParam = l;
        if (m == WM_COMMAND) {
            // Sampled while the dialog is still running, since the owner is enabled again by the
            // time DialogBoxParam returns. The added 40 shows that the result is the value given
            // to EndDialog and not the raw id: 2 becomes 42.
            ownerDisabled = !IsWindowEnabled(ownerSeen);
            EndDialog(d, static_cast<int>(w) + 40);
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    mv::display::Event e;
    e.kind = mv::display::Event::Kind::KeyDown;
    e.virtualKey = VK_ESCAPE;
    // Queued before the call, because DialogBoxParam returns only when the dialog has ended. Its
    // own loop picks up the Escape and turns it into IDCANCEL.
    display().inject(e);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(kError), owner, proc, 13), IDCANCEL + 40);
    EXPECT_EQ(initParam, 13);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(999), owner, proc), -1) << "a missing template";
}

// A file that cannot be opened gives an empty text, so the searches fail with a readable message.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DialogTest, AutomaticDialogsAreTracedAndAnsweredWithTheirDefaultButton)
{
    std::string trace = (machine_->folder() / "trace.jsonl").string();
    mv::kernel::setTraceFile(trace);
    setenv("MV_DIALOGS", "auto", 1);
    // The expected answer is the button the style marks as default: the second of Yes and No is
    // IDNO, and the third of Yes, No and Cancel is IDCANCEL. Without a marked button it is the
    // first.
    struct Case {
        UINT style;
        int expected;
    } boxes[] = {
        {MB_SYSTEMMODAL | MB_ICONHAND, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL, IDOK},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, IDCANCEL},
    };
    for (const auto& b : boxes)
        EXPECT_EQ(MessageBox(nullptr, "Couldn't register the classes", nullptr, b.style), b.expected) << b.style;
    // The answers are the ids of the templates' default push buttons, 1 for the question and 2 for
    // the error.
    EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(kQuestion), nullptr, recordingDlgProc), 1);
    EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(kError), nullptr, recordingDlgProc), 2);
    std::string lines = readAll(trace);
    // Style 4112 is MB_SYSTEMMODAL (4096) plus MB_ICONHAND (16). The box was given a null caption,
    // which is traced as "Error".
    EXPECT_NE(lines.find("\"ev\":\"messagebox\",\"text\":\"Couldn't register the classes\",\"caption\":\"Error\","
                         "\"style\":4112,\"result\":1"),
              std::string::npos)
        << lines;
    // 260 is MB_YESNO (4) plus MB_DEFBUTTON2 (256), and 7 is IDNO.
    EXPECT_NE(lines.find("\"style\":260,\"result\":7"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"ev\":\"window\",\"class\":\"#32770\",\"caption\":\"Error\",\"rect\":["), std::string::npos)
        << "every new top-level window is traced";
    EXPECT_NE(lines.find("\"ev\":\"dialog\",\"id\":134,\"caption\":\"MV Inkora\""), std::string::npos) << lines;
    // The texts are listed in the order of the template's controls.
    EXPECT_NE(lines.find("\"id\":2820,\"caption\":\"MV Inkora %s Series\",\"texts\":[\"OK\",\"Main text\",\"Question?\"],\"result\":2"),
              std::string::npos)
        << lines;
}

} // namespace
