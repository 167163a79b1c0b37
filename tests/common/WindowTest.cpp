/*
 * WindowTest.cpp -- centring windows on the 640 x 480 screen of the default machine, including
 * windows larger than the screen and odd differences that the 16-bit division truncates.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TempMachine.h"
#include "mvcommon.h"

namespace {

TEST(CenterWindow, MovesToTheMiddleKeepingTheSize)
{
    setenv("MV_DISPLAY", "memory", 1);   // no X server needed
    TempMachine machine;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CenterTest";
    ASSERT_NE(RegisterClass(&wc), 0);
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);

    struct Case {
        int width, height;
        int x, y;
    } cases[] = {
        {610, 354, 15, 63},   // the menu window
        {700, 100, -30, 190}, // wider than the screen: a negative x
        {641, 481, 0, 0},     // -1 / 2 truncates towards zero
        {643, 485, -1, -2},
        {201, 101, 219, 189},
        {640, 480, 0, 0},
    };
    for (const auto& c : cases) {
        HWND hwnd = CreateWindow("CenterTest", "", WS_POPUP, 100, 20, c.width, c.height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        CenterWindow(hwnd);
        RECT rect;
        GetWindowRect(hwnd, &rect);
        EXPECT_EQ(rect.left, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(rect.top, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(rect.right - rect.left, c.width);
        EXPECT_EQ(rect.bottom - rect.top, c.height);
        DestroyWindow(hwnd);
    }
    UnregisterClass("CenterTest", nullptr);
}

} // namespace
