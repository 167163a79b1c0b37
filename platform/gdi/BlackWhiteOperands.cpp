/*
 * BlackWhiteOperands.cpp -- which operations may run on colours, and the check of the pixels.
 */
#include "gdi/BlackWhiteOperands.h"

#include <climits>

#include "gdi/RasterOp.h"

namespace mv::gdi {

namespace {

constexpr uint32_t White = 0xFFFFFF;

// The operation's result bit for source bit s and destination bit d (no pattern).
bool resultBit(uint8_t t, int s, int d)
{
    return (t >> (s * 2 + d)) & 1;
}

// With one operand fixed, the result is a constant or the other operand, not its complement:
// `ifZero` and `ifOne` are the results for the other operand's bit 0 and 1.
bool notComplement(bool ifZero, bool ifOne)
{
    return !(ifZero && !ifOne);
}

} // namespace

std::optional<BlackWhiteCases> blackWhiteCases(uint8_t t)
{
    if (ropUsesPattern(t) || !ropUsesSource(t) || !ropUsesDest(t))
        return std::nullopt;
    return BlackWhiteCases{
        .sourceBlack = notComplement(resultBit(t, 0, 0), resultBit(t, 0, 1)),
        .sourceWhite = notComplement(resultBit(t, 1, 0), resultBit(t, 1, 1)),
        .destBlack = notComplement(resultBit(t, 0, 0), resultBit(t, 1, 0)),
        .destWhite = notComplement(resultBit(t, 0, 1), resultBit(t, 1, 1)),
    };
}

// Built also for AVX2 and AVX-512 like the operations themselves: the check runs over the same
// area just before one of them.
__attribute__((target_clones("avx512f", "avx2", "default"))) bool
everyPixelBlackWhiteCase(const BlackWhiteCases& cases, const uint32_t* s, ptrdiff_t sStride, const uint32_t* d,
                         ptrdiff_t dStride, int n, int rows)
{
    // A value v is one of an operand's cases where (v ^ flip) - 1 >= floor (unsigned): black and
    // white both give v - 1 >= 0xFFFFFE, black alone v - 1 >= 0xFFFFFFFF, white alone the same after
    // flipping it to 0. No case matches only 0x80000000, never a colour. Values above 0xFFFFFF pass
    // too; they are no colours either, and the areas are checked to hold palette colours only.
    auto test = [](bool black, bool white, uint32_t& flip, uint32_t& floor) {
        flip = black ? 0 : white ? White : 0x80000000u;
        floor = black && white ? White - 1 : 0xFFFFFFFFu;
    };
    uint32_t sFlip, sFloor, dFlip, dFloor;
    test(cases.sourceBlack, cases.sourceWhite, sFlip, sFloor);
    test(cases.destBlack, cases.destWhite, dFlip, dFloor);
    // Rows that follow each other without a gap are one long row.
    if (rows > 1 && sStride == n && dStride == n && static_cast<long long>(n) * rows <= INT_MAX) {
        n *= rows;
        rows = 1;
    }
    uint32_t missed = 0;   // looked at once at the end: a test per row would cost more than it saves
    for (int r = 0; r < rows; ++r, s += sStride, d += dStride) {
        uint32_t inRow = 0;   // of the row alone, which keeps the loop one of vectors
        for (int i = 0; i < n; ++i)
            inRow |= ((s[i] ^ sFlip) - 1 < sFloor) & ((d[i] ^ dFlip) - 1 < dFloor);
        missed |= inRow;
    }
    return missed == 0;
}

} // namespace mv::gdi
