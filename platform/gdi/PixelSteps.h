/*
 * PixelSteps.h -- eight pixel values as one vector (one AVX2 register, or two SSE ones), for the
 * loops that walk rows of pixels a step at a time.
 */
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mv::gdi {

using Lanes = uint32_t __attribute__((vector_size(32)));
inline constexpr int LaneCount = sizeof(Lanes) / sizeof(uint32_t);

// Pixel rows start anywhere, so steps are read and written unaligned.
inline Lanes loadLanes(const uint32_t* at)
{
    Lanes v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
inline void storeLanes(uint32_t* at, Lanes v) { std::memcpy(at, &v, sizeof v); }

// The smaller value of each lane (std::min takes no vectors), or of two single values.
inline Lanes lower(Lanes a, Lanes b) { return a < b ? a : b; }
inline uint32_t lower(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Rows that follow each other without a gap (a whole bitmap) are one long row: where the rows'
// strides (the source's too, when there is a source) equal their width, n and rows become one row.
inline void joinGaplessRows(const uint32_t* s, ptrdiff_t sStride, ptrdiff_t dStride, int& n, int& rows)
{
    if (rows > 1 && dStride == n && (!s || sStride == n) && static_cast<long long>(n) * rows <= INT_MAX) {
        n *= rows;
        rows = 1;
    }
}

} // namespace mv::gdi
