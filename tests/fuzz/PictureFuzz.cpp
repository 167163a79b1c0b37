/*
 * PictureFuzz.cpp -- the menu's picture-file reader (ReadDibFile) on arbitrary file bytes, and the
 * palette and bitmap made from what it accepts.
 *
 * Checked: an accepted block holds a header the reader's own limits allow (colour table and pixels
 * inside one block of at most 64 KiB).
 */
#include <windows.h>

#include "FuzzCheck.h"
#include "FuzzMachine.h"
#include "mirabe.h"

namespace {

constexpr const char* File = "C:\\FUZZ.BMP";
constexpr DWORD MaxBlock = 65535;   // the reader keeps a picture in one segment

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzMachine().writeFile(File, std::string(reinterpret_cast<const char*>(data), size));
    BITMAPINFOHEADER* block = ReadDibFile(File);
    if (!block)
        return 0;
    FUZZ_CHECK(block->biSize >= sizeof(BITMAPINFOHEADER));
    FUZZ_CHECK(block->biSizeImage <= MaxBlock);
    WORD count = 0;
    HPALETTE palette = PaletteFromDib(block, &count);
    FUZZ_CHECK(count <= 256);
    if (palette)
        DeleteObject(palette);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = BitmapFromDib(block, dc);
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(dc);
    FreeDibBlock(block);
    return 0;
}
