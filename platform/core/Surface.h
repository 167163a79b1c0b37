/*
 * Surface.h -- a block of pixels that GDI draws on: a bitmap, or the whole area of a top-level
 * window.
 *
 * Every surface keeps 32 bits a pixel (0x00RRGGBB), whatever depth it stands for; `bitsPerPixel`
 * says what the programs are told (GetObject's bmBitsPixel) and which colours can be stored: a
 * monochrome surface holds only black and white, a 16-bit one only 5-6-5 colours, an 8-bit device
 * surface only colours of the system palette. Drawing code converts colours through the device
 * context, so the pixels always hold what the emulated display would show.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::core {

using Pixel = uint32_t;   // 0x00RRGGBB

inline constexpr Pixel makePixel(uint8_t r, uint8_t g, uint8_t b)
{
    return (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
inline constexpr uint8_t red(Pixel p) { return uint8_t(p >> 16); }
inline constexpr uint8_t green(Pixel p) { return uint8_t(p >> 8); }
inline constexpr uint8_t blue(Pixel p) { return uint8_t(p); }

struct IntRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    IntRect intersected(const IntRect& o) const
    {
        IntRect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
                  right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
        return r.empty() ? IntRect{} : r;
    }
    IntRect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

class Surface {
public:
    Surface(int width, int height, int bitsPerPixel, Pixel fill = 0)
        : width_(width), height_(height), bitsPerPixel_(bitsPerPixel),
          pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill)
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    bool monochrome() const { return bitsPerPixel_ == 1; }
    IntRect bounds() const { return {0, 0, width_, height_}; }

    Pixel* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const Pixel* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    Pixel at(int x, int y) const { return row(y)[x]; }
    void set(int x, int y, Pixel p) { row(y)[x] = p; }
    const std::vector<Pixel>& pixels() const { return pixels_; }

    // Fills the part of rect that lies on the surface (Surface.cpp, a vectorised loop).
    void fill(const IntRect& rect, Pixel p);

private:
    int width_;
    int height_;
    int bitsPerPixel_;
    std::vector<Pixel> pixels_;
};

} // namespace mv::core
