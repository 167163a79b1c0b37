/*
 * TextOutApi.cpp -- TextOut and ExtTextOut: one line of text at a point, with an optional opaque
 * and clipping rectangle.
 */
#include <windows.h>

#include "gdi/DeviceContext.h"
#include "gdi/text/Font.h"
#include "gdi/text/TextRun.h"

using mv::gdi::DeviceContext;
using mv::gdi::lookupDC;

BOOL WINAPI ExtTextOut(HDC hdc, int X, int Y, UINT fuOptions, LPCRECT lprc, LPCSTR lpString, UINT cbCount,
                       LPINT lpDx)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || (cbCount > 0 && !lpString))
        return FALSE;
    mv::core::IntRect clip = dc->drawable();
    bool opaqueRect = lprc && (fuOptions & ETO_OPAQUE);
    if (lprc && (fuOptions & (ETO_OPAQUE | ETO_CLIPPED))) {
        mv::core::IntRect rect = mv::core::IntRect{lprc->left, lprc->top, lprc->right, lprc->bottom}.translated(
            dc->origin.x, dc->origin.y);
        if (opaqueRect && dc->surface)
            dc->surface->fill(rect.intersected(clip), dc->toPixel(dc->bkColor));
        if (fuOptions & ETO_CLIPPED)
            clip = clip.intersected(rect);
    }
    if (cbCount == 0)
        return TRUE;

    mv::gdi::text::RunOptions options;
    options.dx = lpDx;
    // The opaque rectangle already is the background; otherwise OPAQUE mode fills the text cell.
    options.fillCell = !opaqueRect && dc->bkMode == OPAQUE;
    mv::gdi::text::paintRun(*dc, mv::gdi::text::fontOf(*dc), X, Y, std::string_view(lpString, cbCount), clip,
                            options);
    return TRUE;
}

BOOL WINAPI TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpString, int cbString)
{
    if (cbString < 0)
        return FALSE;
    return ExtTextOut(hdc, nXStart, nYStart, 0, nullptr, lpString, static_cast<UINT>(cbString), nullptr);
}
