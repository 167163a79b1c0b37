/*
 * CursorFile.cpp -- reads a .cur file into a monochrome 32 x 32 cursor shape.
 *
 * The file is read by the icon-file reader (resources/IconFile.h); colour images are reduced to
 * black and white by brightness, the way a monochrome display shows them.
 */
#include <algorithm>

#include "user/Cursor.h"
#include "resources/IconFile.h"

namespace mv::user {

using core::CursorShape;
using core::SystemCursor;

namespace {

bool bright(COLORREF colour)
{
    // ITU-R BT.601 weights in per-mille; half of full scale separates black from white.
    return (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) >= 128 * 1000;
}

} // namespace

std::optional<CursorShape> parseCursorFile(const uint8_t* data, size_t size)
{
    auto image = resources::decodeIconFile(data, size, resources::IconFileKind::Cursor, CursorShape::kSize);
    if (!image)
        return std::nullopt;
    CursorShape shape;
    shape.hotX = std::min(image->hotX, CursorShape::kSize - 1);
    shape.hotY = std::min(image->hotY, CursorShape::kSize - 1);
    shape.andMask.fill(0xFFFFFFFFu);   // outside the image the screen shows through
    for (int row = 0; row < image->height; ++row) {
        uint32_t andWord = 0xFFFFFFFFu, xorWord = 0;
        for (int x = 0; x < image->width; ++x) {
            size_t at = static_cast<size_t>(row) * image->width + x;
            uint32_t bit = 1u << (31 - x);
            if (image->shown[at])
                andWord &= ~bit;
            if (bright(image->colours[at]))
                xorWord |= bit;
        }
        shape.andMask[static_cast<size_t>(row)] = andWord;
        shape.xorMask[static_cast<size_t>(row)] = xorWord;
    }
    return shape;
}

} // namespace mv::user
