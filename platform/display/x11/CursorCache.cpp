/*
 * CursorCache.cpp -- X cursors for the program's cursors (see CursorCache.h).
 */
#include "display/x11/CursorBitmaps.h"   // before Xlib (see CursorCache.h)
#include "display/x11/CursorCache.h"

namespace mv::display::x11 {

namespace {

// Builds X cursors from Windows cursor shapes and returns the same one whenever an equal shape
// comes again. Shapes are compared by hot spot and mask contents, not by address, and a miss
// builds a cursor and stores it. Hidden pointers share one blank cursor, made on first use. All
// are freed only in the destructor, which still needs the display, so the Connection must outlive
// the cache.
bool sameShape(const WindowsCursor& a, const WindowsCursor& b)
{
    return a.hotX == b.hotX && a.hotY == b.hotY && a.andMask == b.andMask && a.xorMask == b.xorMask;
}

} // namespace

CursorCache::~CursorCache()
{
    for (const Made& made : made_)
        XFreeCursor(c_.display(), made.cursor);
    if (blank_)
        XFreeCursor(c_.display(), blank_);
}

Cursor CursorCache::cursorFor(const WindowsCursor* shape)
{
    if (!shape)
        return blank();
    for (const Made& made : made_)
        if (sameShape(made.shape, *shape))
            return made.cursor;
    // The entry keeps its own copy of the shape, so later lookups do not depend on the caller's
    // object.
    made_.push_back({*shape, forShape(*shape)});
    return made_.back().cursor;
}

Cursor CursorCache::forShape(const WindowsCursor& shape)
{
    constexpr unsigned n = WindowsCursor::kSize;
    CursorBitmaps bits = cursorBitmaps(shape);
    Display* d = c_.display();
    Pixmap source = XCreateBitmapFromData(d, c_.root(), reinterpret_cast<const char*>(bits.source.data()), n, n);
    Pixmap mask = XCreateBitmapFromData(d, c_.root(), reinterpret_cast<const char*>(bits.mask.data()), n, n);
    XColor white{}, black{};
    white.red = white.green = white.blue = 0xFFFF;
    white.flags = black.flags = DoRed | DoGreen | DoBlue;
    Cursor cursor = XCreatePixmapCursor(d, source, mask, &white, &black, static_cast<unsigned>(shape.hotX),
                                        static_cast<unsigned>(shape.hotY));
    // The pixmaps can go as soon as the cursor is made from them.
    XFreePixmap(d, source);
    XFreePixmap(d, mask);
    return cursor;
}

Cursor CursorCache::blank()
{
    if (!blank_) {
        WindowsCursor empty;
        empty.andMask.fill(0xFFFFFFFFu);   // every pixel leaves the screen alone
        blank_ = forShape(empty);
    }
    return blank_;
}

} // namespace mv::display::x11
