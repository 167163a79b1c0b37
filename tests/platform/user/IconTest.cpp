/*
 * IconTest.cpp -- icons: an .ico resource drawn through its AND mask, the choice of the 32 x 32
 * image, damaged files refused, and the system icons.
 */
#include <cstring>

#include "UserFixture.h"
#include "gdi/DeviceContext.h"
#include "resources/ResourceTable.h"

namespace {

// Writes the low byte first, as .ico files store numbers: 0x0102 becomes 02 01. It overwrites in
// place, so the vector must already reach at + 1.
void put16(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
// The low half goes first, so 40 is stored as 28 00 00 00.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    put16(v, at, x & 0xFFFF);
    put16(v, at + 2, x >> 16);
}

// An .ico file with a 16 x 16 8-bit image first and then a 32 x 32 4-bit image whose left half is
// palette colour 1 (red) and right half transparent by its mask; the top row is colour 2 (green).
std::vector<uint8_t> makeIco()
{
    // Each image is a 40-byte header, a palette of 4-byte entries, the pixels and the mask. Mask
    // rows are padded to 4 bytes, so the 16-pixel image also uses 4 a row. The sums are 1384 and
    // 744 bytes.
    const size_t small = 40 + 256 * 4 + 16 * 16 + 4 * 16, big = 40 + 16 * 4 + 16 * 32 + 4 * 32;
    std::vector<uint8_t> f(6 + 32 + small + big, 0);
    put16(f, 2, 1);
    put16(f, 4, 2);
    // A 6-byte file header and two 16-byte directory entries put the first image at 38 and the
    // second at 38 + 1384 = 1422. Bytes not written below stay zero.
    size_t e0 = 6, e1 = 22, i0 = 38, i1 = 38 + small;
    f[e0] = 16, f[e0 + 1] = 16;
    put16(f, e0 + 6, 8);
    put32(f, e0 + 8, static_cast<uint32_t>(small));
    put32(f, e0 + 12, static_cast<uint32_t>(i0));
    put32(f, i0, 40);
    put32(f, i0 + 4, 16);
    // The header's height counts the image and its mask together, so it is twice the 16 rows; the
    // big image has 64 for the same reason.
    put32(f, i0 + 8, 32);
    put16(f, i0 + 12, 1);
    put16(f, i0 + 14, 8);
    f[e1] = 32, f[e1 + 1] = 32, f[e1 + 2] = 16;
    put16(f, e1 + 6, 4);
    put32(f, e1 + 8, static_cast<uint32_t>(big));
    put32(f, e1 + 12, static_cast<uint32_t>(i1));
    put32(f, i1, 40);
    put32(f, i1 + 4, 32);
    put32(f, i1 + 8, 64);
    put16(f, i1 + 12, 1);
    put16(f, i1 + 14, 4);
    size_t pal = i1 + 40;
    f[pal + 4 + 2] = 255;       // colour 1: red (stored blue, green, red)
    f[pal + 8 + 1] = 255;       // colour 2: green
    size_t xorAt = pal + 16 * 4, andAt = xorAt + 16 * 32;
    for (int row = 0; row < 32; ++row) {   // file rows run bottom-up: row 31 is the top
        // Each byte holds two 4-bit pixels, so 0x11 is two of colour 1 and 16 bytes fill a row of
        // 32.
        uint8_t colour = row == 31 ? 0x22 : 0x11;
        for (int b = 0; b < 16; ++b)
            f[xorAt + row * 16 + b] = colour;
        // Bytes 2 and 3 of a mask row cover columns 16 to 31. The first two stay zero, which makes
        // the left half opaque.
        f[andAt + row * 4 + 2] = 0xFF;      // right half: mask 1, the screen shows through
        f[andAt + row * 4 + 3] = 0xFF;
    }
    return f;
}

class IconTest : public UserTest {};

TEST_F(IconTest, IconResourceIsDrawnThroughItsMask)
{
    // The registered entries point into these vectors, so they are static and outlive the test.
    static std::vector<uint8_t> ico = makeIco();
    // 200 bytes keep the header and directory whole, but the first image is cut short and the
    // second, at 1422, is missing altogether.
    static std::vector<uint8_t> cut(ico.begin(), ico.begin() + 200);
    static const mv::resources::ResourceEntry entries[] = {
        {3, 141, nullptr, ico.data(), ico.size()},
        {3, 142, nullptr, cut.data(), cut.size()},
    };
    mv::resources::registerResources(entries, 2);
    HICON icon = LoadIcon(reinterpret_cast<HINSTANCE>(0x10), MAKEINTRESOURCE(141));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(reinterpret_cast<HINSTANCE>(0x10), MAKEINTRESOURCE(141)), icon) << "one handle per resource";
    EXPECT_EQ(LoadIcon(reinterpret_cast<HINSTANCE>(0x10), MAKEINTRESOURCE(142)), nullptr) << "a cut file is refused";

    HDC screen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    HGDIOBJ old = SelectObject(hdc, bitmap);
    RECT all{0, 0, 40, 40};
    // Blue occurs nowhere in the icon, so a blue pixel can only be the background showing through.
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(hdc, &all, blue);
    EXPECT_TRUE(DrawIcon(hdc, 4, 4, icon));
    // The icon is drawn at (4, 4), so each point is written as 4 plus its place in the icon. Row
    // 31 is beyond a 16 x 16 image, so red there comes from the big one.
    struct {
        int x, y;
        COLORREF expected;
        const char* why;
    } cases[] = {
        {4 + 3, 4 + 10, RGB(255, 0, 0), "left half: the image"},
        {4 + 3, 4, RGB(0, 255, 0), "top row of the image"},
        {4 + 20, 4 + 10, RGB(0, 0, 255), "right half: the mask keeps the screen"},
        {2, 2, RGB(0, 0, 255), "outside the icon"},
        {4 + 31, 4 + 31, RGB(0, 0, 255), "the 32 x 32 image was chosen, not the 16 x 16 one"},
        {4 + 15, 4 + 31, RGB(255, 0, 0), "bottom row of the big image"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPixel(hdc, c.x, c.y), c.expected) << c.why;
    // The old bitmap goes back first, because a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(hdc, old);
    DeleteObject(bitmap);
    DeleteObject(blue);
    DeleteDC(hdc);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(IconTest, IconStaticShowsItsResourceAtIconSize)
{
    static std::vector<uint8_t> ico = makeIco();
    static const mv::resources::ResourceEntry entries[] = {{3, 143, nullptr, ico.data(), ico.size()}};
    mv::resources::registerResources(entries, 1);
    registerRecordingClass("IconHost", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x10);
    HWND host = CreateWindow("IconHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr);
    // "#143" names resource 143 by number. The size given is 18 x 20, yet the control takes the
    // icon's own 32 x 32.
    HWND icon = CreateWindow("STATIC", "#143", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 18, 20, host, nullptr, instance, nullptr);
    ASSERT_NE(icon, nullptr);
    RECT r;
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    UpdateWindow(host);
    const mv::core::Surface* shown = display().pixels(display().topLevelWindows().front().id);
    ASSERT_NE(shown, nullptr);
    // The host is a popup without a frame, so its client coordinates are also surface coordinates.
    EXPECT_EQ(shown->at(10 + 3, 10 + 10), mv::core::makePixel(255, 0, 0));
    EXPECT_EQ(shown->at(10 + 20, 10 + 10), mv::core::makePixel(255, 255, 255)) << "the static's WM_CTLCOLOR brush behind the mask";

    // Only a whole number in range names an icon: 65679 would wrap to 143 in a WORD.
    for (const char* name : {"#143x", "#65679", "65679"}) {
        // The control is still created when its name fits no icon. It stands at (50, 50), clear of
        // the first one, so red at (53, 60) could only be its own.
        HWND other = CreateWindow("STATIC", name, WS_CHILD | WS_VISIBLE | SS_ICON, 50, 50, 18, 20, host, nullptr,
                                  instance, nullptr);
        ASSERT_NE(other, nullptr) << name;
        UpdateWindow(host);
        shown = display().pixels(display().topLevelWindows().front().id);
        EXPECT_NE(shown->at(50 + 3, 50 + 10), mv::core::makePixel(255, 0, 0)) << name << " showed icon 143";
        DestroyWindow(other);
    }
}

TEST_F(IconTest, SystemIconsAreSharedAndSurviveDestroyIcon)
{
    HICON hand = LoadIcon(nullptr, IDI_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), hand);
    EXPECT_NE(LoadIcon(nullptr, IDI_QUESTION), hand);
    // With a null instance only the predefined system ids are looked up, and 1 is not among them.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // The handle is shared by everyone who loads this icon, so destroying it must leave it in
    // place; the next load returns the same one.
    DestroyIcon(hand);
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), hand);
}

} // namespace
