/*
 * StockFonts.cpp -- the stock fonts of GetStockObject, made on first use (see StockFonts.h).
 *
 * They stand for the display fonts of Windows 3.1 at 96 dots per inch: the bold System font with a
 * 16-pixel cell, "MS Sans Serif" for ANSI_VAR_FONT, and the fixed-pitch Courier, Terminal and
 * Fixedsys fonts, each mapped to an installed face of the same kind.
 */
#include "gdi/text/StockFonts.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "gdi/text/Font.h"

namespace mv::gdi {

namespace {

struct StockFontSpec {
    int index;
    int height;   // cell height in pixels
    int weight;
    BYTE charSet;
    BYTE pitchAndFamily;
    const char* face;
};

constexpr StockFontSpec kStockFonts[] = {
    {OEM_FIXED_FONT, 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal"},
    {ANSI_FIXED_FONT, 13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"},
    {ANSI_VAR_FONT, 13, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
    {SYSTEM_FONT, 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"},
    {DEVICE_DEFAULT_FONT, 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"},
    {SYSTEM_FIXED_FONT, 15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys"},
};

struct StockFont {
    std::shared_ptr<text::Font> object;
    HGDIOBJ handle = nullptr;
};

StockFont makeStockFont(const StockFontSpec& spec)
{
    LOGFONT lf{};
    lf.lfHeight = spec.height;
    lf.lfWeight = spec.weight;
    lf.lfCharSet = spec.charSet;
    lf.lfPitchAndFamily = spec.pitchAndFamily;
    std::strncpy(lf.lfFaceName, spec.face, LF_FACESIZE - 1);
    StockFont stock;
    stock.object = std::make_shared<text::Font>(lf);
    stock.object->stock = true;
    stock.handle = addObject<HGDIOBJ>(stock.object);
    return stock;
}

StockFont& stockEntry(size_t slot)
{
    static std::array<StockFont, std::size(kStockFonts)> fonts;
    static std::once_flag made;
    std::call_once(made, [] {
        for (size_t i = 0; i < std::size(kStockFonts); ++i)
            fonts[i] = makeStockFont(kStockFonts[i]);
    });
    return fonts[slot];
}

} // namespace

HGDIOBJ stockFont(int index)
{
    for (size_t i = 0; i < std::size(kStockFonts); ++i)
        if (kStockFonts[i].index == index)
            return stockEntry(i).handle;
    return nullptr;
}

namespace text {

Font& systemFontObject()
{
    for (size_t i = 0; i < std::size(kStockFonts); ++i)
        if (kStockFonts[i].index == SYSTEM_FONT)
            return *stockEntry(i).object;
    return *stockEntry(0).object;
}

} // namespace text

} // namespace mv::gdi
