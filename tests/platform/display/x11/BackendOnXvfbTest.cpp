/*
 * BackendOnXvfbTest.cpp -- the x11 back end on a real (virtual) X server: windows with their class
 * and caption as other programs see them, pixels that reach the screen, input sent through XTest
 * that comes back as events, stacking of any program's windows, and the automation's key names;
 * at 24 and 16 bits per pixel, and under a reparenting window manager when one is installed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <windows.h>

#include "Script.h"
#include "Xvfb.h"
#include "display/Backend.h"
#include "display/x11/Automation.h"
#include "user/HostDisplay.h"

namespace {
// Named before Xlib comes in: its Expose macro hides the event kind.
constexpr auto kExposeEvent = mv::display::Event::Kind::Expose;
} // namespace

#include <X11/Xlib.h>
#ifdef MV_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif

using mv::display::Backend;
using mv::display::Event;
using mv::display::TopLevel;
using mv::display::x11::Automation;

namespace {

struct ScreenSetup {
    int depth;
    bool manager;              // run a window manager (openbox) on the server
    bool sharedMemory = true;  // the server offers MIT-SHM (repaints then go through a shared segment)
};

// True once f() holds, polling for up to ten seconds: a window manager carries out our requests
// in its own time, and on a loaded machine that time can pass three seconds.
template <class F>
bool eventually(F f)
{
    for (int i = 0; i < 500; ++i) {
        if (f())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool managerRuns()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    bool runs = data && count == 1;
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return runs;
}

// Each test runs on a server of its own: at 24 and at 16 bits per pixel, under a manager, and without
// MIT-SHM, where repaints take the ordinary image path.
class BackendOnXvfb : public ::testing::TestWithParam<ScreenSetup> {
protected:
    void SetUp() override
    {
        std::string error;
        server_ = mv::mvrun::XvfbServer::start(640, 480, error, GetParam().depth, GetParam().sharedMemory);
        ASSERT_TRUE(server_) << error;
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        if (GetParam().manager)
            startManager();
        // Through the window system, as a program has it, so that its cursor reaches the back end.
        auto made = mv::display::createX11Backend(error);
        ASSERT_TRUE(made) << error;
        mv::user::setHostDisplay(std::move(made));
        backend = &mv::user::hostDisplay();
        automation = Automation::open(error);
        ASSERT_TRUE(automation) << error;
    }

    void TearDown() override
    {
        automation.reset();
        mv::user::setHostDisplay(nullptr);
        backend = nullptr;
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            waitpid(manager_, nullptr, 0);
        }
    }

    void startManager()
    {
        if (system("command -v openbox >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "openbox is not installed";
        manager_ = fork();
        if (manager_ == 0) {
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(eventually(managerRuns)) << "openbox did not come up";
        // The manager announces itself before it has finished starting; windows mapped in between
        // it does not take on. Programs meet a manager that has long been running.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // The next event of a kind, skipping others; false when none came within a second.
    bool nextOf(Event::Kind kind, Event& out)
    {
        for (int i = 0; i < 50; ++i)
            if (backend->nextEvent(out, 1000) && out.kind == kind)
                return true;
        return false;
    }

    std::optional<TopLevel> find(mv::display::NativeWindow id)
    {
        for (const auto& t : backend->topLevelWindows())
            if (t.id == id)
                return t;
        return std::nullopt;
    }

    mv::display::NativeWindow showWindow(const mv::core::IntRect& rect, const std::string& cls, const std::string& caption)
    {
        auto w = backend->createWindow(rect, cls, caption);
        backend->setVisible(w, true);
        Event e;
        EXPECT_TRUE(nextOf(kExposeEvent, e));
        return w;
    }

    // Declared first, so that the connections below close before the server goes.
    std::unique_ptr<mv::mvrun::XvfbServer> server_;
    pid_t manager_ = 0;
    Backend* backend = nullptr;
    std::unique_ptr<Automation> automation;
};

} // namespace

TEST_P(BackendOnXvfb, WindowsShowClassCaptionAndPlaceToEveryone)
{
    EXPECT_STREQ(backend->name(), "x11");
    EXPECT_EQ(backend->screenWidth(), 640);
    auto w = backend->createWindow({40, 30, 250, 130}, "SplashDialog", "Caf\xE9 menu");
    auto hidden = find(w);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->visible);
    backend->setVisible(w, true);
    Event e;
    ASSERT_TRUE(nextOf(kExposeEvent, e));
    EXPECT_EQ(e.window, w);
    // A second connection (another program) sees the same, once a window manager has framed it.
    std::vector<TopLevel> seen;
    ASSERT_TRUE(eventually([&] {
        seen = automation->topLevelWindows();
        return !seen.empty() && seen.front().visible;
    }));
    EXPECT_EQ(seen.front().id, w);
    EXPECT_EQ(seen.front().className, "SplashDialog");
    EXPECT_EQ(seen.front().caption, "Caf\xE9 menu");
    EXPECT_TRUE(seen.front().visible);
    EXPECT_EQ(seen.front().rect.left, 40);
    EXPECT_EQ(seen.front().rect.top, 30);
    EXPECT_EQ(seen.front().rect.width(), 210);
    EXPECT_EQ(seen.front().rect.height(), 100);

    backend->setCaption(w, "Other");
    backend->setBounds(w, {0, 0, 100, 50});
    EXPECT_TRUE(eventually([&] {
        auto moved = find(w);
        return moved && moved->caption == "Other" && moved->rect.left == 0 && moved->rect.right == 100;
    }));
    backend->destroyWindow(w);
    EXPECT_FALSE(find(w));
}

TEST_P(BackendOnXvfb, PresentPutsOnlyTheDirtyPartOnTheScreen)
{
    // Colours that a 16-bit screen holds exactly: 0x84 and 0x82 are 5-6-5 values widened back.
    const auto navy = mv::core::makePixel(0, 0, 0x84), grey = mv::core::makePixel(0x84, 0x82, 0x84),
               red = mv::core::makePixel(0xFF, 0, 0);
    struct Case {
        int width, height, dirtyWidth;   // the dirty part is the left one, of an odd width of rows
    } cases[] = {
        {40, 30, 21},      // small areas are sent through the socket
        {200, 150, 131},   // large ones through the shared segment, where the server has MIT-SHM
    };
    for (const auto& c : cases) {
        auto w = showWindow({100, 100, 100 + c.width, 100 + c.height}, "Paint", "paint");
        mv::core::Surface pixels(c.width, c.height, 24, navy);
        backend->present(w, pixels, pixels.bounds());
        pixels.fill(pixels.bounds(), grey);
        pixels.set(5, 6, red);
        backend->present(w, pixels, {0, 0, c.dirtyWidth, c.height});
        auto shot = automation->capture({100, 100, 100 + c.width, 100 + c.height});
        ASSERT_EQ(shot.width(), c.width);
        EXPECT_EQ(shot.at(5, 6), red) << c.width;
        EXPECT_EQ(shot.at(c.dirtyWidth - 1, c.height - 1), grey) << c.width;
        EXPECT_EQ(shot.at(c.dirtyWidth, 0), navy) << c.width;   // not presented again
        EXPECT_EQ(shot.at(c.width - 1, c.height - 1), navy) << c.width;
        backend->destroyWindow(w);
    }
    auto w = showWindow({600, 440, 700, 540}, "Edge", "edge");
    mv::core::Surface pixels(100, 100, 24, navy);
    backend->present(w, pixels, pixels.bounds());
    EXPECT_EQ(automation->capture({630, 470, 700, 500}).width(), 10);   // cut to the screen
}

TEST_P(BackendOnXvfb, XTestInputArrivesAsEventsRelativeToTheWindow)
{
    auto w = showWindow({200, 150, 300, 250}, "Input", "input");
    automation->moveTo(210, 170);
    automation->sync();
    Event e;
    ASSERT_TRUE(nextOf(Event::Kind::MouseMove, e));
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 20);

    automation->button(1, true);
    ASSERT_TRUE(nextOf(Event::Kind::ButtonDown, e));
    EXPECT_EQ(e.button, 1);
    EXPECT_EQ(e.modifiers & mv::display::ModLeftButton, 0u);   // state before the press
    automation->button(1, false);
    ASSERT_TRUE(nextOf(Event::Kind::ButtonUp, e));
    EXPECT_NE(e.modifiers & mv::display::ModLeftButton, 0u);

    // Captured: events outside the window still come to it, in its coordinates.
    backend->grabPointer(w);
    automation->moveTo(150, 100);
    ASSERT_TRUE(nextOf(Event::Kind::MouseMove, e));
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.x, -50);
    EXPECT_EQ(e.y, -50);
    backend->releasePointer();
    automation->moveTo(250, 200);

    struct Case {
        const char* name;
        bool control, shift;
    } keys[] = {{"return", false, false}, {"a", true, false}, {"f12", false, true}, {"up", false, false}};
    for (const auto& k : keys) {
        int vk = mv::mvrun::scriptKeyCode(k.name);
        if (k.control)
            automation->key(VK_CONTROL, true);
        if (k.shift)
            automation->key(VK_SHIFT, true);
        ASSERT_TRUE(automation->key(vk, true)) << k.name;
        automation->key(vk, false);
        if (k.shift)
            automation->key(VK_SHIFT, false);
        if (k.control)
            automation->key(VK_CONTROL, false);
        Event down;
        do {
            ASSERT_TRUE(nextOf(Event::Kind::KeyDown, down)) << k.name;
        } while (down.virtualKey == VK_CONTROL || down.virtualKey == VK_SHIFT);
        EXPECT_EQ(down.virtualKey, vk) << k.name;
        EXPECT_EQ((down.modifiers & mv::display::ModControl) != 0, k.control) << k.name;
        EXPECT_EQ((down.modifiers & mv::display::ModShift) != 0, k.shift) << k.name;
    }
}

TEST_P(BackendOnXvfb, RaiseAndShowWorkOnAnotherProgramsWindow)
{
    // "Another program": a second back end, with its own connection.
    std::string error;
    auto other = mv::display::createX11Backend(error);
    ASSERT_TRUE(other) << error;
    auto theirs = other->createWindow({10, 10, 110, 60}, "SplashDialog", "Menu");
    other->setVisible(theirs, true);
    // Requests of two connections reach the server in no fixed order: ours must be created after
    // theirs is there, or theirs may end up on top from the start.
    ASSERT_TRUE(eventually([&] { return find(theirs).has_value(); }));
    auto ours = showWindow({20, 20, 120, 70}, "Cover", "cover");
    auto order = [&] {
        std::vector<mv::display::NativeWindow> ids;
        for (const auto& t : backend->topLevelWindows())
            ids.push_back(t.id);
        return ids;
    };
    // A window manager may stack a new window below the focused one of another program, so ours is
    // raised on purpose before the other one is raised over it.
    backend->raise(ours, false);
    ASSERT_TRUE(eventually([&] { return order() == std::vector<mv::display::NativeWindow>{ours, theirs}; }));

    backend->raiseForeign(theirs, true);
    EXPECT_TRUE(eventually([&] { return order() == std::vector<mv::display::NativeWindow>{theirs, ours}; }));
    // Topmost: raising an ordinary window afterwards does not cover it under a manager.
    if (GetParam().manager) {
        backend->raise(ours, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(order().front(), theirs);
    }

    backend->showForeign(theirs, false);
    EXPECT_TRUE(eventually([&] { return find(theirs) && !find(theirs)->visible; }));
    backend->showForeign(theirs, true);
    EXPECT_TRUE(eventually([&] { return find(theirs) && find(theirs)->visible; }));
    other->destroyWindow(theirs);
}

TEST_P(BackendOnXvfb, CloseRequestOfTheWindowManagerProtocol)
{
    auto w = showWindow({0, 0, 50, 50}, "Close", "close");
    // What a window manager sends when the user closes the window.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, w, False, NoEventMask, &ev);
    XCloseDisplay(d);
    Event e;
    ASSERT_TRUE(nextOf(Event::Kind::CloseRequest, e));
    EXPECT_EQ(e.window, w);
}

#ifdef MV_HAVE_XFIXES
TEST_P(BackendOnXvfb, TheProgramsCursorShowsOverItsWindows)
{
    showWindow({300, 200, 400, 300}, "Cursor", "cursor");
    automation->moveTo(350, 250);
    automation->sync();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    // What the pointer looks like now: size, hot spot, and whether any pixel is drawn.
    auto look = [&] {
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XFixesCursorImage* image = XFixesGetCursorImage(d);
        std::string out = "none";
        if (image) {
            bool drawn = false;
            for (int i = 0; i < image->width * image->height; ++i)
                drawn = drawn || (image->pixels[i] >> 24) != 0;
            out = std::to_string(image->width) + "x" + std::to_string(image->height) + "@" +
                  std::to_string(image->xhot) + "," + std::to_string(image->yhot) + (drawn ? "" : " blank");
            XFree(image);
        }
        return out;
    };
    // The system cursors are Windows' pictures with Windows' hot spots, not the host's X cursors.
    struct Case {
        LPCSTR id;
        const char* look;
    } systemCursors[] = {
        {IDC_ARROW, "32x32@0,0"}, {IDC_IBEAM, "32x32@3,8"}, {IDC_WAIT, "32x32@7,10"},
        {IDC_CROSS, "32x32@8,8"}, {IDC_UPARROW, "32x32@5,0"},
    };
    for (const Case& c : systemCursors) {
        SetCursor(LoadCursor(nullptr, c.id));
        EXPECT_EQ(look(), c.look);
    }
    // The arrow pixel by pixel along its edge: black outline, white inside, clear beside it.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (XFixesCursorImage* image = XFixesGetCursorImage(d)) {
        auto at = [&](int x, int y) { return static_cast<uint32_t>(image->pixels[y * image->width + x]); };
        EXPECT_EQ(at(0, 0), 0xFF000000u);
        EXPECT_EQ(at(1, 2), 0xFFFFFFFFu);
        EXPECT_EQ(at(9, 9), 0xFF000000u);
        EXPECT_EQ(at(8, 9), 0xFFFFFFFFu);
        EXPECT_EQ(at(12, 2) >> 24, 0u);
        XFree(image);
    }
    std::string arrow = look();
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    std::string wait = look();
    EXPECT_NE(wait, arrow);
    EXPECT_EQ(wait.find("blank"), std::string::npos) << wait;
    ShowCursor(FALSE);
    EXPECT_NE(look().find("blank"), std::string::npos) << "hidden";
    ShowCursor(TRUE);
    EXPECT_EQ(look(), wait);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(look(), arrow);
    XCloseDisplay(d);
}
#endif

INSTANTIATE_TEST_SUITE_P(Screens, BackendOnXvfb,
                         ::testing::Values(ScreenSetup{24, false}, ScreenSetup{16, false}, ScreenSetup{24, true},
                                           ScreenSetup{24, false, false}, ScreenSetup{16, false, false}),
                         [](const ::testing::TestParamInfo<ScreenSetup>& info) {
                             return std::to_string(info.param.depth) + "bit" + (info.param.manager ? "Managed" : "") +
                                    (info.param.sharedMemory ? "" : "WithoutSharedMemory");
                         });
