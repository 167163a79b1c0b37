/*
 * DeviceContext.cpp -- device contexts: memory contexts (CreateCompatibleDC, DeleteDC), window
 * contexts for the window system, SelectObject, and the colour a context's surface stores.
 */
#include "gdi/DeviceContext.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/ColorMatch.h"
#include "gdi/MemoryContext.h"
#include "gdi/ObjectHolding.h"
#include "gdi/Palette.h"
#include "gdi/text/StockFonts.h"
#include "kernel/Machine.h"

namespace mv::gdi {

namespace {

constexpr COLORREF PaletteIndexFlag = 0x01;   // high byte of PALETTEINDEX(i)

// A new context's objects, as Windows gives them: white brush, black pen, the system font (null
// here: the font code reads null as SYSTEM_FONT) and the default palette.
std::shared_ptr<DeviceContext> newContext()
{
    auto dc = std::make_shared<DeviceContext>();
    dc->brush = handleCast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->pen = handleCast<HPEN>(GetStockObject(BLACK_PEN));
    return dc;
}

// Gives up the holds of the current selection and of each saved state. Objects that DeleteObject
// only marked leave the table here if this was their last hold, and a bitmap no context holds any
// more loses its owner, so another context can select it.
void letGoAll(DeviceContext& dc)
{
    for (HGDIOBJ o : {HGDIOBJ(dc.font), HGDIOBJ(dc.brush), HGDIOBJ(dc.pen), HGDIOBJ(dc.bitmap), HGDIOBJ(dc.palette)})
        letGo(o);
    for (const auto& s : dc.savedStates)
        for (HGDIOBJ o : {HGDIOBJ(s.font), HGDIOBJ(s.brush), HGDIOBJ(s.pen), HGDIOBJ(s.bitmap), HGDIOBJ(s.palette)})
            letGo(o);
    dc.savedStates.clear();
}

template <typename H>
H swapHeld(H& slot, H object, HDC holder)
{
    // The new object is held before the old one is let go. When both are the same, the count goes
    // 1, 2, 1 and never touches 0, where letGo would clear a bitmap's owner or remove the object.
    H previous = slot;
    hold(object, holder);
    letGo(previous);
    slot = object;
    return previous;
}

} // namespace

core::Pixel DeviceContext::toPixel(COLORREF color) const
{
    core::Pixel pixel = pixelOf(color);
    // PALETTEINDEX(5) is 0x01000005: the high byte selects this branch and the low 16 bits pick
    // entry 5. An index past the end takes entry 0, and without a usable palette the result of
    // pixelOf stands.
    if ((color >> 24) == PaletteIndexFlag) {
        Palette* pal = lookup<Palette>(palette ? palette : defaultPalette());
        size_t index = color & 0xFFFF;
        if (pal && !pal->entries.empty()) {
            const PALETTEENTRY& e = pal->entries[index < pal->entries.size() ? index : 0];
            pixel = core::makePixel(e.peRed, e.peGreen, e.peBlue);
        }
    }
    return quantize(surface ? surface->bitsPerPixel() : displayBitsPerPixel(), pixel);
}

DeviceContext* lookupDC(HDC hdc)
{
    return lookup<DeviceContext>(hdc);
}

int displayBitsPerPixel()
{
    return kernel::Machine::current().bitsPerPixel();
}

HDC createWindowDC(std::shared_ptr<core::Surface> surface, POINT origin, const core::IntRect& clip)
{
    auto dc = newContext();
    dc->isDisplay = true;
    dc->origin = origin;
    // The clip has to be worked out before the next line moves `surface` away. Without a surface
    // it is empty, so nothing can be drawn.
    dc->clip = surface ? clip.intersected(surface->bounds()) : core::IntRect{};
    dc->surface = std::move(surface);
    return addObject<HDC>(std::move(dc));
}

void destroyWindowDC(HDC hdc)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || !dc->isDisplay)
        return;
    letGoAll(*dc);
    objects().remove(core::fromHandle(hdc));
}

// Points a memory context at the surface of the bitmap it now holds.
void attachBitmapSurface(DeviceContext& dc)
{
    Bitmap* bitmap = lookup<Bitmap>(dc.bitmap);
    dc.surface = bitmap ? bitmap->surface : nullptr;
    dc.origin = {0, 0};
    dc.clip = dc.surface ? dc.surface->bounds() : core::IntRect{};
}

} // namespace mv::gdi

using namespace mv::gdi;

HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    // Null is accepted, but any other handle must name a context. Nothing else is read from it:
    // the new context starts out the same whichever one is given.
    if (hdc && !lookupDC(hdc))
        return nullptr;
    auto dc = newContext();
    dc->isMemory = true;
    DeviceContext* raw = dc.get();
    HDC handle = addObject<HDC>(std::move(dc));
    if (!handle)
        return nullptr;
    // The stock bitmap is selected only now because hold() needs the context's own handle, which
    // exists once the table has taken the object. `raw` stays usable since the table owns the
    // context.
    swapHeld(raw->bitmap, stockBitmap(), handle);
    attachBitmapSurface(*raw);
    return handle;
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || !dc->isMemory)
        return FALSE;   // window contexts belong to the window system (ReleaseDC, EndPaint)
    // The holds go first, because removing the handle may destroy the context that lists them.
    letGoAll(*dc);
    objects().remove(mv::core::fromHandle(hdc));
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hObject)
{
    DeviceContext* dc = lookupDC(hdc);
    GdiObject* object = objects().get(mv::core::fromHandle(hObject));
    // canHold refuses an object marked for deletion and a bitmap that another context owns, so two
    // memory contexts do not share one ordinary bitmap.
    if (!dc || !object || !canHold(hObject, hdc))
        return nullptr;
    switch (object->kind()) {
    case ObjectKind::Bitmap: {
        if (!dc->isMemory)
            return nullptr;
        HGDIOBJ previous = handleCast<HGDIOBJ>(swapHeld(dc->bitmap, handleCast<HBITMAP>(hObject), hdc));
        // Surface, origin and clip must follow the bitmap, or drawing would continue on the old
        // surface. Any earlier origin and clip are dropped.
        attachBitmapSurface(*dc);
        return previous;
    }
    case ObjectKind::Brush:
        return handleCast<HGDIOBJ>(swapHeld(dc->brush, handleCast<HBRUSH>(hObject), hdc));
    case ObjectKind::Pen:
        return handleCast<HGDIOBJ>(swapHeld(dc->pen, handleCast<HPEN>(hObject), hdc));
    case ObjectKind::Font: {
        HFONT previous = swapHeld(dc->font, handleCast<HFONT>(hObject), hdc);
        // A null slot means the system font, so its stock handle is returned: the caller can
        // select it back later, and does not mistake the null for a failure.
        return previous ? handleCast<HGDIOBJ>(previous) : stockFont(SYSTEM_FONT);
    }
    case ObjectKind::Palette:        // palettes go through SelectPalette
    case ObjectKind::DeviceContext:
        break;
    }
    return nullptr;
}
