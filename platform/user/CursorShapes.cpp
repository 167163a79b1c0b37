/*
 * CursorShapes.cpp -- the pictures of the system cursors (IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS,
 * IDC_UPARROW), drawn as text: 'X' black, '.' white, ' ' transparent.
 */
#include <string_view>

#include "user/Cursor.h"

namespace mv::user {

using core::CursorShape;
using core::SystemCursor;

namespace {

// A text shorter than the cursor's width leaves the rest of its row transparent.
struct Row {
    std::string_view text;
    int times = 1;   // the row repeated this many times
};

// The hot spot counts columns and rows from the top left of the picture. rows does not own its
// elements: they live in an array tied to the constant being initialized, so a copy of a Picture
// must not outlive the original.
struct Picture {
    int hotX, hotY;
    std::initializer_list<Row> rows;
};

const Picture kArrow{0, 0, {
    {"X"},
    {"XX"},
    {"X.X"},
    {"X..X"},
    {"X...X"},
    {"X....X"},
    {"X.....X"},
    {"X......X"},
    {"X.......X"},
    {"X........X"},
    {"X.....XXXXX"},
    {"X..X..X"},
    {"X.X X..X"},
    {"XX  X..X"},
    {"X    X..X"},
    {"     X..X"},
    {"      X..X", 2},
    {"       XX"},
}};

// 1 + 15 + 1 = 17 rows, so row 8 is the middle of the stem in column 3. A change to the repeat
// count moves the middle and needs a new hotY.
const Picture kIBeam{3, 8, {
    {"XXX XXX"},
    {"   X", 15},
    {"XXX XXX"},
}};

const Picture kWait{7, 10, {
    {"XXXXXXXXXXXXXXX"},
    {"X.............X"},
    {"XXXXXXXXXXXXXXX"},
    {" X...........X", 2},
    {" X..X.X.X.X..X"},
    {" XX..X.X.X..XX"},
    {"  XX..X.X..XX"},
    {"   XX..X..XX"},
    {"    XX...XX"},
    {"     XX.XX", 2},
    {"    XX...XX"},
    {"   XX..X..XX"},
    {"  XX...X...XX"},
    {" XX....X....XX"},
    {" X....X.X....X"},
    {" X...X.X.X...X"},
    {" X..X.X.X.X..X"},
    {"XXXXXXXXXXXXXXX"},
    {"X.............X"},
    {"XXXXXXXXXXXXXXX"},
}};

// The hot spot lies in the transparent gap where the arms would meet, so the pixel pointed at
// stays visible. The empty rows are needed to keep that gap above and below it.
const Picture kCross{8, 8, {
    {"        X", 7},
    {""},
    {"XXXXXXX   XXXXXXX"},
    {""},
    {"        X", 7},
}};

const Picture kUpArrow{5, 0, {
    {"     X"},
    {"    X.X"},
    {"   X...X"},
    {"  X.....X"},
    {" X.......X"},
    {"XXXX...XXXX"},
    {"   X...X", 8},
    {"   XXXXX"},
}};

// Turns the text into two masks with one bit per pixel: transparent is AND 1, XOR 0; black is AND
// 0, XOR 0; white is AND 0, XOR 1.
CursorShape draw(const Picture& picture, SystemCursor kind)
{
    CursorShape shape;
    shape.system = kind;
    shape.hotX = picture.hotX;
    shape.hotY = picture.hotY;
    shape.andMask.fill(0xFFFFFFFFu);
    size_t row = 0;
    for (const Row& line : picture.rows) {
        // row runs on across repeated lines, and whatever exceeds kSize is dropped before it can
        // index past the masks.
        for (int n = 0; n < line.times && row < CursorShape::kSize; ++n, ++row) {
            for (size_t x = 0; x < line.text.size() && x < CursorShape::kSize; ++x) {
                // The leftmost pixel is the highest bit: x = 0 gives 0x80000000, x = 3 gives
                // 0x10000000.
                uint32_t bit = 1u << (31 - x);
                if (line.text[x] == ' ')
                    continue;
                shape.andMask[row] &= ~bit;
                if (line.text[x] == '.')
                    shape.xorMask[row] |= bit;
            }
        }
    }
    return shape;
}

} // namespace

CursorShape systemCursorShape(SystemCursor kind)
{
    switch (kind) {
    case SystemCursor::Arrow:
        return draw(kArrow, kind);
    case SystemCursor::IBeam:
        return draw(kIBeam, kind);
    case SystemCursor::Wait:
        return draw(kWait, kind);
    case SystemCursor::Cross:
        return draw(kCross, kind);
    case SystemCursor::UpArrow:
        return draw(kUpArrow, kind);
    case SystemCursor::None:
        break;
    }
    // None, or a value outside the enumeration, gets a fully transparent shape.
    CursorShape empty;
    empty.andMask.fill(0xFFFFFFFFu);
    return empty;
}

} // namespace mv::user
