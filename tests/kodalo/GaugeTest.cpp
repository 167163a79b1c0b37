/*
 * GaugeTest.cpp -- the QTRgauge control read back from the pixels it presents on the memory
 * display: the fill edge and the percentage text for a table of positions, ranges and shapes,
 * and the messages that store, report and step its values.
 *
 * The expected picture is built independently: the frame, the fill edge from the table, and the
 * glyphs of the expected text rendered black on white in a memory context with the default font.
 */
#include <algorithm>
#include <string>

#include "LoaderFixture.h"
#include "gauge.h"
#include "kodalo.h"

namespace {

constexpr mv::core::Pixel kBlue = mv::core::makePixel(0, 0, 255);
constexpr mv::core::Pixel kWhite = mv::core::makePixel(255, 255, 255);
constexpr mv::core::Pixel kBlack = mv::core::makePixel(0, 0, 0);

// Glyph coverage of a text drawn at (0,0) in the default font: true where it is black.
struct Glyphs {
    int width = 0, height = 0;
    std::vector<int> shade;   // 0 background, 2 ink, 1 partly covered (antialiased edge)
    int at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : shade[static_cast<size_t>(y * width + x)];
    }
};

Glyphs renderGlyphs(const std::string& text)
{
    Glyphs g;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    DWORD extent = GetTextExtent(dc, text.c_str(), static_cast<int>(text.size()));
    g.width = LOWORD(extent);
    g.height = HIWORD(extent);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, g.width, g.height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    RECT all = {0, 0, g.width, g.height};
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            g.shade.push_back(c == RGB(255, 255, 255) ? 0 : c == RGB(0, 0, 0) ? 2 : 1);
        }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return g;
}

class GaugeTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        attach("D:\\KODALO.EXE");
        RegisterGaugeClass(loaderInstance);
    }
    void TearDown() override
    {
        if (gauge)
            DestroyWindow(gauge);
        UnregisterClass(GAUGE_CLASS, loaderInstance);
        LoaderTest::TearDown();
    }

    // A top-level gauge without a frame of the window system: its window is its client area.
    HWND create(int width, int height, DWORD style = 0)
    {
        gauge = CreateWindow(GAUGE_CLASS, "", WS_POPUP | WS_VISIBLE | style, 10, 10, width, height, nullptr,
                             nullptr, loaderInstance, nullptr);
        EXPECT_NE(gauge, nullptr);
        UpdateWindow(gauge);
        return gauge;
    }

    const mv::core::Surface* shown()
    {
        const mv::core::Surface* pixels = nullptr;
        for (const auto& t : display->topLevelWindows())
            if (t.className == GAUGE_CLASS)
                pixels = display->pixels(t.id);
        EXPECT_NE(pixels, nullptr) << "the gauge was never presented";
        return pixels;
    }

    // Compares the presented gauge with the expected picture; the number of wrong pixels.
    int wrongPixels(int width, int height, bool vertical, int fill, const std::string& text)
    {
        const mv::core::Surface* shownPixels = shown();
        if (!shownPixels)
            return width * height;
        const mv::core::Surface& s = *shownPixels;
        EXPECT_EQ(s.width(), width);
        EXPECT_EQ(s.height(), height);
        if (s.width() != width || s.height() != height)
            return width * height;
        Glyphs g = renderGlyphs(text);
        EXPECT_GT(std::count(g.shade.begin(), g.shade.end(), 2), 10) << "the text has solid ink to compare";
        int right = width - 1, bottom = height - 1;   // the interior's far edges
        // The text origin as the control places it; a negative offset wraps far away.
        int x = static_cast<WORD>(right - g.width) / 2;
        int y = static_cast<WORD>(bottom - g.height) / 2;
        int wrong = 0;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                bool frame = px == 0 || py == 0 || px == width - 1 || py == height - 1;
                bool inFill = vertical ? (py >= bottom - fill && py < bottom && px >= 1 && px < right)
                                       : (px >= 1 && px < fill && py >= 1 && py < bottom);
                mv::core::Pixel expected;
                if (inFill || !frame) {
                    int ink = g.at(px - x, py - y);
                    if (ink == 1)
                        continue;   // an antialiased edge: either colour blend is fine
                    expected = inFill == (ink == 0) ? kBlue : kWhite;
                } else {
                    expected = kBlack;
                }
                if (s.at(px, py) != expected)
                    ++wrong;
            }
        return wrong;
    }

    HWND gauge = nullptr;
};

} // namespace

TEST_F(GaugeTest, PaintsTheFillEdgeAndThePercentage)
{
    struct Case {
        int width, height;
        DWORD style;
        int range, position;   // range -1: keep the new gauge's 100
        int fill;              // far edge of the blue part (x, or rows up from the bottom)
        const char* text;
        const char* why;
    } cases[] = {
        {151, 20, 0, -1, 0, 1, "  0%", "a new gauge: the fill edge at the interior's left, two blanks before 0"},
        {151, 20, 0, -1, 50, 76, " 50%", "150 * 50 / 100 + 1"},
        {151, 20, 0, -1, 33, 50, " 33%", "integer division of the fill"},
        {151, 20, 0, -1, 100, 151, "100%", "full covers the right column of the frame"},
        {151, 20, 0, -1, 250, 151, "100%", "beyond the range paints full"},
        {151, 20, 0, 0, 0, 1, "  0%", "range 0 counts as 1: position 0"},
        {151, 20, 0, 0, 1, 151, "100%", "range 0 counts as 1: position 1"},
        {151, 20, 0, 200, 50, 38, " 25%", "another range"},
        {40, 60, GS_VERTICAL, -1, 50, 30, " 50%", "vertical fills from the bottom"},
        {20, 60, GS_VERTICAL, -1, 0, 1, "  0%", "vertical at 0: a one-pixel band; the text is too wide to show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        create(c.width, c.height, c.style);
        if (c.range >= 0)
            SendMessage(gauge, GM_SETRANGE, static_cast<WPARAM>(c.range), 0);
        SendMessage(gauge, GM_SETPOS, static_cast<WPARAM>(c.position), 0);
        // No message loop: the pixels must be there as soon as SendMessage returns.
        EXPECT_EQ(wrongPixels(c.width, c.height, c.style & GS_VERTICAL, c.fill, c.text), 0);
        EXPECT_EQ(SendMessage(gauge, GM_GETPOS, 0, 0), c.position) << "the position is stored unchanged";
        DestroyWindow(gauge);
        gauge = nullptr;
    }
}

TEST_F(GaugeTest, MessagesStoreReportAndStepTheValues)
{
    create(151, 20);
    EXPECT_EQ(SendMessage(gauge, GM_GETRANGE, 0, 0), 100);
    EXPECT_EQ(SendMessage(gauge, GM_GETPOS, 0, 0), 0);
    EXPECT_EQ(GetWindowWord(gauge, GWW_GAUGESTATE) & GAUGE_DISABLED, 0);
    EXPECT_EQ(SendMessage(gauge, WM_GETDLGCODE, 0, 0), DLGC_STATIC);

    SendMessage(gauge, GM_SETPOS, 40, 0);
    SendMessage(gauge, GM_DELTAPOS, 10, 0);
    EXPECT_EQ(SendMessage(gauge, GM_GETPOS, 0, 0), 50);
    EXPECT_EQ(wrongPixels(151, 20, false, 76, " 50%"), 0) << "a step repaints at once";
    SendMessage(gauge, GM_DELTAPOS, static_cast<WPARAM>(-60), 0);
    EXPECT_EQ(SendMessage(gauge, GM_GETPOS, 0, 0), 65526) << "16-bit wrap-around below 0";

    // The font is kept for WM_GETFONT; the percentage stays in the context's own font.
    HFONT font = CreateFont(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessage(gauge, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(gauge, WM_GETFONT, 0, 0)), font);
    SendMessage(gauge, GM_SETPOS, 50, 0);
    EXPECT_EQ(wrongPixels(151, 20, false, 76, " 50%"), 0);

    SetFocus(nullptr);
    EXPECT_EQ(GetWindowWord(gauge, GWW_GAUGESTATE), 0) << "focus gone";
    SendMessage(gauge, WM_ENABLE, FALSE, 0);
    EXPECT_EQ(GetWindowWord(gauge, GWW_GAUGESTATE), GAUGE_DISABLED);
    SendMessage(gauge, WM_ENABLE, TRUE, 0);
    EXPECT_EQ(GetWindowWord(gauge, GWW_GAUGESTATE), 0);
    SetFocus(gauge);
    EXPECT_EQ(GetWindowWord(gauge, GWW_GAUGESTATE), GAUGE_FOCUSED);
    SetFocus(nullptr);
    EXPECT_EQ(GetWindowWord(gauge, GWW_GAUGESTATE), 0);
    DestroyWindow(gauge);
    gauge = nullptr;
    DeleteObject(font);

    EXPECT_EQ(GaugeSetPos(nullptr, 5), 0);
    EXPECT_EQ(GaugeSetRange(nullptr, 5), 0);
}
