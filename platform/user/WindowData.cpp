/*
 * WindowData.cpp -- what a window stores for its program: extra bytes and the GWL_/GWW_ values
 * (GetWindowWord, SetWindowWord, GetWindowLong, SetWindowLong), its text (GetWindowText,
 * SetWindowText, GetWindowTextLength, SetDlgItemText) and its class name.
 *
 * Extra bytes are read and written at byte offsets in little-endian order, as on a PC; an access
 * that does not lie wholly inside them reads 0 and writes nothing.
 */
#include <windows.h>

#include "user/HostDisplay.h"
#include "core/BufferText.h"
#include "user/Messages.h"
#include "user/NonClient.h"
#include "user/Window.h"

namespace mv::user {
namespace {

// Serves window data from the fields of Window: getters use lookup and so accept foreign windows,
// setters use lookupOwn and refuse them. Text of own windows goes by message, so the window
// procedure can answer for itself; defaultGetText and defaultSetText are the handling that works
// on the stored string. Text of foreign windows is copied straight from the record. readExtra and
// writeExtra check no bounds, so callers must ask inExtra first.
bool inExtra(const Window& w, int offset, int size)
{
    // The sign test has to come first: cast to size_t, offset -1 plus size 2 wraps round to 1 and
    // would pass the comparison.
    return offset >= 0 && static_cast<size_t>(offset) + static_cast<size_t>(size) <= w.extra.size();
}

uint32_t readExtra(const Window& w, int offset, int size)
{
    uint32_t value = 0;
    // Starts with the highest byte, so the byte at offset ends up least significant: 34 12 reads
    // as 0x1234.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | w.extra[static_cast<size_t>(offset + i)];
    return value;
}

void writeExtra(Window& w, int offset, int size, uint32_t value)
{
    // The mirror of readExtra: 0x1234 with size 2 is stored as 34 12, and higher bits of value are
    // dropped.
    for (int i = 0; i < size; ++i)
        w.extra[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Copies at most size - 1 characters and a terminator; returns the characters copied.
int copyText(const std::string& text, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    return static_cast<int>(mv::core::copyCut(text, out, static_cast<size_t>(size)));
}

} // namespace

// WM_GETTEXT / WM_SETTEXT as DefWindowProc handles them.
LRESULT defaultGetText(Window& w, WPARAM size, LPARAM buffer)
{
    return copyText(w.text, reinterpret_cast<char*>(buffer), static_cast<int>(size));
}

LRESULT defaultSetText(Window& w, LPARAM text)
{
    const char* s = reinterpret_cast<const char*>(text);
    w.text = s ? s : "";
    if (!w.parent) {
        if (w.native)
            hostDisplay().setCaption(w.native, w.text);
        // The flag is set even while the window is hidden, so the frame stays marked as needing
        // drawing; the message that draws it goes out only when the window can be seen.
        if (captionHeight(w.style) > 0) {
            w.frameDirty = true;
            if (reallyVisible(w))
                send(w, WM_NCPAINT, 1, 0);
        }
    }
    return TRUE;
}

} // namespace mv::user

using namespace mv::user;
using mv::core::fromHandle;
using mv::core::toHandle;

WORD WINAPI GetWindowWord(HWND hwnd, int index)
{
    Window* w = lookup(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWW_ID: return static_cast<WORD>(w->id);
    // A child reports its parent, a top-level window its owner.
    case GWW_HWNDPARENT: return static_cast<WORD>(w->parent ? w->parent : w->owner);
    case GWW_HINSTANCE: return static_cast<WORD>(mv::core::fromHandle(w->instance));
    default: return inExtra(*w, index, 2) ? static_cast<WORD>(readExtra(*w, index, 2)) : 0;
    }
}

WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return 0;
    // Read before the switch, because the call returns the value that was there before the change.
    WORD old = GetWindowWord(hwnd, index);
    switch (index) {
    case GWW_ID: w->id = value; break;
    case GWW_HINSTANCE: w->instance = mv::core::toHandle<HINSTANCE>(value); break;
    case GWW_HWNDPARENT: break;   // re-parenting is not supported
    default:
        if (!inExtra(*w, index, 2))
            return 0;
        writeExtra(*w, index, 2, value);
    }
    return old;
}

LONG WINAPI GetWindowLong(HWND hwnd, int index)
{
    Window* w = lookup(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    // kModalFrameBit is kept for internal use: it is masked out here and preserved by
    // SetWindowLong, so a program that reads, changes and writes back the style does not lose the
    // dialog frame.
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle & ~kModalFrameBit);
    // The procedure leaves as a token, and SetWindowLong turns such a token back with
    // procFromToken.
    case GWL_WNDPROC: return static_cast<LONG>(procToken(w->proc));
    default: return inExtra(*w, index, 4) ? static_cast<LONG>(readExtra(*w, index, 4)) : 0;
    }
}

LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return 0;
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        // Visibility and enabling change only through ShowWindow and EnableWindow.
        DWORD keep = WS_VISIBLE | WS_DISABLED | WS_CHILD;
        // Takes the kept bits from the current style and the others from value. WS_CHILD is among
        // the kept ones because this call leaves the parent field alone. With value 0, a visible,
        // enabled child keeps just WS_VISIBLE and WS_CHILD.
        w->style = (w->style & keep) | (static_cast<DWORD>(value) & ~keep);
        break;
    }
    case GWL_EXSTYLE: w->exStyle = (w->exStyle & kModalFrameBit) | (static_cast<DWORD>(value) & ~kModalFrameBit); break;
    case GWL_WNDPROC: {
        WNDPROC proc = procFromToken(static_cast<uint32_t>(value));
        // A token that yields no procedure leaves the old one in place, so proc is not set to null
        // here.
        if (!proc)
            return 0;
        w->proc = proc;
        break;
    }
    default:
        if (!inExtra(*w, index, 4))
            return 0;
        writeExtra(*w, index, 4, static_cast<uint32_t>(value));
    }
    return old;
}

int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = lookup(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    if (w->foreign != Foreign::No)
        return copyText(w->text, buffer, size);
    return static_cast<int>(send(*w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLength(HWND hwnd)
{
    Window* w = lookup(hwnd);
    if (!w)
        return 0;
    if (w->foreign != Foreign::No)
        return static_cast<int>(w->text.size());
    return static_cast<int>(send(*w, WM_GETTEXTLENGTH));
}

BOOL WINAPI SetWindowText(HWND hwnd, LPCSTR text)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return FALSE;
    return send(*w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

BOOL WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

int WINAPI GetClassName(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = lookup(hwnd);
    return w ? copyText(w->className, buffer, size) : 0;
}
