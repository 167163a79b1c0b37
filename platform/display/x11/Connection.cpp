/*
 * Connection.cpp -- opening the display and choosing the visual (see Connection.h).
 */
#include "display/x11/Connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <atomic>

#include "core/CodePage.h"

namespace mv::display::x11 {

namespace {

// Opens a display, picks a TrueColor visual and records its pixel layout, colormap and atoms for
// the accessors to hand out. The connection object takes the raw display before the steps that can
// fail, so an early return closes it through the destructor. Protocol errors go to a handler that
// only adds to this counter, which all connections of the process share. The window manager check
// compares the counter around a request to a window that may be gone, while the class and name
// reader relies on return values alone.
std::atomic<unsigned long> protocolErrors{0};

// Xlib ignores the returned value. A handler must not send requests to the display, so this one
// just counts.
int countError(Display*, XErrorEvent*)
{
    ++protocolErrors;
    return 0;
}

// The visual we draw with: the default one when it is TrueColor, else a 24-bit or 16-bit TrueColor
// visual of the screen.
bool chooseVisual(Display* d, int screen, XVisualInfo& chosen)
{
    Visual* def = DefaultVisual(d, screen);
    XVisualInfo templ{};
    // The visual ID is unique, so the query returns the record of the default visual alone, with
    // the class and depth tested below.
    templ.visualid = XVisualIDFromVisual(def);
    int n = 0;
    XVisualInfo* infos = XGetVisualInfo(d, VisualIDMask, &templ, &n);
    bool ok = false;
    if (infos && n > 0 && infos[0].c_class == TrueColor && infos[0].depth >= 16) {
        // Copied before the list is freed; the Visual it points to belongs to the display and
        // stays valid.
        chosen = infos[0];
        ok = true;
    }
    if (infos)
        XFree(infos);
    if (ok)
        return true;
    for (int depth : {24, 16})
        if (XMatchVisualInfo(d, screen, depth, TrueColor, &chosen))
            return true;
    return false;
}

} // namespace

std::unique_ptr<Connection> Connection::open(const char* displayName, std::string& error)
{
    Display* d = XOpenDisplay(displayName);
    if (!d) {
        const char* name = displayName ? displayName : XDisplayName(nullptr);
        error = std::string("cannot open display \"") + (name ? name : "") + "\"";
        return nullptr;
    }
    // The handler is process-wide: it replaces an earlier one for every Xlib connection, not just
    // this one.
    XSetErrorHandler(countError);
    std::unique_ptr<Connection> c(new Connection);
    // From here the destructor closes the display, also on the failure return below.
    c->display_ = d;
    c->screen_ = DefaultScreen(d);
    c->root_ = RootWindow(d, c->screen_);
    XVisualInfo info{};
    if (!chooseVisual(d, c->screen_, info)) {
        error = "the display has no TrueColor visual of 16 bits or more";
        return nullptr;
    }
    c->visual_ = info.visual;
    c->depth_ = info.depth;
    if (info.visual == DefaultVisual(d, c->screen_)) {
        c->colormap_ = DefaultColormap(d, c->screen_);
    } else {
        // A window needs a colormap of its own visual, so the default one will not do here.
        // TrueColor maps are read-only, hence AllocNone.
        c->colormap_ = XCreateColormap(d, c->root_, info.visual, AllocNone);
        c->ownColormap_ = true;
    }
    // The image layout of this depth: bits per pixel come from the server's pixmap formats.
    c->format_.redMask = static_cast<uint32_t>(info.red_mask);
    c->format_.greenMask = static_cast<uint32_t>(info.green_mask);
    c->format_.blueMask = static_cast<uint32_t>(info.blue_mask);
    c->format_.msbFirst = ImageByteOrder(d) == MSBFirst;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    // A starting value in case the server lists no format for this depth. The list wins: depth 24
    // starts at 32 bits, but becomes 24 if the server packs its pixels that way.
    c->format_.bitsPerPixel = info.depth > 16 ? 32 : 16;
    for (int i = 0; formats && i < count; ++i)
        if (formats[i].depth == info.depth)
            c->format_.bitsPerPixel = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);

    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_NAME",
                           "UTF8_STRING", "_MOTIF_WM_HINTS", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
                           "_NET_SUPPORTING_WM_CHECK", "_NET_WM_PID", "_NET_ACTIVE_WINDOW"};
    Atom atoms[std::size(names)];
    // One call fetches all the atoms together instead of one round trip each. False creates names
    // the server does not know yet.
    XInternAtoms(d, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    // Must keep the order and length of names, since the loop below pairs them by index.
    Atom* out[] = {&c->atoms_.wmProtocols, &c->atoms_.wmDeleteWindow, &c->atoms_.wmState,
                   &c->atoms_.netWmName, &c->atoms_.utf8String, &c->atoms_.motifWmHints,
                   &c->atoms_.netWmState, &c->atoms_.netWmStateAbove,
                   &c->atoms_.netSupportingWmCheck, &c->atoms_.netWmPid, &c->atoms_.netActiveWindow};
    for (size_t i = 0; i < std::size(names); ++i)
        *out[i] = atoms[i];
    return c;
}

Connection::~Connection()
{
    if (!display_)
        return;
    // Only a colormap made in open is freed; the default one belongs to the screen. This must come
    // before the display is closed.
    if (ownColormap_)
        XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
}

int Connection::screenWidth() const { return DisplayWidth(display_, screen_); }
int Connection::screenHeight() const { return DisplayHeight(display_, screen_); }

unsigned long Connection::errorCount() { return protocolErrors.load(); }

bool Connection::windowManagerRuns()
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool runs = false;
    // Format 32 data arrives as an array of longs, which is why a Window can be read straight from
    // it.
    if (XGetWindowProperty(display_, root_, atoms_.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success && data && count == 1) {
        // The check window must exist and point to itself, else the property is a stale leftover.
        Window check = *reinterpret_cast<Window*>(data);
        XFree(data);
        // The pointer is reused below; cleared, it cannot lead to a second free at the end if the
        // next call leaves it unset.
        data = nullptr;
        // The property request waits for its reply, so an error for a vanished window is counted
        // before the comparison and no XSync is needed.
        unsigned long before = errorCount();
        if (XGetWindowProperty(display_, check, atoms_.netSupportingWmCheck, 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success && data && count == 1)
            runs = *reinterpret_cast<Window*>(data) == check && errorCount() == before;
    }
    if (data)
        XFree(data);
    return runs;
}

bool readClassAndName(Connection& c, Window w, std::string& className, std::string& name)
{
    Display* d = c.display();
    bool found = false;
    className.clear();
    name.clear();
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        found = true;
        if (hint.res_class)
            className = core::latin1Common(hint.res_class);
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Names longer than this many 32-bit units are cut; Windows keeps window texts far shorter.
    constexpr long kNameUnits = 1024;
    // A property of another type still gives Success but no contents, so the type and format are
    // checked too.
    if (XGetWindowProperty(d, w, c.atoms().netWmName, 0, kNameUnits, False, c.atoms().utf8String,
                           &type, &format, &count, &after, &data) == Success && data &&
        type == c.atoms().utf8String && format == 8) {
        // With format 8, count is in bytes. An empty name also returns here, without trying
        // WM_NAME.
        name = core::utf8ToWindows(std::string_view(reinterpret_cast<char*>(data), count));
        XFree(data);
        return true;
    }
    if (data)
        XFree(data);
    char* wmName = nullptr;
    if (XFetchName(d, w, &wmName) && wmName) {
        name = core::latin1Common(wmName);
        XFree(wmName);
        found = true;
    }
    return found;
}

} // namespace mv::display::x11
