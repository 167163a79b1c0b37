/*
 * Surface.cpp -- the pixel loops of Surface that are too long to inline: filling an area, which
 * every opaque text, rectangle and background erase comes down to.
 */
#include "core/Surface.h"

#include <cstddef>

namespace mv::core {

namespace {

// Built also for AVX2, taken where the processor has it: a gauge or a dialog repaints its background
// at every step, and the wider vectors store 8 pixels at a time instead of 4. Not for AVX-512: a fill
// runs at the speed of the memory it writes, and 512-bit stores can lower the core's clock for what
// follows.
__attribute__((target_clones("avx2", "default"))) void fillRows(Pixel* first, ptrdiff_t stride, ptrdiff_t n,
                                                                int rows, Pixel p)
{
    // Rows that follow each other without a gap (the surface's whole width) are one long row.
    if (stride == n) {
        n *= rows;
        rows = 1;
    }
    for (int r = 0; r < rows; ++r, first += stride)
        for (ptrdiff_t x = 0; x < n; ++x)
            first[x] = p;
}

} // namespace

void Surface::fill(const IntRect& rect, Pixel p)
{
    IntRect r = rect.intersected(bounds());
    if (r.empty())
        return;
    fillRows(row(r.top) + r.left, width_, r.width(), r.height(), p);
}

} // namespace mv::core
