/*
 * LoadingTest.cpp -- the Loading dialog as the driver uses it: created from template 101,
 * centred and painted at once (button-face background, the gauge inside), its progress set
 * through the gauge, and destroyed; without a dialog the progress calls do nothing.
 */
#include "LoaderFixture.h"
#include "gauge.h"
#include "kodalo.h"
#include "loading.h"
#include "resource.h"

namespace {

class LoadingTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        attach("D:\\KODALO.EXE");
    }
    void TearDown() override
    {
        DestroyLoadingDialog();
        UnregisterClass(GAUGE_CLASS, nullptr);
        LoaderTest::TearDown();
    }
};

} // namespace

TEST_F(LoadingTest, ShowsTheGaugeCentredAndFollowsTheProgress)
{
    ASSERT_EQ(CreateLoadingDialog(), 1);
    ASSERT_NE(loadingDialog, nullptr);
    char caption[32];
    GetWindowText(loadingDialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Loading...");
    EXPECT_TRUE(IsWindowVisible(loadingDialog));

    RECT r;
    GetWindowRect(loadingDialog, &r);
    EXPECT_EQ(r.left, (640 - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (480 - (r.bottom - r.top)) / 2);

    HWND gauge = GetDlgItem(loadingDialog, IDC_GAUGE);
    ASSERT_NE(gauge, nullptr);
    char className[32];
    GetClassName(gauge, className, sizeof className);
    EXPECT_STREQ(className, GAUGE_CLASS);
    EXPECT_EQ(GetFocus(), gauge) << "the first tab stop takes the focus";
    EXPECT_EQ(GetWindowWord(gauge, GWW_GAUGESTATE), GAUGE_FOCUSED);

    // Painted without a message loop: the dialog's background is the button face, the gauge's
    // interior starts white at 0 percent.
    const mv::core::Surface* shown = nullptr;
    for (const auto& t : display->topLevelWindows())
        if (t.className == "#32770")
            shown = display->pixels(t.id);
    ASSERT_NE(shown, nullptr);
    RECT client, g;
    GetClientRect(loadingDialog, &client);
    GetWindowRect(gauge, &g);
    POINT origin = {0, 0};
    ClientToScreen(loadingDialog, &origin);
    int gx = g.left - r.left, gy = g.top - r.top;   // the gauge inside the dialog's picture
    int cx = origin.x - r.left, cy = origin.y - r.top;
    EXPECT_EQ(shown->at(cx + 4, cy + 4), mv::core::makePixel(192, 192, 192));
    EXPECT_EQ(shown->at(gx, gy), mv::core::makePixel(0, 0, 0)) << "the gauge's frame";
    EXPECT_EQ(shown->at(gx + 1, gy + 1), mv::core::makePixel(255, 255, 255)) << "nothing filled at 0 percent";

    SetLoadingProgress(66);
    EXPECT_EQ(SendMessage(gauge, GM_GETPOS, 0, 0), 66);
    int interiorRight = g.right - g.left - 1;
    int edge = interiorRight * 66 / 100 + 1;
    EXPECT_EQ(shown->at(gx + edge - 1, gy + 1), mv::core::makePixel(0, 0, 255));
    EXPECT_EQ(shown->at(gx + edge, gy + 1), mv::core::makePixel(255, 255, 255));

    DestroyLoadingDialog();
    EXPECT_EQ(loadingDialog, nullptr);
    EXPECT_FALSE(IsWindow(gauge));
    SetLoadingProgress(10);   // nothing to set: no dialog
    DestroyLoadingDialog();
}
