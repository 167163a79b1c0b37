/*
 * CursorApi.cpp -- LoadCursor, SetCursor, ShowCursor and DestroyCursor, and the cursor state that
 * Cursor.h shows to the window system.
 *
 * System cursors have one handle each for the life of the process and cannot be destroyed. A cursor
 * resource loaded more than once gives the same handle each time and lives until it has been
 * destroyed as often as it was loaded.
 */
#include <windows.h>

#include <map>

#include "user/Cursor.h"
#include "core/HandleTable.h"
#include "resources/ResourceTable.h"

namespace mv::user {

using core::CursorShape;
using core::SystemCursor;

namespace {

struct CursorObject {
    CursorShape shape;
    const resources::ResourceEntry* resource = nullptr;   // null for a system cursor
    int loads = 0;
};

struct CursorState {
    core::HandleTable<CursorObject> table{core::handle_range::CursorFirst, core::handle_range::CursorLast};
    std::map<SystemCursor, uint16_t> system;
    uint16_t current = 0;
    bool started = false;
    int displayCount = 0;   // Windows starts at 0 when a mouse is present: shown
    std::function<void()> observer;
};

uint16_t systemHandle(CursorState& s, SystemCursor kind)
{
    auto it = s.system.find(kind);
    if (it != s.system.end())
        return it->second;
    auto object = std::make_shared<CursorObject>();
    object->shape = systemCursorShape(kind);
    uint16_t handle = s.table.add(std::move(object));
    s.system[kind] = handle;
    return handle;
}

CursorState& state()
{
    static CursorState s;
    if (!s.started) {
        s.started = true;
        s.current = systemHandle(s, SystemCursor::Arrow);   // the pointer a program starts with
    }
    return s;
}

void changed(CursorState& s)
{
    if (s.observer)
        s.observer();
}

SystemCursor systemKind(LPCSTR name)
{
    if (!IS_INTRESOURCE(name))
        return SystemCursor::None;
    switch (LOWORD(name)) {
    case 32512: return SystemCursor::Arrow;     // IDC_ARROW
    case 32513: return SystemCursor::IBeam;     // IDC_IBEAM
    case 32514: return SystemCursor::Wait;      // IDC_WAIT
    case 32515: return SystemCursor::Cross;     // IDC_CROSS
    case 32516: return SystemCursor::UpArrow;   // IDC_UPARROW
    default: return SystemCursor::None;
    }
}

constexpr uint16_t kCursorResourceType = 1;   // RT_CURSOR

uint16_t loadResourceCursor(CursorState& s, LPCSTR name)
{
    const resources::ResourceEntry* entry = resources::findResource(name, kCursorResourceType);
    if (!entry)
        return 0;
    uint16_t found = 0;
    s.table.forEach([&](uint16_t handle, const CursorObject& object) {
        if (object.resource == entry)
            found = handle;
    });
    if (found) {
        ++s.table.get(found)->loads;
        return found;
    }
    auto shape = parseCursorFile(static_cast<const uint8_t*>(entry->data), entry->size);
    if (!shape)
        return 0;
    auto object = std::make_shared<CursorObject>();
    object->shape = *shape;
    object->resource = entry;
    object->loads = 1;
    return s.table.add(std::move(object));
}

} // namespace

HCURSOR currentCursor() { return core::toHandle<HCURSOR>(state().current); }

const CursorShape* cursorShape(HCURSOR cursor)
{
    CursorObject* object = state().table.get(core::fromHandle(cursor));
    return object ? &object->shape : nullptr;
}

const CursorShape* shownCursorShape()
{
    return cursorVisible() ? cursorShape(currentCursor()) : nullptr;
}

int cursorDisplayCount() { return state().displayCount; }

bool cursorVisible() { return state().displayCount >= 0; }

void setCursorObserver(std::function<void()> observer) { state().observer = std::move(observer); }

} // namespace mv::user

using namespace mv;
using namespace mv::user;

HCURSOR WINAPI LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    CursorState& s = state();
    if (!hInstance) {
        SystemCursor kind = systemKind(lpCursorName);
        return kind == SystemCursor::None ? nullptr : core::toHandle<HCURSOR>(systemHandle(s, kind));
    }
    return core::toHandle<HCURSOR>(loadResourceCursor(s, lpCursorName));
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor)
{
    CursorState& s = state();
    uint16_t previous = s.current;
    uintptr_t wanted = core::fromHandle(hCursor);
    if (wanted && !s.table.get(wanted))
        return core::toHandle<HCURSOR>(previous);   // not a cursor: nothing changes
    s.current = static_cast<uint16_t>(wanted);
    if (s.current != previous)
        changed(s);
    return core::toHandle<HCURSOR>(previous);
}

int WINAPI ShowCursor(BOOL bShow)
{
    CursorState& s = state();
    bool wasVisible = s.displayCount >= 0;
    s.displayCount += bShow ? 1 : -1;
    if (wasVisible != (s.displayCount >= 0))
        changed(s);
    return s.displayCount;
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor)
{
    CursorState& s = state();
    uintptr_t handle = core::fromHandle(hCursor);
    CursorObject* object = s.table.get(handle);
    if (!object || !object->resource)
        return FALSE;   // unknown, or a system cursor, which belongs to everyone
    if (--object->loads > 0)
        return TRUE;
    s.table.remove(handle);
    if (s.current == handle) {
        s.current = 0;
        changed(s);
    }
    return TRUE;
}
