/*
 * BlackWhiteOperands.cpp -- which operations may run on colours, and the check of the pixels.
 */
#include "gdi/BlackWhiteOperands.h"

#include <array>

#include "gdi/PixelSteps.h"
#include "gdi/RasterOp.h"

namespace mv::gdi {

namespace {

constexpr uint32_t White = 0xFFFFFF;

// With one operand fixed, the result is a constant or the other operand, not its complement:
// `ifZero` and `ifOne` are the results for the other operand's bit 0 and 1.
constexpr bool notComplement(bool ifZero, bool ifOne)
{
    return !(ifZero && !ifOne);
}

struct CasesOf {
    bool applies;
    BlackWhiteCases cases;
};

constexpr CasesOf casesOf(uint8_t t)
{
    return {.applies = !ropUsesPattern(t) && ropUsesSource(t) && ropUsesDest(t),
            .cases = {
                .sourceBlack = notComplement(ropResultBit(t, 0, 0), ropResultBit(t, 0, 1)),
                .sourceWhite = notComplement(ropResultBit(t, 1, 0), ropResultBit(t, 1, 1)),
                .destBlack = notComplement(ropResultBit(t, 0, 0), ropResultBit(t, 1, 0)),
                .destWhite = notComplement(ropResultBit(t, 0, 1), ropResultBit(t, 1, 1)),
                .blackForSourceBlack = !ropResultBit(t, 0, 0) && !ropResultBit(t, 0, 1),
                .blackForSourceWhite = !ropResultBit(t, 1, 0) && !ropResultBit(t, 1, 1),
            }};
}

// Worked out once for every operation: every transfer of the palette display and of a mask asks.
constexpr std::array<CasesOf, 256> everyCase = [] {
    std::array<CasesOf, 256> table{};
    for (int t = 0; t < 256; ++t)
        table[size_t(t)] = casesOf(uint8_t(t));
    return table;
}();

} // namespace

const BlackWhiteCases* blackWhiteCases(uint8_t t)
{
    const CasesOf& c = everyCase[t];
    return c.applies ? &c.cases : nullptr;
}

namespace {

bool inside(const core::IntRect& inner, const core::IntRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

bool blackOperandNoted(const core::Surface& from, const core::Surface& out, const core::IntRect& area, int dx, int dy)
{
    const core::BlackUnderMask* s = from.blackUnderMask();
    const core::BlackUnderMask* d = out.blackUnderMask();
    // A pixel of `out` at p meets the mask at p + d->d, its source pixel at p + (dx, dy) + s->d:
    // the same mask pixel, which is black or white, so one of the two operands is black there.
    return s && d && s->mask == d->mask && s->maskVersion == d->maskVersion && s->maskValue != d->maskValue &&
           d->dx == dx + s->dx && d->dy == dy + s->dy && inside(area, d->area) &&
           inside(area.translated(dx, dy), s->area);
}

void noteBlackLeft(const BlackWhiteCases& cases, const core::Surface& from, const core::Surface& out,
                   const core::IntRect& area, int dx, int dy)
{
    if (cases.blackForSourceBlack || cases.blackForSourceWhite)
        out.noteBlackUnderMask({.mask = from.id(),
                                .maskVersion = from.version(),
                                .maskValue = cases.blackForSourceBlack ? 0u : White,
                                .area = area,
                                .dx = dx,
                                .dy = dy});
}

namespace {

// The keys of one operand: a value v is one of its cases where min(v ^ near, v ^ far) is 0, that
// is where v is `near` or `far`. Both are black or white; an operand without cases takes keys that
// no colour is, so its test never holds for a colour.
struct Keys {
    uint32_t near, far;
};

Keys keysOf(bool black, bool white)
{
    if (black)
        return {0, white ? White : 0};
    return white ? Keys{White, White} : Keys{0x80000000u, 0x80000000u};
}

// Whether some pixel of the rows has neither operand one of its cases. Values above 0xFFFFFF are
// no colours; where a key makes one of them pass, the areas' check for palette colours still fails.
// Inlined into each build of the check below, so that each has its own vector code.
template <bool BlackWhiteKeys>
[[gnu::always_inline]] inline bool anyMiss(Keys sk, Keys dk, const uint32_t* s, ptrdiff_t sStride, const uint32_t* d, ptrdiff_t dStride, int n,
             int rows)
{
    // Zero where the value is a key; with black and white as keys (the masking operations) one xor
    // less a value.
    auto offKey = [](auto v, Keys k) {
        if constexpr (BlackWhiteKeys)
            return lower(v, v ^ White);
        else
            return lower(v ^ k.near, v ^ k.far);
    };
    // Zero where either operand is one of its cases, for a single value or a step of them.
    auto miss = [&](auto sv, auto dv) { return lower(offKey(sv, sk), offKey(dv, dk)); };
    // Gathered over the whole area and looked at once at the end: a test per step would cost more
    // than it saves.
    Lanes missed{};
    uint32_t missedOne = 0;
    for (int r = 0; r < rows; ++r, s += sStride, d += dStride) {
        if (n < LaneCount) {
            for (int i = 0; i < n; ++i)
                missedOne |= miss(s[i], d[i]);
            continue;
        }
        const int last = n - LaneCount;
        for (int i = 0; i < last; i += LaneCount)
            missed |= miss(loadLanes(s + i), loadLanes(d + i));
        missed |= miss(loadLanes(s + last), loadLanes(d + last));
    }
    for (int i = 0; i < LaneCount; ++i)
        missedOne |= missed[i];
    return missedOne != 0;
}

} // namespace

// Built also for AVX2 like the operations themselves: the check runs over the same area just before
// one of them, in the same steps of eight pixels, the last step of a row overlapping the one before.
__attribute__((target_clones("avx2", "default"))) bool
everyPixelBlackWhiteCase(const BlackWhiteCases& cases, const uint32_t* s, ptrdiff_t sStride, const uint32_t* d,
                         ptrdiff_t dStride, int n, int rows)
{
    joinGaplessRows(s, sStride, dStride, n, rows);
    const Keys sk = keysOf(cases.sourceBlack, cases.sourceWhite), dk = keysOf(cases.destBlack, cases.destWhite);
    const bool blackWhiteKeys = sk.near == 0 && sk.far == White && dk.near == 0 && dk.far == White;
    return blackWhiteKeys ? !anyMiss<true>(sk, dk, s, sStride, d, dStride, n, rows)
                          : !anyMiss<false>(sk, dk, s, sStride, d, dStride, n, rows);
}

} // namespace mv::gdi
