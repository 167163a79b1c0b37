/*
 * Dib.h -- device-independent bitmaps: decoding the Windows DIB layout (1, 4, 8, 16, 24 and 32
 * bits per pixel, bottom-up or top-down, uncompressed or run-length encoded) into colours, and
 * turning it into a device bitmap.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <windows.h>

#include "core/Surface.h"

namespace mv::gdi {

// Top-down rows of colours.
struct DibPicture {
    int width = 0;
    int height = 0;
    std::vector<core::Pixel> pixels;
};

// Where the colour table and the pixel bits of a DIB are, and how many bytes of bits may be read.
struct DibSource {
    const BITMAPINFOHEADER* header = nullptr;   // 40-byte (or longer) or 12-byte core header
    const void* colors = nullptr;               // the colour table (RGBQUAD, RGBTRIPLE or WORD indexes)
    bool paletteIndexes = false;                // DIB_PAL_COLORS: the table holds indexes of `palette`
    std::vector<PALETTEENTRY> palette;          // the context's palette, for DIB_PAL_COLORS
    const void* bits = nullptr;
    size_t bitsSize = 0;                        // bytes readable at `bits`
};

// The number of colour-table entries: 2^bits up to 8 bits, fewer when biClrUsed says so; 0 above
// 8 bits.
unsigned dibColorCount(const BITMAPINFOHEADER& header);

// Width and height of a header that decodeDib would accept; nullopt otherwise.
std::optional<std::pair<int, int>> dibSize(const BITMAPINFOHEADER& header);

// Decodes the picture; nullopt for a header that is not understood, sizes out of range or too few
// bytes of bits. Run-length data that is corrupt stops at the end of the picture or of the data.
std::optional<DibPicture> decodeDib(const DibSource& source);

// A device bitmap compatible with the context (null: the display) holding the picture, its
// colours matched through the context's palette on an 8-bit display; null on failure.
HBITMAP bitmapFromPicture(HDC hdc, const DibPicture& picture);

// A device bitmap from a packed DIB (header, colour table, bits) of `size` bytes, such as a bitmap
// resource; null when it does not decode.
HBITMAP createBitmapFromPackedDib(HDC hdc, const void* packed, size_t size);

} // namespace mv::gdi
