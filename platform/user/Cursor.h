/*
 * Cursor.h -- the mouse cursors of a program: the system cursors, cursors loaded from the program's
 * resources, the current cursor and the display count of ShowCursor, as the window system and the
 * display back end need them to show the pointer.
 *
 * A shape is Windows' monochrome pair of 32 x 32 masks. Per pixel: AND 1, XOR 0 leaves the screen
 * as it is; AND 0, XOR 0 is black; AND 0, XOR 1 is white; AND 1, XOR 1 inverts the screen.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <windows.h>

namespace mv::kernel {

// The system cursor a shape stands for, so a back end may use the display's own cursor of that kind.
enum class SystemCursor { None, Arrow, IBeam, Wait, Cross, UpArrow };

struct CursorShape {
    static constexpr int kSize = 32;
    int hotX = 0;
    int hotY = 0;
    // Rows from the top; bit 31 of a row is its leftmost pixel.
    std::array<uint32_t, kSize> andMask{};
    std::array<uint32_t, kSize> xorMask{};
    SystemCursor system = SystemCursor::None;   // None for a cursor from a resource
};

// The cursor that SetCursor made current (the arrow at start); null when the program set none.
HCURSOR currentCursor();
// The shape of a cursor handle; null for a handle that is not (or no longer) a cursor.
const CursorShape* cursorShape(HCURSOR cursor);
// ShowCursor's display count: the cursor is shown while it is 0 or more.
int cursorDisplayCount();
bool cursorVisible();
// Called after every change of the current cursor or of its visibility (one observer: the display).
void setCursorObserver(std::function<void()> observer);

// The shape in a .cur file (the whole file, as RT_CURSOR holds it); nullopt when it is malformed.
std::optional<CursorShape> parseCursorFile(const uint8_t* data, size_t size);
CursorShape systemCursorShape(SystemCursor kind);

} // namespace mv::kernel
