/*
 * bench_gdi.cpp -- block transfers of the menu: the SRCCOPY of the 602 x 346 client area and the
 * masked drawing (D and not S, SRCAND, SRCPAINT) of a 57 x 51 button picture, in pixels per
 * second, each beside memcpy of the same number of pixel bytes in the same run.
 */
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <windows.h>

#include "MemoryCanvas.h"
#include "core/AlignedAllocator.h"
#include "TempMachine.h"

namespace {

constexpr int ClientW = 602, ClientH = 346;   // the menu window's client area
constexpr int PictureW = 57, PictureH = 51;   // a slot button's picture

// A canvas of the given depth with a sparse pattern, so that copies move varied pixels.
struct Context : MemoryCanvas {
    Context(int w, int h, UINT bits = 24) : MemoryCanvas(w, h, bits)
    {
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 5)
                SetPixel(dc, x, y, RGB(x, y, x ^ y));
    }
};

TempMachine& machine()
{
    static TempMachine m;   // 24 bits per pixel
    return m;
}

void perPixel(benchmark::State& state, int pixels)
{
    state.counters["pixels_per_second"] =
        benchmark::Counter(double(state.iterations()) * pixels, benchmark::Counter::kIsRate);
}

void BM_BitBltCopyClient(benchmark::State& state)
{
    machine();
    Context src(ClientW, ClientH), dst(ClientW, ClientH);
    for (auto _ : state)
        BitBlt(dst.dc, 0, 0, ClientW, ClientH, src.dc, 0, 0, SRCCOPY);
    perPixel(state, ClientW * ClientH);
}
BENCHMARK(BM_BitBltCopyClient);

// memcpy of `copies` blocks of the pixel bytes of `pixels` pixels, the yardstick of each transfer.
// Both blocks start on a cache line, as surface pixels do: where the heap happened to put them
// apart by a part of a line, memcpy took up to 2.7 times as long, and the yardstick moved with
// whatever the benchmark binary had allocated before.
void copyBytes(benchmark::State& state, int pixels, int copies)
{
    std::vector<uint32_t, mv::core::AlignedAllocator<uint32_t, 64>> a(size_t(pixels), 1), b(a.size());
    for (auto _ : state) {
        for (int i = 0; i < copies; ++i) {
            std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        }
    }
    perPixel(state, pixels);
}

void BM_MemcpyClient(benchmark::State& state)
{
    copyBytes(state, ClientW * ClientH, 1);
}
BENCHMARK(BM_MemcpyClient);

// The colours of a menu's pictures: a 6 x 6 x 6 cube and 20 greys, 236 colours as a picture's
// palette fills the free part of the 8-bit display's system palette.
std::vector<COLORREF> pictureColours()
{
    std::vector<COLORREF> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.push_back(RGB(r * 51, g * 51, b * 51));
    for (int i = 1; i <= 20; ++i)
        colours.push_back(RGB(i * 12, i * 12, i * 12));
    return colours;
}

// The picture palette, selected into `dc` and realised in the foreground, as the menu does before
// it draws (on an 8-bit display its colours enter the system palette).
HPALETTE realizePictureColours(HDC dc)
{
    std::vector<COLORREF> colours = pictureColours();
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + colours.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = WORD(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        logical->palPalEntry[i] = {GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]), 0};
    HPALETTE palette = CreatePalette(logical);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    return palette;
}

// A canvas filled as a picture is: every pixel one of the picture colours, in diagonal bands.
struct PictureCanvas : MemoryCanvas {
    PictureCanvas(int w, int h, UINT bits, int seed) : MemoryCanvas(w, h, bits)
    {
        std::vector<COLORREF> colours = pictureColours();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(dc, x, y, colours[size_t(x / 3 + y / 2 + seed) % colours.size()]);
    }
};

// The mask of a round button: black where the picture shows, white around it.
struct MaskCanvas : MemoryCanvas {
    MaskCanvas(int w, int h, UINT bits) : MemoryCanvas(w, h, bits)
    {
        double rx = w / 2.0 - 2, ry = h / 2.0 - 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double u = (x + 0.5 - w / 2.0) / rx, v = (y + 0.5 - h / 2.0) / ry;
                SetPixel(dc, x, y, u * u + v * v <= 1 ? RGB(0, 0, 0) : RGB(255, 255, 255));
            }
    }
};

// state.range(0): bits per pixel of the display (8 emulates the palette display).
void BM_MaskedPicture(benchmark::State& state)
{
    UINT bits = UINT(state.range(0));
    machine().setMachineIni("Display", "BitsPerPixel", std::to_string(bits));
    MemoryCanvas screen(1, 1, bits);
    HPALETTE palette = realizePictureColours(screen.dc);
    PictureCanvas back(ClientW, ClientH, bits, 0), picture(PictureW, PictureH, bits, 100);
    MaskCanvas mask(PictureW, PictureH, bits);
    for (auto _ : state) {
        // the three operations of a picture drawn through its mask
        BitBlt(picture.dc, 0, 0, PictureW, PictureH, mask.dc, 0, 0, 0x00220326);
        BitBlt(back.dc, 10, 10, PictureW, PictureH, mask.dc, 0, 0, SRCAND);
        BitBlt(back.dc, 10, 10, PictureW, PictureH, picture.dc, 0, 0, SRCPAINT);
    }
    perPixel(state, PictureW * PictureH);
    SelectPalette(screen.dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
    machine().setMachineIni("Display", "BitsPerPixel", "24");
}
BENCHMARK(BM_MaskedPicture)->Arg(24)->Arg(8);

// The masked drawing moves the picture's bytes three times.
void BM_MemcpyPictureThreeTimes(benchmark::State& state)
{
    copyBytes(state, PictureW * PictureH, 3);
}
BENCHMARK(BM_MemcpyPictureThreeTimes);

} // namespace

BENCHMARK_MAIN();
