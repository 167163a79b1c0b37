/*
 * CursorFile.cpp -- reads a .cur file into a monochrome 32 x 32 cursor shape.
 *
 * A .cur file is a directory (reserved 0, type 2, count, then 16-byte entries with the hot spot,
 * the image size and its offset) followed by images, each a BITMAPINFOHEADER, a colour table, the
 * XOR bitmap and the 1-bit AND mask, both stored bottom row first with rows padded to 4 bytes; the
 * header's height counts both bitmaps. Colour images are reduced to black and white by brightness,
 * the way a monochrome display shows them. Every offset and size is checked against the file.
 */
#include <algorithm>

#include "Cursor.h"

namespace mv::kernel {

namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr size_t kInfoHeader = 40;   // BITMAPINFOHEADER

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool bright(uint8_t blue, uint8_t green, uint8_t red)
{
    // ITU-R BT.601 weights in per-mille; half of full scale separates black from white.
    return (299 * red + 587 * green + 114 * blue) >= 128 * 1000;
}

} // namespace

std::optional<CursorShape> parseCursorFile(const uint8_t* data, size_t size)
{
    if (!data || size < kDirectoryHeader || read16(data) != 0 || read16(data + 2) != 2)
        return std::nullopt;
    size_t count = read16(data + 4);
    if (count == 0 || kDirectoryHeader + count * kDirectoryEntry > size)
        return std::nullopt;
    const uint8_t* entry = data + kDirectoryHeader;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + kDirectoryHeader + i * kDirectoryEntry;
        if (e[0] == CursorShape::kSize && e[1] == CursorShape::kSize) {
            entry = e;
            break;
        }
    }
    CursorShape shape;
    shape.hotX = std::min<int>(read16(entry + 4), CursorShape::kSize - 1);
    shape.hotY = std::min<int>(read16(entry + 6), CursorShape::kSize - 1);
    size_t bytes = read32(entry + 8), offset = read32(entry + 12);
    if (offset > size || bytes > size - offset || bytes < kInfoHeader)
        return std::nullopt;

    const uint8_t* image = data + offset;
    size_t headerSize = read32(image);
    int32_t width = static_cast<int32_t>(read32(image + 4));
    int32_t doubleHeight = static_cast<int32_t>(read32(image + 8));
    unsigned bitCount = read16(image + 14);
    uint32_t compression = read32(image + 16), coloursUsed = read32(image + 32);
    int32_t height = doubleHeight / 2;
    if (headerSize < kInfoHeader || headerSize > bytes || compression != 0 || width <= 0 ||
        width > CursorShape::kSize || height <= 0 || height > CursorShape::kSize)
        return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    size_t paletteSize = bitCount <= 8 ? (coloursUsed ? coloursUsed : 1u << bitCount) : 0;
    if (paletteSize > 256)
        return std::nullopt;
    size_t xorStride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    size_t andStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    size_t needed = headerSize + paletteSize * 4 + (xorStride + andStride) * static_cast<size_t>(height);
    if (needed > bytes)
        return std::nullopt;
    const uint8_t* palette = image + headerSize;
    const uint8_t* xorBits = palette + paletteSize * 4;
    const uint8_t* andBits = xorBits + xorStride * static_cast<size_t>(height);

    shape.andMask.fill(0xFFFFFFFFu);   // outside the image the screen shows through
    for (int row = 0; row < height; ++row) {
        size_t source = static_cast<size_t>(height - 1 - row);
        const uint8_t* xorRow = xorBits + source * xorStride;
        const uint8_t* andRow = andBits + source * andStride;
        uint32_t andWord = 0xFFFFFFFFu, xorWord = 0;
        for (int x = 0; x < width; ++x) {
            uint32_t bit = 1u << (31 - x);
            if (!((andRow[x / 8] >> (7 - x % 8)) & 1))
                andWord &= ~bit;
            bool white = false;
            if (bitCount <= 8) {
                size_t bitOffset = static_cast<size_t>(x) * bitCount;
                unsigned index = (xorRow[bitOffset / 8] >> (8 - bitCount - bitOffset % 8)) & ((1u << bitCount) - 1);
                white = index < paletteSize && bright(palette[index * 4], palette[index * 4 + 1], palette[index * 4 + 2]);
            } else {
                const uint8_t* pixel = xorRow + static_cast<size_t>(x) * (bitCount / 8);
                white = bright(pixel[0], pixel[1], pixel[2]);
            }
            if (white)
                xorWord |= bit;
        }
        shape.andMask[static_cast<size_t>(row)] = andWord;
        shape.xorMask[static_cast<size_t>(row)] = xorWord;
    }
    return shape;
}

} // namespace mv::kernel
