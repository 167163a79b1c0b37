/*
 * CursorCache.cpp -- X cursors for the program's cursors (see CursorCache.h).
 */
#include "display/x11/CursorBitmaps.h"   // before Xlib (see CursorCache.h)
#include "display/x11/CursorCache.h"

#include <X11/cursorfont.h>

namespace mv::display::x11 {

namespace {

unsigned fontShapeOf(kernel::SystemCursor kind)
{
    switch (kind) {
    case kernel::SystemCursor::IBeam: return XC_xterm;
    case kernel::SystemCursor::Wait: return XC_watch;
    case kernel::SystemCursor::Cross: return XC_crosshair;
    case kernel::SystemCursor::UpArrow: return XC_sb_up_arrow;
    default: return XC_left_ptr;
    }
}

bool sameShape(const WindowsCursor& a, const WindowsCursor& b)
{
    return a.hotX == b.hotX && a.hotY == b.hotY && a.andMask == b.andMask && a.xorMask == b.xorMask;
}

} // namespace

CursorCache::~CursorCache()
{
    for (auto& [kind, cursor] : system_)
        XFreeCursor(c_.display(), cursor);
    for (auto& [handle, made] : own_)
        XFreeCursor(c_.display(), made.cursor);
    if (blank_)
        XFreeCursor(c_.display(), blank_);
}

Cursor CursorCache::current()
{
    if (!kernel::cursorVisible())
        return blank();
    HCURSOR handle = kernel::currentCursor();
    const WindowsCursor* shape = handle ? kernel::cursorShape(handle) : nullptr;
    if (!handle)
        return blank();   // SetCursor(NULL) takes the cursor away
    kernel::SystemCursor kind = shape ? shape->system : kernel::SystemCursor::Arrow;
    if (kind != kNotSystemCursor) {
        auto [it, added] = system_.try_emplace(kind, 0);
        if (added)
            it->second = XCreateFontCursor(c_.display(), fontShapeOf(kind));
        return it->second;
    }
    auto it = own_.find(handle);
    if (it != own_.end() && sameShape(it->second.shape, *shape))
        return it->second.cursor;
    if (it != own_.end())
        XFreeCursor(c_.display(), it->second.cursor);
    Made made{*shape, forShape(*shape)};
    own_[handle] = made;
    return made.cursor;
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
