/*
 * FontApi.cpp -- the font calls of the Windows interface: CreateFont, CreateFontIndirect,
 * GetTextFace, GetTextMetrics and the text extents.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi/DeviceContext.h"
#include "core/BufferText.h"
#include "gdi/text/Font.h"
#include "gdi/text/TextRun.h"

using mv::gdi::DeviceContext;
using mv::gdi::lookupDC;
using mv::gdi::text::Font;
using mv::gdi::text::fontOf;

namespace {

// Win16 extents travel in 16-bit halves of a DWORD.
constexpr int kWordMax = 0xFFFF;

// Serves both extent calls. A count of 0 succeeds even with null text and still reports the font's
// height; on failure the caller's size is left untouched.
bool measure(HDC hdc, LPCSTR text, int count, SIZE* size)
{
    DeviceContext* dc = lookupDC(hdc);
    // A negative count must be turned away before the cast to size_t below, where -1 would become
    // an enormous length.
    if (!dc || count < 0 || (count > 0 && !text))
        return false;
    Font& font = fontOf(*dc);
    size->cx = mv::gdi::text::runWidth(font, std::string_view(text ? text : "", static_cast<size_t>(count)));
    size->cy = font.textMetrics().tmHeight;
    return true;
}

} // namespace

HFONT WINAPI CreateFontIndirect(const LOGFONT* lplf)
{
    if (!lplf)
        return nullptr;
    // The Font copies the LOGFONT, so the caller's structure may go away; no installed face is
    // matched until the font is first used.
    return mv::gdi::addObject<HFONT>(std::make_shared<Font>(*lplf));
}

HFONT WINAPI CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight, BYTE fbItalic,
                        BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet, BYTE fbOutputPrecision,
                        BYTE fbClipPrecision, BYTE fbQuality, BYTE fbPitchAndFamily, LPCSTR lpszFace)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = fnWeight;
    lf.lfItalic = fbItalic;
    lf.lfUnderline = fbUnderline;
    lf.lfStrikeOut = fbStrikeOut;
    lf.lfCharSet = fbCharSet;
    lf.lfOutPrecision = fbOutputPrecision;
    lf.lfClipPrecision = fbClipPrecision;
    lf.lfQuality = fbQuality;
    lf.lfPitchAndFamily = fbPitchAndFamily;
    // The copy stops one short of the array, so the zeroed last byte still ends a name that is too
    // long. A null name leaves the field empty.
    if (lpszFace)
        std::strncpy(lf.lfFaceName, lpszFace, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int WINAPI GetTextFace(HDC hdc, int cbBuffer, LPSTR lpszFace)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc)
        return 0;
    // This is the name of the face that was matched, which can differ from the lfFaceName asked
    // for.
    const std::string& face = fontOf(*dc).faceName();
    // Without a buffer the answer is the room needed, terminator included: 6 for "Arial".
    if (!lpszFace)
        return static_cast<int>(face.size()) + 1;
    if (cbBuffer <= 0)
        return 0;
    return static_cast<int>(mv::core::copyCut(face, lpszFace, static_cast<size_t>(cbBuffer)));
}

BOOL WINAPI GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm)
{
    DeviceContext* dc = lookupDC(hdc);
    if (!dc || !lptm)
        return FALSE;
    *lptm = fontOf(*dc).textMetrics();
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, int cbString, LPSIZE lpSize)
{
    if (!lpSize)
        return FALSE;
    return measure(hdc, lpszString, cbString, lpSize) ? TRUE : FALSE;
}

DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, int cbString)
{
    SIZE size{};
    if (!measure(hdc, lpszString, cbString, &size))
        return 0;
    // Width goes in the low half, height in the high. MAKELONG keeps only 16 bits of each, so an
    // unclamped width of 70000 would come back as 4464 instead of 65535.
    return static_cast<DWORD>(MAKELONG(std::min(size.cx, kWordMax), std::min(size.cy, kWordMax)));
}
