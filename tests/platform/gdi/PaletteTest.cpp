/*
 * PaletteTest.cpp -- the emulated 8-bit display (static colours, nearest-colour rule, realising
 * palettes), 5-6-5 colours at 16 bits and exact colours at 24.
 */
#include "GdiTestSupport.h"

namespace {

class PaletteTest : public GdiTest {};

// One asked colour and the answer expected at each display depth. At 16 bits a channel is cut to 5
// or 6 bits and widened again: blue 207 becomes 25, then 206, and green 13 becomes 3, then 12.
struct NearestCase {
    COLORREF asked;
    COLORREF at8, at16, at24;
    const char* why;
};

TEST_F(PaletteTest, NearestColourPerDepth)
{
    // In the tie rows 64 is as far from 0 as from 128, so the answer shows which index wins.
    const NearestCase cases[] = {
        {RGB(0, 13, 207), RGB(0, 0, 255), RGB(0, 12, 206), RGB(0, 13, 207), "the menu's body colour"},
        {RGB(0, 0, 128), RGB(0, 0, 128), RGB(0, 0, 132), RGB(0, 0, 128), "a static colour stays"},
        {RGB(64, 0, 0), RGB(0, 0, 0), RGB(66, 0, 0), RGB(64, 0, 0), "tie of black and dark red: lowest index"},
        {RGB(0, 0, 64), RGB(0, 0, 0), RGB(0, 0, 66), RGB(0, 0, 64), "tie of black and navy: lowest index"},
        {RGB(250, 250, 250), RGB(255, 255, 255), RGB(255, 251, 255), RGB(250, 250, 250), "near white"},
        {RGB(7, 3, 1), RGB(0, 0, 0), RGB(0, 0, 0), RGB(7, 3, 1), "5-6-5 drops the low bits"},
    };
    for (int bits : {8, 16, 24}) {
        useDepth(bits);
        ScreenDC screen;
        for (const NearestCase& c : cases) {
            SCOPED_TRACE(std::string(c.why) + " at " + std::to_string(bits));
            COLORREF expected = bits == 8 ? c.at8 : bits == 16 ? c.at16 : c.at24;
            EXPECT_EQ(GetNearestColor(screen, c.asked), expected);
            EXPECT_EQ(SetPixel(screen, 3, 3, c.asked), expected);
            EXPECT_EQ(GetPixel(screen, 3, 3), expected) << "what is drawn is what is reported";
        }
    }
}

TEST_F(PaletteTest, RealisingPutsColoursIntoTheSystemPalette)
{
    useDepth(8);
    ScreenDC screen;
    PALETTEENTRY sys[256];
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
    EXPECT_EQ(sys[7].peRed, 192) << "light grey";
    EXPECT_EQ(sys[248].peRed, 128) << "grey";
    EXPECT_EQ(sys[255].peBlue, 255) << "white";

    // LOGPALETTE declares room for one entry, so a longer palette is built in a struct of the same
    // layout and passed by cast.
    struct {
        WORD version, count;
        PALETTEENTRY entries[3];
    } lp{0x300, 3, {{0, 0, 0, 0}, {10, 20, 30, 0}, {200, 100, 50, 0}}};
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    WORD count = 0;
    // For a palette GetObject yields only the number of entries, as a WORD, so it returns 2 bytes.
    EXPECT_EQ(GetObject(palette, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    PALETTEENTRY back[3];
    // Five entries are asked for from index 1, but the palette ends at index 2: two are copied and
    // the three places of back are enough.
    EXPECT_EQ(GetPaletteEntries(palette, 1, 5, back), 2u);
    EXPECT_EQ(back[0].peGreen, 20);

    // Olive differs from the asked colour by 72, 28 and 50, grey by 72, 28 and 78, so olive is
    // nearer.
    EXPECT_EQ(GetNearestColor(screen, RGB(200, 100, 50)), RGB(128, 128, 0)) << "olive, before realising";
    // Static, so that the lambda can count without a capture.
    static int told = 0;
    mv::gdi::setPaletteChangedListener([](HDC) { ++told; });
    HPALETTE previous = SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(previous), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(screen), 2u) << "black is static; two new colours";
    EXPECT_EQ(RealizePalette(screen), 0u) << "nothing changes the second time";
    EXPECT_EQ(told, 1) << "the window system hears of the change once";
    // Left in place, the listener would also be called when the second palette is realised below.
    mv::gdi::setPaletteChangedListener(nullptr);
    EXPECT_EQ(GetNearestColor(screen, RGB(200, 100, 50)), RGB(200, 100, 50));
    // PALETTEINDEX(1) names entry 1 of the selected palette, not index 1 of the system palette.
    EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(1)), RGB(10, 20, 30));
    // Static colours hold indexes 0 to 9, so the new colours start at 10, in the order of their
    // entries.
    GetSystemPaletteEntries(screen, 10, 2, sys);
    EXPECT_EQ(sys[0].peRed, 10);
    EXPECT_EQ(sys[1].peRed, 200);

    // Another foreground palette takes the free indexes back.
    LOGPALETTE other{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE second = CreatePalette(&other);
    SelectPalette(screen, second, FALSE);
    EXPECT_GT(RealizePalette(screen), 0u);
    // The selected palette holds only (1,2,3), so olive can only come from the static colours.
    EXPECT_EQ(GetNearestColor(screen, RGB(200, 100, 50)), RGB(128, 128, 0));
    // With the default palette back, neither created palette is still selected when it is deleted.
    SelectPalette(screen, previous, FALSE);
    DeleteObject(palette);
    DeleteObject(second);
}

TEST_F(PaletteTest, BackgroundPalettesOnlyFillFreeIndexes)
{
    useDepth(8);
    ScreenDC front, back;
    LOGPALETTE a{0x300, 1, {{1, 2, 3, 0}}};
    // One entry for each case: a colour the foreground palette has already placed, a new one, and
    // a black that PC_NOCOLLAPSE keeps from sharing the static black's index.
    struct {
        WORD version, count;
        PALETTEENTRY entries[3];
    } b{0x300, 3, {{1, 2, 3, 0}, {4, 5, 6, 0}, {0, 0, 0, PC_NOCOLLAPSE}}};
    HPALETTE pa = CreatePalette(&a), pb = CreatePalette(reinterpret_cast<LOGPALETTE*>(&b));
    SelectPalette(front, pa, FALSE);
    EXPECT_EQ(RealizePalette(front), 1u);
    // TRUE selects it as a background palette, which may add colours but not displace those of the
    // foreground one. The foreground palette has to be realised first for this to show.
    SelectPalette(back, pb, TRUE);
    EXPECT_EQ(RealizePalette(back), 2u) << "(1,2,3) is there; (4,5,6) and the uncollapsed black are added";
    PALETTEENTRY sys[3];
    GetSystemPaletteEntries(front, 10, 3, sys);
    EXPECT_EQ(sys[0].peRed, 1) << "the foreground palette keeps its index";
    EXPECT_EQ(sys[1].peRed, 4);
    EXPECT_EQ(sys[2].peRed, 0);
    EXPECT_EQ(GetNearestColor(back, RGB(0, 0, 0)), RGB(0, 0, 0));

    // DIB_PAL_COLORS: the colour table holds indexes into the context's palette.
    struct {
        BITMAPINFOHEADER h;
        WORD indexes[2];
    } info{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {1, 0}};
    // The bits 0 and 1 pick from the table {1, 0}: pixel 0 takes palette entry 1, (4,5,6), and
    // pixel 1 takes entry 0, (1,2,3). A DIB row is padded to four bytes.
    const uint8_t bits[4] = {0x40, 0, 0, 0};   // pixels 0, 1
    Canvas canvas(1, 1);
    SelectPalette(canvas, pb, FALSE);
    HBITMAP bitmap = CreateDIBitmap(canvas, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS);
    EXPECT_EQ(pixelsOf(bitmap), (std::vector<COLORREF>{RGB(4, 5, 6), RGB(1, 2, 3)}));
    DeleteObject(bitmap);
    // The second palette is selected in two contexts, so every context gets the default palette
    // back before the deletions, which are expected to succeed.
    for (HDC dc : {HDC(front), HDC(back), canvas.dc})
        SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    EXPECT_TRUE(DeleteObject(pa));
    EXPECT_TRUE(DeleteObject(pb));
}

TEST_F(PaletteTest, TrueColourDisplaysHaveNoSystemPalette)
{
    useDepth(24);
    ScreenDC screen;
    LOGPALETTE lp{0x300, 1, {{10, 20, 30, 0}}};
    HPALETTE palette = CreatePalette(&lp);
    SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(RealizePalette(screen), 0u);
    PALETTEENTRY e;
    // Nothing is copied at this depth, so e stays unset and must not be read.
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 1, &e), 0u);
    SelectPalette(screen, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

} // namespace
