/*
 * SaveRestore.cpp -- SaveDC and RestoreDC: a stack of context states per context. A saved state
 * holds its objects like a selection does, so none of them can be freed before it is restored or
 * dropped.
 */
#include "gdi/DeviceContext.h"
#include "gdi/MemoryContext.h"
#include "gdi/ObjectHolding.h"

namespace mv::gdi {
namespace {

void holdState(const DeviceContext::SavedState& s, HDC holder)
{
    for (HGDIOBJ o : {HGDIOBJ(s.font), HGDIOBJ(s.brush), HGDIOBJ(s.pen), HGDIOBJ(s.bitmap), HGDIOBJ(s.palette)})
        hold(o, holder);
}

void letGoState(const DeviceContext::SavedState& s)
{
    for (HGDIOBJ o : {HGDIOBJ(s.font), HGDIOBJ(s.brush), HGDIOBJ(s.pen), HGDIOBJ(s.bitmap), HGDIOBJ(s.palette)})
        letGo(o);
}

DeviceContext::SavedState currentState(const DeviceContext& dc)
{
    return {dc.origin, dc.clip, dc.textColor, dc.bkColor, dc.bkMode, dc.font,
            dc.brush,  dc.pen,  dc.bitmap,    dc.palette, dc.paletteBackground};
}

} // namespace
} // namespace mv::gdi

using namespace mv::gdi;

int WINAPI SaveDC(HDC hdc)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc)
        return 0;
    dc->savedStates.push_back(currentState(*dc));
    holdState(dc->savedStates.back(), hdc);
    return int(dc->savedStates.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || nSavedDC == 0)
        return FALSE;
    long long depth = static_cast<long long>(dc->savedStates.size());
    // A negative number counts back from the latest state (-1 is the latest); a positive one is
    // the value SaveDC returned. The states above the restored one are dropped.
    long long target = nSavedDC < 0 ? depth + nSavedDC : nSavedDC - 1LL;
    if (target < 0 || target >= depth)
        return FALSE;
    DeviceContext::SavedState restored = dc->savedStates[size_t(target)];
    DeviceContext::SavedState replaced = currentState(*dc);
    holdState(restored, hdc);
    letGoState(replaced);
    for (size_t i = size_t(target); i < dc->savedStates.size(); ++i)
        letGoState(dc->savedStates[i]);
    dc->savedStates.resize(size_t(target));

    dc->textColor = restored.textColor;
    dc->bkColor = restored.bkColor;
    dc->bkMode = restored.bkMode;
    dc->font = restored.font;
    dc->brush = restored.brush;
    dc->pen = restored.pen;
    dc->palette = restored.palette;
    dc->paletteBackground = restored.paletteBackground;
    if (dc->isMemory && dc->bitmap != restored.bitmap) {
        dc->bitmap = restored.bitmap;
        attachBitmapSurface(*dc);
    }
    dc->origin = restored.origin;
    dc->clip = restored.clip;
    return TRUE;
}
