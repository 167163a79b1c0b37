/*
 * Surface.h -- a block of pixels that GDI draws on: a bitmap, or the whole area of a top-level
 * window.
 *
 * Every surface keeps 32 bits a pixel (0x00RRGGBB), whatever depth it stands for; `bitsPerPixel`
 * says what the programs are told (GetObject's bmBitsPixel) and which colours can be stored: a
 * monochrome surface holds only black and white, a 16-bit one only 5-6-5 colours, an 8-bit device
 * surface only colours of the system palette. Drawing code converts colours through the device
 * context, so the pixels always hold what the emulated display would show.
 *
 * Every mutable access counts as a change, so that a fact the drawing layer learnt about all the
 * pixels (that they are colours of one palette, say) is known to hold only until the next write.
 * A row pointer is for writing at once, not to be kept across other drawing calls.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/AlignedAllocator.h"

namespace mv::core {

using Pixel = uint32_t;   // 0x00RRGGBB

// Pixels start on a cache line, so that whole rows of a bitmap are written with aligned vector
// stores: a raster operation stored across line boundaries takes about twice as long.
using PixelStore = std::vector<Pixel, AlignedAllocator<Pixel, 64>>;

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

// That the pixels of `area` are black wherever the surface `mask` (by its id, as it was at
// `maskVersion`) holds `maskValue` at the pixel (dx, dy) further on: what clearing a picture or a
// background through a mask leaves, so that the next operation of the two knows it without a look.
struct BlackUnderMask {
    uint64_t mask = 0, maskVersion = 0;
    Pixel maskValue = 0;
    IntRect area;
    int dx = 0, dy = 0;
};

class Surface {
public:
    // The pixels start out as the allocator's zeros, written only for another fill colour: a big
    // surface then costs nothing until drawn on (GetDC(NULL)'s screen is only ever measured on).
    Surface(int width, int height, int bitsPerPixel, Pixel fill = 0)
        : width_(width), height_(height), bitsPerPixel_(bitsPerPixel),
          pixels_(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
        if (fill != 0)
            std::fill(pixels_.begin(), pixels_.end(), fill);
    }

    // A copy is another surface: it takes an id of its own, so that no note confuses the two.
    Surface(const Surface& other) : Surface(other, nextId()) {}
    Surface(Surface&& other) noexcept : Surface(std::move(other), nextId()) {}
    Surface& operator=(const Surface& other)
    {
        *this = Surface(other);
        return *this;
    }
    Surface& operator=(Surface&& other) noexcept
    {
        width_ = other.width_;
        height_ = other.height_;
        bitsPerPixel_ = other.bitsPerPixel_;
        pixels_ = std::move(other.pixels_);
        id_ = nextId();
        version_ = 0;
        noteTag_ = noteVersion_ = blackUnderVersion_ = 0;
        blackUnder_ = {};
        return *this;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    bool monochrome() const { return bitsPerPixel_ == 1; }
    IntRect bounds() const { return {0, 0, width_, height_}; }

    Pixel* row(int y)
    {
        ++version_;
        return pixels_.data() + static_cast<size_t>(y) * width_;
    }
    const Pixel* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    Pixel at(int x, int y) const { return row(y)[x]; }
    void set(int x, int y, Pixel p) { row(y)[x] = p; }
    const PixelStore& pixels() const { return pixels_; }

    // Records that every pixel belongs to the colour set `tag` (non-zero), as the pixels are now.
    void noteColourSet(uint64_t tag) const
    {
        noteTag_ = tag;
        noteVersion_ = version_;
    }
    // Whether that was recorded for `tag` and nothing has been written since.
    bool holdsColourSet(uint64_t tag) const { return tag != 0 && noteTag_ == tag && noteVersion_ == version_; }

    // This surface among all surfaces of the process, and how often it has been written: the two
    // together name its pixels as they are now.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    // Records `note` for the pixels as they are now; it is known only until the next write.
    void noteBlackUnderMask(const BlackUnderMask& note) const
    {
        blackUnder_ = note;
        blackUnderVersion_ = version_ + 1;
    }
    const BlackUnderMask* blackUnderMask() const { return blackUnderVersion_ == version_ + 1 ? &blackUnder_ : nullptr; }

    // Fills the part of rect that lies on the surface (Surface.cpp, a vectorised loop).
    void fill(const IntRect& rect, Pixel p);

private:
    Surface(const Surface& other, uint64_t id)
        : width_(other.width_), height_(other.height_), bitsPerPixel_(other.bitsPerPixel_), pixels_(other.pixels_),
          id_(id)
    {
    }
    Surface(Surface&& other, uint64_t id)
        : width_(other.width_), height_(other.height_), bitsPerPixel_(other.bitsPerPixel_),
          pixels_(std::move(other.pixels_)), id_(id)
    {
    }
    static uint64_t nextId()
    {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }

    int width_;
    int height_;
    int bitsPerPixel_;
    PixelStore pixels_;
    uint64_t id_ = nextId();
    uint64_t version_ = 0;   // counts mutable accesses
    // The fact last recorded by noteColourSet: a cache of what a scan found, so it may change in
    // a const surface.
    mutable uint64_t noteTag_ = 0;
    mutable uint64_t noteVersion_ = 0;
    mutable BlackUnderMask blackUnder_;
    mutable uint64_t blackUnderVersion_ = 0;   // the version it holds for, plus one (0: none)
};

} // namespace mv::core
