/*
 * RasterOpTest.cpp -- raster operations by ROP3 code, the masked drawing of pictures, monochrome
 * and colour conversion in block transfers, and clipping.
 */
#include <climits>
#include <string>

#include "GdiTestSupport.h"
#include "gdi/BlackWhiteOperands.h"
#include "gdi/ColorMatch.h"
#include "gdi/PaletteColours.h"
#include "gdi/RasterOp.h"

namespace {

constexpr uint32_t M = 0xFFFFFF;
// Source, destination and pattern colours whose bits differ in every combination.
constexpr uint32_t S = 0x0F33C5, D = 0x5533AA, P = 0x3C0F96;

struct RopCase {
    DWORD rop;
    uint32_t expected;   // 0x00BBGGRR
    const char* name;
};

const RopCase ropCases[] = {
    {SRCCOPY, S, "SRCCOPY"},
    {SRCAND, S & D, "SRCAND"},
    {SRCPAINT, S | D, "SRCPAINT"},
    {0x00220326, D & ~S & M, "D and not S (mask clearing)"},
    {SRCINVERT, S ^ D, "SRCINVERT"},
    {SRCERASE, S & ~D & M, "SRCERASE"},
    {NOTSRCCOPY, ~S & M, "NOTSRCCOPY"},
    {NOTSRCERASE, ~(S | D) & M, "NOTSRCERASE"},
    {MERGECOPY, P & S, "MERGECOPY"},
    {MERGEPAINT, (~S | D) & M, "MERGEPAINT"},
    {PATCOPY, P, "PATCOPY"},
    {PATPAINT, (P | ~S | D) & M, "PATPAINT"},
    {PATINVERT, P ^ D, "PATINVERT"},
    {DSTINVERT, ~D & M, "DSTINVERT"},
    {BLACKNESS, 0, "BLACKNESS"},
    {WHITENESS, M, "WHITENESS"},
    {0x00B8074A, (S & D) | (~S & P & M), "0xB8: source selects D or P"},
    {0x00AA0029, D, "0xAA: destination unchanged"},
};

class RasterOpTest : public GdiTest {};

TEST_F(RasterOpTest, EveryCodeGivesItsTruthTable)
{
    for (const RopCase& c : ropCases) {
        SCOPED_TRACE(c.name);
        Canvas src(3, 3, 24), dst(3, 3, 24);
        src.fill(S);
        dst.fill(D);
        HBRUSH brush = CreateSolidBrush(P);
        HGDIOBJ oldBrush = SelectObject(dst, brush);
        ASSERT_TRUE(BitBlt(dst, 1, 1, 1, 1, src, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(dst, 1, 1), c.expected);
        EXPECT_EQ(GetPixel(dst, 0, 0), D) << "outside the rectangle";
        EXPECT_EQ(GetPixel(dst, 2, 2), D) << "outside the rectangle";
        SelectObject(dst, oldBrush);
        DeleteObject(brush);
    }
}

// Colours that differ from pixel to pixel, so that a value taken from the wrong place shows.
COLORREF sourceAt(int x, int y) { return RGB(x * 37 + y * 11, x * 5 + y * 71, (x * 13) ^ y); }
COLORREF destAt(int x, int y) { return RGB(x * 3 + y * 50, 255 - x * 7, x * 29 + y); }

// Rows narrower than one vector step, one step wide, and wider with a last step that overlaps the
// one before, at odd places in both surfaces: every pixel of the area takes the operation of its
// own source and destination pixel, and none outside it changes.
TEST_F(RasterOpTest, EveryRowWidthAndPlaceGivesEachPixelItsOwnResult)
{
    constexpr int Wide = 70, High = 4;
    for (const RopCase& c : ropCases) {
        for (int width : {1, 7, 8, 9, 16, 17, 57}) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            Canvas src(Wide, High, 24), dst(Wide, High, 24);
            for (int y = 0; y < High; ++y)
                for (int x = 0; x < Wide; ++x) {
                    SetPixel(src, x, y, sourceAt(x, y));
                    SetPixel(dst, x, y, destAt(x, y));
                }
            HBRUSH brush = CreateSolidBrush(P);
            HGDIOBJ oldBrush = SelectObject(dst, brush);
            ASSERT_TRUE(BitBlt(dst, 3, 1, width, 2, src, 5, 0, c.rop));
            const uint8_t t = mv::gdi::ropIndex(c.rop);
            for (int y = 0; y < High; ++y)
                for (int x = 0; x < Wide; ++x) {
                    bool inside = x >= 3 && x < 3 + width && y >= 1 && y < 3;
                    COLORREF expected =
                        inside ? mv::gdi::applyRop3(t, P, sourceAt(x + 2, y - 1), destAt(x, y)) & M : destAt(x, y);
                    ASSERT_EQ(GetPixel(dst, x, y), expected) << x << "," << y;
                }
            SelectObject(dst, oldBrush);
            DeleteObject(brush);
        }
    }
}

// A mask: black and white in runs shorter and longer than a vector step, different in every row.
COLORREF maskAt(int x, int y) { return (x * 3 + y * 5) % 11 < 6 ? RGB(0, 0, 0) : RGB(255, 255, 255); }

// A source known to hold only black and white (a mask) lets an operation store only the pixels it
// changes, without reading the destination. Every pixel still takes its own result, in rows of
// every width and over a whole bitmap (one long row), and a grey written where no note follows it
// (in the last step of the area) is seen.
TEST_F(RasterOpTest, ABlackAndWhiteSourceGivesEachPixelItsOwnResult)
{
    constexpr int Wide = 30, High = 3;
    struct Area {
        int x, y, width, height, srcX, srcY;
    };
    for (const RopCase& c : ropCases) {
        for (Area a : {Area{3, 1, 1, 2, 5, 0}, Area{3, 1, 7, 2, 5, 1}, Area{3, 1, 9, 2, 5, 0},
                       Area{3, 1, 17, 2, 5, 1}, Area{0, 0, Wide, High, 0, 0}}) {
            for (bool grey : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(a.width) + (grey ? ", grey" : ""));
                Canvas src(Wide, High, 24), dst(Wide, High, 24);
                for (int y = 0; y < High; ++y)
                    for (int x = 0; x < Wide; ++x) {
                        SetPixel(src, x, y, maskAt(x, y));
                        SetPixel(dst, x, y, destAt(x, y));
                    }
                auto mask = mv::gdi::surfaceOfBitmap(src.bitmap);
                ASSERT_EQ(mv::gdi::notedColours(*mask), mv::gdi::KnownColours::BlackWhite);
                if (grey)
                    mask->set(a.srcX + a.width - 1, a.srcY + a.height - 1, 0x808080);
                HBRUSH brush = CreateSolidBrush(P);
                HGDIOBJ oldBrush = SelectObject(dst, brush);
                ASSERT_TRUE(BitBlt(dst, a.x, a.y, a.width, a.height, src, a.srcX, a.srcY, c.rop));
                const uint8_t t = mv::gdi::ropIndex(c.rop);
                for (int y = 0; y < High; ++y)
                    for (int x = 0; x < Wide; ++x) {
                        bool inside = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
                        COLORREF expected = destAt(x, y);
                        if (inside)
                            expected = mv::gdi::colorOf(mv::gdi::applyRop3(t, mv::gdi::pixelOf(P),
                                                                           mask->at(x - a.x + a.srcX, y - a.y + a.srcY),
                                                                           mv::gdi::pixelOf(expected)) & M);
                        ASSERT_EQ(GetPixel(dst, x, y), expected) << x << "," << y;
                    }
                SelectObject(dst, oldBrush);
                DeleteObject(brush);
            }
        }
    }
}

// A picture and a background cleared through one mask leave a black operand at every pixel of the
// OR that follows, which then stores the picture where it is not black and reads nothing of the
// background. Where something between breaks that, every pixel is still the OR of its colours.
TEST_F(RasterOpTest, AMaskedPictureOrsTheColoursWhereSomethingBetweenBreaksTheMask)
{
    constexpr int W = 19, H = 4;
    struct Between {
        const char* name;
        bool mask, picture, background;   // a mask pixel flipped after the picture's clearing, a picture
                                          // pixel set, a background pixel set before the OR
        DWORD clear;                      // how the picture is cleared through the mask
        int shift;   // the picture ORed this far to the right of where the mask went, as much narrower
    };
    const DWORD underWhite = 0x00220326;
    for (Between between : {Between{"nothing", false, false, false, underWhite, 0},
                            Between{"the mask changed", true, false, false, underWhite, 0},
                            Between{"the picture written", false, true, false, underWhite, 0},
                            Between{"the background written", false, false, true, underWhite, 0},
                            Between{"the picture cleared where the mask is black", false, false, false, SRCAND, 0},
                            Between{"another place", false, false, false, underWhite, 1}}) {
        SCOPED_TRACE(between.name);
        Canvas mask(W, H, 24), picture(W, H, 24), back(W + 4, H + 2, 24);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                SetPixel(mask, x, y, maskAt(x, y));
                SetPixel(picture, x, y, sourceAt(x, y) | RGB(1, 0, 0));   // no black of its own
            }
        for (int y = 0; y < H + 2; ++y)
            for (int x = 0; x < W + 4; ++x)
                SetPixel(back, x, y, destAt(x, y) | RGB(1, 0, 0));
        // (0,0) is black in the mask, (1,0) white
        ASSERT_EQ(maskAt(0, 0), RGB(0, 0, 0));
        ASSERT_EQ(maskAt(1, 0), RGB(0, 0, 0));
        ASSERT_EQ(maskAt(2, 0), RGB(255, 255, 255));
        ASSERT_TRUE(BitBlt(picture, 0, 0, W, H, mask, 0, 0, between.clear));
        if (between.mask)
            SetPixel(mask, 0, 0, RGB(255, 255, 255));
        ASSERT_TRUE(BitBlt(back, 1, 1, W, H, mask, 0, 0, SRCAND));
        if (between.picture)
            SetPixel(picture, 2, 0, RGB(9, 9, 9));
        if (between.background)
            SetPixel(back, 1 + 1, 1, RGB(9, 9, 9));
        const int x0 = 1 + between.shift;
        auto s = mv::gdi::surfaceOfBitmap(picture.bitmap), d = mv::gdi::surfaceOfBitmap(back.bitmap);
        const mv::core::IntRect area{x0, 1, x0 + W - between.shift, 1 + H};
        if (!between.mask && !between.picture && !between.background && between.clear == underWhite && !between.shift) {
            ASSERT_TRUE(mv::gdi::blackOperandNoted(*s, *d, area, -x0, -1)) << "the notes vouch for every pixel";
        }
        std::vector<uint32_t> expected(d->pixels().begin(), d->pixels().end());
        int storingWouldDiffer = 0;   // pixels where storing the picture where it is not black is wrong
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W - between.shift; ++x) {
                uint32_t& e = expected[size_t(y + 1) * (W + 4) + size_t(x0 + x)];
                uint32_t stored = s->at(x, y) ? s->at(x, y) : e;
                e |= s->at(x, y);
                storingWouldDiffer += stored != e;
            }
        EXPECT_EQ(storingWouldDiffer > 0, between.name != std::string("nothing")) << "the case shows a fault";
        ASSERT_TRUE(BitBlt(back, x0, 1, W - between.shift, H, picture, 0, 0, SRCPAINT));
        EXPECT_EQ(std::vector<uint32_t>(d->pixels().begin(), d->pixels().end()), expected);
    }
}

// Source and destination on one surface, the areas overlapping by part of a step or more, in each
// direction: every pixel takes the source as it was before the transfer.
TEST_F(RasterOpTest, OverlappingAreasOfOneSurfaceReadTheSourceAsItWas)
{
    constexpr int Wide = 40, High = 6, Width = 21;
    for (DWORD rop : {DWORD(SRCPAINT), DWORD(SRCINVERT), DWORD(0x00220326), DWORD(SRCCOPY)}) {
        for (POINT shift : {POINT{1, 0}, POINT{-3, 0}, POINT{9, 1}, POINT{-9, -1}, POINT{0, 2}}) {
            SCOPED_TRACE(std::to_string(rop) + " by " + std::to_string(shift.x) + "," + std::to_string(shift.y));
            Canvas canvas(Wide, High, 24);
            for (int y = 0; y < High; ++y)
                for (int x = 0; x < Wide; ++x)
                    SetPixel(canvas, x, y, destAt(x, y));
            constexpr int X = 10, Y = 2;
            ASSERT_TRUE(BitBlt(canvas, X + shift.x, Y + shift.y, Width, 2, canvas, X, Y, rop));
            for (int y = 0; y < High; ++y)
                for (int x = 0; x < Wide; ++x) {
                    int sx = x - shift.x, sy = y - shift.y;
                    bool inside = sx >= X && sx < X + Width && sy >= Y && sy < Y + 2;
                    COLORREF expected = inside ? mv::gdi::applyRop3(mv::gdi::ropIndex(rop), 0, destAt(sx, sy),
                                                                    destAt(x, y)) & M
                                               : destAt(x, y);
                    ASSERT_EQ(GetPixel(canvas, x, y), expected) << x << "," << y;
                }
        }
    }
}

TEST_F(RasterOpTest, SourceOperationsNeedASourceAndPatternOnesABrush)
{
    Canvas dst(2, 2, 24);
    dst.fill(D);
    EXPECT_FALSE(BitBlt(dst, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(PatBlt(dst, 0, 0, 2, 2, SRCAND));
    SelectObject(dst, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(dst, 0, 0, 2, 2, PATCOPY));
    EXPECT_EQ(GetPixel(dst, 0, 0), D) << "a null brush paints nothing";
    SelectObject(dst, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(PatBlt(dst, 2, 2, -2, -1, PATCOPY));   // negative sizes extend left and up
    EXPECT_EQ(GetPixel(dst, 0, 1), 0u);
    EXPECT_EQ(GetPixel(dst, 0, 0), D);
}

// The picture-through-mask sequence of the menu: clear the picture under the white mask pixels
// (D and not S), AND the mask onto the background, OR the picture on top.
void drawMasked(HDC target, int x, int y, HBITMAP picture, HBITMAP mask, int w, int h)
{
    HDC mem = CreateCompatibleDC(target);
    HGDIOBJ saved = SelectObject(mem, mask);
    HGDIOBJ own = SelectObject(target, picture);
    ASSERT_TRUE(own);
    ASSERT_TRUE(BitBlt(target, 0, 0, w, h, mem, 0, 0, 0x00220326));
    SelectObject(target, own);
    ASSERT_TRUE(BitBlt(target, x, y, w, h, mem, 0, 0, SRCAND));
    SelectObject(mem, picture);
    ASSERT_TRUE(BitBlt(target, x, y, w, h, mem, 0, 0, SRCPAINT));
    SelectObject(mem, saved);
    DeleteDC(mem);
}

TEST_F(RasterOpTest, MaskedPictureKeepsBackgroundAndShowsPictureExactly)
{
    for (int bits : {24, 16, 8}) {
        SCOPED_TRACE(bits);
        useDepth(bits);
        constexpr int W = 6, H = 4;
        // Picture: 8-bit DIB whose colours are all static colours, so every depth shows them as they are.
        const COLORREF table[4] = {RGB(128, 0, 0), RGB(0, 255, 255), RGB(192, 192, 192), RGB(255, 255, 0)};
        DibBuilder pic(W, H, 8);
        for (COLORREF c : table)
            pic.color(GetRValue(c), GetGValue(c), GetBValue(c));
        pic.header.biClrUsed = 4;
        DibBuilder mask(W, H, 1);
        mask.color(255, 255, 255).color(0, 0, 0);   // entry 0 white (background), 1 black (picture)
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < 8; ++x)
                pic.bits.push_back(uint8_t((x + y) % 4));
            // mask rows, bottom-up: left half black (1 bits), right half white
            mask.bits.insert(mask.bits.end(), {0xE0, 0, 0, 0});
        }
        Canvas back(10, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                SetPixel(back, x, y, y < 4 ? RGB(0, 0, 128) : RGB(0, 128, 128));
        HBITMAP picture = pic.create(back), maskBitmap = mask.create(back);
        ASSERT_TRUE(picture && maskBitmap);
        drawMasked(back, 2, 2, picture, maskBitmap, W, H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                int row = H - 1 - y;   // DIB rows are stored bottom-up
                COLORREF expected = x < 3 ? table[(x + row) % 4] : (y + 2 < 4 ? RGB(0, 0, 128) : RGB(0, 128, 128));
                expected = GetNearestColor(back, expected);   // 5-6-5 at 16 bits
                EXPECT_EQ(GetPixel(back, x + 2, y + 2), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(GetPixel(back, 1, 1), GetNearestColor(back, RGB(0, 0, 128)));
        DeleteObject(picture);
        DeleteObject(maskBitmap);
    }
}

TEST_F(RasterOpTest, MonochromeAndColourConvertThroughTheContextColours)
{
    // 1 bpp rows padded to 16 bits: 0b1010 0000 -> white, black, white, black
    const uint8_t bits[2] = {0xA0, 0};
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
    HDC monoDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(monoDC, mono);
    Canvas colour(4, 1, 24);
    SetTextColor(colour, RGB(200, 10, 10));
    SetBkColor(colour, RGB(10, 10, 200));
    ASSERT_TRUE(BitBlt(colour, 0, 0, 4, 1, monoDC, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(colour, 0, 0), RGB(10, 10, 200)) << "1 bits take the background colour";
    EXPECT_EQ(GetPixel(colour, 1, 0), RGB(200, 10, 10)) << "0 bits take the text colour";

    // Colour to mono: the source's background colour becomes white, everything else black.
    SetPixel(colour, 2, 0, RGB(255, 255, 255));
    SetBkColor(colour, RGB(200, 10, 10));
    ASSERT_TRUE(BitBlt(monoDC, 0, 0, 4, 1, colour, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(monoDC, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(monoDC, 2, 0), RGB(0, 0, 0)) << "white is not the background colour";
    SelectObject(monoDC, old);
    DeleteDC(monoDC);
    DeleteObject(mono);
}

TEST_F(RasterOpTest, TransfersStayInsideSurfacesAndTheWindowClip)
{
    ScreenDC screen(20, 20, {5, 5}, {5, 5, 15, 15});   // window at (5,5), client 10 x 10
    Canvas src(4, 4, 24);
    src.fill(RGB(1, 2, 3));
    // Source partly outside its bitmap, destination partly outside the window.
    ASSERT_TRUE(BitBlt(screen, 8, -2, 10, 10, src, -1, 0, SRCCOPY));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 5 + 9 && x < 15 && y >= 5 && y < 5 + 2;   // dest x 8+1..9, y -2+2..-2+3
            EXPECT_EQ(screen.surface->at(x, y) != 0, inside) << x << "," << y;
        }
    // Coordinates at the ends of the int range draw what lies on the surface and nothing else.
    Canvas edge(4, 4, 24);
    edge.fill(RGB(0, 0, 0));
    SelectObject(edge, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(PatBlt(edge, INT_MIN, INT_MIN, INT_MAX, INT_MAX, PATCOPY));
    EXPECT_TRUE(PatBlt(edge, INT_MAX, 0, INT_MIN, 1, PATCOPY));
    EXPECT_TRUE(BitBlt(edge, INT_MAX, INT_MAX, INT_MAX, INT_MAX, src, INT_MIN, INT_MIN, SRCCOPY));
    EXPECT_TRUE(BitBlt(edge, 0, 0, 4, 4, src, INT_MAX, INT_MIN, SRCCOPY));
    EXPECT_EQ(SetPixel(edge, INT_MAX, INT_MAX, RGB(1, 1, 1)), CLR_INVALID);
    RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    DrawFocusRect(edge, &huge);
    EXPECT_EQ(GetPixel(edge, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(edge, 0, 1), RGB(0, 0, 0)) << "the first PatBlt ends at -1, before the surface";
    EXPECT_EQ(GetPixel(edge, 3, 0), RGB(255, 255, 255)) << "the second covers the first row";

    // Copying within one bitmap, overlapping, moves the picture intact.
    Canvas c(6, 1, 24);
    for (int x = 0; x < 6; ++x)
        SetPixel(c, x, 0, RGB(x, 0, 0));
    ASSERT_TRUE(BitBlt(c, 2, 0, 4, 1, c, 0, 0, SRCCOPY));
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(GetPixel(c, x, 0), RGB(x - 2, 0, 0));
    Canvas column(1, 6, 24);
    for (int y = 0; y < 6; ++y)
        SetPixel(column, 0, y, RGB(0, y, 0));
    ASSERT_TRUE(BitBlt(column, 0, 2, 1, 4, column, 0, 0, SRCCOPY));
    for (int y = 2; y < 6; ++y)
        EXPECT_EQ(GetPixel(column, 0, y), RGB(0, y - 2, 0));
}

} // namespace
