/*
 * Canvas.h -- a 24-bit surface with a window context drawing on it, for text tests, and the pixel
 * questions those tests ask (which colours lie in a rectangle, where the ink is).
 */
#pragma once

#include <memory>
#include <set>

#include <windows.h>

#include "gdi/DeviceContext.h"
#include "core/Surface.h"

namespace mv::core {
inline bool operator==(const IntRect& a, const IntRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace mv::core

class Canvas {
public:
    static constexpr mv::core::Pixel kPaper = mv::core::makePixel(0, 160, 0);   // green: never a text colour here

    Canvas(int width, int height, POINT origin = {0, 0}, mv::core::IntRect clip = {0, 0, 1 << 20, 1 << 20})
        : surface(std::make_shared<mv::core::Surface>(width, height, 24, kPaper)),
          dc(mv::gdi::createWindowDC(surface, origin, clip))
    {
    }
    ~Canvas() { mv::gdi::destroyWindowDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    std::set<mv::core::Pixel> colours(const mv::core::IntRect& r) const
    {
        std::set<mv::core::Pixel> seen;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                seen.insert(surface->at(x, y));
        return seen;
    }
    // Everything outside r still shows the paper.
    bool untouchedOutside(const mv::core::IntRect& r) const
    {
        for (int y = 0; y < surface->height(); ++y)
            for (int x = 0; x < surface->width(); ++x)
                if (!r.contains(x, y) && surface->at(x, y) != kPaper)
                    return false;
        return true;
    }
    // The bounding box of the pixels that differ from the paper (empty when none do).
    mv::core::IntRect inkBox() const
    {
        mv::core::IntRect box{1 << 20, 1 << 20, -1, -1};
        for (int y = 0; y < surface->height(); ++y)
            for (int x = 0; x < surface->width(); ++x)
                if (surface->at(x, y) != kPaper) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
        return box.empty() ? mv::core::IntRect{} : box;
    }

    std::shared_ptr<mv::core::Surface> surface;
    HDC dc;
};

// Selects a font into a context for the life of the object, then restores and deletes it.
class ScopedFont {
public:
    ScopedFont(HDC dc, int height, const char* face = "MS Sans Serif", int weight = FW_NORMAL, BYTE underline = 0,
               BYTE pitchAndFamily = FF_SWISS)
        : dc_(dc), font_(CreateFont(height, 0, 0, 0, weight, 0, underline, 0, ANSI_CHARSET, 0, 0, 0, pitchAndFamily, face)),
          previous_(SelectObject(dc, reinterpret_cast<HGDIOBJ>(font_)))
    {
    }
    ~ScopedFont()
    {
        SelectObject(dc_, previous_);
        DeleteObject(reinterpret_cast<HGDIOBJ>(font_));
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;
    HFONT handle() const { return font_; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};
