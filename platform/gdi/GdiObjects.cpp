/*
 * GdiObjects.cpp -- the table of GDI handles, DeleteObject and GetObject, and the counting of
 * holds that keeps selected objects alive.
 */
#include "gdi/Bitmap.h"
#include "gdi/GdiObject.h"
#include "gdi/ObjectHolding.h"

namespace mv::gdi {

core::HandleTable<GdiObject>& objects()
{
    static core::HandleTable<GdiObject> table(core::handle_range::GdiFirst, core::handle_range::GdiLast);
    return table;
}

bool canHold(HGDIOBJ object, HDC holder)
{
    GdiObject* o = objects().get(core::fromHandle(object));
    if (!o)
        return object == nullptr;
    if (o->deletePending)
        return false;
    if (auto* bitmap = dynamic_cast<Bitmap*>(o); bitmap && !bitmap->stock)
        return !bitmap->owner || bitmap->owner == holder;
    return true;
}

void hold(HGDIOBJ object, HDC holder)
{
    GdiObject* o = objects().get(core::fromHandle(object));
    if (!o)
        return;
    ++o->holders;
    if (auto* bitmap = dynamic_cast<Bitmap*>(o); bitmap && !bitmap->stock)
        bitmap->owner = holder;
}

void letGo(HGDIOBJ object)
{
    GdiObject* o = objects().get(core::fromHandle(object));
    if (!o || o->holders <= 0)
        return;
    if (--o->holders > 0)
        return;
    if (auto* bitmap = dynamic_cast<Bitmap*>(o))
        bitmap->owner = nullptr;
    if (o->deletePending)
        objects().remove(core::fromHandle(object));
}

} // namespace mv::gdi

using namespace mv::gdi;

BOOL WINAPI DeleteObject(HGDIOBJ hObject)
{
    GdiObject* o = objects().get(mv::core::fromHandle(hObject));
    // Stock objects stay; contexts go through DeleteDC.
    if (!o || o->stock || o->kind() == ObjectKind::DeviceContext || o->deletePending)
        return FALSE;
    if (o->holders > 0) {
        // A selected bitmap is refused, as Windows does: its context still draws on it. Other
        // objects go once their last context lets them go.
        if (o->kind() == ObjectKind::Bitmap)
            return FALSE;
        o->deletePending = true;
        return TRUE;
    }
    objects().remove(mv::core::fromHandle(hObject));
    return TRUE;
}

int WINAPI GetObject(HGDIOBJ hObject, int cbBuffer, LPVOID lpvObject)
{
    GdiObject* o = objects().get(mv::core::fromHandle(hObject));
    if (!o || (lpvObject && cbBuffer <= 0))
        return 0;
    return o->describe(cbBuffer, lpvObject);
}
