/*
 * UserDrawingTest.cpp -- FillRect, FrameRect, DrawFocusRect, the rectangle helpers and the
 * system colours.
 */
#include "GdiTestSupport.h"

namespace {

class UserDrawingTest : public GdiTest {};

// The picture as a string of '#' (the colour) and '.' (anything else).
std::string shape(HDC dc, int w, int h, COLORREF color)
{
    std::string out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out += GetPixel(dc, x, y) == color ? '#' : '.';
        // The last row ends in a newline too, so expected strings need one at their end.
        out += '\n';
    }
    return out;
}

TEST_F(UserDrawingTest, FillAndFrame)
{
    Canvas canvas(5, 4, 24);
    canvas.fill(RGB(0, 0, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Covers columns 1 to 3 and rows 1 to 2.
    RECT r{1, 1, 4, 3};
    EXPECT_TRUE(FillRect(canvas, &r, red));
    EXPECT_EQ(shape(canvas, 5, 4, RGB(255, 0, 0)), ".....\n.###.\n.###.\n.....\n") << "right and bottom excluded";
    // Cleared again, since red left by FillRect would look like a frame that fills its inside.
    canvas.fill(RGB(0, 0, 0));
    RECT f{0, 0, 5, 4};
    EXPECT_TRUE(FrameRect(canvas, &f, red));
    EXPECT_EQ(shape(canvas, 5, 4, RGB(255, 0, 0)), "#####\n#...#\n#...#\n#####\n");
    RECT sys{0, 0, 1, 1};
    // The added one keeps system colour 0 distinct from a null brush handle.
    FillRect(canvas, &sys, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    EXPECT_EQ(GetPixel(canvas, 0, 0), RGB(192, 192, 192)) << "a system colour index plus one is a brush";
    // With no buffer, GetObject returns the size it would need.
    EXPECT_EQ(GetObject(GetStockObject(WHITE_BRUSH), 0, nullptr) > 0, true);
    DeleteObject(red);
}

TEST_F(UserDrawingTest, FocusRectangleTwiceRestores)
{
    for (int bits : {24, 8}) {
        useDepth(bits);
        Canvas canvas(6, 5);
        // Both colours are static, so the 8-bit display stores them exactly. Pixel (0,0) is light
        // grey, which the check on the first pixel relies on.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                SetPixel(canvas, x, y, (x + y) % 3 ? RGB(0, 0, 128) : RGB(192, 192, 192));
        auto before = pixelsOf(canvas.bitmap);
        RECT r{0, 0, 6, 5};
        DrawFocusRect(canvas, &r);
        auto during = pixelsOf(canvas.bitmap);
        EXPECT_NE(during, before);
        // Inversion of the stored value: the colour's complement at 24 bits, palette index 255 - i
        // at 8 (light grey, index 7, becomes grey, index 248).
        EXPECT_EQ(during[0], bits == 24 ? RGB(63, 63, 63) : RGB(128, 128, 128));
        EXPECT_EQ(during[1], before[1]) << "every other pixel only";
        // Column 2, row 2 has an even sum like the inverted (0,0), so a dotted pattern filling the
        // whole rectangle would have changed it.
        EXPECT_EQ(during[2 * 6 + 2], before[2 * 6 + 2]) << "inside untouched";
        // Inverting the same pixels again undoes the first call: 63 goes back to 192, index 248 to
        // 7.
        DrawFocusRect(canvas, &r);
        EXPECT_EQ(pixelsOf(canvas.bitmap), before) << bits << " bits";
    }
}

TEST_F(UserDrawingTest, RectangleHelpers)
{
    RECT a, b{5, 5, 15, 15}, out;
    SetRect(&a, 0, 0, 10, 10);
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT{5, 5, 10, 10}));
    RECT far{20, 20, 30, 30};
    // The result still holds (5,5,10,10) here, so the zeros checked next must come from this call.
    EXPECT_FALSE(IntersectRect(&out, &a, &far));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_EQ(out.right, 0) << "an empty intersection is all zeros";
    // The union is the smallest rectangle around both, including the gap from 10 to 20.
    EXPECT_TRUE(UnionRect(&out, &a, &far));
    EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT{0, 0, 30, 30}));
    // Zero width makes it empty despite its height of 6. Were it counted, the union would start at
    // (3,3).
    RECT empty{3, 3, 3, 9};
    EXPECT_TRUE(UnionRect(&out, &empty, &b));
    EXPECT_TRUE(EqualRect(&out, &b)) << "an empty rectangle adds nothing";
    // A negative amount shrinks: x goes from 0..10 to 2..8, while y grows from 0..10 to -3..13.
    InflateRect(&a, -2, 3);
    EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{2, -3, 8, 13}));
    OffsetRect(&a, 1, 1);
    EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{3, -2, 9, 14}));
    EXPECT_TRUE(PtInRect(&b, POINT{5, 14}));
    EXPECT_FALSE(PtInRect(&b, POINT{15, 5})) << "the right edge is outside";
    // Copied before the original is emptied, so the check on the left edge shows that the copy is
    // independent.
    CopyRect(&out, &b);
    SetRectEmpty(&b);
    EXPECT_TRUE(IsRectEmpty(&b));
    EXPECT_EQ(out.left, 5);
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST_F(UserDrawingTest, SystemColours)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    // An unknown index gives 0, the same value as black, so the result alone does not tell the two
    // apart.
    EXPECT_EQ(GetSysColor(99), 0u);
}

} // namespace
