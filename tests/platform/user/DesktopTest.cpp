/*
 * DesktopTest.cpp -- EnumWindows and FindWindow over the whole display: our windows, another
 * program's windows and the machine's declared [Desktop] windows.
 */
#include "UserFixture.h"

namespace {

// One window as an enumeration reported it. The texts are owned copies, because the buffers they
// are read into live only for one callback.
struct Seen {
    std::string className, caption;
    HWND hwnd;
};

// The list parameter carries the address of the caller's vector, which must outlive the
// EnumWindows call. Returning TRUE asks for the next window.
BOOL CALLBACK collect(HWND hwnd, LPARAM list)
{
    char cls[256], caption[256];
    GetClassName(hwnd, cls, sizeof cls);
    GetWindowText(hwnd, caption, sizeof caption);
    reinterpret_cast<std::vector<Seen>*>(list)->push_back({cls, caption, hwnd});
    return TRUE;
}

class DesktopTest : public UserTest {};

TEST_F(DesktopTest, EnumWindowsSeesOwnForeignAndDeclaredWindows)
{
    // The value is the class name, a comma and the caption. A value that ends at the comma
    // declares an empty caption, as seen[3] shows.
    machine_->setMachineIni("Desktop", "Window1", "ChineseStar,CStar Shell");
    machine_->setMachineIni("Desktop", "Window2", "Shell_TrayWnd,");
    display().addForeignWindow("XTerm", "RichWin 97", {0, 0, 50, 50});
    registerRecordingClass("SplashDialog");
    HWND own = CreateWindow("SplashDialog", "Menu", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    std::vector<Seen> seen;
    EXPECT_TRUE(EnumWindows(collect, reinterpret_cast<LPARAM>(&seen)));
    // The later lines index up to seen[3], so a shorter list has to end the test here.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].hwnd, own) << "the newest window is on top";
    EXPECT_EQ(seen[0].className, "SplashDialog");
    EXPECT_EQ(seen[1].className, "XTerm");
    EXPECT_EQ(seen[1].caption, "RichWin 97");
    EXPECT_EQ(seen[2].className, "ChineseStar");
    EXPECT_EQ(seen[2].caption, "CStar Shell");
    EXPECT_EQ(seen[3].className, "Shell_TrayWnd");
    EXPECT_EQ(seen[3].caption, "");

    std::vector<Seen> again;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&again));
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[1].hwnd, seen[1].hwnd) << "a foreign window keeps its handle";
    EXPECT_EQ(again[2].hwnd, seen[2].hwnd);
}

TEST_F(DesktopTest, EnumerationStopsWhenTheCallbackReturnsZero)
{
    display().addForeignWindow("A", "a", {});
    display().addForeignWindow("B", "b", {});
    int calls = 0;
    // Two windows exist, so a count of 1 shows that the second was not visited. The callback's
    // zero also becomes the result of EnumWindows.
    EXPECT_FALSE(EnumWindows(
        [](HWND, LPARAM count) -> BOOL {
            ++*reinterpret_cast<int*>(count);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 1);
}

TEST_F(DesktopTest, FindWindowAndShowingAnotherProgramsWindow)
{
    auto other = display().addForeignWindow("SplashDialog", "MV Inkora", {10, 10, 620, 364});
    display().addForeignWindow("XTerm", "shell", {});
    // Class and caption match without regard to case, and a null argument matches anything. When
    // both are given, both must fit the same window.
    HWND found = FindWindow("splashdialog", nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(FindWindow(nullptr, "mv inkora"), found);
    EXPECT_EQ(FindWindow("SplashDialog", "other"), nullptr);

    ShowWindow(found, SW_HIDE);
    // XTerm was added later and lies on top, so the hidden window is at index 1.
    EXPECT_FALSE(display().topLevelWindows()[1].visible);
    ShowWindow(found, SW_SHOWNORMAL);
    // The two flags make the zero position and size ignored; only the stacking order changes. The
    // right edge therefore stays 620, which also shows that the third number of the rectangle is
    // an edge and not a width (that would give 630).
    EXPECT_TRUE(SetWindowPos(found, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    auto order = display().topLevelWindows();
    EXPECT_EQ(order.front().id, other);
    EXPECT_TRUE(order.front().visible);
    RECT r;
    GetWindowRect(found, &r);
    EXPECT_EQ(r.right, 620);
}

TEST_F(DesktopTest, SystemMetricsAreTheWindows31Ones)
{
    struct {
        int index, value;
    } cases[] = {{SM_CXSCREEN, 640}, {SM_CYSCREEN, 480}, {SM_CXDLGFRAME, 4}, {SM_CYDLGFRAME, 4},
                 {SM_CXBORDER, 1},   {SM_CYCAPTION, 20}, {SM_CXFRAME, 4},    {SM_CXICON, 32},
                 {SM_CXSIZE, 18}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
}

} // namespace
