/*
 * RasterOp.cpp -- one row of a raster operation, with direct loops for the operations the
 * programs use most (copies, the masking pair SRCAND/SRCPAINT, D and not S, fills, inversions).
 */
#include "gdi/RasterOp.h"

#include <cstring>

namespace mv::gdi {

namespace {

// Two loops, with and without a source, so that each compiles to straight vector code.
template <typename Op>
void each(const uint32_t* __restrict s, uint32_t* __restrict d, int n, uint32_t mask, Op op)
{
    if (s) {
        for (int i = 0; i < n; ++i)
            d[i] = op(s[i], d[i]) & mask;
    } else {
        for (int i = 0; i < n; ++i)
            d[i] = op(0u, d[i]) & mask;
    }
}

} // namespace

void ropRow(uint8_t t, uint32_t p, const uint32_t* s, uint32_t* d, int n, uint32_t mask)
{
    switch (t) {
    case 0xCC:   // SRCCOPY
        std::memmove(d, s, size_t(n) * sizeof *d);
        return;
    case 0x88:   // SRCAND
        return each(s, d, n, mask, [](uint32_t sv, uint32_t dv) { return sv & dv; });
    case 0xEE:   // SRCPAINT
        return each(s, d, n, mask, [](uint32_t sv, uint32_t dv) { return sv | dv; });
    case 0x22:   // D and not S: clears the destination where the source is set
        return each(s, d, n, mask, [](uint32_t sv, uint32_t dv) { return dv & ~sv; });
    case 0x66:   // SRCINVERT
        return each(s, d, n, mask, [](uint32_t sv, uint32_t dv) { return sv ^ dv; });
    case 0x33:   // NOTSRCCOPY
        return each(s, d, n, mask, [](uint32_t sv, uint32_t) { return ~sv; });
    case 0xF0:   // PATCOPY
        return each(nullptr, d, n, mask, [p](uint32_t, uint32_t) { return p; });
    case 0x5A:   // PATINVERT
        return each(nullptr, d, n, mask, [p](uint32_t, uint32_t dv) { return p ^ dv; });
    case 0x55:   // DSTINVERT
        return each(nullptr, d, n, mask, [](uint32_t, uint32_t dv) { return ~dv; });
    case 0x00:   // BLACKNESS
        return each(nullptr, d, n, mask, [](uint32_t, uint32_t) { return 0u; });
    case 0xFF:   // WHITENESS
        return each(nullptr, d, n, mask, [](uint32_t, uint32_t) { return ~0u; });
    default:
        return each(s, d, n, mask, [t, p](uint32_t sv, uint32_t dv) { return applyRop3(t, p, sv, dv); });
    }
}

} // namespace mv::gdi
