/*
 * DibFuzz.cpp -- the packed-DIB decoder (createBitmapFromPackedDib) on arbitrary bytes, and
 * CreateDIBitmap on run-length streams (RLE4 and RLE8) of arbitrary content under a header whose
 * sizes the input chooses.
 *
 * Input: a selector byte; for the packed form the rest is the block; for the run-length form the
 * width, height, colour count, colour usage (RGB or palette indexes) and the stream. The stream's
 * size is the size the header states, as a caller reading a file gives it. The display has 8 bits
 * per pixel, so every colour also goes through the palette matching.
 */
#include <cstring>
#include <vector>

#include <windows.h>

#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "gdi/Dib.h"

namespace {

constexpr int MaxSide = 300;       // large enough for every run-length path, small enough to be fast
constexpr size_t TableBytes = 256 * sizeof(RGBQUAD);   // a full 8-bit colour table

// The machine of the runs, with a palette display.
void usePaletteDisplay()
{
    static bool done = [] {
        fuzzMachine().setMachineIni("Display", "BitsPerPixel", "8");
        return true;
    }();
    (void)done;
}

void decodeRunLength(FuzzInput& in, bool rle8)
{
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + TableBytes);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = LONG(in.below(MaxSide)) + 1;
    header.biHeight = LONG(in.below(MaxSide)) + 1;
    header.biPlanes = 1;
    header.biBitCount = rle8 ? 8 : 4;
    header.biCompression = rle8 ? BI_RLE8 : BI_RLE4;
    header.biClrUsed = in.byte();
    UINT usage = in.byte() & 1 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
    for (size_t i = sizeof header; i < info.size(); ++i)
        info[i] = uint8_t(i * 7);
    std::string stream = in.rest();
    header.biSizeImage = DWORD(stream.size());
    std::memcpy(info.data(), &header, sizeof header);
    // An exact-size copy, so that a read past the stated size is seen.
    std::vector<uint8_t> bits(stream.begin(), stream.end());
    const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    HBITMAP bitmap = CreateDIBitmap(nullptr, &bmi->bmiHeader, CBM_INIT, bits.empty() ? nullptr : bits.data(), bmi,
                                    usage);
    if (bitmap)
        DeleteObject(bitmap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    usePaletteDisplay();
    FuzzInput in(data, size);
    unsigned form = in.byte() % 3;
    if (form == 0) {
        std::string block = in.rest();
        std::vector<uint8_t> packed(block.begin(), block.end());
        HBITMAP bitmap = mv::gdi::createBitmapFromPackedDib(nullptr, packed.data(), packed.size());
        if (bitmap)
            DeleteObject(bitmap);
    } else {
        decodeRunLength(in, form == 1);
    }
    return 0;
}
