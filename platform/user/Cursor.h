/*
 * Cursor.h -- the mouse cursors of a program: the system cursors, cursors loaded from the program's
 * resources, the current cursor and the display count of ShowCursor, as the window system needs
 * them to show the pointer through the display back end.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <windows.h>

#include "core/CursorShape.h"

namespace mv::user {

// The cursor that SetCursor made current (the arrow at start); null when the program set none.
HCURSOR currentCursor();
// The shape of a cursor handle; null for a handle that is not (or no longer) a cursor.
const core::CursorShape* cursorShape(HCURSOR cursor);
// What the pointer shows now: the current cursor's shape, or null while ShowCursor hides it or
// SetCursor(NULL) took it away.
const core::CursorShape* shownCursorShape();
// ShowCursor's display count: the cursor is shown while it is 0 or more.
int cursorDisplayCount();
bool cursorVisible();
// Called after every change of the current cursor or of its visibility (one observer: the display).
void setCursorObserver(std::function<void()> observer);

// The shape in a .cur file (the whole file, as RT_CURSOR holds it); nullopt when it is malformed.
std::optional<core::CursorShape> parseCursorFile(const uint8_t* data, size_t size);
core::CursorShape systemCursorShape(core::SystemCursor kind);

} // namespace mv::user
