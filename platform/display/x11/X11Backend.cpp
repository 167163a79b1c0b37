/*
 * X11Backend.cpp -- the back end for a real X display: one undecorated X window per top-level
 * window, our pixels put into it, the display's input turned into events, and the other programs'
 * windows seen and stacked through the same connection.
 *
 * Windows are ordinary managed windows (no override-redirect): _MOTIF_WM_HINTS asks a window manager
 * for no decorations, so it still stacks and focuses them; without a manager they are simply mapped.
 */
#include "display/Backend.h"   // before Xlib, whose macros clash with the event kinds
#include "display/x11/CursorCache.h"   // and with names of the cursor shapes

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/CodePage.h"
#include "display/x11/Connection.h"
#include "display/x11/EventTranslation.h"
#include "display/x11/PixelFormat.h"
#include "display/x11/SharedImage.h"
#include "display/x11/TopLevels.h"
#include "core/AsciiText.h"

namespace mv::display {

namespace {

using x11::Connection;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status; flag 2 says that the
// decorations field is valid, and decorations 0 asks for none.
constexpr long kMotifDecorationsFlag = 2;
constexpr int kMotifHintFields = 5;

constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask | StructureNotifyMask;
constexpr unsigned kGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// The instance part of WM_CLASS: the running program's file name without extension, lower case.
std::string programName()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string name = ec ? std::string("mv") : exe.stem().string();
    return core::asciiLower(name);
}

class X11Backend final : public Backend {
public:
    explicit X11Backend(std::unique_ptr<Connection> c)
        : c_(std::move(c)), cursors_(std::make_unique<x11::CursorCache>(*c_)), program_(programName())
    {
    }

    ~X11Backend() override
    {
        shared_.reset();    // before the connection closes
        cursors_.reset();
    }

    const char* name() const override { return "x11"; }
    int screenWidth() const override { return c_->screenWidth(); }
    int screenHeight() const override { return c_->screenHeight(); }

    NativeWindow createWindow(const core::IntRect& rect, const std::string& className,
                              const std::string& caption) override
    {
        Display* d = c_->display();
        XSetWindowAttributes attrs{};
        attrs.background_pixel = x11::packPixel(core::makePixel(255, 255, 255), c_->format());
        attrs.border_pixel = 0;
        attrs.colormap = c_->colormap();
        attrs.event_mask = kEventMask;
        Window w = XCreateWindow(d, c_->root(), rect.left, rect.top, sizeOf(rect.width()),
                                 sizeOf(rect.height()), 0, c_->depth(), InputOutput, c_->visual(),
                                 CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attrs);
        // The window manager must keep the place and size the program chose.
        XSizeHints* size = XAllocSizeHints();
        size->flags = USPosition | USSize | PPosition | PSize;
        size->x = rect.left;
        size->y = rect.top;
        size->width = static_cast<int>(sizeOf(rect.width()));
        size->height = static_cast<int>(sizeOf(rect.height()));
        XSetWMNormalHints(d, w, size);
        XFree(size);

        XClassHint* hint = XAllocClassHint();
        std::string res = core::latin1Common(className);
        hint->res_name = const_cast<char*>(program_.c_str());
        hint->res_class = const_cast<char*>(res.c_str());
        XSetClassHint(d, w, hint);
        XFree(hint);

        XWMHints* wm = XAllocWMHints();
        wm->flags = InputHint | StateHint;
        wm->input = True;
        wm->initial_state = NormalState;
        XSetWMHints(d, w, wm);
        XFree(wm);

        long motif[kMotifHintFields] = {kMotifDecorationsFlag, 0, 0, 0, 0};
        XChangeProperty(d, w, c_->atoms().motifWmHints, c_->atoms().motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(motif), kMotifHintFields);
        Atom protocols[] = {c_->atoms().wmDeleteWindow};
        XSetWMProtocols(d, w, protocols, 1);
        long pid = static_cast<long>(getpid());
        XChangeProperty(d, w, c_->atoms().netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
        setCaption(w, caption);
        XDefineCursor(d, w, shown_);
        own_.insert(w);
        XFlush(d);
        return w;
    }

    void destroyWindow(NativeWindow window) override
    {
        if (grabbed_ == window)
            releasePointer();
        own_.erase(window);
        XDestroyWindow(c_->display(), window);
        XFlush(c_->display());
    }

    void setVisible(NativeWindow window, bool visible) override
    {
        if (visible)
            XMapWindow(c_->display(), window);
        else
            XWithdrawWindow(c_->display(), window, c_->screen());
        XFlush(c_->display());
    }

    void setBounds(NativeWindow window, const core::IntRect& rect) override
    {
        XMoveResizeWindow(c_->display(), window, rect.left, rect.top, sizeOf(rect.width()),
                          sizeOf(rect.height()));
        XFlush(c_->display());
    }

    void setCaption(NativeWindow window, const std::string& caption) override
    {
        Display* d = c_->display();
        std::string latin = core::latin1Common(caption);
        XStoreName(d, window, latin.c_str());
        std::string utf8 = core::windowsToUtf8(caption);
        XChangeProperty(d, window, c_->atoms().netWmName, c_->atoms().utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
        XFlush(d);
    }

    void raise(NativeWindow window, bool topmost) override { x11::raiseWindow(*c_, window, topmost); }

    void present(NativeWindow window, const core::Surface& pixels, const core::IntRect& dirty) override
    {
        core::IntRect r = dirty.intersected(pixels.bounds());
        if (r.empty())
            return;
        GC gc = XCreateGC(c_->display(), window, 0, nullptr);
        if (!presentShared(window, gc, pixels, r))
            presentThroughSocket(window, gc, pixels, r);
        XFreeGC(c_->display(), gc);
        XFlush(c_->display());
    }

    // Through the shared segment, grown to the largest surface shown so far; false where the server
    // takes no segment or the area is small.
    bool presentShared(Window window, GC gc, const core::Surface& pixels, const core::IntRect& r)
    {
        // The segment is written again only after a round trip has shown the server done with it;
        // for a small area (a gauge moving on) sending the pixels costs less than that wait.
        constexpr long kSharedMinimumPixels = 128 * 128;
        if (sharedRefused_ || long(r.width()) * r.height() < kSharedMinimumPixels)
            return false;
        if (!shared_ || shared_->width() < pixels.width() || shared_->height() < pixels.height()) {
            int width = std::max(pixels.width(), shared_ ? shared_->width() : 0);
            int height = std::max(pixels.height(), shared_ ? shared_->height() : 0);
            shared_.reset();
            shared_ = x11::SharedImage::create(*c_, width, height);
            sharedRefused_ = !shared_;
            if (!shared_)
                return false;
        }
        const x11::PixelFormat& format = c_->format();
        for (int y = r.top; y < r.bottom; ++y)
            x11::packRow(pixels.row(y) + r.left, r.width(), shared_->row(y) + size_t(r.left) * format.bytesPerPixel(),
                         format);
        shared_->put(window, gc, r);
        return true;
    }

    void presentThroughSocket(Window window, GC gc, const core::Surface& pixels, const core::IntRect& r)
    {
        const x11::PixelFormat& format = c_->format();
        // Rows padded to 32 bits, the scanline quantum every server takes.
        constexpr int kScanlinePad = 32;
        // A visual that stores our pixels as they are takes the surface's own rows; others get a
        // packed copy of the dirty part.
        const bool asIs = x11::storesPixelsAsIs(format);
        int width = asIs ? pixels.width() : r.width();
        int height = asIs ? pixels.height() : r.height();
        size_t stride = asIs ? size_t(width) * sizeof(core::Pixel)
                             : (static_cast<size_t>(r.width()) * format.bytesPerPixel() + 3) & ~size_t(3);
        if (!asIs && packed_.size() < stride * r.height())
            packed_.resize(stride * r.height());
        char* data = asIs ? reinterpret_cast<char*>(const_cast<core::Pixel*>(pixels.row(0))) : packed_.data();
        if (!asIs)
            for (int y = 0; y < r.height(); ++y)
                x11::packRow(pixels.row(r.top + y) + r.left, r.width(),
                             reinterpret_cast<uint8_t*>(data) + stride * y, format);
        XImage* image = XCreateImage(c_->display(), c_->visual(), c_->depth(), ZPixmap, 0, data, width, height,
                                     kScanlinePad, static_cast<int>(stride));
        if (!image)
            return;
        image->byte_order = format.msbFirst ? MSBFirst : LSBFirst;
        XPutImage(c_->display(), window, gc, image, asIs ? r.left : 0, asIs ? r.top : 0, r.left, r.top, r.width(),
                  r.height());
        image->data = nullptr;   // the pixels are the surface's or ours, not Xlib's to free
        XDestroyImage(image);
    }

    bool nextEvent(Event& event, int timeoutMs) override
    {
        using clock = std::chrono::steady_clock;
        auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        Display* d = c_->display();
        for (;;) {
            while (XPending(d) > 0) {
                XEvent ev;
                XNextEvent(d, &ev);
                // A window that has just appeared is the active one; without a window manager we
                // give it the keyboard ourselves (a manager does so by its own rules).
                if (ev.type == MapNotify && !ev.xmap.override_redirect && !c_->windowManagerRuns())
                    x11::focusWhenViewable(*c_, ev.xmap.window);
                if (x11::translateEvent(*c_, ev, event))
                    return true;
            }
            int wait = -1;
            if (timeoutMs >= 0) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
                if (left.count() <= 0)
                    return false;
                wait = static_cast<int>(left.count());
            }
            pollfd pfd{ConnectionNumber(d), POLLIN, 0};
            int n = poll(&pfd, 1, wait);
            if (n < 0 && errno != EINTR)
                return false;
            if (n == 0)
                return false;
        }
    }

    void grabPointer(NativeWindow window) override
    {
        // owner_events False: every pointer event is reported to, and relative to, this window.
        XGrabPointer(c_->display(), window, False, kGrabMask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime);
        grabbed_ = window;
        XFlush(c_->display());
    }

    void releasePointer() override
    {
        XUngrabPointer(c_->display(), CurrentTime);
        grabbed_ = 0;
        XFlush(c_->display());
    }

    std::vector<TopLevel> topLevelWindows() override { return x11::enumerateTopLevels(*c_); }

    void showForeign(NativeWindow window, bool visible) override { x11::showWindow(*c_, window, visible); }
    void raiseForeign(NativeWindow window, bool topmost) override { x11::raiseWindow(*c_, window, topmost); }

    void bell() override
    {
        XBell(c_->display(), 0);
        XFlush(c_->display());
    }

    // The program's current cursor (or none, while ShowCursor hides it) on every window of ours.
    void showCursor(const x11::WindowsCursor* shape) override
    {
        shown_ = cursors_->cursorFor(shape);
        for (Window w : own_)
            XDefineCursor(c_->display(), w, shown_);
        XFlush(c_->display());
    }

private:

    // X refuses windows of size 0: the smallest is one pixel.
    static unsigned sizeOf(int extent) { return static_cast<unsigned>(std::max(extent, 1)); }

    std::unique_ptr<Connection> c_;
    std::unique_ptr<x11::CursorCache> cursors_;
    Cursor shown_ = 0;   // the X cursor of every window of ours; the window system hands it the first
    std::string program_;
    std::set<Window> own_;   // windows this back end made
    NativeWindow grabbed_ = 0;
    std::vector<char> packed_;   // rows packed for the visual, kept from one repaint to the next
    std::unique_ptr<x11::SharedImage> shared_;   // the segment repaints go through, where the server takes one
    bool sharedRefused_ = false;
};

} // namespace

std::unique_ptr<Backend> createX11Backend(std::string& error)
{
    auto connection = Connection::open(nullptr, error);
    if (!connection)
        return nullptr;
    return std::make_unique<X11Backend>(std::move(connection));
}

} // namespace mv::display
