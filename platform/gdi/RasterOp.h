/*
 * RasterOp.h -- ternary raster operations by their ROP3 codes.
 *
 * The code's second byte is a truth table over pattern (P), source (S) and destination (D): bit
 * number (P ? 4 : 0) + (S ? 2 : 0) + (D ? 1 : 0) gives the result bit. SRCCOPY's byte 0xCC is "S",
 * SRCAND's 0x88 "S and D", 0x22 "D and not S". The operation works on stored values bit by bit.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

namespace mv::gdi {

inline uint8_t ropIndex(DWORD rop) { return uint8_t(rop >> 16); }
constexpr bool ropUsesPattern(uint8_t t) { return ((t >> 4) ^ t) & 0x0F; }
constexpr bool ropUsesSource(uint8_t t) { return ((t >> 2) ^ t) & 0x33; }
constexpr bool ropUsesDest(uint8_t t) { return ((t >> 1) ^ t) & 0x55; }
// The result bit of an operation that takes no pattern, for source bit s and destination bit d.
constexpr bool ropResultBit(uint8_t t, int s, int d) { return (t >> (s * 2 + d)) & 1; }

// The result of one operation on stored values, all bits of them.
inline uint32_t applyRop3(uint8_t t, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (t & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// d[i] = rop(p, s[i], d[i]) & mask for n values of each of `rows` rows, the next row of each lying
// a stride further on (negative to go upwards); s may be null when the operation takes no source.
void ropRows(uint8_t t, uint32_t p, const uint32_t* s, ptrdiff_t sStride, uint32_t* d, ptrdiff_t dStride, int n,
             int rows, uint32_t mask);

} // namespace mv::gdi
