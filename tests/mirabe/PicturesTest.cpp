/*
 * PicturesTest.cpp -- colour counts, picture files (headers, sizes, truncation, hostile values), the
 * delivered picture resources and the menu palette, and masked drawing.
 */
#include <cstring>
#include <vector>

#include "MenuWindowFixture.h"

namespace {

// A 4 x 2 header in which depth and biClrUsed vary; the colour count test needs no pixels behind
// it.
BITMAPINFOHEADER Info(WORD bits, DWORD clrUsed, DWORD size = 40)
{
    BITMAPINFOHEADER h{};
    h.biSize = size;
    h.biWidth = 4;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = clrUsed;
    return h;
}

// Both helpers append the low byte first, as picture files store numbers: 0x1234 becomes 34 12.
void Put16(std::vector<BYTE>& out, WORD v) { out.insert(out.end(), {BYTE(v), BYTE(v >> 8)}); }
void Put32(std::vector<BYTE>& out, DWORD v) { out.insert(out.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }

// A picture file: optional file header, a 40- or 12-byte header, `colours` entries (entry i is
// (i, 255 - i, i / 2)), then pixel bytes 0, 1, 2, ... of the given count.
struct FileSpec {
    bool fileHeader = true;
    int headerSize = 40;
    // At 8 bits a row of 57 pixels is padded to 60 bytes, the next multiple of 4, and 51 such rows
    // give the 3060 pixel bytes below.
    LONG width = 57, height = 51;
    WORD bits = 8;
    DWORD clrUsed = 0, sizeImage = 0, compression = 0;
    int colours = 256;
    DWORD pixelBytes = 3060;
    DWORD offBits = 0xFFFFFFFF;   // default: right behind the colours
};

// Header and colours are built first, because the file header in front of them needs their length.
// Nothing is checked for consistency, so a spec can describe a file that contradicts itself.
std::vector<BYTE> MakeFile(const FileSpec& s)
{
    std::vector<BYTE> body;
    // The 12-byte header has 16-bit sizes and no fields for compression, image size or colours
    // used, so those members of the spec have no effect here.
    if (s.headerSize == 12) {
        Put32(body, 12);
        Put16(body, WORD(s.width));
        Put16(body, WORD(s.height));
        Put16(body, 1);
        Put16(body, s.bits);
    } else {
        Put32(body, DWORD(s.headerSize));
        Put32(body, DWORD(s.width));
        Put32(body, DWORD(s.height));
        Put16(body, 1);
        Put16(body, s.bits);
        // These six values follow 16 bytes of earlier fields and complete 40 bytes. That holds for
        // headerSize 20 too: the size field then says 20 while 40 bytes are written.
        for (DWORD v : {s.compression, s.sizeImage, DWORD(0), DWORD(0), s.clrUsed, DWORD(0)})
            Put32(body, v);
    }
    for (int i = 0; i < s.colours; i++) {
        body.insert(body.end(), {BYTE(i), BYTE(255 - i), BYTE(i / 2)});
        // Entries behind a 12-byte header take 3 bytes; behind the longer header a fourth, zero
        // byte follows.
        if (s.headerSize != 12)
            body.push_back(0);
    }
    std::vector<BYTE> out;
    if (s.fileHeader) {
        // By default the pixels follow the colours directly: 14 + 40 + 4 * 256 = 1078 for the
        // plain file.
        DWORD off = s.offBits == 0xFFFFFFFF ? DWORD(14 + body.size()) : s.offBits;
        out = {'B', 'M'};
        Put32(out, DWORD(14 + body.size() + s.pixelBytes));
        Put32(out, 0);
        Put32(out, off);
    }
    out.insert(out.end(), body.begin(), body.end());
    // Pixel byte i is 7 * i modulo 256, so byte 1 is 7 and byte 3059 is 165. The tests check these
    // values to see that reading began and ended at the right place.
    for (DWORD i = 0; i < s.pixelBytes; i++)
        out.push_back(BYTE(i * 7));
    return out;
}

} // namespace

TEST(PictureColourCount, EntriesByDepthAndClrUsed)
{
    // The same header goes through both counting functions: entries is what ColorEntryCount
    // returns, fileEntries what FileHeaderColorCount returns. They differ when biClrUsed exceeds
    // what the depth allows.
    struct Case { WORD bits; DWORD clrUsed; WORD entries; WORD fileEntries; };
    const Case cases[] = {
        {24, 0, 0, 0},       // true colour: no table
        {8, 0, 256, 256},    // full table
        {8, 16, 16, 16},     // fewer entries used
        {8, 300, 256, 300},  // more than the depth: the block is capped, the file count is not
        {4, 3, 3, 3},
        {1, 0, 2, 2},
        {24, 5, 0, 5},       // a table stored behind a true-colour header is counted in the file
    };
    for (const Case& c : cases) {
        BITMAPINFOHEADER h = Info(c.bits, c.clrUsed);
        EXPECT_EQ(ColorEntryCount(&h), c.entries) << c.bits << "/" << c.clrUsed;
        EXPECT_EQ(FileHeaderColorCount(&h), c.fileEntries) << c.bits << "/" << c.clrUsed;
    }
    struct Core { WORD bits; WORD entries; };
    for (Core c : {Core{8, 256}, Core{4, 16}, Core{1, 2}, Core{24, 0}}) {
        BITMAPCOREHEADER core{12, 4, 2, 1, c.bits};
        // The function takes a BITMAPINFOHEADER pointer, so the 12-byte header is copied into 40
        // zeroed bytes; a read of the later fields then stays inside the buffer.
        BYTE raw[40] = {};
        memcpy(raw, &core, sizeof core);
        EXPECT_EQ(FileHeaderColorCount(reinterpret_cast<BITMAPINFOHEADER*>(raw)), c.entries) << c.bits;
    }
}

class PictureFileTest : public MenuWindowTest {
protected:
    // Each call overwrites the same C:\PIC.BMP and returns what ReadDibFile gives: null for a
    // refused file, otherwise a block the caller frees with FreeDibBlock.
    BITMAPINFOHEADER* read(const std::vector<BYTE>& bytes)
    {
        machine_->writeFile("C:\\PIC.BMP", std::string(bytes.begin(), bytes.end()));
        return ReadDibFile("C:\\PIC.BMP");
    }
};

TEST_F(PictureFileTest, ReadsHeadersColoursAndPixels)
{
    struct Case {
        const char* why;
        FileSpec spec;
        DWORD clrUsed, sizeImage;
        // This can differ from clrUsed: a 24-bit picture with a 5-entry table keeps biClrUsed 5,
        // but the block holds none of the entries.
        int entries;   // colour entries in the block, pixels right behind them
    };
    FileSpec plain;
    FileSpec noFileHeader;
    noFileHeader.fileHeader = false;
    FileSpec core;
    core.headerSize = 12;
    FileSpec fewColours;
    fewColours.clrUsed = 16;
    fewColours.colours = 16;
    FileSpec trueColour;
    trueColour.bits = 24;
    trueColour.colours = 0;
    trueColour.width = 20;
    // 20 pixels of 3 bytes make 60-byte rows without padding, so the size stays 3060 as in the
    // 8-bit cases.
    trueColour.pixelBytes = 60 * 51;
    FileSpec trueColourTable = trueColour;   // a 5-entry table that only names colours to prefer
    trueColourTable.clrUsed = 5;
    trueColourTable.colours = 5;
    FileSpec trueColourTableNoBM = trueColourTable;
    trueColourTableNoBM.fileHeader = false;
    FileSpec gap;   // pixels start 6 bytes after the colours
    gap.offBits = 14 + 40 + 1024 + 6;
    const Case cases[] = {
        {"file header, size 0 computed", plain, 256, 3060, 256},
        {"no BM: header at the start", noFileHeader, 256, 3060, 256},
        {"12-byte header widened", core, 256, 3060, 256},
        {"biClrUsed below 256", fewColours, 16, 3060, 16},
        {"24 bits, no colours", trueColour, 0, 3060, 0},
        {"24 bits, a table passed over", trueColourTable, 5, 3060, 0},
        {"24 bits, a table passed over, no BM", trueColourTableNoBM, 5, 3060, 0},
        {"pixel offset honoured", gap, 256, 3060, 256},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = MakeFile(c.spec);
        // MakeFile puts the pixels right behind the colours whatever offBits says. The filler
        // moves them from 1078 to 1084, the offset the header names; a reader that ignored the
        // offset would find 0xEE first.
        if (c.spec.offBits != 0xFFFFFFFF) {   // six filler bytes before the pixels
            size_t at = 14 + 40 + 1024;
            bytes.insert(bytes.begin() + long(at), 6, 0xEE);
        }
        BITMAPINFOHEADER* block = read(bytes);
        // The checks below read through the block, so a null result has to end the test here.
        ASSERT_NE(block, nullptr) << c.why;
        EXPECT_EQ(block->biSize, 40u) << c.why;
        EXPECT_EQ(block->biWidth, c.spec.width) << c.why;
        EXPECT_EQ(block->biHeight, 51) << c.why;
        // The plain file stores 0 for both biClrUsed and biSizeImage; the block must carry the
        // values worked out from depth and size, 256 and 3060.
        EXPECT_EQ(block->biClrUsed, c.clrUsed) << c.why;
        EXPECT_EQ(block->biSizeImage, c.sizeImage) << c.why;
        const BYTE* colours = reinterpret_cast<const BYTE*>(block) + 40;
        // Steps of 85 visit entries 0, 85, 170 and 255 of a full table, entry 0 of a 16-entry
        // table, and nothing when the block has no colours.
        for (int i = 0; i < c.entries; i += 85) {
            const BYTE expected[4] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
            EXPECT_EQ(memcmp(colours + 4 * i, expected, 4), 0) << c.why << " entry " << i;
        }
        const BYTE* pixels = colours + 4 * c.entries;
        EXPECT_EQ(pixels[0], 0) << c.why;
        // The second byte tells pixels from a colour table left in place, since entry 0 begins
        // with 0, 255.
        EXPECT_EQ(pixels[1], 7) << c.why;
        EXPECT_EQ(pixels[3059], BYTE(3059 * 7)) << c.why;
        FreeDibBlock(block);
    }
}

TEST_F(PictureFileTest, RefusesBrokenLargeAndHostileFiles)
{
    // cut is the number of bytes taken off the end of the finished file; with 0 the file is
    // complete and its header values alone must get it refused.
    struct Case { const char* why; FileSpec spec; size_t cut; };
    FileSpec large;   // 300 x 300 at 8 bits: 90,000 pixel bytes
    large.width = large.height = 300;
    large.pixelBytes = 90000;
    FileSpec justOver;   // 40 + 1024 + 64,472 = 65,536 bytes
    justOver.sizeImage = 64472;
    justOver.pixelBytes = 64472;
    FileSpec badSize;
    badSize.headerSize = 20;
    // In 32 bits, 4 * 0x40000001 wraps to 4, so a check made after multiplying would accept the
    // table as tiny.
    FileSpec hugeTable;   // a table size that would wrap 4 * n
    hugeTable.clrUsed = 0x40000001;
    FileSpec beyondDepth;   // 17 entries for a 4-bit picture
    beyondDepth.bits = 4;
    beyondDepth.clrUsed = 17;
    beyondDepth.colours = 17;
    FileSpec shortImage;   // says 100 bytes for rows that need 3060
    shortImage.sizeImage = 100;
    shortImage.pixelBytes = 100;
    // 0x7FFFFFF0 pixels of 8 bits are 0x3FFFFFF80 bits, more than 32 bits can hold.
    FileSpec wide;   // rows so wide that the computed size would wrap
    wide.width = 0x7FFFFFF0;
    FileSpec beyond;
    beyond.offBits = 0x7FFFFFF0;
    FileSpec odd;
    odd.bits = 7;
    // For unpacked rows a zero biSizeImage can be computed from width and height; the length of a
    // run-length stream cannot, so zero must be refused here.
    FileSpec unsizedRuns;   // run-length data must say how long its stream is
    unsizedRuns.compression = BI_RLE8;
    const Case cases[] = {
        {"truncated pixels", FileSpec{}, 10},
        {"header cut short", FileSpec{}, 14 + 40 + 1024 + 3060 - 34},
        {"larger than 65,535 bytes", large, 0},
        {"one byte over the limit", justOver, 0},
        {"header size neither 12 nor 40", badSize, 0},
        {"colour count beyond 256", hugeTable, 0},
        {"colour count beyond the depth", beyondDepth, 0},
        {"biSizeImage too small for the rows", shortImage, 0},
        {"width that overflows the row size", wide, 0},
        {"pixel offset beyond the file", beyond, 0},
        {"unsupported depth", odd, 0},
        {"run-length picture without a stream size", unsizedRuns, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = MakeFile(c.spec);
        // For the header case this leaves 34 bytes: the 14-byte file header and the first 20 bytes
        // of the 40-byte header.
        bytes.resize(bytes.size() - c.cut);
        EXPECT_EQ(read(bytes), nullptr) << c.why;
    }
    EXPECT_EQ(read({'B', 'M', 0, 0}), nullptr) << "fewer than 14 bytes";
    EXPECT_EQ(ReadDibFile("C:\\MISSING.BMP"), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(BitmapFromDibFile("", dc), nullptr);
    EXPECT_EQ(BitmapFromDibFile("C:\\MISSING.BMP", dc), nullptr);
    DeleteDC(dc);
}

// Counterpart of the justOver case, one byte smaller. The 57 x 51 picture needs 3060 bytes, so
// this also shows that a biSizeImage above the need is accepted and passed on unchanged.
TEST_F(PictureFileTest, LargestPictureThatFitsIsRead)
{
    FileSpec fits;   // 40 + 1024 + 64,471 = 65,535 bytes
    fits.sizeImage = 64471;
    fits.pixelBytes = 64471;
    BITMAPINFOHEADER* block = read(MakeFile(fits));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->biSizeImage, 64471u);
    FreeDibBlock(block);
}

TEST_F(MenuWindowTest, DeliveredPicturesHaveTheirSizesAndOneColourTable)
{
    struct Case { WORD id; LONG w, h; WORD bits; DWORD compression; };
    const Case cases[] = {
        {103, 57, 51, 8, 0}, {105, 57, 51, 8, 0}, {106, 57, 51, 8, 0}, {107, 57, 51, 8, 0},
        {114, 117, 41, 8, 1}, {115, 117, 41, 1, 0}, {117, 159, 96, 1, 0}, {118, 57, 51, 1, 0},
        {121, 57, 51, 8, 0}, {127, 57, 51, 8, 0}, {128, 59, 43, 8, 0}, {129, 59, 43, 1, 0},
        {130, 59, 43, 8, 0}, {131, 59, 43, 1, 0}, {132, 59, 43, 8, 0}, {133, 59, 43, 1, 0},
    };
    // Gives a pointer to the header inside the loaded resource, or null when the id does not
    // exist. The memory belongs to the module and is not freed.
    auto lock = [](WORD id) {
        HRSRC info = FindResource(menuInstance, MAKEINTRESOURCE(id), RT_BITMAP);
        return info ? static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(menuInstance, info))) : nullptr;
    };
    const BITMAPINFOHEADER* reference = lock(107);
    ASSERT_NE(reference, nullptr);
    // One header past the start, 40 bytes on, lies the colour table that the 8-bit pictures are
    // compared with.
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reference + 1);
    for (const Case& c : cases) {
        const BITMAPINFOHEADER* h = lock(c.id);
        ASSERT_NE(h, nullptr) << c.id;
        EXPECT_EQ(h->biWidth, c.w) << c.id;
        EXPECT_EQ(h->biHeight, c.h) << c.id;
        EXPECT_EQ(h->biBitCount, c.bits) << c.id;
        EXPECT_EQ(h->biCompression, c.compression) << c.id;
        const RGBQUAD* colours = reinterpret_cast<const RGBQUAD*>(h + 1);
        if (c.bits == 1) {   // masks: entry 0 white, entry 1 black
            // The three channels can add up to 765 only if each is 255, so one sum proves white;
            // likewise a sum of 0 proves black.
            EXPECT_EQ(colours[0].rgbRed + colours[0].rgbGreen + colours[0].rgbBlue, 3 * 255) << c.id;
            EXPECT_EQ(colours[1].rgbRed + colours[1].rgbGreen + colours[1].rgbBlue, 0) << c.id;
        } else if (c.id == 130) {   // only the entries its pixels use, each one of the shared table
            EXPECT_GT(h->biClrUsed, 0u);
            EXPECT_LT(h->biClrUsed, 256u);
            for (DWORD i = 0; i < h->biClrUsed; i++) {
                bool found = false;
                for (int k = 0; k < 256 && !found; k++)
                    found = memcmp(&colours[i], &table[k], 3) == 0;
                EXPECT_TRUE(found) << "entry " << i;
            }
        } else {
            EXPECT_EQ(ColorEntryCount(h), 256) << c.id;
            EXPECT_EQ(memcmp(colours, table, 256 * sizeof(RGBQUAD)), 0) << c.id;
        }
    }
    // Other tests here use these two ids as pictures or masks that do not exist, so their absence
    // is checked too.
    for (WORD id : {136, 137})
        EXPECT_EQ(lock(id), nullptr) << id;
}

TEST_F(MenuWindowTest, MenuPaletteHasTheTableOfPicture107)
{
    LoadMenuPalette();
    ASSERT_NE(menuPalette, nullptr);
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetPaletteEntries(menuPalette, 0, 256, entries), 256u);
    HRSRC info = FindResource(menuInstance, MAKEINTRESOURCE(107), RT_BITMAP);
    auto table = reinterpret_cast<const RGBQUAD*>(static_cast<const BITMAPINFOHEADER*>(
                                                       LockResource(LoadResource(menuInstance, info))) + 1);
    for (int i = 0; i < 256; i++) {
        // Palette entries start with red and table entries with blue, so the two are compared by
        // member and not as raw memory.
        EXPECT_EQ(entries[i].peRed, table[i].rgbRed) << i;
        EXPECT_EQ(entries[i].peBlue, table[i].rgbBlue) << i;
    }
    FreeMenuPalette();
    EXPECT_EQ(menuPalette, nullptr);
    // Resource 136 does not exist: palette and bitmap loading must both answer null, and so must
    // bitmap loading without a device context.
    EXPECT_EQ(PaletteFromBitmapResource(menuInstance, 136), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(BitmapFromResource(menuInstance, 107, nullptr), nullptr);
    EXPECT_EQ(BitmapFromResource(menuInstance, 136, dc), nullptr);
    DeleteDC(dc);
}

// The picture alone and the masked drawing over a coloured background, pixel by pixel.
TEST_F(MenuWindowTest, MaskedDrawingKeepsBackgroundUnderWhiteAndPictureUnderBlack)
{
    struct Case { WORD picture, mask; int w, h; };
    for (int bits : {24, 8}) {
        // The depth is set before the contexts, bitmaps and palette of this round are made,
        // because they take their format from the display at creation.
        useDepth(bits);
        LoadMenuPalette();
        for (Case c : {Case{107, 118, 57, 51}, Case{114, 115, 117, 41}, Case{130, 131, 59, 43}}) {
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            // The canvas is made from the screen context: a new memory context holds a 1 x 1
            // monochrome bitmap, and a bitmap compatible with that would be monochrome.
            HBITMAP canvas = CreateCompatibleBitmap(screen, c.w + 20, c.h + 20);
            ReleaseDC(nullptr, screen);
            HGDIOBJ old = SelectObject(dc, canvas);
            SelectPalette(dc, menuPalette, FALSE);
            RealizePalette(dc);
            RECT all = {0, 0, c.w + 20, c.h + 20};
            HBRUSH brush = CreateSolidBrush(RGB(0, 13, 207));
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            // At 8 bits the brush colour may be replaced by one the palette offers, so the
            // expected background is what was really drawn, not RGB(0, 13, 207).
            COLORREF background = GetPixel(dc, 0, 0);
            DrawPicture(dc, c.picture, nullptr, 1, c.mask, nullptr, 10, 10);
            // Fresh copies of picture and mask are loaded through the same context, with the same
            // palette selected, so their pixels can be compared directly with the canvas.
            HBITMAP picture = BitmapFromResource(menuInstance, c.picture, dc);
            HBITMAP mask = BitmapFromResource(menuInstance, c.mask, dc);
            int shown = 0, kept = 0;
            for (int y = 0; y < c.h + 20; y++)
                for (int x = 0; x < c.w + 20; x++) {
                    // The picture is drawn at 10, 10 on a canvas 20 larger each way. For picture
                    // 107 that means x 10 to 66 and y 10 to 60; the border around it must keep the
                    // background.
                    bool inside = x >= 10 && y >= 10 && x < 10 + c.w && y < 10 + c.h;
                    bool black = inside && SameColour(BitmapPixel(mask, x - 10, y - 10), RGB(0, 0, 0));
                    COLORREF want = black ? BitmapPixel(picture, x - 10, y - 10) : background;
                    ASSERT_TRUE(SameColour(GetPixel(dc, x, y), want))
                        << c.picture << " at " << x << "," << y << " (" << bits << " bits)";
                    (black ? shown : kept)++;
                }
            // Guards against a mask that reads as nearly all white, with which the loop would pass
            // although no picture appeared. For 57 x 51 more than 726 pixels must be black.
            EXPECT_GT(shown, c.w * c.h / 4) << c.picture;
            EXPECT_GT(kept, 0) << c.picture;
            DeleteObject(picture);
            DeleteObject(mask);
            // The canvas must leave the context before it is deleted; a bitmap that is still
            // selected cannot be deleted.
            SelectObject(dc, old);
            DeleteObject(canvas);
            DeleteDC(dc);
        }
        FreeMenuPalette();
    }
}

TEST_F(MenuWindowTest, PictureWithMissingMaskDrawsNothing)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 80, 80);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all = {0, 0, 80, 80};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Picture 107 exists and mask 137 does not. The white canvas shows whether the picture was
    // drawn unmasked or partly before the missing mask was noticed.
    DrawPicture(dc, 107, nullptr, 1, 137, nullptr, 0, 0);
    DrawPicture(dc, 0, "C:\\MISSING.BMP", 0, 0, nullptr, 0, 0);
    // Every third pixel in both directions gives 27 x 27 samples, enough to hit any drawn area of
    // the picture's size.
    for (int y = 0; y < 80; y += 3)
        for (int x = 0; x < 80; x += 3)
            ASSERT_TRUE(SameColour(GetPixel(dc, x, y), RGB(255, 255, 255))) << x << "," << y;
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}
