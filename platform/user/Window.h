/*
 * Window.h -- the object behind an HWND and the table that holds every window of this process.
 *
 * A window keeps its geometry, styles, text, extra bytes, its place among its siblings and its
 * pending update. Top-level windows also own the pixels of the whole window (frame included) and the
 * native window of the display back end that shows them; children draw into their top-level's
 * surface. Other programs' top-level windows and the machine's declared desktop windows get window
 * objects of their own ("foreign"), so that handles of them work with the calls that take any window.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "core/HandleTable.h"
#include "user/HostDisplay.h"
#include "core/Surface.h"
#include "user/Dialog.h"

namespace mv::user {

struct WindowClass;

// exStyle bit of dialogs made from a DS_MODALFRAME template: they get a dialog frame.
inline constexpr DWORD kModalFrameBit = 0x0001;

enum class Foreign {
    No,        // a window of this process
    Display,   // another program's top-level window on the display
    Declared,  // a [Desktop] window of the machine: seen by enumeration only
    Desktop,   // the desktop window itself
};

struct Window {
    uint16_t handle = 0;
    Foreign foreign = Foreign::No;
    std::shared_ptr<WindowClass> cls;
    std::string className;   // as registered (or as the display reports it)
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;                    // control id of a child (hMenu of CreateWindow)
    uint16_t parent = 0;           // 0 for a top-level window
    uint16_t owner = 0;            // owner of a top-level window (dialogs)
    std::vector<uint16_t> children;   // z-order, topmost first
    RECT rect{};                   // window rectangle: screen coordinates for top-level windows,
                                   // the parent's client coordinates for children
    std::string text;
    std::vector<uint8_t> extra;
    HFONT font = nullptr;          // WM_SETFONT of built-in controls
    bool topmost = false;

    // Pending paint, in client coordinates.
    core::IntRect update;
    bool erase = false;
    bool frameDirty = false;       // the non-client area needs drawing
    bool frameActive = false;      // top-level: the frame is drawn active (the last WM_NCACTIVATE)

    // Top-level windows of this process only.
    display::NativeWindow native = 0;
    std::shared_ptr<core::Surface> surface;
    core::IntRect dirty;            // part of the surface not yet presented

    bool created = false;          // WM_CREATE returned successfully
    bool destroying = false;
    std::unique_ptr<DialogState> dialog;   // set for dialog windows
    int buttonState = 0;           // built-in push buttons: pressed look
    HICON icon = nullptr;          // built-in SS_ICON statics

    ~Window();
    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool isChild() const { return parent != 0; }
    HWND hwnd() const { return core::toHandle<HWND>(handle); }
};

core::HandleTable<Window>& windows();
Window* lookup(HWND hwnd);                   // any window, foreign ones included; null when invalid
Window* lookupOwn(HWND hwnd);                // windows of this process only
inline Window* lookup(uint16_t handle) { return lookup(core::toHandle<HWND>(handle)); }

// The top-level window that holds w (w itself when it is top-level).
Window* topLevelOf(Window* w);

// Top-level windows of this process, topmost first.
std::vector<uint16_t>& topLevelOrder();

// The rectangle of the client area inside the window rectangle, in window coordinates
// (0,0 = the window's top-left corner).
RECT clientInWindow(const Window& w);
// Offset of w's top-left corner in its top-level window's surface.
POINT windowOriginInTopLevel(const Window& w);
// Client area of w in its top-level surface, cut to every ancestor's client area.
core::IntRect visibleClientInTopLevel(const Window& w);
// Screen position of w's client (0,0).
POINT clientOriginOnScreen(const Window& w);

// CreateWindow with an extended style (dialogs pass kModalFrameBit).
HWND createWindow(const char* className, const char* windowName, DWORD style, DWORD exStyle, int x, int y,
                  int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Puts a top-level window at the top of the order (below topmost windows unless it is one).
void insertTopLevel(Window& w);

// Every top-level window of the display (ours and other programs'), topmost first, then the
// machine's declared [Desktop] windows.
std::vector<HWND> allTopLevelWindows();

// True when w and every ancestor are visible.
bool reallyVisible(const Window& w);

} // namespace mv::user
