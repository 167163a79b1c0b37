/*
 * CursorCache.h -- the program's current mouse cursor on its X windows: the display's own cursors
 * for the system ones (arrow, hourglass, ...), cursors made from the masks for a program's own, and
 * an empty cursor while ShowCursor hides it. X cursors are made once per shape and kept.
 */
#pragma once

// Cursor.h comes before Xlib, whose None and CursorShape macros hide names in it.
#include "user/Cursor.h"

namespace mv::display::x11 {
inline constexpr auto kNotSystemCursor = kernel::SystemCursor::None;
using WindowsCursor = kernel::CursorShape;
} // namespace mv::display::x11

#include <X11/Xlib.h>

#include <map>

#include "display/x11/Connection.h"

namespace mv::display::x11 {

class CursorCache {
public:
    explicit CursorCache(Connection& c) : c_(c) {}
    ~CursorCache();
    CursorCache(const CursorCache&) = delete;
    CursorCache& operator=(const CursorCache&) = delete;

    // The X cursor that shows the program's current cursor as it stands now.
    Cursor current();

private:
    Cursor forShape(const WindowsCursor& shape);
    Cursor blank();

    struct Made {
        WindowsCursor shape;   // to notice a handle that now holds another shape
        Cursor cursor = 0;
    };
    Connection& c_;
    std::map<kernel::SystemCursor, Cursor> system_;
    std::map<HCURSOR, Made> own_;
    Cursor blank_ = 0;
};

} // namespace mv::display::x11
