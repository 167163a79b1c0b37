/*
 * DibTest.cpp -- DIB decoding: every depth, bottom-up and top-down, run-length data (including
 * corrupt data), colour-count rules, bad headers, and the depth of the resulting bitmap.
 */
#include <climits>

#include "GdiTestSupport.h"
#include "gdi/Dib.h"

namespace {

// Feeds hand-made DIBs to the decoder and compares the resulting bitmap's pixels, top row first,
// with expected colours. DibBuilder supplies header, colour table and bits; its create() goes
// through CreateDIBitmap with a pointer to the bits, while createBitmapFromPackedDib gets only the
// block and its size and has to find the pixels itself. Most cases draw on a 24-bit canvas so that
// colours arrive unchanged; the last test varies the context to show its depth and palette
// deciding the result.
class DibTest : public GdiTest {};

const COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), K = RGB(0, 0, 0),
               W = RGB(255, 255, 255);

// Builds a DIB whose indexes 0 to 3 are black, red, green and blue, and whose other entries up to
// the full table of 4 or 8 bits are white. A 1-bit picture also gets four entries here, so its
// caller has to cut the table to two.
DibBuilder withColors(int w, int h, int bits, DWORD compression = BI_RGB)
{
    DibBuilder dib(w, h, bits, compression);
    dib.color(0, 0, 0).color(255, 0, 0).color(0, 255, 0).color(0, 0, 255);
    if (bits >= 4)
        while (dib.colors.size() < (1u << bits))
            dib.color(255, 255, 255);
    return dib;
}

// Stored rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and fill
// 12, and three 1-bit pixels still take 4.
struct DepthCase {
    int bits;
    std::vector<uint8_t> rows;   // two rows of 3 pixels, as stored (first stored row first)
    const char* name;
};

TEST_F(DibTest, EveryDepthBottomUpAndTopDown)
{
    // Stored first row: R G B; stored second row: B K R (indexes 1 2 3 / 3 0 1).
    const std::vector<DepthCase> cases = {
        {1, {0x20, 0, 0, 0, 0x80, 0, 0, 0}, "1 bit (entries 0 and 1 only)"},
        {4, {0x12, 0x30, 0, 0, 0x30, 0x10, 0, 0}, "4 bits"},
        {8, {1, 2, 3, 0, 3, 0, 1, 0}, "8 bits"},
        {24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}, "24 bits"},
    };
    for (const DepthCase& c : cases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
            DibBuilder dib = c.bits == 24 ? DibBuilder(3, 2, 24) : withColors(3, 2, c.bits);
            if (c.bits == 1)
                dib.colors.resize(2);
            // A negative height marks the first stored row as the top one; with a positive height
            // it is the bottom one.
            dib.header.biHeight = topDown ? -2 : 2;
            dib.bits = c.rows;
            Canvas canvas(1, 1, 24);
            HBITMAP bitmap = dib.create(canvas);
            ASSERT_TRUE(bitmap);
            // One bit reaches only black and red: 0x20 starts with the bits 001, giving K K R, and
            // 0x80 with 100, giving R K K.
            std::vector<COLORREF> first = c.bits == 1 ? std::vector<COLORREF>{K, K, R} : std::vector<COLORREF>{R, G, B};
            std::vector<COLORREF> second = c.bits == 1 ? std::vector<COLORREF>{R, K, K} : std::vector<COLORREF>{B, K, R};
            // pixelsOf lists the top row first, so a bottom-up picture is expected with its second
            // stored row in front.
            std::vector<COLORREF> expected = topDown ? first : second;
            expected.insert(expected.end(), (topDown ? second : first).begin(), (topDown ? second : first).end());
            EXPECT_EQ(pixelsOf(bitmap), expected);
            DeleteObject(bitmap);
        }
    }
}

// One run-length stream and the picture it must give. Streams fill the bottom row first, so the
// first pixels decoded appear in the second half of expected. In the first case 2,1 and 2,2 give R
// R G G at the bottom, 0,0 ends the line, and 0,3 copies the indexes 1 2 3 to the top row,
// followed by a padding byte.
struct RleCase {
    DWORD compression;
    std::vector<uint8_t> data;
    std::vector<COLORREF> expected;   // 4 x 2, top row first
    const char* name;
};

TEST_F(DibTest, RunLengthDataIncludingCorruptData)
{
    const std::vector<RleCase> cases = {
        {BI_RLE8, {2, 1, 2, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}, {R, G, B, W, R, R, G, G}, "runs, EOL, absolute run, EOB"},
        {BI_RLE8, {0, 2, 1, 1, 1, 3, 0, 1}, {W, B, W, W, W, W, W, W}, "delta moves right and up; the rest is black"},
        {BI_RLE8, {9, 1, 0, 0, 0, 200, 1, 2}, {R, G, W, W, R, R, R, R}, "runs past the line end and a truncated absolute run are cut"},
        {BI_RLE8, {0, 2, 0, 50, 3, 3}, {K, K, K, K, K, K, K, K}, "delta beyond the picture ends it"},
        {BI_RLE8, {4, 2}, {K, K, K, K, G, G, G, G}, "data ends without end of picture"},
        {BI_RLE4, {4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1}, {B, G, R, W, R, G, R, G}, "4-bit runs alternate nibbles"},
        {BI_RLE4, {0, 5, 0x12, 0x31, 0x20, 0, 0, 1}, {K, K, K, K, R, G, B, R}, "4-bit absolute run cut at the line"},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        DibBuilder dib = withColors(4, 2, c.compression == BI_RLE8 ? 8 : 4, c.compression);
        // CreateDIBitmap is given no block length; packed() puts the size of these bytes into
        // biSizeImage, which is what tells where a truncated stream ends.
        dib.bits = c.data;
        Canvas canvas(1, 1, 24);
        HBITMAP bitmap = dib.create(canvas);
        ASSERT_TRUE(bitmap);
        std::vector<COLORREF> got = pixelsOf(bitmap);
        // Unwritten pixels are black; W in the table marks "black" where the case says the rest is white.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i] == W ? K : c.expected[i]) << "pixel " << i;
        DeleteObject(bitmap);
    }
}

TEST_F(DibTest, HeadersThatCannotBeTrustedFail)
{
    Canvas canvas(1, 1, 24);
    // Starts from a valid 4 x 2 picture of 8 bits, with exactly the 8 bytes it needs, and applies
    // one edit, so a refusal can be put down to that edit.
    auto fails = [&](auto edit, const char* why) {
        DibBuilder dib = withColors(4, 2, 8);
        dib.bits.assign(8, 1);
        edit(dib);
        EXPECT_EQ(dib.create(canvas), nullptr) << why;
    };
    fails([](DibBuilder& d) { d.header.biWidth = INT_MAX; }, "width overflows");
    fails([](DibBuilder& d) { d.header.biHeight = INT_MIN; }, "height overflows");
    fails([](DibBuilder& d) { d.header.biWidth = 0; }, "no width");
    fails([](DibBuilder& d) { d.bits.resize(7); }, "one byte short");
    fails([](DibBuilder& d) { d.header.biBitCount = 7; }, "no such depth");
    fails([](DibBuilder& d) { d.header.biCompression = 3; }, "unknown compression");
    fails([](DibBuilder& d) { d.header.biCompression = BI_RLE8, d.header.biHeight = -2; }, "top-down run-length");
    fails([](DibBuilder& d) { d.header.biCompression = BI_RLE4; }, "RLE4 on 8 bits");
    fails([](DibBuilder& d) { d.header.biSize = 20; }, "unknown header size");
    // The header takes 40 bytes and 256 colours take 1024, so a block size of 100 ends inside the
    // table.
    EXPECT_EQ(mv::gdi::createBitmapFromPackedDib(canvas, withColors(4, 2, 8).packed().data(), 100), nullptr)
        << "colour table cut off";
}

TEST_F(DibTest, UsedColourCountLocatesThePixels)
{
    // biClrUsed 2 on an 8-bit picture: two entries, pixels right behind them.
    DibBuilder dib(2, 1, 8);
    dib.color(10, 20, 30).color(40, 50, 60);
    dib.header.biClrUsed = 2;
    dib.bits = {1, 0, 0, 0};
    auto block = dib.packed();
    EXPECT_EQ(mv::gdi::dibColorCount(dib.header), 2u);
    Canvas canvas(1, 1, 24);
    // The two entries end at byte 48, where index 1 and then index 0 are stored. Counting a full
    // 256-entry table would look for them far past the end of this 52-byte block.
    HBITMAP bitmap = mv::gdi::createBitmapFromPackedDib(canvas, block.data(), block.size());
    EXPECT_EQ(pixelsOf(bitmap), (std::vector<COLORREF>{RGB(40, 50, 60), RGB(10, 20, 30)}));
    DeleteObject(bitmap);
    // A 12-byte core header with three-byte colour entries.
    const uint8_t core[] = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0,   // 2 x 1, 1 plane, 1 bit
                            30, 20, 10, 60, 50, 40,               // entries 0 and 1 (blue, green, red)
                            0x40, 0, 0, 0};                       // pixels 0, 1
    // Here the pixels start at 12 + 2 * 3 = 18; the byte 0x40 begins with the bits 01, so entry 0
    // comes first and then entry 1.
    HBITMAP fromCore = mv::gdi::createBitmapFromPackedDib(canvas, core, sizeof core);
    EXPECT_EQ(pixelsOf(fromCore), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(40, 50, 60)}));
    DeleteObject(fromCore);
    DibBuilder deep(1, 1, 24);
    deep.header.biClrUsed = 5;
    EXPECT_EQ(mv::gdi::dibColorCount(deep.header), 0u) << "no table above 8 bits";
    // Yet a true-colour block may hold biClrUsed colours to prefer, with its pixels behind them.
    DibBuilder hinted(1, 1, 24);
    hinted.color(1, 2, 3).color(4, 5, 6);
    hinted.header.biClrUsed = 2;
    hinted.bits = {30, 20, 10, 0};
    auto hintedBlock = hinted.packed();
    // Pixels read straight behind the header would take the first table entry for a pixel and give
    // RGB(1, 2, 3).
    HBITMAP fromHinted = mv::gdi::createBitmapFromPackedDib(canvas, hintedBlock.data(), hintedBlock.size());
    EXPECT_EQ(pixelsOf(fromHinted), (std::vector<COLORREF>{RGB(10, 20, 30)}));
    DeleteObject(fromHinted);
    // Four bytes for each of these entries make 2^32, which wraps to 0 in 32-bit arithmetic and
    // would seem to put the pixels inside the block.
    hinted.header.biClrUsed = 0x40000000;   // a table far beyond the block
    EXPECT_EQ(mv::gdi::createBitmapFromPackedDib(canvas, hinted.packed().data(), hinted.packed().size()), nullptr);
}

TEST_F(DibTest, ResultMatchesTheContext)
{
    // The depth has to be set before the canvas below is made, since a Canvas without a bit count
    // takes the display's.
    useDepth(8);
    DibBuilder dib(2, 1, 24);
    dib.bits = {30, 20, 10, 255, 255, 255, 0, 0};
    HDC fresh = CreateCompatibleDC(nullptr);   // holds the monochrome stock bitmap
    HBITMAP mono = dib.create(fresh);
    BITMAP bm{};
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // In a monochrome bitmap the dark RGB(10, 20, 30) turns black and white stays white.
    EXPECT_EQ(pixelsOf(mono), (std::vector<COLORREF>{K, W}));

    // At 8 bits colours go through the context's palette: nearest static colour until a palette
    // with the colour is selected and realised.
    Canvas canvas(1, 1);
    HBITMAP plain = dib.create(canvas);
    EXPECT_EQ(pixelsOf(plain)[0], K);
    LOGPALETTE lp{0x300, 1, {{10, 20, 30, 0}}};
    HPALETTE palette = CreatePalette(&lp);
    SelectPalette(canvas, palette, FALSE);
    EXPECT_GT(RealizePalette(canvas), 0u);
    // The same DIB is created again after realising, when the system palette holds its exact
    // colour.
    HBITMAP matched = dib.create(canvas);
    EXPECT_EQ(pixelsOf(matched)[0], RGB(10, 20, 30));
    GetObject(matched, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    BITMAPINFOHEADER header = dib.header;
    HBITMAP blank = CreateDIBitmap(canvas, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_TRUE(blank) << "without CBM_INIT only the size counts";
    EXPECT_EQ(pixelsOf(blank), (std::vector<COLORREF>{K, K}));
    // The default palette goes back in first, so that the canvas no longer uses the palette
    // deleted below.
    SelectPalette(canvas, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    for (HBITMAP b : {mono, plain, matched, blank})
        DeleteObject(b);
    DeleteObject(palette);
    DeleteDC(fresh);
}

} // namespace
