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
