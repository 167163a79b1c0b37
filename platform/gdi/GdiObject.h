/*
 * GdiObject.h -- the objects behind GDI handles (brushes, pens, fonts, bitmaps, palettes, device
 * contexts) and the one table they all live in, so that SelectObject, GetObject and DeleteObject
 * can take any of them.
 */
#pragma once

#include <memory>
#include <type_traits>

#include <windows.h>

#include "core/HandleTable.h"

namespace mv::gdi {

enum class ObjectKind { Brush, Pen, Font, Bitmap, Palette, DeviceContext };

class GdiObject {
public:
    virtual ~GdiObject() = default;
    virtual ObjectKind kind() const = 0;
    // GetObject: copies the object's description (BITMAP, LOGFONT, ...) and returns the bytes copied.
    virtual int describe(int bufferSize, void* buffer) const { return 0; }
    bool stock = false;   // stock objects ignore DeleteObject

    // How many device contexts (current or saved states) hold the object. DeleteObject of a held
    // brush, pen, font or palette only marks it; it goes when the last context lets it go.
    int holders = 0;
    bool deletePending = false;
};

core::HandleTable<GdiObject>& objects();

// Adds an object and returns its handle (null when the table is full).
template <typename H>
H addObject(std::shared_ptr<GdiObject> object)
{
    return core::toHandle<H>(objects().add(std::move(object)));
}

// One handle type as another (HGDIOBJ <-> HBITMAP, ...): they are all small numbers.
template <typename To, typename From>
To handleCast(From handle)
{
    return reinterpret_cast<To>(handle);
}

// The object of a handle when it is of type T, else null. Every kind is one final class, so its
// kind alone tells the type; the dynamic_cast this was took about a tenth of a small block transfer.
template <typename T, typename H>
T* lookup(H handle)
{
    static_assert(std::is_final_v<T>);
    GdiObject* o = objects().get(core::fromHandle(handle));
    return o && o->kind() == T::Kind ? static_cast<T*>(o) : nullptr;
}

} // namespace mv::gdi
