/*
 * DcAttributes.cpp -- the colour and mode attributes of a context and GetDeviceCaps, which
 * describes the emulated display whatever context it is asked through.
 */
#include "gdi/ColorMatch.h"
#include "gdi/DeviceContext.h"
#include "gdi/SystemPalette.h"
#include "kernel/Machine.h"

using namespace mv::gdi;

namespace {

// Sets one colour attribute and gives the one it replaces (CLR_INVALID for a bad context).
COLORREF swapColor(HDC hdc, COLORREF DeviceContext::*attribute, COLORREF color)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF previous = dc->*attribute;
    dc->*attribute = color;
    return previous;
}

COLORREF readColor(HDC hdc, COLORREF DeviceContext::*attribute)
{
    DeviceContext* dc = lookupDC(hdc);
    return dc ? dc->*attribute : CLR_INVALID;
}

} // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF crColor) { return swapColor(hdc, &DeviceContext::textColor, crColor); }
COLORREF WINAPI GetTextColor(HDC hdc) { return readColor(hdc, &DeviceContext::textColor); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF crColor) { return swapColor(hdc, &DeviceContext::bkColor, crColor); }
COLORREF WINAPI GetBkColor(HDC hdc) { return readColor(hdc, &DeviceContext::bkColor); }

int WINAPI SetBkMode(HDC hdc, int fnBkMode)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || (fnBkMode != TRANSPARENT && fnBkMode != OPAQUE))
        return 0;
    int previous = dc->bkMode;
    dc->bkMode = fnBkMode;
    return previous;
}

int WINAPI GetBkMode(HDC hdc)
{
    DeviceContext* dc = lookupDC(hdc);
    return dc ? dc->bkMode : 0;
}

int WINAPI GetDeviceCaps(HDC hdc, int nIndex)
{
    if (!lookupDC(hdc))
        return 0;
    const auto& machine = mv::kernel::Machine::current();
    int bits = displayBitsPerPixel();
    bool palette = depthOf(bits) == Depth::Indexed;
    switch (nIndex) {
    case HORZRES: return machine.screenWidth();
    case VERTRES: return machine.screenHeight();
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    // A palette display reports its static colours; true-colour displays report -1, as Windows.
    case NUMCOLORS: return palette ? StaticColorCount : -1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | (palette ? RC_PALETTE : 0);
    case SIZEPALETTE: return palette ? SystemPaletteSize : 0;
    case NUMRESERVED: return palette ? StaticColorCount : 0;
    default: return 0;
    }
}
