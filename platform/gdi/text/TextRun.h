/*
 * TextRun.h -- measuring and painting one line of text in a font: the shared core of TextOut,
 * ExtTextOut, DrawText and the extent calls.
 *
 * A run is painted with the top-left corner of its cell at a logical point of the context; glyph
 * ink takes the context's text colour exactly (through toPixel), and nothing is written outside
 * the clip rectangle given. It hides glyph placement, tab stops, per-character advances and the
 * underline and strike-out rows.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "gdi/DeviceContext.h"
#include "gdi/text/Font.h"

namespace mv::gdi::text {

struct RunOptions {
    const int* dx = nullptr;          // ExtTextOut's advances, one per character, or null
    int tabStop = 0;                  // > 0: tabs move the pen to the next multiple of it
    const uint8_t* marks = nullptr;   // per character: non-zero draws an underline under it
    bool fillCell = false;            // fill the text cell with the background colour first
};

// The advance of the whole run in pixels.
int runWidth(Font& font, std::string_view text, const RunOptions& options = {});

// Paints the run with its cell's top-left at logical (x, y); clip is in surface coordinates.
void paintRun(DeviceContext& dc, Font& font, int x, int y, std::string_view text, const core::IntRect& clip,
              const RunOptions& options = {});

} // namespace mv::gdi::text
