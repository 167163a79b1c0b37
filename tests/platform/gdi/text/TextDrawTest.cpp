/*
 * TextDrawTest.cpp -- drawing text: ExtTextOut's opaque and clipping rectangle, the context clip,
 * background modes, exact colours, the two-colour gauge, DrawText's wrap, alignment and
 * measurement, and underlines.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>

#include "Canvas.h"

using mv::core::IntRect;
using mv::core::makePixel;
using mv::core::Pixel;

namespace {

// Draws text on small surfaces in memory and reads the pixels back, as colour sets, ink boxes or a
// comparison with a second drawing. A Canvas starts out green, a colour the tests do not draw
// with, so green means untouched. Modes and colours set on a context stay until changed, and a new
// context fills the text's background, so tests that want bare ink set TRANSPARENT first. Many
// expected positions are worked out from measured extents and metrics, which keeps them
// independent of the host's fonts.
constexpr COLORREF kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);
// The same three colours in the surface's own form. The COLORREF values go into GDI calls and
// these are compared with pixels read back; the two encodings must not be mixed.
constexpr Pixel kBluePx = makePixel(0, 0, 255), kWhitePx = makePixel(255, 255, 255), kRedPx = makePixel(255, 0, 0);

// Measures in the font selected at that moment, so it has to be called under the same font as the
// drawing it is compared with.
SIZE extent(HDC dc, const char* text)
{
    DWORD e = GetTextExtent(dc, text, static_cast<int>(std::strlen(text)));
    return {LOWORD(e), HIWORD(e)};
}

// The text's ink drawn transparently in red at (x, y): the reference mask other drawings are
// compared with.
Canvas* inkOf(Canvas& canvas, const char* text, int x, int y)
{
    // Both settings remain on the context after the call, so later drawing on this canvas is red
    // and transparent too.
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kRed);
    TextOut(canvas.dc, x, y, text, static_cast<int>(std::strlen(text)));
    return &canvas;
}

int countColour(const Canvas& c, const IntRect& r, Pixel p)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += c.surface->at(x, y) == p;
    return n;
}

} // namespace

TEST(TextOut, InkIsExactlyTheTextColour)
{
    for (int height : {8, 12, 16, 24}) {
        Canvas canvas(200, 40);
        ScopedFont font(canvas.dc, height);
        inkOf(canvas, "Quality gauge 50%", 2, 2);
        // The set must match exactly: a smoothed glyph edge would add a third colour, and text
        // that drew nothing would leave only the paper.
        EXPECT_EQ(canvas.colours(canvas.surface->bounds()), (std::set<Pixel>{Canvas::kPaper, kRedPx})) << height;
    }
}

TEST(TextOut, ColoursAreThoseTheSurfaceCanHold)
{
    // A monochrome bitmap holds only black and white: red text and a yellow background come out
    // as the context converts them, never as the colours asked for.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(80, 20, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
    SetTextColor(dc, kRed);
    SetBkColor(dc, RGB(255, 255, 0));
    EXPECT_TRUE(TextOut(dc, 0, 0, "Mono", 4));
    auto surface = mv::gdi::surfaceOfBitmap(bitmap);
    ASSERT_TRUE(surface);
    // Takes in the whole bitmap, including pixels outside the text cell, so the untouched part
    // must also hold one of the two converted colours.
    std::set<Pixel> seen(surface->pixels().begin(), surface->pixels().end());
    const auto* context = mv::gdi::lookupDC(dc);
    EXPECT_EQ(seen, (std::set<Pixel>{context->toPixel(kRed), context->toPixel(RGB(255, 255, 0))}));
    EXPECT_TRUE(seen.count(makePixel(0, 0, 0)) || seen.count(makePixel(255, 255, 255)));
    // The bitmap leaves the context before it is deleted, and the context goes last.
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    DeleteDC(dc);
}

TEST(TextOut, BackgroundModeFillsTheCell)
{
    Canvas opaque(120, 40), transparent(120, 40);
    for (Canvas* c : {&opaque, &transparent}) {
        SetTextColor(c->dc, kBlue);
        SetBkColor(c->dc, kWhite);
    }
    // Only this canvas changes its mode; the other one relies on a new context being opaque.
    SetBkMode(transparent.dc, TRANSPARENT);
    for (Canvas* c : {&opaque, &transparent})
        EXPECT_TRUE(TextOut(c->dc, 10, 5, "Setup", 5));
    SIZE size = extent(opaque.dc, "Setup");
    IntRect cell{10, 5, 10 + size.cx, 5 + size.cy};
    EXPECT_EQ(opaque.colours(cell), (std::set<Pixel>{kBluePx, kWhitePx}));
    EXPECT_TRUE(opaque.untouchedOutside(cell));
    EXPECT_EQ(transparent.colours(cell), (std::set<Pixel>{kBluePx, Canvas::kPaper}));
    EXPECT_EQ(countColour(opaque, cell, kBluePx), countColour(transparent, cell, kBluePx)) << "same ink either way";
}

TEST(TextOut, ContextOriginAndClipApply)
{
    // Logical (0, 0) at surface (30, 10); drawing limited to x 30..60 of the surface.
    Canvas canvas(120, 40, POINT{30, 10}, IntRect{30, 0, 60, 40});
    SetBkColor(canvas.dc, kWhite);
    TextOut(canvas.dc, 0, 0, "Clipped text runs long", 22);
    // The clip is in surface coordinates while TextOut takes logical ones. Logical (0, 0) lands on
    // (30, 10), so the part that may change starts at row 10 although the clip begins at row 0.
    EXPECT_TRUE(canvas.untouchedOutside(IntRect{30, 10, 60, 40}));
    EXPECT_EQ(canvas.surface->at(30, 10), kWhitePx) << "the cell starts at the origin";
    // Column 59 is the last one inside the clip, since the right edge of 60 is excluded. The text
    // has to be at least 30 pixels wide to reach it.
    EXPECT_EQ(canvas.surface->at(59, 10), kWhitePx);
}

TEST(ExtTextOut, OpaqueRectangleIsExactAndClipsTheText)
{
    const IntRect box{20, 8, 70, 30};
    const RECT rect{box.left, box.top, box.right, box.bottom};
    struct Case {
        UINT options;
        bool filled;    // the whole box shows the background or the ink
        bool clipped;   // nothing outside the box changes
    } cases[] = {{ETO_OPAQUE | ETO_CLIPPED, true, true}, {ETO_CLIPPED, false, true}, {ETO_OPAQUE, true, false}};
    for (const auto& c : cases) {
        Canvas canvas(160, 40);
        // Transparent mode keeps the cell background out of the picture, so blue inside the box
        // can come only from ETO_OPAQUE.
        SetBkMode(canvas.dc, TRANSPARENT);
        SetBkColor(canvas.dc, kBlue);
        SetTextColor(canvas.dc, kWhite);
        // The text starts left of the box and runs far beyond its right edge.
        EXPECT_TRUE(ExtTextOut(canvas.dc, 10, 10, c.options, &rect, "Loading files...", 16, nullptr));
        auto inside = canvas.colours(box);
        if (c.filled)
            EXPECT_EQ(inside, (std::set<Pixel>{kBluePx, kWhitePx})) << c.options;
        else
            EXPECT_EQ(inside, (std::set<Pixel>{Canvas::kPaper, kWhitePx})) << c.options;
        // Checked both ways. With ETO_OPAQUE alone the text, which starts at x = 10, must leave
        // ink to the left of the box at 20; clipping it there would fail the test just as spilling
        // would in the other cases.
        EXPECT_EQ(canvas.untouchedOutside(box), c.clipped) << c.options;
    }
}

TEST(TextOut, FarOffPositionsDrawNothing)
{
    // The gauge's unsigned halving can put the text origin tens of thousands of pixels away.
    Canvas canvas(60, 30, POINT{5, 5});
    // -40000 lies outside 16 bits and would wrap to 25536 if cut to a short. INT_MAX plus the
    // origin's 5 does not fit an int, so adding the origin must not wrap the text back into view.
    // The calls still report success.
    for (POINT at : {POINT{32760, 2}, POINT{2, 32760}, POINT{-40000, 0}, POINT{INT_MAX, INT_MIN}, POINT{INT_MIN, 0}})
        EXPECT_TRUE(TextOut(canvas.dc, at.x, at.y, "100%", 4));
    EXPECT_EQ(canvas.inkBox(), IntRect{});
}

TEST(ExtTextOut, OpaqueRectangleWithoutTextAndWithAdvances)
{
    Canvas canvas(100, 40);
    SetBkColor(canvas.dc, kRed);
    RECT rect{5, 6, 25, 16};
    // A null text with length 0 is valid here: the call just fills the rectangle with the
    // background colour, a common way to paint a solid block.
    EXPECT_TRUE(ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
    EXPECT_EQ(canvas.colours({5, 6, 25, 16}), (std::set<Pixel>{kRedPx}));
    EXPECT_TRUE(canvas.untouchedOutside({5, 6, 25, 16}));

    // Advances given by the caller place each character: the second 'l' lands 40 pixels on.
    Canvas one(100, 40), spaced(100, 40);
    inkOf(one, "l", 10, 5);
    // An entry is the distance from its character's origin to the next one, so 40 puts the second
    // 'l' at x = 50. The last entry only moves the pen after the text and shows nowhere.
    int dx[2] = {40, 0};
    SetBkMode(spaced.dc, TRANSPARENT);
    SetTextColor(spaced.dc, kRed);
    ExtTextOut(spaced.dc, 10, 5, 0, nullptr, "ll", 2, dx);
    // Comparing just the ink box of the single letter is enough: the same shape must appear there
    // and again 40 pixels to the right.
    IntRect first = one.inkBox();
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x) {
            EXPECT_EQ(spaced.surface->at(x, y), one.surface->at(x, y));
            EXPECT_EQ(spaced.surface->at(x + 40, y), one.surface->at(x, y));
        }
}

TEST(ExtTextOut, GaugeTextChangesColourAtTheFillEdge)
{
    // A 152 x 26 gauge at 50 percent: interior 1..151 x 1..25, fill edge at x = 151 * 50 / 100 + 1.
    const IntRect interior{1, 1, 151, 25};
    // 151 * 50 is 7550, divided by 100 is 75, plus 1 is 76. Columns 1 to 75 are the filled part
    // and 76 to 150 the empty one.
    const int fill = 151 * 50 / 100 + 1;
    const char* text = " 50%";
    Canvas gauge(152, 26), reference(152, 26);
    SIZE size = extent(gauge.dc, text);
    int x = (interior.right - size.cx) / 2, y = (interior.bottom - size.cy) / 2;
    // If the text lay wholly on one side, the colour change would not be tested, so the test stops
    // here.
    ASSERT_LT(x, fill);
    ASSERT_GT(x + size.cx, fill) << "the text must straddle the edge";

    // The two rectangles share the edge at 76. As right edges are excluded, no column is painted
    // twice or left out.
    RECT filled{interior.left, interior.top, fill, interior.bottom};
    RECT empty{fill, interior.top, interior.right, interior.bottom};
    SetBkColor(gauge.dc, kBlue);
    SetTextColor(gauge.dc, kWhite);
    ExtTextOut(gauge.dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &filled, text, 4, nullptr);
    SetBkColor(gauge.dc, kWhite);
    SetTextColor(gauge.dc, kBlue);
    // Same text at the same position as the first call, with only the colours and the rectangle
    // changed. That is what makes the halves of a letter cut by the edge fit together.
    ExtTextOut(gauge.dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &empty, text, 4, nullptr);

    inkOf(reference, text, x, y);
    int inkLeft = 0, inkRight = 0;
    for (int py = interior.top; py < interior.bottom; ++py)
        for (int px = interior.left; px < interior.right; ++px) {
            bool ink = reference.surface->at(px, py) == kRedPx;
            bool left = px < fill;
            // White where ink and the filled side coincide or both are absent. At x = 40 ink is
            // white on blue; at x = 100 ink is blue on white.
            Pixel expected = (ink == left) ? kWhitePx : kBluePx;
            ASSERT_EQ(gauge.surface->at(px, py), expected) << px << "," << py;
            (left ? inkLeft : inkRight) += ink;
        }
    // Ink on both sides shows that the comparison above met letters in each colour pair, not just
    // background.
    EXPECT_GT(inkLeft, 0);
    EXPECT_GT(inkRight, 0);
    EXPECT_TRUE(gauge.untouchedOutside(interior));
}

TEST(DrawText, ButtonLabelWrapsIntoTwoLines)
{
    // A menu button label: 137 pixels wide (a 200-pixel button less its 63-pixel picture).
    Canvas canvas(200, 55);
    ScopedFont font(canvas.dc, 12, "MS SANS SERIF", FW_NORMAL, 0, 0x20);
    const char* label = "Install the printer driver software";
    ASSERT_GT(extent(canvas.dc, label).cx, 137);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kWhite);

    // A rectangle of its own, because DT_CALCRECT writes the measured size back into it. The
    // drawing below gets a fresh one with the full height.
    RECT measure{63, 0, 200, 55};
    // Two lines of the 12-pixel cell make 24, returned as the text height and also stored as the
    // bottom, since the top is 0.
    EXPECT_EQ(DrawText(canvas.dc, label, -1, &measure, DT_WORDBREAK | DT_CALCRECT), 24);
    EXPECT_EQ(measure.bottom, 24);
    EXPECT_LE(measure.right, 200);
    EXPECT_EQ(canvas.inkBox(), IntRect{}) << "DT_CALCRECT draws nothing";

    RECT rect{63, 0, 200, 55};
    EXPECT_EQ(DrawText(canvas.dc, label, -1, &rect, DT_WORDBREAK), 24);
    IntRect ink = canvas.inkBox();
    EXPECT_GE(ink.left, 63);
    // The ink must stay within the width measured before, so measuring and drawing have to break
    // the lines at the same places.
    EXPECT_LE(ink.right, measure.right);
    EXPECT_GT(ink.bottom, 12) << "a second line was drawn";
    EXPECT_LE(ink.bottom, 24);
    EXPECT_EQ(canvas.colours(canvas.surface->bounds()), (std::set<Pixel>{Canvas::kPaper, kWhitePx}));
}

TEST(DrawText, LongWordIsCutAndClippedToTheRectangle)
{
    Canvas canvas(200, 80);
    ScopedFont font(canvas.dc, 12);
    SetBkMode(canvas.dc, TRANSPARENT);
    const char* word = "Unbreakablelongwordthatneverends";
    RECT rect{10, 10, 60, 70};
    int width = extent(canvas.dc, word).cx;
    int lines = DrawText(canvas.dc, word, -1, &rect, DT_WORDBREAK) / 12;
    // Rounds up the division by the rectangle's width of 50: a word 180 wide needs (180 + 49) / 50
    // = 4 lines. More are allowed, since cuts fall between characters and leave lines short.
    EXPECT_GE(lines, (width + 49) / 50) << "cut into lines no wider than the rectangle";
    EXPECT_TRUE(canvas.untouchedOutside({10, 10, 60, 70}));

    // Without word wrap the line runs on, clipped to the rectangle unless DT_NOCLIP.
    Canvas clipped(200, 20), free(200, 20);
    for (Canvas* c : {&clipped, &free})
        SetBkMode(c->dc, TRANSPARENT);
    RECT narrow{0, 0, 40, 20};
    // 16 and not 12: these canvases have no font selected, so they draw in the system font.
    EXPECT_EQ(DrawText(clipped.dc, word, -1, &narrow, DT_SINGLELINE), 16);
    EXPECT_EQ(DrawText(free.dc, word, -1, &narrow, DT_SINGLELINE | DT_NOCLIP), 16);
    EXPECT_LE(clipped.inkBox().right, 40);
    EXPECT_GT(free.inkBox().right, 40);
}

TEST(DrawText, AlignmentMovesTheInkByTheFreeSpace)
{
    const RECT box{10, 5, 190, 45};
    const char* text = "Online guide";
    Canvas base(200, 50);
    SetBkMode(base.dc, TRANSPARENT);
    RECT r = box;
    DrawText(base.dc, text, -1, &r, DT_SINGLELINE);
    IntRect left = base.inkBox();
    SIZE size = extent(base.dc, text);
    // The box is 180 by 40 and the system font's cell is 16 high, so 24 rows are free: DT_VCENTER
    // moves the ink down 12 and DT_BOTTOM 24.
    int freeX = (box.right - box.left) - size.cx, freeY = (box.bottom - box.top) - size.cy;
    struct Case {
        UINT format;
        int dx, dy;
    } cases[] = {{DT_CENTER, freeX / 2, 0},           {DT_RIGHT, freeX, 0},
                 {DT_VCENTER, 0, freeY / 2},          {DT_BOTTOM, 0, freeY},
                 {DT_CENTER | DT_VCENTER, freeX / 2, freeY / 2}};
    for (const auto& c : cases) {
        Canvas canvas(200, 50);
        SetBkMode(canvas.dc, TRANSPARENT);
        RECT rc = box;
        DrawText(canvas.dc, text, -1, &rc, DT_SINGLELINE | c.format);
        // The whole ink box must move by exactly the offset. An odd free width is halved
        // downwards, 89 giving 44, and DrawText has to round the same way.
        EXPECT_EQ(canvas.inkBox(), left.translated(c.dx, c.dy)) << c.format;
    }
}

TEST(DrawText, CalcRectLinesTabsAndEmptyText)
{
    Canvas canvas(10, 10);
    ScopedFont font(canvas.dc, 12);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    // A carriage return and line feed count as one break, and DT_SINGLELINE ignores both. The tab
    // takes 'b' to the stop at eight average widths, whatever the width of 'a'. The ampersand adds
    // no width unless DT_NOPREFIX makes it an ordinary character.
    struct Case {
        const char* text;
        UINT format;
        int lines;
        int width;   // expected rectangle width; -1: not checked
    } cases[] = {
        {"one\r\ntwo\nthree", 0, 3, extent(canvas.dc, "three").cx},
        {"one\r\ntwo", DT_SINGLELINE, 1, -1},
        {"a\tb", DT_EXPANDTABS, 1, 8 * tm.tmAveCharWidth + extent(canvas.dc, "b").cx},
        {"&File", 0, 1, extent(canvas.dc, "File").cx},
        {"&File", DT_NOPREFIX, 1, extent(canvas.dc, "&File").cx},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts away from zero so that a size stored without adding the corner is noticed: three
        // lines must give a bottom of 7 + 36 = 43.
        RECT rect{5, 7, 500, 500};
        EXPECT_EQ(DrawText(canvas.dc, c.text, -1, &rect, c.format | DT_CALCRECT), c.lines * 12) << c.text;
        EXPECT_EQ(rect.bottom - rect.top, c.lines * 12) << c.text;
        if (c.width >= 0) {
            EXPECT_EQ(rect.right - rect.left, c.width) << c.text;
        }
    }
    RECT rect{0, 0, 100, 100};
    EXPECT_EQ(DrawText(canvas.dc, "abc", 2, &rect, DT_CALCRECT), 12);
    EXPECT_EQ(rect.right, extent(canvas.dc, "ab").cx) << "an explicit length is kept";
    EXPECT_EQ(DrawText(canvas.dc, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(DrawText(nullptr, "abc", -1, &rect, 0), 0);
}

TEST(Underline, DrawnOnlyWhenAsked)
{
    // "xxxx" has no descenders, so a full-width row of ink below the baseline is the underline.
    auto fullRowsBelowBaseline = [](BYTE underline, const char* text, UINT format) {
        Canvas canvas(120, 30);
        ScopedFont font(canvas.dc, 16, "MS Sans Serif", FW_NORMAL, underline);
        TEXTMETRIC tm{};
        GetTextMetrics(canvas.dc, &tm);
        SetBkMode(canvas.dc, TRANSPARENT);
        RECT rect{4, 4, 120, 30};
        DrawText(canvas.dc, text, -1, &rect, format);
        int ink = 0, rows = 0;
        // Runs from the baseline to the bottom of the cell, the area where letters without
        // descenders leave no ink. The 4 is the top of the rectangle.
        for (int y = 4 + tm.tmAscent; y < 4 + tm.tmHeight; ++y) {
            int n = 0;
            for (int x = 0; x < 120; ++x)
                n += canvas.surface->at(x, y) != Canvas::kPaper;
            ink += n;
            rows += n > 0;
        }
        // Ink and rows together tell a solid rule from a broken one: with a text 32 wide and a
        // rule 2 rows thick, the ink must be exactly 64.
        return std::pair{ink, rows};
    };
    Canvas probe(10, 10);
    ScopedFont font(probe.dc, 16);
    int width = extent(probe.dc, "xxxx").cx, first = extent(probe.dc, "x").cx;
    EXPECT_EQ(fullRowsBelowBaseline(0, "xxxx", DT_SINGLELINE).first, 0);
    auto underlined = fullRowsBelowBaseline(1, "xxxx", DT_SINGLELINE);
    EXPECT_GE(underlined.second, 1);
    EXPECT_EQ(underlined.first, width * underlined.second) << "one solid line under the whole text";
    auto prefixed = fullRowsBelowBaseline(0, "&xxxx", DT_SINGLELINE);
    EXPECT_EQ(prefixed.first, first * prefixed.second) << "the prefix underlines only its character";
    // With DT_NOPREFIX the ampersand is drawn as a character and underlines nothing, so the rows
    // below the baseline stay empty.
    EXPECT_EQ(fullRowsBelowBaseline(0, "&xxxx", DT_SINGLELINE | DT_NOPREFIX).first, 0);
}

TEST(TextOut, WindowsCodePageCharactersHaveGlyphs)
{
    // The euro sign (0x80) and the e acute (0xE9) draw ink; an undefined byte still measures.
    for (const char* text : {"\x80", "\xE9", "\x93"}) {
        // A fresh canvas per character, so that ink left by the one before cannot hide a missing
        // glyph.
        Canvas canvas(40, 30);
        inkOf(canvas, text, 2, 2);
        EXPECT_FALSE(canvas.inkBox().empty()) << int(static_cast<unsigned char>(text[0]));
    }
}

TEST(Underline, RulesLieWhereTheyBelong)
{
    // Blanks have no ink of their own, so every inked row is a rule: the underline below the
    // baseline, the strike-out above it, each as wide as the text.
    struct Case {
        BYTE underline, strikeOut;
        bool below, above;
    } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true}, {1, 1, true, true}};
    for (const auto& c : cases) {
        Canvas canvas(100, 30);
        HFONT font = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, c.underline, c.strikeOut, 0, 0, 0, 0, FF_SWISS, "Helv");
        HGDIOBJ old = SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(font));
        TEXTMETRIC tm{};
        GetTextMetrics(canvas.dc, &tm);
        SetBkMode(canvas.dc, TRANSPARENT);
        TextOut(canvas.dc, 5, 5, "    ", 4);
        int width = extent(canvas.dc, "    ").cx;
        IntRect ink = canvas.inkBox();
        EXPECT_EQ(!ink.empty() && ink.bottom > 5 + tm.tmAscent, c.below) << int(c.underline) << int(c.strikeOut);
        // The test for emptiness matters here: an empty ink box has its top at 0, which would
        // otherwise pass for ink above the baseline.
        EXPECT_EQ(!ink.empty() && ink.top < 5 + tm.tmAscent, c.above) << int(c.underline) << int(c.strikeOut);
        if (!ink.empty()) {
            EXPECT_EQ(ink.left, 5);
            // Blanks have an advance but no ink, so the rule has to follow the measured width and
            // not the extent of the glyphs.
            EXPECT_EQ(ink.right, 5 + width);
            EXPECT_LE(ink.bottom, 5 + tm.tmHeight) << "inside the cell";
        }
        SelectObject(canvas.dc, old);
        DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    }
}
