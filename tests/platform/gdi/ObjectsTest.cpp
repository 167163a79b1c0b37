/*
 * ObjectsTest.cpp -- handles, selection and deletion rules, GetObject, compatible bitmaps and
 * SaveDC/RestoreDC.
 */
#include "GdiTestSupport.h"

namespace {

// Checks the lifetime rules of GDI objects through the public calls: what a context holds when
// new, what selecting returns, and when deletion is refused, delayed or done. Bitmaps and brushes
// differ here, a selected bitmap being refused and a selected brush being kept until it is
// deselected. Saved context states count as holders too. The remaining tests cover compatible
// bitmaps at each display depth, bad arguments and handles, and writing a surface as PNG.
class ObjectsTest : public GdiTest {};

// GetObject returns the number of bytes it filled in, so a dead handle shows as 0. The check is an
// EXPECT because ASSERT macros cannot be used in a function that returns a value.
BITMAP describe(HBITMAP bitmap)
{
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), int(sizeof bm));
    return bm;
}

TEST_F(ObjectsTest, CompatibleBitmapsFollowTheContext)
{
    for (int bits : {8, 16, 24}) {
        // The depth is set before the ScreenDC is made, because its surface takes the display
        // depth when it is constructed.
        useDepth(bits);
        ScreenDC screen;
        HBITMAP display = CreateCompatibleBitmap(screen, 57, 51);
        BITMAP bm = describe(display);
        EXPECT_EQ(bm.bmWidth, 57);
        EXPECT_EQ(bm.bmHeight, 51);
        EXPECT_EQ(bm.bmBitsPixel, bits);
        EXPECT_EQ(bm.bmPlanes, 1);
        // Rows of a device bitmap are rounded up to whole 16-bit words: at 24 bits, 57 pixels need
        // 171 bytes and take 172; at 8 bits, 57 become 58.
        EXPECT_EQ(bm.bmWidthBytes, (57 * bits + 15) / 16 * 2);

        // A new memory context holds the 1 x 1 monochrome bitmap, so what it makes is monochrome.
        HDC mem = CreateCompatibleDC(screen);
        EXPECT_EQ(describe(CreateCompatibleBitmap(mem, 5, 5)).bmBitsPixel, 1);
        HGDIOBJ stock = SelectObject(mem, display);
        EXPECT_EQ(describe(reinterpret_cast<HBITMAP>(stock)).bmWidth, 1);
        EXPECT_EQ(describe(CreateCompatibleBitmap(mem, 5, 5)).bmBitsPixel, bits);
        EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), bits);
        EXPECT_EQ((GetDeviceCaps(mem, RASTERCAPS) & RC_PALETTE) != 0, bits == 8);
        EXPECT_EQ(GetDeviceCaps(mem, SIZEPALETTE), bits == 8 ? 256 : 0);
        EXPECT_EQ(GetDeviceCaps(mem, NUMRESERVED), bits == 8 ? 20 : 0);
        // The display bitmap has to leave the context before it is deleted, as a selected bitmap
        // is refused.
        SelectObject(mem, stock);
        DeleteDC(mem);
        DeleteObject(display);
    }
}

TEST_F(ObjectsTest, BitmapsAreHeldByOneContextAndNeverFreedWhileSelected)
{
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 24, nullptr);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ stockA = SelectObject(a, bitmap);
    ASSERT_TRUE(stockA);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr) << "a bitmap lives in one context at a time";
    EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap is refused";
    EXPECT_EQ(SetPixel(a, 1, 1, RGB(9, 8, 7)), RGB(9, 8, 7));
    EXPECT_EQ(SelectObject(a, stockA), reinterpret_cast<HGDIOBJ>(bitmap));
    EXPECT_TRUE(SelectObject(b, bitmap)) << "free again once deselected";
    // The stock bitmap that came out of a is accepted by b as well, which frees the test's bitmap
    // for the deletion below.
    SelectObject(b, stockA);
    EXPECT_TRUE(DeleteObject(bitmap));
    // With no buffer GetObject only reports a size, so 0 means a dead handle, while the live stock
    // brush below gives a nonzero size.
    EXPECT_EQ(GetObject(bitmap, 0, nullptr), 0) << "the handle is gone";
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
    EXPECT_TRUE(GetObject(GetStockObject(WHITE_BRUSH), 0, nullptr));
    DeleteDC(a);
    DeleteDC(b);
}

TEST_F(ObjectsTest, DeletingASelectedBrushWaitsForItsContext)
{
    Canvas canvas(2, 2, 24);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(canvas, brush);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH)) << "a new context has the white brush";
    // Deletion succeeds at once for the caller, but the brush keeps painting and answering
    // GetObject until another brush replaces it.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(PatBlt(canvas, 0, 0, 2, 2, PATCOPY));
    EXPECT_EQ(GetPixel(canvas, 1, 1), RGB(1, 2, 3)) << "still usable while selected";
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    SelectObject(canvas, old);
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), 0) << "deleted once deselected";
}

TEST_F(ObjectsTest, SaveAndRestoreByLatestAndAbsoluteLevel)
{
    Canvas canvas(2, 2, 24);
    HBITMAP other = CreateBitmap(3, 3, 1, 24, nullptr);
    SetTextColor(canvas, RGB(1, 0, 0));
    int first = SaveDC(canvas);
    EXPECT_EQ(first, 1);
    SetTextColor(canvas, RGB(2, 0, 0));
    SetBkMode(canvas, TRANSPARENT);
    // The second and third saved states both hold this bitmap, which matters for the deletion at
    // the end.
    HGDIOBJ mine = SelectObject(canvas, other);
    EXPECT_EQ(SaveDC(canvas), 2);
    SetTextColor(canvas, RGB(3, 0, 0));
    EXPECT_EQ(SaveDC(canvas), 3);
    SetBkColor(canvas, RGB(0, 0, 9));

    // A negative level counts back from the latest, so -1 takes level 3, saved before the
    // background colour changed. Restoring uses that level up and leaves two.
    EXPECT_TRUE(RestoreDC(canvas, -1));
    EXPECT_EQ(GetTextColor(canvas), RGB(3, 0, 0));
    EXPECT_EQ(GetBkColor(canvas), RGB(255, 255, 255));
    EXPECT_FALSE(RestoreDC(canvas, 3)) << "level 3 was used up";
    EXPECT_FALSE(RestoreDC(canvas, 0));
    // Only levels 1 and 2 remain, so counting back three goes past the first.
    EXPECT_FALSE(RestoreDC(canvas, -3));
    // A positive level is absolute: going to 1 also discards level 2 above it, which is why
    // nothing is left to restore afterwards.
    EXPECT_TRUE(RestoreDC(canvas, first));
    EXPECT_EQ(GetTextColor(canvas), RGB(1, 0, 0));
    EXPECT_EQ(GetBkMode(canvas), OPAQUE);
    // Position (2, 2) exists in the 3 x 3 bitmap but lies outside the 2 x 2 one, so CLR_INVALID
    // tells which is selected.
    EXPECT_EQ(GetPixel(canvas, 2, 2), CLR_INVALID) << "the 2 x 2 bitmap is back";
    EXPECT_FALSE(RestoreDC(canvas, -1)) << "nothing saved any more";
    (void)mine;
    EXPECT_TRUE(DeleteObject(other)) << "no saved state holds it";
}

TEST_F(ObjectsTest, PixelsAttributesAndBadHandles)
{
    Canvas canvas(2, 2, 24);
    EXPECT_EQ(SetPixel(canvas, 5, 0, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas, -1, 0), CLR_INVALID);
    // An unknown mode returns 0 and changes nothing: the next call still reports OPAQUE as the
    // previous mode.
    EXPECT_EQ(SetBkMode(canvas, 7), 0);
    EXPECT_EQ(SetBkMode(canvas, TRANSPARENT), OPAQUE);
    HDC bogus = reinterpret_cast<HDC>(uintptr_t(0x7FF0));
    EXPECT_EQ(CreateCompatibleDC(bogus), nullptr);
    EXPECT_EQ(SelectObject(bogus, GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_FALSE(BitBlt(bogus, 0, 0, 1, 1, canvas, 0, 0, SRCCOPY));
    EXPECT_EQ(GetTextColor(bogus), CLR_INVALID);
    // That would be 2^40 pixels of three bytes each, a size that does not fit in 32 bits.
    EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 24, nullptr), nullptr) << "too large";
    EXPECT_EQ(CreateBitmap(4, 4, 1, 5, nullptr), nullptr);
    ScreenDC screen;
    // The context stays alive after this refusal, and the ScreenDC destructor releases it with
    // destroyWindowDC.
    EXPECT_FALSE(DeleteDC(screen)) << "window contexts belong to the window system";
    EXPECT_EQ(SelectObject(screen, canvas.bitmap), nullptr);
}

TEST_F(ObjectsTest, PngOfASurface)
{
    Canvas canvas(3, 2, 24);
    canvas.fill(RGB(10, 20, 30));
    std::string path = (machine.folder() / "shot.png").string();
    ASSERT_TRUE(mv::gdi::writePng(*mv::gdi::surfaceOfBitmap(canvas.bitmap), path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    // A missing file has to end the test here, before the null pointer reaches fread.
    ASSERT_TRUE(f);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
    // A folder that does not exist makes the write report false.
    EXPECT_FALSE(mv::gdi::writePng(*mv::gdi::surfaceOfBitmap(canvas.bitmap), "/nonexistent-dir/x.png"));
}

} // namespace
