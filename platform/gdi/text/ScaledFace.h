/*
 * ScaledFace.h -- one font file at one pixel size, with its cell metrics and its rendered glyphs.
 *
 * A Windows font's height is either the character (em) height, when negative, or the cell height
 * (ascent + descent), when positive; this file turns either into a FreeType pixel size and works out
 * the cell from the face's Windows ascent and descent. Glyphs are rendered once, as 1-bit hinted
 * bitmaps, so every text pixel takes exactly the text colour, and kept for the life of the face.
 * Faces are shared by every font that asks for the same file, size and synthesis. It hides
 * FreeType.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/text/FaceMatch.h"

namespace mv::gdi::text {

// A rendered character: its ink as one byte a pixel (0 or 1) and where the ink sits relative to
// the pen position on the baseline.
struct Glyph {
    int left = 0;      // from the pen to the first ink column
    int top = 0;       // from the baseline up to the first ink row
    int width = 0;
    int rows = 0;
    int advance = 0;   // how far the pen moves, in whole pixels
    std::vector<uint8_t> ink;
    bool inked(int x, int y) const { return ink[static_cast<size_t>(y) * width + x] != 0; }
};

struct CellMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlineTop = 0;         // rows below the cell top
    int underlineThickness = 1;
    int strikeTop = 0;
    int strikeThickness = 1;
    int height() const { return ascent + descent; }
};

class ScaledFace {
public:
    // The face for a choice at a LOGFONT height and width (0 = natural width); shared and cached.
    static std::shared_ptr<ScaledFace> get(const FaceChoice& choice, int height, int width);

    ~ScaledFace();
    ScaledFace(const ScaledFace&) = delete;
    ScaledFace& operator=(const ScaledFace&) = delete;

    const CellMetrics& metrics() const { return metrics_; }
    // The glyph of a byte of Windows text; control characters have neither ink nor advance.
    const Glyph& glyph(unsigned char byte);
    // How far a byte moves the pen: the glyph's advance, worked out without rendering its ink, so
    // that measuring text renders nothing.
    int advance(unsigned char byte);

private:
    struct Impl;
    explicit ScaledFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    CellMetrics metrics_;
};

} // namespace mv::gdi::text
