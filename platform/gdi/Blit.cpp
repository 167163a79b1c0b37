/*
 * Blit.cpp -- the block-transfer engine and BitBlt, PatBlt, SetPixel, GetPixel.
 *
 * Each row is turned into the destination's stored values (bits, palette indexes, 5-6-5 words or
 * colours), run through the raster operation and stored back, so that operations behave as on the
 * emulated hardware: an XOR twice restores, a mask AND then OR leaves exact colours. Monochrome
 * sources in colour contexts take the destination's text colour for 0 bits and its background
 * colour for 1 bits; colour sources in monochrome contexts give 1 (white) where they hold the
 * source context's background colour and 0 elsewhere.
 */
#include "gdi/Blit.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "gdi/BlackWhiteOperands.h"
#include "gdi/Brush.h"
#include "gdi/ColorMatch.h"
#include "gdi/NotedOperandRows.h"
#include "gdi/PaletteColours.h"
#include "gdi/RasterOp.h"
#include "gdi/SystemPalette.h"

namespace mv::gdi {

using core::IntRect;
using core::Pixel;

namespace {

// Turns a source row into the destination's stored values.
class SourceConverter {
public:
    SourceConverter(const DeviceContext& src, const DeviceContext& dst)
        : from_(depthOf(src.surface->bitsPerPixel())), to_(depthOf(dst.surface->bitsPerPixel()))
    {
        if (from_ == Depth::Mono && to_ != Depth::Mono) {
            mode_ = Mode::MonoToColor;
            zero_ = encode(to_, dst.toPixel(dst.textColor));
            one_ = encode(to_, dst.toPixel(dst.bkColor));
        } else if (from_ != Depth::Mono && to_ == Depth::Mono) {
            mode_ = Mode::ColorToMono;
            key_ = src.toPixel(src.bkColor);
        } else {
            mode_ = rawIsPixel(to_) ? Mode::AsIs : Mode::Encode;
        }
    }

    // The source's pixels are already the destination's values.
    bool direct() const { return mode_ == Mode::AsIs; }
    // Both surfaces store the same kind of value, so a plain copy moves pixels unchanged.
    bool sameDepth() const { return from_ == to_; }

    void convert(const Pixel* in, uint32_t* out, int n) const
    {
        switch (mode_) {
        case Mode::AsIs:
            for (int i = 0; i < n; ++i)
                out[i] = in[i];
            break;
        case Mode::Encode:
            encodeRow(to_, in, out, n);
            break;
        case Mode::MonoToColor:
            for (int i = 0; i < n; ++i)
                out[i] = in[i] ? one_ : zero_;
            break;
        case Mode::ColorToMono:
            for (int i = 0; i < n; ++i)
                out[i] = in[i] == key_ ? 0xFFFFFFu : 0u;
            break;
        }
    }

private:
    enum class Mode { AsIs, Encode, MonoToColor, ColorToMono };
    Depth from_, to_;
    Mode mode_ = Mode::AsIs;
    uint32_t zero_ = 0, one_ = 0;
    Pixel key_ = 0;
};

// An operation between two 8-bit surfaces run on the stored colours, where that gives exactly what
// the palette indexes would (BlackWhiteOperands.h): white at index 255, a black or white operand at
// every pixel and only palette colours in both areas. False, with nothing drawn, where it does not.
bool ranOnColours(uint8_t rop, const core::Surface& from, core::Surface& out, const IntRect& area, int dx, int dy)
{
    if (&from == &out || depthOf(from.bitsPerPixel()) != Depth::Indexed)
        return false;
    const BlackWhiteCases* cases = blackWhiteCases(rop);
    if (!cases || SystemPalette::instance().nearestIndex(0xFFFFFF) != 0xFF)
        return false;
    const KnownColours fromKnown = notedColours(from), outKnown = notedColours(out);
    // An operand known to be black and white only is one of the cases at every pixel when both of
    // its values are (a mask, for the two operations that take it as the source).
    const bool sourceDecides = fromKnown == KnownColours::BlackWhite && cases->sourceBlack && cases->sourceWhite;
    const bool destDecides = outKnown == KnownColours::BlackWhite && cases->destBlack && cases->destWhite;
    const uint32_t* s = from.row(area.top + dy) + area.left + dx;
    const uint32_t* d = std::as_const(out).row(area.top) + area.left;
    const int n = area.width(), rows = area.height();
    // Black operands noted by the two operations before (a picture and a background cleared through
    // one mask) decide too.
    const bool notesDecide = cases->sourceBlack && cases->destBlack && blackOperandNoted(from, out, area, dx, dy);
    if (!sourceDecides && !destDecides && !notesDecide &&
        !everyPixelBlackWhiteCase(*cases, s, from.width(), d, out.width(), n, rows))
        return false;
    if (!holdsPaletteColours(from, area.translated(dx, dy)) || !holdsPaletteColours(out, area))
        return false;
    ropRowsNoted(rop, {.sourceBlackWhite = fromKnown == KnownColours::BlackWhite, .blackOperandEverywhere = notesDecide},
                 0, s, from.width(), out.row(area.top) + area.left, out.width(), n, rows, rawMask(Depth::Rgb888));
    if (fromKnown == KnownColours::BlackWhite)
        noteBlackLeft(*cases, from, out, area, dx, dy);
    // It wrote black, white and colours of the operands; black and white alone from black and white.
    if (outKnown != KnownColours::Unknown)
        noteColours(out, outKnown == KnownColours::BlackWhite && fromKnown == KnownColours::BlackWhite
                             ? KnownColours::BlackWhite
                             : KnownColours::Palette);
    return true;
}

} // namespace

long long clampCoordinate(long long v)
{
    return v < -CoordinateLimit ? -CoordinateLimit : v > CoordinateLimit ? CoordinateLimit : v;
}

std::optional<COLORREF> brushColor(HBRUSH brush)
{
    Brush* b = lookup<Brush>(brush);
    if (!b || b->null)
        return std::nullopt;
    return b->color;
}

bool runBlit(const BlitRequest& request)
{
    DeviceContext* dst = request.dst;
    if (!dst || !dst->surface)
        return false;
    const bool useSource = ropUsesSource(request.rop);
    DeviceContext* src = useSource ? request.src : nullptr;
    if (useSource && (!src || !src->surface))
        return false;
    if (ropUsesPattern(request.rop) && !request.pattern)
        return true;   // a null brush paints nothing
    if (request.width <= 0 || request.height <= 0)
        return true;

    core::Surface& out = *dst->surface;
    // Coordinates come from programs: sums are taken wide and clamped, so no value overflows.
    long long left = clampCoordinate(request.x + (long long)dst->origin.x);
    long long top = clampCoordinate(request.y + (long long)dst->origin.y);
    IntRect area = IntRect{int(left), int(top), int(clampCoordinate(left + request.width)),
                           int(clampCoordinate(top + request.height))}
                       .intersected(dst->drawable());
    int dx = 0, dy = 0;   // source surface position = destination surface position + (dx, dy)
    if (src) {
        long long wideDx = request.srcX + (long long)src->origin.x - left;
        long long wideDy = request.srcY + (long long)src->origin.y - top;
        IntRect reach = src->surface->bounds();
        // A source further away than any surface reaches leaves nothing to copy.
        if (wideDx != clampCoordinate(wideDx) || wideDy != clampCoordinate(wideDy))
            return true;
        dx = int(wideDx);
        dy = int(wideDy);
        area = area.intersected(reach.translated(-dx, -dy));
    }
    if (area.empty())
        return true;

    const Depth depth = depthOf(out.bitsPerPixel());
    if (depth == Depth::Indexed && src && ranOnColours(request.rop, *src->surface, out, area, dx, dy))
        return true;
    const uint32_t mask = rawMask(depth);
    const uint32_t pattern = request.pattern ? encode(depth, dst->toPixel(*request.pattern)) : 0;
    const int n = area.width();
    std::optional<SourceConverter> converter;
    if (src)
        converter.emplace(*src, *dst);

    // Source pixels that are already the destination's values are read where they lie, unless
    // the row overlaps itself (only the plain copy copes with that).
    const bool readInPlace = converter && converter->direct() && rawIsPixel(depth) &&
                             (src->surface != dst->surface || request.rop == 0xCC);
    const bool plainCopy = converter && converter->sameDepth() && request.rop == 0xCC;
    // On an 8-bit surface every value written is decoded from a palette index, so a surface that
    // held palette colours only still does; a plain copy brings the source's colours.
    const bool keepsPaletteNote = depth == Depth::Indexed && notedPaletteColours(out) &&
                                  (!plainCopy || notedPaletteColours(*src->surface));
    static_assert(sizeof(Pixel) == sizeof(uint32_t));
    // Row buffers only where values need converting.
    std::vector<uint32_t> srcRow(src && !readInPlace && !plainCopy ? size_t(n) : 0);
    std::vector<uint32_t> dstRow(rawIsPixel(depth) ? 0 : static_cast<size_t>(n));

    // On one surface, rows are taken in the order that reads each source row before it is
    // overwritten.
    const bool bottomUp = src && src->surface == dst->surface && dy < 0;
    // Where stored values are the pixels and the source's lie ready, the whole area is one call.
    if (rawIsPixel(depth) && !plainCopy && (!src || readInPlace)) {
        int first = bottomUp ? area.bottom - 1 : area.top;
        ptrdiff_t step = bottomUp ? -1 : 1;
        const uint32_t* s = src ? std::as_const(*src->surface).row(first + dy) + area.left + dx : nullptr;
        ptrdiff_t sStride = src ? step * src->surface->width() : 0;
        // What the notes of two surfaces say of the operands (a mask; a picture and a background
        // cleared through one) lets the operation store only what it changes.
        const bool twoSurfaces = src && src->surface != dst->surface;
        const bool maskSource = twoSurfaces && notedBlackWhite(*src->surface);
        const NotedOperands known{.sourceBlackWhite = maskSource,
                                  .blackOperandEverywhere =
                                      twoSurfaces && blackOperandNoted(*src->surface, out, area, dx, dy)};
        ropRowsNoted(request.rop, known, pattern, s, sStride, out.row(first) + area.left, step * out.width(), n,
                     area.height(), mask);
        if (const BlackWhiteCases* cases = maskSource ? blackWhiteCases(request.rop) : nullptr)
            noteBlackLeft(*cases, *src->surface, out, area, dx, dy);
        return true;
    }
    for (int i = 0; i < area.height(); ++i) {
        int y = bottomUp ? area.bottom - 1 - i : area.top + i;
        Pixel* line = out.row(y) + area.left;
        const uint32_t* s = nullptr;
        if (src) {
            const Pixel* from = std::as_const(*src->surface).row(y + dy) + area.left + dx;
            if (plainCopy) {
                std::memmove(line, from, size_t(n) * sizeof(Pixel));
                continue;
            }
            if (readInPlace) {
                s = reinterpret_cast<const uint32_t*>(from);
            } else {
                converter->convert(from, srcRow.data(), n);
                s = srcRow.data();
            }
        }
        if (rawIsPixel(depth)) {
            ropRows(request.rop, pattern, s, 0, reinterpret_cast<uint32_t*>(line), 0, n, 1, mask);
            continue;
        }
        encodeRow(depth, line, dstRow.data(), n);
        ropRows(request.rop, pattern, s, 0, dstRow.data(), 0, n, 1, mask);
        decodeRow(depth, dstRow.data(), line, n);
    }
    if (keepsPaletteNote)
        noteColours(out, KnownColours::Palette);
    return true;
}

} // namespace mv::gdi

using namespace mv::gdi;

BOOL WINAPI BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc,
                   int nYSrc, DWORD dwRop)
{
    DeviceContext* dst = lookupDC(hdcDest);
    if (!dst)
        return FALSE;
    const uint8_t rop = ropIndex(dwRop);
    return runBlit({.dst = dst, .x = nXDest, .y = nYDest, .width = nWidth, .height = nHeight,
                    .src = ropUsesSource(rop) ? lookupDC(hdcSrc) : nullptr, .srcX = nXSrc, .srcY = nYSrc,
                    .rop = rop, .pattern = ropUsesPattern(rop) ? brushColor(dst->brush) : std::nullopt})
               ? TRUE
               : FALSE;
}

BOOL WINAPI PatBlt(HDC hdc, int nXLeft, int nYLeft, int nWidth, int nHeight, DWORD dwRop)
{
    DeviceContext* dc = lookupDC(hdc);
    uint8_t rop = ropIndex(dwRop);
    if (!dc || ropUsesSource(rop))
        return FALSE;
    // A negative width or height extends the rectangle to the left or upwards.
    long long x = nXLeft, y = nYLeft, w = nWidth, h = nHeight;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    nXLeft = int(clampCoordinate(x));
    nYLeft = int(clampCoordinate(y));
    nWidth = int(clampCoordinate(w));
    nHeight = int(clampCoordinate(h));
    return runBlit({.dst = dc, .x = nXLeft, .y = nYLeft, .width = nWidth, .height = nHeight, .rop = rop,
                    .pattern = brushColor(dc->brush)})
               ? TRUE
               : FALSE;
}

namespace {

// The surface position of a context's logical point, when the context may draw there.
std::optional<std::pair<int, int>> drawablePoint(DeviceContext* dc, int x, int y)
{
    if (!dc)
        return std::nullopt;
    int sx = int(clampCoordinate(x + (long long)dc->origin.x)), sy = int(clampCoordinate(y + (long long)dc->origin.y));
    if (!dc->drawable().contains(sx, sy))
        return std::nullopt;
    return std::pair{sx, sy};
}

} // namespace

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF crColor)
{
    DeviceContext* dc = lookupDC(hdc);
    auto point = drawablePoint(dc, x, y);
    if (!point)
        return CLR_INVALID;
    Pixel p = dc->toPixel(crColor);
    // Black and white keep a surface of black and white as it was; on the palette display toPixel
    // gave a palette colour.
    const bool indexed = depthOf(dc->surface->bitsPerPixel()) == Depth::Indexed;
    KnownColours known = notedColours(*dc->surface);
    if (known == KnownColours::BlackWhite && p != 0 && p != 0xFFFFFF)
        known = indexed ? KnownColours::Palette : KnownColours::Unknown;
    dc->surface->set(point->first, point->second, p);
    noteColours(*dc->surface, known);
    return colorOf(p);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = lookupDC(hdc);
    auto point = drawablePoint(dc, x, y);
    return point ? colorOf(dc->surface->at(point->first, point->second)) : CLR_INVALID;
}
