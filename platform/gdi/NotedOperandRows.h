/*
 * NotedOperandRows.h -- raster operations whose operands the surfaces' notes describe: a source
 * of black and white only (a mask), or a black operand at every pixel (a picture and a background
 * cleared through one mask). There the operation sets each pixel it changes to a value known
 * without the destination's, and leaves every other pixel as it is, so it runs as masked stores:
 * the destination is not read, and written only where it changes.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv::gdi {

// What the notes of a transfer's two surfaces say of its operands. Values are 24-bit at most
// (0x00RRGGBB, or the 0 and 0xFFFFFF of monochrome), black 0 and white 0xFFFFFF.
struct NotedOperands {
    bool sourceBlackWhite = false;         // every source value is black or white
    bool blackOperandEverywhere = false;   // at every pixel the source or the destination is black
};

// The rows of ropRows (RasterOp.h), with the same values, for operands the notes describe: as
// masked stores where the operation takes no pattern, the value mask is 0xFFFFFF and the processor
// has the stores; otherwise through ropRows.
void ropRowsNoted(uint8_t t, NotedOperands known, uint32_t p, const uint32_t* s, ptrdiff_t sStride, uint32_t* d,
                  ptrdiff_t dStride, int n, int rows, uint32_t mask);

} // namespace mv::gdi
