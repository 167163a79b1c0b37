/*
 * StockObjects.cpp -- GetStockObject and CreateSolidBrush: the stock brushes and pens, made once
 * and never deleted; stock fonts come from the font code.
 */
#include <array>

#include "gdi/Brush.h"
#include "gdi/Palette.h"
#include "gdi/text/StockFonts.h"

namespace mv::gdi {
namespace {

template <typename T>
HGDIOBJ makeStock(COLORREF color, bool null)
{
    auto object = std::make_shared<T>(color, null);
    object->stock = true;
    return addObject<HGDIOBJ>(std::move(object));
}

HGDIOBJ stockBrushOrPen(int index)
{
    static const std::array<HGDIOBJ, NULL_PEN + 1> table = {
        makeStock<Brush>(RGB(255, 255, 255), false),   // WHITE_BRUSH
        makeStock<Brush>(RGB(192, 192, 192), false),   // LTGRAY_BRUSH
        makeStock<Brush>(RGB(128, 128, 128), false),   // GRAY_BRUSH
        makeStock<Brush>(RGB(64, 64, 64), false),      // DKGRAY_BRUSH
        makeStock<Brush>(RGB(0, 0, 0), false),         // BLACK_BRUSH
        makeStock<Brush>(RGB(0, 0, 0), true),          // NULL_BRUSH
        makeStock<Pen>(RGB(255, 255, 255), false),     // WHITE_PEN
        makeStock<Pen>(RGB(0, 0, 0), false),           // BLACK_PEN
        makeStock<Pen>(RGB(0, 0, 0), true),            // NULL_PEN
    };
    return table[size_t(index)];
}

} // namespace
} // namespace mv::gdi

using namespace mv::gdi;

HGDIOBJ WINAPI GetStockObject(int nIndex)
{
    if (nIndex >= WHITE_BRUSH && nIndex <= NULL_PEN)
        return stockBrushOrPen(nIndex);
    if (nIndex == DEFAULT_PALETTE)
        return handleCast<HGDIOBJ>(defaultPalette());
    if ((nIndex >= OEM_FIXED_FONT && nIndex <= DEVICE_DEFAULT_FONT) || nIndex == SYSTEM_FIXED_FONT)
        return stockFont(nIndex);
    return nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF crColor)
{
    return addObject<HBRUSH>(std::make_shared<Brush>(crColor, false));
}
