/*
 * NotedOperandRows.cpp -- the masked stores of operations on noted operands, built for processors
 * with AVX-512's masked stores of eight 32-bit values (AVX-512VL); other processors run ropRows.
 */
#include "gdi/NotedOperandRows.h"

#include <immintrin.h>

#include "gdi/PixelSteps.h"
#include "gdi/RasterOp.h"

namespace mv::gdi {

namespace {

constexpr uint32_t White = 0xFFFFFF;

// What an operation that takes no pattern does to the destination where the source bit is `s`.
enum class Effect { Keep, Black, White, Invert };

Effect effectWhereSource(uint8_t t, int s)
{
    const bool ifZero = ropResultBit(t, s, 0), ifOne = ropResultBit(t, s, 1);
    if (ifZero == ifOne)
        return ifZero ? Effect::White : Effect::Black;
    return ifOne ? Effect::Keep : Effect::Invert;
}

#define MV_MASKED_STORES __attribute__((target("avx512f,avx512vl")))

// Walks the rows in steps of eight values; a row's last step takes only the values left in it.
// `store(at, values, lanes)` gets the source values of the step, which stores at `at`, and the
// lanes of them that lie in the row (the others load as black).
template <typename Store>
MV_MASKED_STORES [[gnu::always_inline]] inline void eachStep(const uint32_t* s, ptrdiff_t sStride, uint32_t* d,
                                                             ptrdiff_t dStride, int n, int rows, Store store)
{
    const __mmask8 last = __mmask8((1u << (n % 8)) - 1);
    for (int r = 0; r < rows; ++r, s += sStride, d += dStride) {
        int i = 0;
        for (; i + 8 <= n; i += 8)
            store(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), __mmask8(0xFF));
        if (last)
            store(d + i, _mm256_maskz_loadu_epi32(last, s + i), last);
    }
}

// d = value wherever s == key; every other destination value stays, unread.
MV_MASKED_STORES void storeWhereSourceIs(const uint32_t* s, ptrdiff_t sStride, uint32_t* d, ptrdiff_t dStride, int n,
                                         int rows, uint32_t key, uint32_t value)
{
    const __m256i keys = _mm256_set1_epi32(int(key)), values = _mm256_set1_epi32(int(value));
    eachStep(s, sStride, d, dStride, n, rows, [&](uint32_t* at, __m256i sv, __mmask8 lanes) MV_MASKED_STORES {
        _mm256_mask_storeu_epi32(at, lanes & _mm256_cmpeq_epi32_mask(sv, keys), values);
    });
}

// d = s wherever s is not black; every other destination value stays, unread.
MV_MASKED_STORES void storeSourceWhereSet(const uint32_t* s, ptrdiff_t sStride, uint32_t* d, ptrdiff_t dStride, int n,
                                          int rows)
{
    eachStep(s, sStride, d, dStride, n, rows, [](uint32_t* at, __m256i sv, __mmask8) MV_MASKED_STORES {
        _mm256_mask_storeu_epi32(at, _mm256_test_epi32_mask(sv, sv), sv);
    });
}

bool hasMaskedStores()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return has;
}

} // namespace

void ropRowsNoted(uint8_t t, NotedOperands known, uint32_t p, const uint32_t* s, ptrdiff_t sStride, uint32_t* d,
                  ptrdiff_t dStride, int n, int rows, uint32_t mask)
{
    if (!s || ropUsesPattern(t) || mask != White || !hasMaskedStores())
        return ropRows(t, p, s, sStride, d, dStride, n, rows, mask);
    joinGaplessRows(s, sStride, dStride, n, rows);
    const Effect black = effectWhereSource(t, 0), white = effectWhereSource(t, 1);
    auto constant = [](Effect e) { return e == Effect::Black || e == Effect::White; };
    auto valueOf = [](Effect e) { return e == Effect::White ? White : 0u; };
    if (known.sourceBlackWhite && black == Effect::Keep && constant(white))
        return storeWhereSourceIs(s, sStride, d, dStride, n, rows, White, valueOf(white));
    if (known.sourceBlackWhite && white == Effect::Keep && constant(black))
        return storeWhereSourceIs(s, sStride, d, dStride, n, rows, 0, valueOf(black));
    // A black source keeps the destination and a black destination gives the source (OR, XOR):
    // with one of them black everywhere, the result is the source wherever it is not black.
    if (known.blackOperandEverywhere && black == Effect::Keep && ropResultBit(t, 1, 0))
        return storeSourceWhereSet(s, sStride, d, dStride, n, rows);
    ropRows(t, p, s, sStride, d, dStride, n, rows, mask);
}

} // namespace mv::gdi
