/*
 * CursorCache.h -- X cursors for the shapes the window system shows, made from the Windows masks
 * and hot spots: the system ones (arrow, hourglass, ...) look as on Windows, not as the host's own
 * cursors, and a program's own likewise; an empty cursor while the program hides the pointer. X
 * cursors are made once per shape and kept.
 */
#pragma once

// CursorShape.h comes before Xlib, whose None and CursorShape macros hide names in it.
#include "core/CursorShape.h"

namespace mv::display::x11 {
using WindowsCursor = core::CursorShape;
} // namespace mv::display::x11

#include <X11/Xlib.h>

#include <vector>

#include "display/x11/Connection.h"

namespace mv::display::x11 {

class CursorCache {
public:
    explicit CursorCache(Connection& c) : c_(c) {}
    ~CursorCache();
    CursorCache(const CursorCache&) = delete;
    CursorCache& operator=(const CursorCache&) = delete;

    // The X cursor that shows shape; the empty cursor for null.
    Cursor cursorFor(const WindowsCursor* shape);

private:
    Cursor forShape(const WindowsCursor& shape);
    Cursor blank();

    struct Made {
        WindowsCursor shape;
        Cursor cursor = 0;
    };
    Connection& c_;
    std::vector<Made> made_;   // the system cursors and the handful a program has of its own
    Cursor blank_ = 0;
};

} // namespace mv::display::x11
