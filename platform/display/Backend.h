/*
 * Backend.h -- what the window system needs from the host display.
 *
 * The window system (platform/user) keeps every window, message and pixel itself; a back end only
 * shows top-level windows, reports input, and lets the programs see and move the other top-level
 * windows of the display. Two back ends exist: x11 (real X windows, one undecorated X window per
 * top-level window, frame and caption drawn by us) and memory (no display, for unit tests and runs
 * without one).
 *
 * This floor stands on core/ alone: it knows pixels, rectangles and cursor shapes, never the
 * machine, the window system or GDI.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CursorShape.h"
#include "core/Surface.h"

namespace mv::display {

using NativeWindow = uint64_t;   // X window id, or a number of the memory back end; 0 is none

// Key and button state carried by input events.
enum Modifier : unsigned {
    ModShift = 1u << 0,
    ModControl = 1u << 1,
    ModAlt = 1u << 2,
    ModLeftButton = 1u << 3,
    ModRightButton = 1u << 4,
    ModMiddleButton = 1u << 5,
};

struct Event {
    enum class Kind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Expose, CloseRequest, FocusIn, FocusOut };
    Kind kind = Kind::MouseMove;
    NativeWindow window = 0;
    int x = 0, y = 0;          // pointer position relative to the window's top-left corner
    int button = 0;            // 1 left, 2 middle, 3 right
    unsigned modifiers = 0;    // Modifier bits, as they were before this event
    int virtualKey = 0;        // VK_ code of key events
    core::IntRect exposed;      // window coordinates of an Expose event
};

// A top-level window of the display: ours or another program's.
struct TopLevel {
    NativeWindow id = 0;
    std::string className;   // WM_CLASS (class part) for X windows
    std::string caption;     // the window name
    core::IntRect rect;       // screen coordinates
    bool visible = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* name() const = 0;   // "x11" or "memory"
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    // An undecorated top-level window at rect (screen coordinates), hidden until setVisible.
    virtual NativeWindow createWindow(const core::IntRect& rect, const std::string& className,
                                      const std::string& caption) = 0;
    virtual void destroyWindow(NativeWindow window) = 0;
    virtual void setVisible(NativeWindow window, bool visible) = 0;
    virtual void setBounds(NativeWindow window, const core::IntRect& rect) = 0;
    virtual void setCaption(NativeWindow window, const std::string& caption) = 0;
    // Brings the window to the front; topmost keeps it above ordinary windows.
    virtual void raise(NativeWindow window, bool topmost) = 0;
    // Shows the part `dirty` (window coordinates) of the window's pixels.
    virtual void present(NativeWindow window, const core::Surface& pixels, const core::IntRect& dirty) = 0;

    // The next input or expose event; false when none arrived within timeoutMs (-1 waits for ever).
    virtual bool nextEvent(Event& event, int timeoutMs) = 0;

    // Mouse capture: every pointer event goes to this window until release.
    virtual void grabPointer(NativeWindow window) = 0;
    virtual void releasePointer() = 0;

    // Every top-level window of the display, the topmost first, other programs' included.
    virtual std::vector<TopLevel> topLevelWindows() = 0;
    // ShowWindow and SetWindowPos on any top-level window of the display, ours or not.
    virtual void showForeign(NativeWindow window, bool visible) = 0;
    virtual void raiseForeign(NativeWindow window, bool topmost) = 0;

    // Rings the display's bell (MessageBeep); back ends without a speaker do nothing.
    virtual void bell() {}
    // The pointer over the windows of this back end: the shape, or nothing (null) while the program
    // hides it. Back ends without a pointer ignore it.
    virtual void showCursor(const core::CursorShape* shape) {}
};

// The back ends; which one a process uses is the window system's choice (user/HostDisplay.h).
std::unique_ptr<Backend> createMemoryBackend(int screenWidth, int screenHeight);
std::unique_ptr<Backend> createX11Backend(std::string& error);   // null with a reason when no display

} // namespace mv::display
