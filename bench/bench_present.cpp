/*
 * bench_present.cpp -- repainting the menu window on X: the x11 back end's present of the whole
 * 610 x 354 window beside one XPutImage of an image of the same size, already in the server's
 * layout, on a connection of its own; on servers of 24 bits (32-bit images) and 16 bits, each
 * started for the run.
 */
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Xvfb.h"
#include "display/Backend.h"
#include "core/Surface.h"

// After the layer's headers: Xlib's macros (Expose, ...) would clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int WindowW = 610, WindowH = 354;   // the menu window

// A server of the depth with one window of the menu's size shown on it through the back end.
struct Screen {
    std::unique_ptr<mv::mvrun::XvfbServer> server;
    std::unique_ptr<mv::display::Backend> backend;
    mv::display::NativeWindow window = 0;
    Display* anchor = nullptr;   // the connection of the plain XPutImage

    explicit Screen(int depth)
    {
        std::string error;
        server = mv::mvrun::XvfbServer::start(800, 600, error, depth);
        if (!server)
            return;
        ::setenv("DISPLAY", server->display().c_str(), 1);
        backend = mv::display::createX11Backend(error);
        if (!backend)
            return;
        window = backend->createWindow({0, 0, WindowW, WindowH}, "BenchPresent", "Present");
        backend->setVisible(window, true);
        anchor = XOpenDisplay(server->display().c_str());
    }
};

Screen& screen(int depth)
{
    static std::map<int, std::unique_ptr<Screen>> screens;
    auto& s = screens[depth];
    if (!s)
        s = std::make_unique<Screen>(depth);
    return *s;
}

mv::core::Surface picture()
{
    mv::core::Surface surface(WindowW, WindowH, 24);
    for (int y = 0; y < WindowH; ++y)
        for (int x = 0; x < WindowW; ++x)
            surface.set(x, y, mv::core::makePixel(uint8_t(x), uint8_t(y), uint8_t(x ^ y)));
    return surface;
}

// state.range(0): the server's depth.
void BM_Present(benchmark::State& state)
{
    Screen& s = screen(int(state.range(0)));
    if (!s.anchor) {
        state.SkipWithError("no Xvfb");
        return;
    }
    mv::core::Surface surface = picture();
    for (auto _ : state)
        s.backend->present(s.window, surface, surface.bounds());
    s.backend->topLevelWindows();   // a round trip: the server has drawn every image before the anchor runs
}
BENCHMARK(BM_Present)->Arg(24)->Arg(16);

void BM_XPutImage(benchmark::State& state)
{
    Screen& s = screen(int(state.range(0)));
    if (!s.anchor) {
        state.SkipWithError("no Xvfb");
        return;
    }
    Display* d = s.anchor;
    int scr = DefaultScreen(d);
    XImage* image = XCreateImage(d, DefaultVisual(d, scr), DefaultDepth(d, scr), ZPixmap, 0, nullptr, WindowW,
                                 WindowH, 32, 0);
    image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line) * WindowH, 1));
    GC gc = XCreateGC(d, s.window, 0, nullptr);
    for (auto _ : state) {
        XPutImage(d, s.window, gc, image, 0, 0, 0, 0, WindowW, WindowH);
        XFlush(d);
    }
    XSync(d, False);
    XFreeGC(d, gc);
    XDestroyImage(image);
}
BENCHMARK(BM_XPutImage)->Arg(24)->Arg(16);

} // namespace

BENCHMARK_MAIN();
