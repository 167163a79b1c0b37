/*
 * MemoryCanvas.h -- a memory device context holding a bitmap of its own, for tests and benchmarks
 * that draw off screen; the context, the bitmap and the selection are released at the end of the
 * scope.
 */
#pragma once

#include <windows.h>

struct MemoryCanvas {
    // Takes over the bitmap and selects it into a new memory context.
    explicit MemoryCanvas(HBITMAP owned) : dc(CreateCompatibleDC(nullptr)), bitmap(owned), old(SelectObject(dc, bitmap)) {}
    // A new bitmap of the given size and depth.
    MemoryCanvas(int width, int height, UINT bits = 24) : MemoryCanvas(CreateBitmap(width, height, 1, bits, nullptr)) {}
    ~MemoryCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    operator HDC() const { return dc; }

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};
