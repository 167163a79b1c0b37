/*
 * bench_text.cpp -- the text work of painting the menu: one button label (CreateFont, DrawText with
 * word wrap into 137 pixels, DeleteObject) with the faces and glyphs already cached, a first
 * realisation of a new size (face opening and glyph rendering), and the gauge's percentage with
 * its two clipped ExtTextOut calls, each in calls per second.
 */
#include <memory>

#include <benchmark/benchmark.h>
#include <windows.h>

#include "gdi/DeviceContext.h"
#include "core/Surface.h"

namespace {

constexpr int ButtonW = 200, ButtonH = 55;   // a slot button
constexpr int LabelLeft = 63;                // the label starts right of the button picture
constexpr const char* Label = "Install the printer driver software";

struct Canvas {
    Canvas(int w, int h)
        : surface(std::make_shared<mv::core::Surface>(w, h, 24)), dc(mv::gdi::createWindowDC(surface, {0, 0}, surface->bounds()))
    {
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas() { mv::gdi::destroyWindowDC(dc); }
    std::shared_ptr<mv::core::Surface> surface;
    HDC dc;
};

void drawLabel(HDC dc, int height)
{
    HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "MS SANS SERIF");
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    RECT rect{LabelLeft, 0, ButtonW, ButtonH};
    benchmark::DoNotOptimize(DrawText(dc, Label, -1, &rect, DT_WORDBREAK));
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

void ButtonLabelCached(benchmark::State& state)
{
    Canvas canvas(ButtonW, ButtonH);
    drawLabel(canvas.dc, 12);
    for (auto _ : state)
        drawLabel(canvas.dc, 12);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ButtonLabelCached);

void ButtonLabelNewSize(benchmark::State& state)
{
    Canvas canvas(ButtonW, ButtonH);
    int height = 100;   // every iteration a size not drawn before, so nothing is cached
    for (auto _ : state)
        drawLabel(canvas.dc, ++height);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ButtonLabelNewSize)->Iterations(200);

void GaugePercentage(benchmark::State& state)
{
    Canvas canvas(152, 26);
    RECT filled{1, 1, 76, 25}, empty{76, 1, 151, 25};
    for (auto _ : state) {
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        SetTextColor(canvas.dc, RGB(255, 255, 255));
        ExtTextOut(canvas.dc, 55, 5, ETO_OPAQUE | ETO_CLIPPED, &filled, " 50%", 4, nullptr);
        SetBkColor(canvas.dc, RGB(255, 255, 255));
        SetTextColor(canvas.dc, RGB(0, 0, 255));
        ExtTextOut(canvas.dc, 55, 5, ETO_OPAQUE | ETO_CLIPPED, &empty, " 50%", 4, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GaugePercentage);

} // namespace

BENCHMARK_MAIN();
