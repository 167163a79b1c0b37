/*
 * IconFile.cpp -- see IconFile.h.
 */
#include "resources/IconFile.h"

namespace mv::resources {
namespace {

// Picks one image out of an icon or cursor file held in memory and unpacks it into top-down colour
// and visibility arrays. decodeIconFile checks the directory, scores its entries with suitability
// and passes the winner's byte range to decodeImage, which measures its offsets from the start of
// that range. Malformed input gives nullopt, and nothing is kept between calls.
constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr size_t kInfoHeader = 40;   // BITMAPINFOHEADER
constexpr int kPreferredSide = 32;

uint32_t le(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// How well a directory entry suits the display: a 32 x 32 image first and, for icons, one of 4 or
// 8 bits per pixel (a cursor entry holds its hot spot where an icon entry keeps its depth).
int suitability(const uint8_t* entry, IconFileKind kind)
{
    // A side is stored in one byte, so 0 stands for 256.
    int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
    if (w != kPreferredSide || h != kPreferredSide)
        return 1;
    if (kind == IconFileKind::Cursor)
        return 2;
    int bits = static_cast<int>(le(entry + 6, 2));
    // Without a stored depth it follows from the colour count: 16 gives 4 bits, 2 gives 1, and
    // anything else, 0 included, counts as 8.
    if (bits == 0)
        bits = entry[2] == 16 ? 4 : (entry[2] == 2 ? 1 : 8);
    return bits == 4 || bits == 8 ? 3 : 2;
}

std::optional<IconImage> decodeImage(const uint8_t* data, size_t size, int maxSide)
{
    if (size < kInfoHeader)
        return std::nullopt;
    uint32_t headerSize = le(data, 4);
    int width = static_cast<int32_t>(le(data + 4, 4));
    // A 32 x 32 icon stores 64 here; a negative height fails the check below.
    int height = static_cast<int32_t>(le(data + 8, 4)) / 2;   // colour image and AND mask together
    int bits = static_cast<int>(le(data + 14, 2));
    uint32_t compression = le(data + 16, 4), used = le(data + 32, 4);
    if (headerSize < kInfoHeader || headerSize > size || compression != BI_RGB || width <= 0 || height <= 0 ||
        width > maxSide || height > maxSide)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return std::nullopt;
    // A zero count means the full table, such as 16 colours at 4 bits.
    size_t paletteCount = bits <= 8 ? (used ? used : (1u << bits)) : 0;
    if (paletteCount > 256)
        return std::nullopt;
    // Rows round up to whole 32-bit words: 33 pixels at 1 bit take 8 bytes, 32 at 4 bits take 16.
    size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    size_t paletteAt = headerSize, xorAt = paletteAt + paletteCount * 4, andAt = xorAt + xorStride * height;
    // The AND mask comes last, so this one comparison also covers the colour table and the colour
    // rows.
    if (andAt + andStride * height > size)
        return std::nullopt;

    IconImage image;
    image.width = width;
    image.height = height;
    image.colours.assign(static_cast<size_t>(width) * height, 0);
    image.shown.assign(static_cast<size_t>(width) * height, false);
    for (int row = 0; row < height; ++row) {
        // The last stored row is the top one, so row 0 reads from height - 1.
        const uint8_t* x = data + xorAt + xorStride * (height - 1 - row);
        const uint8_t* a = data + andAt + andStride * (height - 1 - row);
        for (int col = 0; col < width; ++col) {
            COLORREF c = 0;   // black for an index past the colour table
            if (bits <= 8) {
                size_t bitOffset = static_cast<size_t>(col) * bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, column 3 starts at bit
                // 12, so byte 1 is shifted by 0 and its low half remains.
                unsigned index = (x[bitOffset / 8] >> (8 - bits - bitOffset % 8)) & ((1u << bits) - 1);
                if (index < paletteCount) {
                    const uint8_t* q = data + paletteAt + index * 4;
                    c = RGB(q[2], q[1], q[0]);
                }
            } else {
                const uint8_t* q = x + col * (bits / 8);
                c = RGB(q[2], q[1], q[0]);
            }
            size_t at = static_cast<size_t>(row) * width + col;
            image.colours[at] = c;
            image.shown[at] = ((a[col / 8] >> (7 - col % 8)) & 1) == 0;
        }
    }
    return image;
}

} // namespace

std::optional<IconImage> decodeIconFile(const uint8_t* data, size_t size, IconFileKind kind, int maxSide)
{
    if (!data || size < kDirectoryHeader || le(data, 2) != 0 || le(data + 2, 2) != static_cast<uint16_t>(kind))
        return std::nullopt;
    size_t count = le(data + 4, 2);
    if (count == 0 || kDirectoryHeader + count * kDirectoryEntry > size)
        return std::nullopt;
    const uint8_t* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + kDirectoryHeader + i * kDirectoryEntry;
        // Every score is at least 1 and count is not 0, so best is always set; on a tie the
        // earlier entry stays.
        if (int score = suitability(entry, kind); score > bestScore) {
            bestScore = score;
            best = entry;
        }
    }
    uint32_t bytes = le(best + 8, 4), offset = le(best + 12, 4);
    // Testing offset first keeps size - offset from wrapping around.
    if (offset > size || bytes > size - offset)
        return std::nullopt;
    auto image = decodeImage(data + offset, bytes, maxSide);
    if (image && kind == IconFileKind::Cursor) {
        image->hotX = static_cast<int>(le(best + 4, 2));
        image->hotY = static_cast<int>(le(best + 6, 2));
    }
    return image;
}

} // namespace mv::resources
