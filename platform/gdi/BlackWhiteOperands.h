/*
 * BlackWhiteOperands.h -- raster operations of the 8-bit display that may run on the colours a
 * surface stores instead of on their palette indexes.
 *
 * On a palette display an operation acts on indexes. Black is index 0 and white index 255 (unless
 * a realised palette holds white lower down), so where one operand of a pixel is black or white,
 * the index the operation gives is 0, 255, the other operand's index or its complement. In the
 * first three cases its colour is black, white or the other operand's colour: what the same
 * operation gives on the colours themselves, provided the other operand is a palette colour. A
 * masked picture (a black and white mask, a picture that is black where the mask is white) has
 * such an operand at every pixel of its three operations.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Surface.h"

namespace mv::gdi {

// For each operand value, whether an operation whose operand has that value at a pixel gives
// black, white or the other operand there (not its complement).
struct BlackWhiteCases {
    bool sourceBlack, sourceWhite, destBlack, destWhite;
    // Whether the result is black wherever the source is black, or wherever it is white.
    bool blackForSourceBlack, blackForSourceWhite;
};

// Null for an operation that takes a pattern or does not take both source and destination.
const BlackWhiteCases* blackWhiteCases(uint8_t t);

// Whether the notes the two surfaces keep (core::BlackUnderMask) show that every pixel of `area` of
// `out`, and of `area` moved by (dx, dy) in `from`, has a black operand: one is black where a mask is
// black, the other where the same mask, as it was then, is white.
bool blackOperandNoted(const core::Surface& from, const core::Surface& out, const core::IntRect& area, int dx, int dy);

// Notes on `out`, just written by operation `cases` from the black-and-white source `from` over
// `area` (the source lying (dx, dy) further on), where the source's value that gives black left it
// black; nothing when neither value gives black.
void noteBlackLeft(const BlackWhiteCases& cases, const core::Surface& from, const core::Surface& out,
                   const core::IntRect& area, int dx, int dy);

// Whether every pixel of the rows has a source or destination value of one of the cases (rows of
// n values, each a stride further on).
bool everyPixelBlackWhiteCase(const BlackWhiteCases& cases, const uint32_t* s, ptrdiff_t sStride, const uint32_t* d,
                              ptrdiff_t dStride, int n, int rows);

} // namespace mv::gdi
