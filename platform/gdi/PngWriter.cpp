/*
 * PngWriter.cpp -- writePng: a surface as an 8-bit RGB PNG file, for snapshots and tests.
 */
#include <cstdio>
#include <memory>
#include <vector>

#include <png.h>

#include "gdi/DeviceContext.h"

namespace mv::gdi {

// A null path or an empty surface is refused before the file is opened, since opening it empties
// whatever was there.
bool writePng(const core::Surface& surface, const char* hostPath)
{
    if (!hostPath || surface.width() <= 0 || surface.height() <= 0)
        return false;
    // The file closes itself on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath, "wb"), std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Three bytes per pixel, reused for each row: pixel 2 fills bytes 6 to 8.
    std::vector<png_byte> row(size_t(surface.width()) * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created after this point.
    if (setjmp(png_jmpbuf(png))) {
        // Reached when a libpng call below fails; both pointers are unchanged since setjmp, so
        // they can still be released here.
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(surface.width()), png_uint_32(surface.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height(); ++y) {
        const core::Pixel* line = surface.row(y);
        for (int x = 0; x < surface.width(); ++x) {
            row[size_t(x) * 3] = core::red(line[x]);
            row[size_t(x) * 3 + 1] = core::green(line[x]);
            row[size_t(x) * 3 + 2] = core::blue(line[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Bytes may still sit in the stream's buffer, so a full disk can show up only now; the result
    // of the closing fclose is not seen by anyone.
    return std::fflush(file.get()) == 0;
}

} // namespace mv::gdi
