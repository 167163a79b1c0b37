/*
 * Automation.cpp -- XTest input and screen capture (see Automation.h).
 */
#include "display/x11/Automation.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "display/x11/Connection.h"
#include "display/x11/KeyMap.h"
#include "display/x11/PixelFormat.h"
#include "display/x11/TopLevels.h"

namespace mv::display::x11 {

// Sends synthetic pointer and key input through XTest and reads pixels of the root window, all
// over one connection the object owns. The factory checks for the extension before it builds the
// object, so the input methods can rely on it. Each of them flushes its request at once but does
// not wait for the server to act; sync does that wait, and capture does the same before it reads.
std::unique_ptr<Automation> Automation::open(std::string& error)
{
    auto c = Connection::open(nullptr, error);
    if (!c)
        return nullptr;
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(c->display(), &event, &errorBase, &major, &minor)) {
        error = "the display has no XTest extension";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<Automation>(new Automation(std::move(c)));
}

Automation::Automation(std::unique_ptr<Connection> c) : c_(std::move(c)) {}
Automation::~Automation() = default;

int Automation::screenWidth() const { return c_->screenWidth(); }
int Automation::screenHeight() const { return c_->screenHeight(); }

void Automation::moveTo(int x, int y)
{
    XTestFakeMotionEvent(c_->display(), c_->screen(), x, y, CurrentTime);
    XFlush(c_->display());
}

void Automation::button(int number, bool down)
{
    XTestFakeButtonEvent(c_->display(), static_cast<unsigned>(number), down ? True : False, CurrentTime);
    XFlush(c_->display());
}

bool Automation::key(int virtualKey, bool down)
{
    KeySym sym = keySymOf(virtualKey);
    // 0 stands for both failures, a code with no key symbol and a symbol no key carries; nothing
    // is sent then.
    KeyCode code = sym ? XKeysymToKeycode(c_->display(), sym) : 0;
    if (code == 0)
        return false;
    XTestFakeKeyEvent(c_->display(), code, down ? True : False, CurrentTime);
    XFlush(c_->display());
    return true;
}

void Automation::sync() { XSync(c_->display(), False); }

std::vector<TopLevel> Automation::topLevelWindows() { return enumerateTopLevels(*c_); }

core::Surface Automation::capture(const core::IntRect& rect)
{
    // XGetImage fails when the area leaves the root window, so cut it first. On an 800 by 600
    // screen, left -10 and right 50 become 0 and 50: the surface is 50 wide and starts at screen
    // column 0, not at rect.left.
    core::IntRect r = rect.intersected({0, 0, c_->screenWidth(), c_->screenHeight()});
    if (r.empty())
        return core::Surface(0, 0, 24);
    XSync(c_->display(), False);
    XImage* image = XGetImage(c_->display(), c_->root(), r.left, r.top, static_cast<unsigned>(r.width()),
                              static_cast<unsigned>(r.height()), AllPlanes, ZPixmap);
    if (!image)
        return core::Surface(0, 0, 24);
    // The root window's image comes in the root's visual, which may differ from the one we draw with.
    PixelFormat format = c_->format();
    // A zero mask in the image keeps the connection's own mask.
    format.redMask = static_cast<uint32_t>(image->red_mask ? image->red_mask : format.redMask);
    format.greenMask = static_cast<uint32_t>(image->green_mask ? image->green_mask : format.greenMask);
    format.blueMask = static_cast<uint32_t>(image->blue_mask ? image->blue_mask : format.blueMask);
    format.bitsPerPixel = image->bits_per_pixel;
    format.msbFirst = image->byte_order == MSBFirst;
    core::Surface out(r.width(), r.height(), 24);
    for (int y = 0; y < r.height(); ++y)
        unpackRow(reinterpret_cast<const uint8_t*>(image->data) + static_cast<size_t>(y) * image->bytes_per_line,
                  r.width(), out.row(y), format);
    XDestroyImage(image);
    return out;
}

} // namespace mv::display::x11
