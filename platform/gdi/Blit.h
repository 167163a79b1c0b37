/*
 * Blit.h -- the one engine behind BitBlt, PatBlt and the USER fill helpers: a raster operation
 * over a rectangle of a context, with an optional source context and a solid pattern colour.
 */
#pragma once

#include <optional>

#include "gdi/DeviceContext.h"

namespace mv::gdi {

struct BlitRequest {
    DeviceContext* dst = nullptr;
    int x = 0, y = 0, width = 0, height = 0;   // logical coordinates of dst
    DeviceContext* src = nullptr;              // required when the operation reads a source
    int srcX = 0, srcY = 0;                    // logical coordinates of src
    uint8_t rop = 0;                           // truth-table byte of the ROP3 code
    std::optional<COLORREF> pattern;           // solid pattern colour; none for a null brush
};

// Runs the operation on the part that lies inside the destination's clip and surface and, with a
// source, inside the source surface. False for a missing context or source; a null pattern where
// one is needed draws nothing and succeeds, as a null brush does.
bool runBlit(const BlitRequest& request);

// Coordinates beyond this lie off every surface; sums of program coordinates are clamped to it
// so that they never overflow.
inline constexpr long long CoordinateLimit = 1LL << 30;
long long clampCoordinate(long long v);

// The pattern colour of a brush handle: none for a null or unknown brush.
std::optional<COLORREF> brushColor(HBRUSH brush);

} // namespace mv::gdi
