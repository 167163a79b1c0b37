/*
 * IndexedRopTest.cpp -- raster operations on the 8-bit display act on palette indexes, also where
 * they run on the stored colours (a black or white operand at every pixel): every operation over
 * every kind of operand, before and after palette changes, against the index arithmetic itself.
 */
#include <functional>

#include "GdiTestSupport.h"
#include "gdi/ColorMatch.h"
#include "gdi/RasterOp.h"

namespace {

using mv::core::Pixel;
using mv::gdi::SystemPalette;

// Rows of two steps of eight pixels and a last one that overlaps the second; the grey of the mask
// lies in that last step alone.
constexpr int W = 19, H = 4;
constexpr COLORREF Pattern = RGB(128, 0, 0);

// A logical palette of `count` colours from `first` on, realised in the foreground or background.
HPALETTE realize(HDC dc, int count, int first, bool foreground = true, BYTE flags = 0)
{
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + size_t(count) * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(count);
    for (int i = 0; i < count; ++i)
        lp->palPalEntry[i] = {BYTE(first + i * 7), BYTE(200 - i * 5), BYTE(first + 40 + i * 3), flags};
    HPALETTE palette = CreatePalette(lp);
    SelectPalette(dc, palette, !foreground);
    RealizePalette(dc);
    return palette;
}

// What an operation gives at 8 bits: the indexes of the stored colours through its truth table. A
// plain copy between surfaces of one depth moves the stored colours themselves.
Pixel byIndexes(uint8_t rop, Pixel s, Pixel d)
{
    if (rop == 0xCC)
        return s;
    const SystemPalette& sys = SystemPalette::instance();
    uint32_t p = sys.nearestIndex(mv::gdi::pixelOf(Pattern));
    return sys.color(int(mv::gdi::applyRop3(rop, p, sys.nearestIndex(s), sys.nearestIndex(d)) & 0xFF));
}

// The colours a canvas is filled with (by SetPixel, which stores each as its palette colour).
struct Fill {
    const char* name;
    std::function<COLORREF(int x, int y)> colour;
};

const Fill fills[] = {
    {"mask", [](int x, int y) { return (x + y) % 3 ? RGB(255, 255, 255) : RGB(0, 0, 0); }},
    {"picture", [](int x, int y) { return RGB(30 + x * 7, 200 - y * 10, 70 + x * 3); }},
    {"picture black where the mask is white",
     [](int x, int y) { return (x + y) % 3 ? RGB(0, 0, 0) : RGB(30 + x * 7, 200 - y * 10, 70 + x * 3); }},
    {"mask with a grey", [](int x, int y) { return x == W - 2 && y == 2 ? RGB(128, 128, 128) : (x + y) % 3 ? RGB(255, 255, 255) : RGB(0, 0, 0); }},
};

// What happens to the system palette between filling the canvases and the transfer.
struct PaletteChange {
    const char* name;
    std::function<HPALETTE(HDC)> apply;   // returns a palette to delete, or null
};

const PaletteChange changes[] = {
    {"none", [](HDC) { return HPALETTE(nullptr); }},
    {"foreground palette takes the picture's indexes", [](HDC dc) { return realize(dc, 40, 3); }},
    {"background palette adds colours", [](HDC dc) { return realize(dc, 20, 90, false); }},
    {"white held below index 255",
     [](HDC dc) {
         struct {
             WORD version, count;
             PALETTEENTRY entries[1];
         } lp{0x300, 1, {{255, 255, 255, PC_NOCOLLAPSE}}};
         HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
         SelectPalette(dc, palette, FALSE);
         RealizePalette(dc);
         return palette;
     }},
};

class IndexedRopTest : public GdiTest {};

TEST_F(IndexedRopTest, EveryOperationActsOnIndexesWhateverTheOperandsAndPalette)
{
    useDepth(8);
    ScreenDC screen;
    for (const PaletteChange& change : changes) {
        for (const Fill& from : fills) {
            for (const Fill& to : fills) {
                for (int rop = 0; rop < 256; ++rop) {
                    SCOPED_TRACE(std::string(change.name) + ", " + from.name + " onto " + to.name + ", rop " +
                                 std::to_string(rop));
                    mv::gdi::resetSystemPalette();
                    HPALETTE pictures = realize(screen, 30, 30);
                    Canvas src(W, H), dst(W + 2, H + 2);
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x)
                            SetPixel(src, x, y, from.colour(x, y));
                    for (int y = 0; y < H + 2; ++y)
                        for (int x = 0; x < W + 2; ++x)
                            SetPixel(dst, x, y, to.colour(x, y));
                    HPALETTE changed = change.apply(screen);
                    auto s = mv::gdi::surfaceOfBitmap(src.bitmap), d = mv::gdi::surfaceOfBitmap(dst.bitmap);
                    std::vector<Pixel> expected;
                    for (int y = 0; y < H + 2; ++y)
                        for (int x = 0; x < W + 2; ++x) {
                            bool inside = x >= 1 && y >= 1 && x < W + 1 && y < H + 1;
                            expected.push_back(inside ? byIndexes(uint8_t(rop), s->at(x - 1, y - 1), d->at(x, y))
                                                      : d->at(x, y));
                        }
                    HBRUSH brush = CreateSolidBrush(Pattern);
                    HGDIOBJ old = SelectObject(dst, brush);
                    ASSERT_TRUE(BitBlt(dst, 1, 1, W, H, src, 0, 0, DWORD(rop) << 16));
                    SelectObject(dst, old);
                    DeleteObject(brush);
                    ASSERT_EQ(std::vector<Pixel>(d->pixels().begin(), d->pixels().end()), expected);
                    SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
                    DeleteObject(pictures);
                    if (changed)
                        DeleteObject(changed);
                }
            }
        }
    }
}

// The picture cleared through a mask, the background cleared through it too, then the picture ORed
// on: the first two leave a black operand at every pixel of the third, which is then known without
// a look. Where something between breaks that, the third still acts on indexes.
TEST_F(IndexedRopTest, AMaskedPictureActsOnIndexesWhereSomethingBetweenBreaksTheMask)
{
    useDepth(8);
    ScreenDC screen;
    HPALETTE pictures = realize(screen, 30, 30);
    struct Between {
        const char* name;
        bool mask, picture;   // a pixel of the mask flipped after the picture's clearing, a picture pixel set
        DWORD clear;          // how the picture is cleared through the mask
        int shift;            // the picture ORed on this far to the right of where the mask went, as
                              // much narrower
    };
    const DWORD underWhite = 0x00220326;
    for (Between between : {Between{"nothing", false, false, underWhite, 0},
                            Between{"the mask changed", true, false, underWhite, 0},
                            Between{"the picture written", false, true, underWhite, 0},
                            Between{"the picture cleared where the mask is black", false, false, SRCAND, 0},
                            Between{"another place", false, false, underWhite, 1}}) {
        SCOPED_TRACE(between.name);
        Canvas mask(W, H), picture(W, H), back(W + 4, H + 2);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                SetPixel(mask, x, y, x < W / 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
                SetPixel(picture, x, y, fills[1].colour(x, y));
            }
        for (int y = 0; y < H + 2; ++y)
            for (int x = 0; x < W + 4; ++x)
                SetPixel(back, x, y, fills[1].colour(W - x, y + 3));
        ASSERT_TRUE(BitBlt(picture, 0, 0, W, H, mask, 0, 0, between.clear));
        if (between.mask)
            SetPixel(mask, 2, 1, RGB(255, 255, 255));
        ASSERT_TRUE(BitBlt(back, 1, 1, W, H, mask, 0, 0, SRCAND));
        if (between.picture)
            SetPixel(picture, W - 3, 2, fills[1].colour(4, 1));
        const int x0 = 1 + between.shift;
        auto s = mv::gdi::surfaceOfBitmap(picture.bitmap), d = mv::gdi::surfaceOfBitmap(back.bitmap);
        std::vector<Pixel> expected(d->pixels().begin(), d->pixels().end());
        int colourWouldDiffer = 0;   // pixels where ORing the colours is not what the indexes give
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W - between.shift; ++x) {
                Pixel& e = expected[size_t(y + 1) * (W + 4) + size_t(x0 + x)];
                Pixel byColour = s->at(x, y) | e;
                e = byIndexes(0xEE, s->at(x, y), e);
                colourWouldDiffer += byColour != e;
            }
        if (between.mask || between.picture || between.clear != underWhite || between.shift) {
            ASSERT_GT(colourWouldDiffer, 0) << "the case shows no fault";
        }
        ASSERT_TRUE(BitBlt(back, x0, 1, W - between.shift, H, picture, 0, 0, SRCPAINT));
        EXPECT_EQ(std::vector<Pixel>(d->pixels().begin(), d->pixels().end()), expected);
    }
    SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pictures);
}

// A colour written into the surface by a path that keeps no note (here the surface itself) is
// seen: the transfer does not take the surface for one of palette colours only.
TEST_F(IndexedRopTest, AWriteThatKeepsNoNoteIsSeen)
{
    useDepth(8);
    ScreenDC screen;
    HPALETTE pictures = realize(screen, 30, 30);
    Canvas mask(W, H), picture(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            SetPixel(mask, x, y, x < 4 ? RGB(0, 0, 0) : RGB(255, 255, 255));
            SetPixel(picture, x, y, RGB(30 + x * 7, 200 - y * 10, 70 + x * 3));
        }
    ASSERT_TRUE(BitBlt(picture, 0, 0, W, H, mask, 0, 0, SRCAND));   // a note of palette colours is kept
    auto surface = mv::gdi::surfaceOfBitmap(picture.bitmap);
    const Pixel offPalette = 0x123456;
    ASSERT_NE(SystemPalette::instance().color(SystemPalette::instance().nearestIndex(offPalette)), offPalette);
    surface->set(5, 1, offPalette);
    ASSERT_TRUE(BitBlt(picture, 0, 0, W, H, mask, 0, 0, SRCAND));
    EXPECT_EQ(surface->at(5, 1), byIndexes(0x88, 0xFFFFFF, offPalette))
        << "the colour the index of 0x123456 shows, not 0x123456 kept";
    SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pictures);
}

} // namespace
