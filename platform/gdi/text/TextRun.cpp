/*
 * TextRun.cpp -- measuring and painting a line of text (see TextRun.h).
 */
#include "gdi/text/TextRun.h"

#include <algorithm>

namespace mv::gdi::text {

namespace {

// Logical coordinates beyond this are off every surface (surfaces are screen-sized).
constexpr int kFarAway = 1 << 24;

// The pen movement of character i when the pen stands at `pen` pixels from the run start.
int advanceAt(ScaledFace& face, std::string_view text, size_t i, int pen, const RunOptions& options)
{
    if (options.dx)
        return options.dx[i];
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t' && options.tabStop > 0)
        return options.tabStop - pen % options.tabStop;
    return face.advance(byte);
}

void paintGlyph(core::Surface& surface, const Glyph& g, int penX, int baseline, const core::IntRect& clip,
                core::Pixel ink)
{
    int left = penX + g.left, top = baseline - g.top;
    int x0 = std::max(0, clip.left - left), x1 = std::min(g.width, clip.right - left);
    int y0 = std::max(0, clip.top - top), y1 = std::min(g.rows, clip.bottom - top);
    for (int y = y0; y < y1; ++y) {
        core::Pixel* line = surface.row(top + y) + left;
        const uint8_t* mask = g.ink.data() + static_cast<size_t>(y) * g.width;
        // Every pixel of the glyph's box is stored, with the ink or with what it held: a select,
        // which the compiler can make without a jump over the store.
        for (int x = x0; x < x1; ++x)
            line[x] = mask[x] ? ink : line[x];
    }
}

} // namespace

int runWidth(Font& font, std::string_view text, const RunOptions& options)
{
    ScaledFace& face = font.face();
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        pen += advanceAt(face, text, i, pen, options);
    return pen;
}

void paintRun(DeviceContext& dc, Font& font, int x, int y, std::string_view text, const core::IntRect& clip,
              const RunOptions& options)
{
    if (!dc.surface)
        return;
    core::Surface& surface = *dc.surface;
    core::IntRect area = clip.intersected(surface.bounds());
    if (area.empty())
        return;

    // A run starting this far off any surface can never reach it; stopping here also keeps the
    // pixel arithmetic below far from int overflow.
    if (x < -kFarAway || x > kFarAway || y < -kFarAway || y > kFarAway)
        return;

    ScaledFace& face = font.face();
    const CellMetrics& cell = face.metrics();
    const LOGFONT& lf = font.logFont();
    int left = x + dc.origin.x, top = y + dc.origin.y;
    int width = runWidth(font, text, options);
    core::Pixel ink = dc.toPixel(dc.textColor);

    if (options.fillCell)
        surface.fill(core::IntRect{left, top, left + width, top + cell.height()}.intersected(area),
                     dc.toPixel(dc.bkColor));

    auto rule = [&](int from, int to, int rowTop, int thickness) {
        surface.fill(core::IntRect{from, top + rowTop, to, top + rowTop + thickness}.intersected(area), ink);
    };
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int step = advanceAt(face, text, i, pen, options);
        paintGlyph(surface, face.glyph(static_cast<unsigned char>(text[i])), left + pen, top + cell.ascent, area, ink);
        if (options.marks && options.marks[i])
            rule(left + pen, left + pen + step, cell.underlineTop, cell.underlineThickness);
        pen += step;
    }
    if (lf.lfUnderline)
        rule(left, left + width, cell.underlineTop, cell.underlineThickness);
    if (lf.lfStrikeOut)
        rule(left, left + width, cell.strikeTop, cell.strikeThickness);
}

} // namespace mv::gdi::text
