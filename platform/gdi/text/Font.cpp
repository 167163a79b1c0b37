/*
 * Font.cpp -- HFONT objects: realisation and the TEXTMETRIC of a font (see Font.h).
 */
#include "gdi/text/Font.h"

#include <algorithm>
#include <cstring>


namespace mv::gdi::text {

namespace {

// TEXTMETRIC's pitch bit: set for variable-pitch fonts (the name says the opposite; Windows kept it).
constexpr BYTE kTmpfVariablePitch = 0x01;
// Characters the fonts cover: the printable part of the Windows code page.
constexpr BYTE kFirstChar = 0x20, kLastChar = 0xFF;
// Shown for characters a font lacks; cp1252 leaves 0x7F undefined.
constexpr BYTE kDefaultChar = 0x7F;
// The screen resolution the fonts are designed for (96 dots per inch, "small fonts").
constexpr int kScreenDpi = 96;

} // namespace

Font::Font(const LOGFONT& logFont) : logFont_(logFont)
{
    logFont_.lfFaceName[LF_FACESIZE - 1] = '\0';
}

int Font::describe(int bufferSize, void* buffer) const
{
    if (!buffer)
        return static_cast<int>(sizeof(LOGFONT));
    int n = std::clamp(bufferSize, 0, static_cast<int>(sizeof(LOGFONT)));
    std::memcpy(buffer, &logFont_, static_cast<size_t>(n));
    return n;
}

const FaceChoice& Font::choice() const
{
    if (!choice_)
        choice_ = &matchFace(logFont_);
    return *choice_;
}

ScaledFace& Font::face() const
{
    if (!face_)
        face_ = ScaledFace::get(choice(), logFont_.lfHeight, std::max(0, logFont_.lfWidth));
    return *face_;
}

const TEXTMETRIC& Font::textMetrics() const
{
    if (metrics_.tmHeight != 0)
        return metrics_;
    const CellMetrics& cell = face().metrics();
    const FaceChoice& c = choice();
    TEXTMETRIC tm{};
    tm.tmHeight = cell.height();
    tm.tmAscent = cell.ascent;
    tm.tmDescent = cell.descent;
    tm.tmInternalLeading = cell.internalLeading;
    tm.tmExternalLeading = cell.externalLeading;
    tm.tmAveCharWidth = cell.aveCharWidth;
    tm.tmMaxCharWidth = cell.maxCharWidth;
    tm.tmWeight = logFont_.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont_.lfWeight;
    tm.tmItalic = logFont_.lfItalic ? 1 : 0;
    tm.tmUnderlined = logFont_.lfUnderline ? 1 : 0;
    tm.tmStruckOut = logFont_.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = kFirstChar;
    tm.tmLastChar = kLastChar;
    tm.tmDefaultChar = kDefaultChar;
    tm.tmBreakChar = ' ';
    tm.tmPitchAndFamily = static_cast<BYTE>(c.family | (c.monospace ? 0 : kTmpfVariablePitch));
    tm.tmCharSet = logFont_.lfCharSet;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = kScreenDpi;
    tm.tmDigitizedAspectY = kScreenDpi;
    metrics_ = tm;
    return metrics_;
}

Font& fontOf(const DeviceContext& dc)
{
    if (auto* selected = lookup<Font>(dc.font))
        return *selected;
    return systemFontObject();
}

} // namespace mv::gdi::text
