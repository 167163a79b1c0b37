/*
 * Bitmap.cpp -- device bitmaps: CreateBitmap, CreateCompatibleBitmap, GetObject of a bitmap and
 * the stock monochrome bitmap.
 */
#include "gdi/Bitmap.h"

#include <cstring>

#include "gdi/ColorMatch.h"
#include "gdi/DeviceContext.h"
#include "gdi/PaletteColours.h"

namespace mv::gdi {

int Bitmap::describe(int bufferSize, void* buffer) const
{
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = surface->width();
    bm.bmHeight = surface->height();
    bm.bmWidthBytes = (surface->width() * surface->bitsPerPixel() + 15) / 16 * 2;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = BYTE(surface->bitsPerPixel());
    bm.bmBits = nullptr;
    if (!buffer)
        return int(sizeof bm);
    int n = bufferSize < int(sizeof bm) ? bufferSize : int(sizeof bm);
    std::memcpy(buffer, &bm, size_t(n));
    return n;
}

HBITMAP createBitmapObject(int width, int height, int bitsPerPixel)
{
    if (!bitmapSizeAllowed(width, height))
        return nullptr;
    auto surface = std::make_shared<core::Surface>(width, height, bitsPerPixel, 0);
    noteColours(*surface, KnownColours::BlackWhite);   // all black
    return addObject<HBITMAP>(std::make_shared<Bitmap>(std::move(surface)));
}

HBITMAP stockBitmap()
{
    static HBITMAP handle = [] {
        auto bitmap = std::make_shared<Bitmap>(std::make_shared<core::Surface>(1, 1, 1, 0));
        bitmap->stock = true;
        return addObject<HBITMAP>(std::move(bitmap));
    }();
    return handle;
}

std::shared_ptr<core::Surface> surfaceOfBitmap(HBITMAP bitmap)
{
    Bitmap* b = lookup<Bitmap>(bitmap);
    return b ? b->surface : nullptr;
}

namespace {

bool supportedDepth(UINT bits)
{
    return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// One pixel of device-dependent bits: rows top-down, each padded to a 16-bit word; 1 bit (MSB
// first, 1 white), a system-palette index, a little-endian 5-6-5 word, or blue-green-red(-unused).
core::Pixel devicePixel(const uint8_t* row, int x, UINT bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    case 8: return decode(Depth::Indexed, row[x]);
    case 16: return decode(Depth::Rgb565, uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8));
    default: {
        const uint8_t* p = row + x * int(bits / 8);
        return core::makePixel(p[2], p[1], p[0]);
    }
    }
}

} // namespace
} // namespace mv::gdi

using namespace mv::gdi;

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, LPCVOID lpvBits)
{
    if (cPlanes != 1 || !supportedDepth(cBitsPerPel))
        return nullptr;
    HBITMAP handle = createBitmapObject(nWidth, nHeight, int(cBitsPerPel));
    if (!handle || !lpvBits)
        return handle;
    auto& surface = *lookup<Bitmap>(handle)->surface;
    size_t stride = (size_t(nWidth) * cBitsPerPel + 15) / 16 * 2;
    const auto* bytes = static_cast<const uint8_t*>(lpvBits);
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* row = bytes + stride * size_t(y);
        for (int x = 0; x < nWidth; ++x)
            surface.set(x, y, quantize(int(cBitsPerPel), devicePixel(row, x, cBitsPerPel)));
    }
    if (depthOf(int(cBitsPerPel)) == Depth::Indexed)
        noteColours(surface, KnownColours::Palette);   // quantized to the palette
    return handle;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc)
        return nullptr;
    // A memory context makes bitmaps like the one it holds (monochrome for a new one, as Windows);
    // a window context makes display bitmaps.
    int bits = dc->isMemory && dc->surface ? dc->surface->bitsPerPixel() : displayBitsPerPixel();
    if (nWidth == 0 || nHeight == 0)
        return createBitmapObject(1, 1, 1);   // Windows hands out a 1 x 1 monochrome bitmap
    return createBitmapObject(nWidth, nHeight, bits);
}
