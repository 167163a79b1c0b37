/*
 * Desktop.cpp -- the windows of the whole display: EnumWindows, FindWindow and GetDesktopWindow.
 *
 * Enumeration asks the back end for every top-level window of the display, topmost first. Our own
 * windows map to their HWNDs; another program's window gets a handle of its own (kept for as long
 * as that window exists) so that GetClassName, GetWindowText, ShowWindow and SetWindowPos work on
 * it. The machine's [Desktop] windows follow; they exist only to be enumerated and found.
 */
#include <algorithm>
#include <map>

#include <windows.h>

#include "user/HostDisplay.h"
#include "core/AsciiText.h"
#include "kernel/Machine.h"
#include "user/Window.h"

namespace mv::user {
namespace {

std::map<display::NativeWindow, uint16_t>& foreignHandles()
{
    static std::map<display::NativeWindow, uint16_t> handles;
    return handles;
}

uint16_t addForeign(Foreign kind, const std::string& className, const std::string& caption, const RECT& rect,
                    bool visible)
{
    auto w = std::make_shared<Window>();
    Window* raw = w.get();
    uint16_t handle = windows().add(std::move(w));
    if (!handle)
        return 0;
    raw->handle = handle;
    raw->foreign = kind;
    raw->className = className;
    raw->text = caption;
    raw->rect = rect;
    raw->style = WS_POPUP | (visible ? WS_VISIBLE : 0);
    return handle;
}

Window* ownWindowOf(display::NativeWindow native)
{
    for (uint16_t handle : topLevelOrder())
        if (Window* w = windows().get(handle); w && w->native == native)
            return w;
    return nullptr;
}

// The declared windows of the current machine, with their handles; made again when the machine
// changes.
std::vector<uint16_t>& declaredWindows()
{
    static std::vector<uint16_t> handles;
    static std::vector<std::pair<std::string, std::string>> made;
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const auto& d : kernel::Machine::current().desktopWindows())
        wanted.emplace_back(d.className, d.caption);
    bool intact = std::all_of(handles.begin(), handles.end(), [](uint16_t h) { return windows().get(h) != nullptr; });
    if (wanted != made || !intact) {
        for (uint16_t h : handles)
            windows().remove(h);
        handles.clear();
        RECT none{0, 0, 0, 0};
        for (const auto& [cls, caption] : wanted)
            if (uint16_t h = addForeign(Foreign::Declared, cls, caption, none, true))
                handles.push_back(h);
        made = std::move(wanted);
    }
    return handles;
}

} // namespace

std::vector<HWND> allTopLevelWindows()
{
    std::vector<HWND> result;
    std::vector<display::TopLevel> shown = hostDisplay().topLevelWindows();
    std::map<display::NativeWindow, uint16_t> seen;
    auto& known = foreignHandles();
    for (const auto& t : shown) {
        if (Window* own = ownWindowOf(t.id)) {
            result.push_back(own->hwnd());
            continue;
        }
        RECT r{t.rect.left, t.rect.top, t.rect.right, t.rect.bottom};
        uint16_t handle = 0;
        if (auto it = known.find(t.id); it != known.end() && windows().get(it->second)) {
            handle = it->second;
            Window* w = windows().get(handle);
            w->className = t.className;
            w->text = t.caption;
            w->rect = r;
            w->style = (w->style & ~WS_VISIBLE) | (t.visible ? WS_VISIBLE : 0);
        } else {
            handle = addForeign(Foreign::Display, t.className, t.caption, r, t.visible);
            if (!handle)
                continue;
            windows().get(handle)->native = t.id;
        }
        seen[t.id] = handle;
        result.push_back(mv::core::toHandle<HWND>(handle));
    }
    // Windows that went away lose their handles.
    for (auto& [native, handle] : known)
        if (!seen.count(native))
            windows().remove(handle);
    known = std::move(seen);
    // Our own hidden windows are top-level windows too, even when the display does not list them.
    for (uint16_t handle : topLevelOrder())
        if (std::find(result.begin(), result.end(), mv::core::toHandle<HWND>(handle)) == result.end())
            result.push_back(mv::core::toHandle<HWND>(handle));
    for (uint16_t h : declaredWindows())
        result.push_back(mv::core::toHandle<HWND>(h));
    return result;
}

} // namespace mv::user

using namespace mv::user;
using mv::core::toHandle;

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND hwnd : allTopLevelWindows())
        if (lookup(hwnd) && !proc(hwnd, lParam))
            return FALSE;
    return TRUE;
}

HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName)
{
    for (HWND hwnd : allTopLevelWindows()) {
        Window* w = lookup(hwnd);
        if (!w || w->destroying)
            continue;
        if (className && !IS_INTRESOURCE(className) && !mv::core::equalsNoCase(w->className, className))
            continue;
        if (windowName && !mv::core::equalsNoCase(w->text, windowName))
            continue;
        return hwnd;
    }
    return nullptr;
}

HWND WINAPI GetDesktopWindow(void)
{
    static uint16_t handle = 0;
    if (!handle || !windows().get(handle)) {
        auto w = std::make_shared<Window>();
        Window* raw = w.get();
        handle = windows().add(std::move(w));
        raw->handle = handle;
        raw->foreign = Foreign::Desktop;
        raw->className = "#32769";   // the class name Windows reports for the desktop
        raw->style = WS_VISIBLE;
    }
    Window* w = windows().get(handle);
    auto& d = hostDisplay();
    w->rect = RECT{0, 0, d.screenWidth(), d.screenHeight()};
    return mv::core::toHandle<HWND>(handle);
}
