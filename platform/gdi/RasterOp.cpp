/*
 * RasterOp.cpp -- the rows of a raster operation, with direct loops for the operations the
 * programs use most (copies, the masking pair SRCAND/SRCPAINT, D and not S, fills, inversions).
 */
#include "gdi/RasterOp.h"

#include <cstring>
#include <type_traits>

#include "gdi/PixelSteps.h"

namespace mv::gdi {

namespace {

// A row of at least one step's width runs in whole steps; its last step, which may overlap the one
// before, is worked out first from the values as they were, so every value is operated on once.
// Operations written for single values only (the general truth table) take the plain loop.
template <bool WithSource, typename Op>
inline void row(const uint32_t* __restrict s, uint32_t* __restrict d, int n, uint32_t mask, Op op)
{
    if constexpr (std::is_invocable_v<Op, Lanes, Lanes>) {
        if (n >= LaneCount) {
            const Lanes m = Lanes{} + mask;
            const int last = n - LaneCount;
            const Lanes tail = op(WithSource ? loadLanes(s + last) : Lanes{}, loadLanes(d + last)) & m;
            for (int i = 0; i < last; i += LaneCount)
                storeLanes(d + i, op(WithSource ? loadLanes(s + i) : Lanes{}, loadLanes(d + i)) & m);
            storeLanes(d + last, tail);
            return;
        }
    }
    for (int i = 0; i < n; ++i)
        d[i] = op(WithSource ? s[i] : 0u, d[i]) & mask;
}

// The rows of one operation, with and without a source, so that each compiles to straight vector
// code and the operation is chosen once for the whole area.
template <typename Op>
void each(const uint32_t* s, ptrdiff_t sStride, uint32_t* d, ptrdiff_t dStride, int n, int rows, uint32_t mask, Op op)
{
    for (int r = 0; r < rows; ++r, d += dStride) {
        if (s) {
            row<true>(s, d, n, mask, op);
            s += sStride;
        } else {
            row<false>(nullptr, d, n, mask, op);
        }
    }
}

} // namespace

// Built also for AVX2, taken where the processor has it: its steps take eight pixels at once instead
// of four. Wider steps were slower here: their loads and stores cross a cache line at every step.
__attribute__((target_clones("avx2", "default"))) void ropRows(uint8_t t, uint32_t p, const uint32_t* s,
                                                               ptrdiff_t sStride, uint32_t* d, ptrdiff_t dStride,
                                                               int n, int rows, uint32_t mask)
{
    joinGaplessRows(s, sStride, dStride, n, rows);
    auto run = [&](auto op) { each(s, sStride, d, dStride, n, rows, mask, op); };
    auto runOnDest = [&](auto op) { each(nullptr, 0, d, dStride, n, rows, mask, op); };
    switch (t) {
    case 0xCC:   // SRCCOPY
        for (int r = 0; r < rows; ++r, s += sStride, d += dStride)
            std::memmove(d, s, size_t(n) * sizeof *d);
        return;
    case 0x88:   // SRCAND
        return run([](auto sv, auto dv) { return sv & dv; });
    case 0xEE:   // SRCPAINT
        return run([](auto sv, auto dv) { return sv | dv; });
    case 0x22:   // D and not S: clears the destination where the source is set
        return run([](auto sv, auto dv) { return dv & ~sv; });
    case 0x66:   // SRCINVERT
        return run([](auto sv, auto dv) { return sv ^ dv; });
    case 0x33:   // NOTSRCCOPY
        return run([](auto sv, auto) { return ~sv; });
    case 0xF0:   // PATCOPY
        return runOnDest([p](auto, auto dv) { return (dv & 0) | p; });
    case 0x5A:   // PATINVERT
        return runOnDest([p](auto, auto dv) { return dv ^ p; });
    case 0x55:   // DSTINVERT
        return runOnDest([](auto, auto dv) { return ~dv; });
    case 0x00:   // BLACKNESS
        return runOnDest([](auto, auto dv) { return dv & 0; });
    case 0xFF:   // WHITENESS
        return runOnDest([](auto, auto dv) { return dv | ~0u; });
    default:
        return run([t, p](uint32_t sv, uint32_t dv) { return applyRop3(t, p, sv, dv); });
    }
}

} // namespace mv::gdi
