/*
 * DibDecoder.cpp -- reads DIB headers, colour tables and pixel data, uncompressed and
 * run-length encoded, with every read checked against the data available.
 */
#include <algorithm>
#include <cstring>

#include "gdi/Bitmap.h"
#include "gdi/Dib.h"

namespace mv::gdi {

using core::Pixel;

namespace {

constexpr DWORD CoreHeaderSize = 12;   // BITMAPCOREHEADER
constexpr DWORD InfoHeaderSize = 40;   // BITMAPINFOHEADER

// A header of either form reduced to what the decoder needs. Code that gets one from readLayout
// can rely on an accepted size, bit count and compression.
struct Layout {
    long long width = 0, height = 0;   // height > 0
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    bool core = false;
};

std::optional<Layout> readLayout(const BITMAPINFOHEADER& h)
{
    Layout l;
    if (h.biSize == CoreHeaderSize) {
        // The core header packs its fields differently from BITMAPINFOHEADER, so the same bytes
        // are copied into the right structure instead of being read through `h`.
        BITMAPCOREHEADER c;
        std::memcpy(&c, &h, sizeof c);
        l.width = c.bcWidth;
        l.height = c.bcHeight;
        l.bitCount = c.bcBitCount;
        l.core = true;
    } else if (h.biSize >= InfoHeaderSize) {
        l.width = h.biWidth;
        l.height = h.biHeight;
        l.bitCount = h.biBitCount;
        l.compression = h.biCompression;
    } else {
        return std::nullopt;
    }
    // A negative height marks rows stored from the top down. Because the field is a long long,
    // even -2147483648 can be negated without overflow.
    if (l.height < 0) {
        l.topDown = true;
        l.height = -l.height;
    }
    // This comes after the sign is removed and before a stride or a buffer size is calculated from
    // the dimensions.
    if (!bitmapSizeAllowed(l.width, l.height))
        return std::nullopt;
    switch (l.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
    }
    // Each run-length format goes with one bit count only. Every other compression value,
    // BI_BITFIELDS included, is refused, which is why 16-bit pixels can be read as 5-5-5
    // throughout.
    bool ok = l.compression == BI_RGB || (l.compression == BI_RLE8 && l.bitCount == 8) ||
              (l.compression == BI_RLE4 && l.bitCount == 4);
    // Run-length pictures are always stored bottom-up.
    if (!ok || (l.compression != BI_RGB && l.topDown))
        return std::nullopt;
    return l;
}

std::vector<Pixel> readColorTable(const DibSource& src, const Layout& l, unsigned count)
{
    // Entries start black and stay so when there is no table or when a DIB_PAL_COLORS index lies
    // past the end of the palette.
    std::vector<Pixel> table(count, 0);
    const auto* bytes = static_cast<const uint8_t*>(src.colors);
    for (unsigned i = 0; i < count && bytes; ++i) {
        if (src.paletteIndexes) {
            WORD index;
            std::memcpy(&index, bytes + 2 * i, sizeof index);
            if (index < src.palette.size()) {
                const PALETTEENTRY& e = src.palette[index];
                table[i] = core::makePixel(e.peRed, e.peGreen, e.peBlue);
            }
        } else {
            // Entries are stored blue first, in 3 bytes after a core header and 4 otherwise: entry
            // 2 starts at byte 6 or byte 8.
            const uint8_t* e = bytes + (l.core ? 3 : 4) * size_t(i);
            table[i] = core::makePixel(e[2], e[1], e[0]);
        }
    }
    return table;
}

// Writes run-length pixels into the picture and drops those outside it, so the decoder can pass on
// any position the data leads to.
class PixelSink {
public:
    PixelSink(DibPicture& picture, const std::vector<Pixel>& table) : picture_(picture), table_(table) {}
    // Row y counts from the bottom, as the data does.
    void put(long long x, long long y, unsigned index)
    {
        if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height)
            return;
        Pixel p = index < table_.size() ? table_[index] : 0;   // indexes past the table show black
        // Turns the bottom-up row over: in a picture 10 rows high, y = 0 lands in row 9 of the
        // top-down output.
        picture_.pixels[size_t(picture_.height - 1 - y) * size_t(picture_.width) + size_t(x)] = p;
    }

private:
    DibPicture& picture_;
    const std::vector<Pixel>& table_;
};

Pixel uncompressedPixel(const uint8_t* row, long long x, int bits, const std::vector<Pixel>& table)
{
    auto indexed = [&](unsigned i) { return i < table.size() ? table[i] : Pixel(0); };
    switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    case 1: return indexed((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return indexed((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return indexed(row[x]);
    case 16: {
        unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);   // 5-5-5
        unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Repeating the top bits at the bottom spreads 0..31 over the full 0..255: 31 gives 248 |
        // 7 = 255, and 16 gives 128 | 4 = 132.
        return core::makePixel(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 3) | (g >> 2)), uint8_t((b << 3) | (b >> 2)));
    }
    default: {
        // 24 and 32 bits differ only in the step between pixels; the fourth byte of a 32-bit pixel
        // is ignored.
        const uint8_t* p = row + x * (bits / 8);
        return core::makePixel(p[2], p[1], p[0]);
    }
    }
}

bool decodeUncompressed(const DibSource& src, const Layout& l, const std::vector<Pixel>& table, DibPicture& out)
{
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes of which 15 carry pixels.
    size_t stride = size_t((l.width * l.bitCount + 31) / 32 * 4);
    // One check covers all rows, so the pixel loop below reads without further tests.
    if (src.bitsSize < stride * size_t(l.height))
        return false;
    const auto* bits = static_cast<const uint8_t*>(src.bits);
    for (long long r = 0; r < l.height; ++r) {
        // `r` counts output rows from the top; bottom-up data holds that row at height - 1 - r.
        const uint8_t* row = bits + stride * size_t(l.topDown ? r : l.height - 1 - r);
        Pixel* line = out.pixels.data() + size_t(r) * size_t(l.width);
        for (long long x = 0; x < l.width; ++x)
            line[x] = uncompressedPixel(row, x, l.bitCount, table);
    }
    return true;
}

// Run-length data: pairs (count, value) give count pixels; a zero count escapes to end of line
// (0), end of picture (1), a move right and up (2, dx, dy) or an absolute run of `value` pixels
// padded to a 16-bit boundary. In 4-bit data a byte carries two pixels, high nibble first.
void decodeRunLength(const DibSource& src, const Layout& l, const std::vector<Pixel>& table, DibPicture& out)
{
    const auto* d = static_cast<const uint8_t*>(src.bits);
    const size_t size = src.bitsSize;
    const bool four = l.compression == BI_RLE4;
    PixelSink sink(out, table);
    size_t pos = 0;
    long long x = 0, y = 0;
    // x stops at the width, so a run that is too long is cut off at the row's end and does not
    // wrap into the next one.
    auto advance = [&](long long by) { x = std::min(x + by, l.width); };
    while (pos + 1 < size && y < l.height) {
        unsigned count = d[pos], value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count && x < l.width; ++k, advance(1))
                sink.put(x, y, four ? ((k & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (pos + 1 >= size)
                break;
            // The pixels jumped over keep the black they were filled with. A move past the top row
            // ends the loop through its test on y.
            advance(d[pos]);
            y += d[pos + 1];
            pos += 2;
        } else {
            // Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the padding below then moves `pos`
            // on by 4. Losing that pad byte would misread every pair after it.
            size_t bytes = four ? (value + 1) / 2 : value;
            // The loop runs through the whole count even once x has reached the width; the sink
            // drops those pixels.
            for (unsigned k = 0; k < value; ++k, advance(1)) {
                size_t at = pos + (four ? k / 2 : k);
                if (at >= size)
                    return;
                sink.put(x, y, four ? ((k & 1) ? d[at] & 0xF : d[at] >> 4) : d[at]);
            }
            pos += bytes + (bytes & 1);
        }
    }
}

} // namespace

unsigned dibColorCount(const BITMAPINFOHEADER& header)
{
    auto layout = readLayout(header);
    // A header that readLayout refuses still gets a count from its raw bit count, so a result
    // above 0 does not mean the picture can be decoded.
    int bits = layout ? layout->bitCount : (header.biSize >= InfoHeaderSize ? header.biBitCount : 0);
    if (bits <= 0 || bits > 8)
        return 0;
    unsigned full = 1u << bits;
    // biClrUsed counts only when it shortens the table: at 4 bits, 10 gives 10 entries, while 0 or
    // 300 gives 16. createBitmapFromPackedDib finds the pixel bits behind a table of this length.
    if (header.biSize >= InfoHeaderSize && header.biClrUsed != 0 && header.biClrUsed < full)
        return header.biClrUsed;
    return full;
}

std::optional<std::pair<int, int>> dibSize(const BITMAPINFOHEADER& header)
{
    auto layout = readLayout(header);
    if (!layout)
        return std::nullopt;
    // The height is positive for top-down pictures too, as readLayout has removed the sign.
    return std::pair<int, int>(int(layout->width), int(layout->height));
}

std::optional<DibPicture> decodeDib(const DibSource& src)
{
    if (!src.header || !src.bits)
        return std::nullopt;
    auto layout = readLayout(*src.header);
    if (!layout)
        return std::nullopt;
    unsigned colors = dibColorCount(*src.header);
    if (colors && !src.colors)
        return std::nullopt;
    std::vector<Pixel> table = readColorTable(src, *layout, colors);

    DibPicture picture;
    picture.width = int(layout->width);
    picture.height = int(layout->height);
    // The black fill matters for run-length data, which may skip pixels or end early;
    // decodeRunLength reports no failure and leaves the rest as it is here.
    picture.pixels.assign(size_t(layout->width) * size_t(layout->height), 0);
    if (layout->compression == BI_RGB) {
        if (!decodeUncompressed(src, *layout, table, picture))
            return std::nullopt;
    } else {
        decodeRunLength(src, *layout, table, picture);
    }
    return picture;
}

} // namespace mv::gdi
