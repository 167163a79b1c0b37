/*
 * Surface.cpp -- the pixel loops of Surface that are too long to inline: filling an area, which
 * every opaque text, rectangle and background erase comes down to.
 */
#include "core/Surface.h"

namespace mv::core {

void Surface::fill(const IntRect& rect, Pixel p)
{
    IntRect r = rect.intersected(bounds());
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* line = row(y);
        for (int x = r.left; x < r.right; ++x)
            line[x] = p;
    }
}

} // namespace mv::core
