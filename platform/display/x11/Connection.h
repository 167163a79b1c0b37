/*
 * Connection.h -- one connection to the X server, with what every part of the back end needs from
 * it: the screen, the TrueColor visual we draw with, its pixel format and the atoms we use.
 *
 * X protocol errors (a foreign window that vanished while we looked at it) are counted instead of
 * ending the process, as Xlib's default handler would.
 */
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "display/x11/PixelFormat.h"

namespace mv::display::x11 {

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, netWmName, utf8String, motifWmHints, netWmState,
        netWmStateAbove, netSupportingWmCheck, netWmPid, netActiveWindow;
};

class Connection {
public:
    // Opens $DISPLAY (or displayName); null with a reason when it cannot be opened or offers no
    // TrueColor visual of 16 bits or more.
    static std::unique_ptr<Connection> open(const char* displayName, std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return display_; }
    int screen() const { return screen_; }
    Window root() const { return root_; }
    Visual* visual() const { return visual_; }
    int depth() const { return depth_; }
    Colormap colormap() const { return colormap_; }
    const PixelFormat& format() const { return format_; }
    const Atoms& atoms() const { return atoms_; }
    int screenWidth() const;
    int screenHeight() const;

    // True when a window manager that follows the extended hints runs on the screen.
    bool windowManagerRuns();
    // Number of protocol errors so far; callers compare it before and after a request.
    static unsigned long errorCount();

private:
    Connection() = default;

    Display* display_ = nullptr;
    int screen_ = 0;
    Window root_ = 0;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    Colormap colormap_ = 0;
    bool ownColormap_ = false;
    PixelFormat format_;
    Atoms atoms_{};
};

// Text properties of a window, converted to the Windows code page: the class part of WM_CLASS and
// the name from _NET_WM_NAME, else WM_NAME. False when the window has neither property.
bool readClassAndName(Connection& c, Window w, std::string& className, std::string& name);

} // namespace mv::display::x11
