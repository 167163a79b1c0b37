/*
 * DibBitmap.cpp -- CreateDIBitmap and the conversion of a decoded picture into a device bitmap
 * compatible with a context.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "gdi/Bitmap.h"
#include "gdi/ColorMatch.h"
#include "gdi/DeviceContext.h"
#include "gdi/Dib.h"
#include "gdi/Palette.h"
#include "gdi/PaletteColours.h"

namespace mv::gdi {

using core::Pixel;

namespace {

// The depth of a bitmap compatible with the context: the bitmap a memory context holds decides
// (monochrome for a new one); otherwise the display's.
int compatibleDepth(const DeviceContext* dc)
{
    if (dc && dc->isMemory && dc->surface)
        return dc->surface->bitsPerPixel();
    return displayBitsPerPixel();
}

const Palette* contextPalette(const DeviceContext* dc)
{
    HPALETTE handle = dc && dc->palette ? dc->palette : defaultPalette();
    return lookup<Palette>(handle);
}

// Bytes of pixel data a header promises: biSizeImage when given; for uncompressed data without
// it, the rows themselves. Run-length data needs biSizeImage to be bounded at all.
std::optional<size_t> promisedBits(const BITMAPINFOHEADER& h)
{
    if (h.biSize < 40)   // core header: uncompressed, rows as laid out
        return SIZE_MAX;
    if (h.biCompression != BI_RGB)
        return h.biSizeImage ? std::optional<size_t>(h.biSizeImage) : std::nullopt;
    return h.biSizeImage ? size_t(h.biSizeImage) : SIZE_MAX;
}

} // namespace

HBITMAP bitmapFromPicture(HDC hdc, const DibPicture& picture)
{
    const DeviceContext* dc = lookupDC(hdc);
    const int bits = compatibleDepth(dc);
    HBITMAP handle = createBitmapObject(picture.width, picture.height, bits);
    if (!handle)
        return nullptr;
    core::Surface& surface = *lookup<Bitmap>(handle)->surface;
    const Palette* palette = depthOf(bits) == Depth::Indexed ? contextPalette(dc) : nullptr;
    std::unordered_map<Pixel, Pixel> matched;
    bool blackWhite = true;
    Pixel* out = surface.row(0);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        Pixel p = picture.pixels[i];
        auto [it, added] = matched.try_emplace(p, 0);
        if (added) {
            it->second = quantize(bits, palette ? palette->nearest(p) : p);
            blackWhite &= it->second == 0 || it->second == 0xFFFFFF;
        }
        out[i] = it->second;
    }
    // A mask comes out black and white, at every depth; on the palette display every pixel was
    // matched to the palette.
    if (blackWhite || palette)
        noteColours(surface, blackWhite ? KnownColours::BlackWhite : KnownColours::Palette);
    return handle;
}

HBITMAP createBitmapFromPackedDib(HDC hdc, const void* packed, size_t size)
{
    if (!packed || size < sizeof(DWORD))
        return nullptr;
    BITMAPINFOHEADER header{};
    std::memcpy(&header, packed, std::min(size, sizeof header));
    if (header.biSize > size || (header.biSize != 12 && header.biSize < 40))
        return nullptr;
    size_t entry = header.biSize == 12 ? 3 : 4;
    size_t tableBytes = entry * dibColorCount(header);
    // A true-colour picture may still carry biClrUsed entries of colours to prefer; its pixels lie
    // behind them, though no pixel indexes them.
    if (header.biSize >= 40 && header.biBitCount > 8)
        tableBytes = entry * size_t(header.biClrUsed);
    if (header.biSize + tableBytes > size)
        return nullptr;
    DibSource src;
    src.header = &header;
    src.colors = static_cast<const uint8_t*>(packed) + header.biSize;
    src.bits = static_cast<const uint8_t*>(packed) + header.biSize + tableBytes;
    src.bitsSize = size - header.biSize - tableBytes;
    if (header.biSize >= 40 && header.biSizeImage)
        src.bitsSize = std::min<size_t>(src.bitsSize, header.biSizeImage);
    auto picture = decodeDib(src);
    return picture ? bitmapFromPicture(hdc, *picture) : nullptr;
}

} // namespace mv::gdi

using namespace mv::gdi;

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, LPCVOID lpbInit,
                              const BITMAPINFO* lpbmi, UINT fuUsage)
{
    DeviceContext* dc = lookupDC(hdc);
    if ((hdc && !dc) || !lpbmih || (fuUsage != DIB_RGB_COLORS && fuUsage != DIB_PAL_COLORS))
        return nullptr;
    DibSource src;
    src.header = lpbmih;
    src.colors = lpbmi ? reinterpret_cast<const uint8_t*>(lpbmi) + lpbmi->bmiHeader.biSize : nullptr;
    src.paletteIndexes = fuUsage == DIB_PAL_COLORS;
    if (src.paletteIndexes)
        src.palette = contextPalette(dc)->entries;
    if (!(fdwInit & CBM_INIT)) {
        // Only the size and format: an uninitialised (black) bitmap.
        auto size = dibSize(*lpbmih);
        return size ? createBitmapObject(size->first, size->second, compatibleDepth(dc)) : nullptr;
    }
    auto available = promisedBits(*lpbmih);
    if (!available || !lpbInit)
        return nullptr;
    src.bits = lpbInit;
    src.bitsSize = *available;
    auto picture = decodeDib(src);
    return picture ? bitmapFromPicture(hdc, *picture) : nullptr;
}
