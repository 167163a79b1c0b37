/*
 * Bitmap.h -- a device bitmap: a surface of its own and the one context it is selected into.
 */
#pragma once

#include <memory>

#include "gdi/GdiObject.h"
#include "core/Surface.h"

namespace mv::gdi {

// Largest side and area of a bitmap; beyond them creation fails instead of exhausting memory.
inline constexpr int MaxBitmapSide = 16384;
inline constexpr long long MaxBitmapPixels = 1LL << 26;   // 256 MB of 32-bit pixels

inline bool bitmapSizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= MaxBitmapSide && height <= MaxBitmapSide &&
           width * height <= MaxBitmapPixels;
}

class Bitmap final : public GdiObject {
public:
    explicit Bitmap(std::shared_ptr<core::Surface> surface) : surface(std::move(surface)) {}
    static constexpr ObjectKind Kind = ObjectKind::Bitmap;
    ObjectKind kind() const override { return Kind; }
    // Fills a BITMAP: rows of a device bitmap are counted in whole 16-bit words, as Windows does.
    int describe(int bufferSize, void* buffer) const override;

    std::shared_ptr<core::Surface> surface;
    HDC owner = nullptr;   // the context holding it (selected or in a saved state), null when free
};

// A new bitmap of that size and depth (filled black), or null when the size is not allowed.
HBITMAP createBitmapObject(int width, int height, int bitsPerPixel);

// The stock 1 x 1 monochrome bitmap that a new memory context holds.
HBITMAP stockBitmap();

} // namespace mv::gdi
