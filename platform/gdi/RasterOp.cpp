/*
 * RasterOp.cpp -- the rows of a raster operation, with direct loops for the operations the
 * programs use most (copies, the masking pair SRCAND/SRCPAINT, D and not S, fills, inversions).
 */
#include "gdi/RasterOp.h"

#include <climits>
#include <cstring>

namespace mv::gdi {

namespace {

template <typename Op>
inline void rowWith(const uint32_t* __restrict s, uint32_t* __restrict d, int n, uint32_t mask, Op op)
{
    for (int i = 0; i < n; ++i)
        d[i] = op(s[i], d[i]) & mask;
}

template <typename Op>
inline void rowWithout(uint32_t* __restrict d, int n, uint32_t mask, Op op)
{
    for (int i = 0; i < n; ++i)
        d[i] = op(0u, d[i]) & mask;
}

// The rows of one operation, with and without a source, so that each compiles to straight vector
// code and the operation is chosen once for the whole area.
template <typename Op>
void each(const uint32_t* s, ptrdiff_t sStride, uint32_t* d, ptrdiff_t dStride, int n, int rows, uint32_t mask, Op op)
{
    for (int r = 0; r < rows; ++r, d += dStride) {
        if (s) {
            rowWith(s, d, n, mask, op);
            s += sStride;
        } else {
            rowWithout(d, n, mask, op);
        }
    }
}

} // namespace

// Built also for AVX2 and AVX-512, taken where the processor has them: a masked picture runs three
// operations over its area, and the wider vectors take 8 or 16 pixels a step instead of 4.
__attribute__((target_clones("avx512f", "avx2", "default"))) void ropRows(uint8_t t, uint32_t p, const uint32_t* s,
                                                                          ptrdiff_t sStride, uint32_t* d,
                                                                          ptrdiff_t dStride, int n, int rows,
                                                                          uint32_t mask)
{
    // Rows that follow each other without a gap (a whole bitmap) are one long row.
    if (rows > 1 && dStride == n && (!s || sStride == n) && static_cast<long long>(n) * rows <= INT_MAX) {
        n *= rows;
        rows = 1;
    }
    auto run = [&](auto op) { each(s, sStride, d, dStride, n, rows, mask, op); };
    auto runOnDest = [&](auto op) { each(nullptr, 0, d, dStride, n, rows, mask, op); };
    switch (t) {
    case 0xCC:   // SRCCOPY
        for (int r = 0; r < rows; ++r, s += sStride, d += dStride)
            std::memmove(d, s, size_t(n) * sizeof *d);
        return;
    case 0x88:   // SRCAND
        return run([](uint32_t sv, uint32_t dv) { return sv & dv; });
    case 0xEE:   // SRCPAINT
        return run([](uint32_t sv, uint32_t dv) { return sv | dv; });
    case 0x22:   // D and not S: clears the destination where the source is set
        return run([](uint32_t sv, uint32_t dv) { return dv & ~sv; });
    case 0x66:   // SRCINVERT
        return run([](uint32_t sv, uint32_t dv) { return sv ^ dv; });
    case 0x33:   // NOTSRCCOPY
        return run([](uint32_t sv, uint32_t) { return ~sv; });
    case 0xF0:   // PATCOPY
        return runOnDest([p](uint32_t, uint32_t) { return p; });
    case 0x5A:   // PATINVERT
        return runOnDest([p](uint32_t, uint32_t dv) { return p ^ dv; });
    case 0x55:   // DSTINVERT
        return runOnDest([](uint32_t, uint32_t dv) { return ~dv; });
    case 0x00:   // BLACKNESS
        return runOnDest([](uint32_t, uint32_t) { return 0u; });
    case 0xFF:   // WHITENESS
        return runOnDest([](uint32_t, uint32_t) { return ~0u; });
    default:
        return run([t, p](uint32_t sv, uint32_t dv) { return applyRop3(t, p, sv, dv); });
    }
}

} // namespace mv::gdi
