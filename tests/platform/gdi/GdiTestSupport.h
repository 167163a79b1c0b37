/*
 * GdiTestSupport.h -- a machine with a chosen display depth, and contexts to draw on in tests.
 */
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "MemoryCanvas.h"
#include "TempMachine.h"
#include "gdi/DeviceContext.h"
#include "gdi/SystemPalette.h"

// A machine whose display has `bits` per pixel, with a fresh system palette.
class GdiTest : public ::testing::Test {
protected:
    void useDepth(int bits)
    {
        machine.setMachineIni("Display", "BitsPerPixel", std::to_string(bits));
        mv::gdi::resetSystemPalette();
    }
    void SetUp() override { mv::gdi::resetSystemPalette(); }

    TempMachine machine;
};

// A window context on a surface of the display's depth, as the window system makes them.
struct ScreenDC {
    explicit ScreenDC(int width = 64, int height = 64, POINT origin = {0, 0}, mv::core::IntRect clip = {0, 0, 64, 64})
        : surface(std::make_shared<mv::core::Surface>(width, height, mv::gdi::displayBitsPerPixel(), 0)),
          dc(mv::gdi::createWindowDC(surface, origin, clip))
    {
    }
    ~ScreenDC() { mv::gdi::destroyWindowDC(dc); }
    operator HDC() const { return dc; }

    std::shared_ptr<mv::core::Surface> surface;
    HDC dc;
};

// A memory context holding a new bitmap of the given depth (0: compatible with the display).
struct Canvas : MemoryCanvas {
    Canvas(int width, int height, int bits = 0) : MemoryCanvas(newBitmap(width, height, bits)) {}
    void fill(COLORREF color)
    {
        BITMAP bm;
        GetObject(bitmap, sizeof bm, &bm);
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x)
                SetPixel(dc, x, y, color);
    }

private:
    static HBITMAP newBitmap(int width, int height, int bits)
    {
        if (bits != 0)
            return CreateBitmap(width, height, 1, UINT(bits), nullptr);
        ScreenDC screen;
        return CreateCompatibleBitmap(screen, width, height);
    }
};

// A packed DIB built field by field: header, colour table, bits.
struct DibBuilder {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors;
    std::vector<uint8_t> bits;

    DibBuilder(int width, int height, int bitCount, DWORD compression = BI_RGB)
    {
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bitCount);
        header.biCompression = compression;
    }
    DibBuilder& color(uint8_t r, uint8_t g, uint8_t b)
    {
        colors.push_back({b, g, r, 0});
        return *this;
    }
    // header, colours and bits in one block, as a bitmap resource holds them
    std::vector<uint8_t> packed() const
    {
        BITMAPINFOHEADER h = header;
        if (h.biSizeImage == 0)
            h.biSizeImage = DWORD(bits.size());
        std::vector<uint8_t> out(sizeof h + colors.size() * sizeof(RGBQUAD) + bits.size());
        std::memcpy(out.data(), &h, sizeof h);
        if (!colors.empty())
            std::memcpy(out.data() + sizeof h, colors.data(), colors.size() * sizeof(RGBQUAD));
        if (!bits.empty())
            std::memcpy(out.data() + sizeof h + colors.size() * sizeof(RGBQUAD), bits.data(), bits.size());
        return out;
    }
    // CreateDIBitmap with CBM_INIT and DIB_RGB_COLORS on the packed block
    HBITMAP create(HDC dc) const
    {
        auto block = packed();
        const auto* info = reinterpret_cast<const BITMAPINFO*>(block.data());
        return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, block.data() + sizeof header + colors.size() * 4, info,
                              DIB_RGB_COLORS);
    }
};

// The pixels of a bitmap as COLORREFs, row by row.
inline std::vector<COLORREF> pixelsOf(HBITMAP bitmap)
{
    std::vector<COLORREF> out;
    auto surface = mv::gdi::surfaceOfBitmap(bitmap);
    if (!surface)
        return out;
    for (mv::core::Pixel p : surface->pixels())
        out.push_back(RGB(mv::core::red(p), mv::core::green(p), mv::core::blue(p)));
    return out;
}
