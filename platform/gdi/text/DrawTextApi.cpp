/*
 * DrawTextApi.cpp -- DrawText: formatted text in a rectangle (alignment, line breaks, word wrap,
 * '&' prefixes, tabs), or only its measurement with DT_CALCRECT.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "gdi/DeviceContext.h"
#include "gdi/text/Font.h"
#include "gdi/text/TextLayout.h"
#include "gdi/text/TextRun.h"

using mv::gdi::DeviceContext;
using mv::gdi::lookupDC;
using namespace mv::gdi::text;

namespace {

// Tab stops of DT_EXPANDTABS: every eight average character widths.
constexpr int kTabChars = 8;

} // namespace

// Splits the text into lines, measures each one, then either writes the size back to the rectangle
// or paints. Both ways return the line count times the font's height.
int WINAPI DrawText(HDC hDC, LPCSTR lpString, int nCount, LPRECT lpRect, UINT uFormat)
{
    DeviceContext* dc = lookupDC(hDC);
    // A null string passes only with a count of 0, so strlen below never sees null.
    if (!dc || !lpRect || (nCount != 0 && !lpString))
        return 0;
    std::string_view text(lpString ? lpString : "", nCount < 0 ? std::strlen(lpString) : static_cast<size_t>(nCount));

    Font& font = fontOf(*dc);
    const TEXTMETRIC& tm = font.textMetrics();
    ScaledFace& face = font.face();
    RunOptions run;
    if (uFormat & DT_EXPANDTABS)
        run.tabStop = kTabChars * tm.tmAveCharWidth;

    LayoutRules rules;
    rules.singleLine = (uFormat & DT_SINGLELINE) != 0;
    rules.wordBreak = (uFormat & DT_WORDBREAK) != 0;
    rules.prefixes = (uFormat & DT_NOPREFIX) == 0;
    rules.maxWidth = lpRect->right - lpRect->left;
    // A tab advances to the next stop: with stops every 56 pixels and the pen at 70, it adds 56 -
    // 14 = 42 and lands on 112.
    Measure measure = [&](unsigned char byte, int pen) {
        if (byte == '\t' && run.tabStop > 0)
            return run.tabStop - pen % run.tabStop;
        return face.advance(byte);
    };
    // Empty text gives no lines, so the height is 0 and DT_CALCRECT collapses the rectangle to its
    // top left corner.
    std::vector<LayoutLine> lines = text.empty() ? std::vector<LayoutLine>{} : layoutText(text, rules, measure);

    int lineHeight = tm.tmHeight;
    int height = lineHeight * static_cast<int>(lines.size());
    std::vector<int> widths;
    for (const LayoutLine& line : lines)
        widths.push_back(runWidth(font, line.text, run));

    if (uFormat & DT_CALCRECT) {
        int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        lpRect->right = lpRect->left + widest;
        lpRect->bottom = lpRect->top + height;
        return height;
    }

    int y = lpRect->top;
    // Vertical placement applies to a single line, as the only case where the box height is known
    // to be larger than the text.
    if (rules.singleLine && (uFormat & DT_VCENTER))
        y = lpRect->top + (lpRect->bottom - lpRect->top - lineHeight) / 2;
    else if (rules.singleLine && (uFormat & DT_BOTTOM))
        y = lpRect->bottom - lineHeight;

    // The drawable area is in surface coordinates, so the rectangle is moved by the origin before
    // the two are intersected. DT_NOCLIP still leaves the drawable area as the limit.
    mv::core::IntRect clip = dc->drawable();
    if (!(uFormat & DT_NOCLIP))
        clip = clip.intersected(mv::core::IntRect{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom}.translated(
            dc->origin.x, dc->origin.y));
    run.fillCell = dc->bkMode == OPAQUE;
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int x = lpRect->left;
        // DT_CENTER wins over DT_RIGHT. A line wider than the rectangle starts left of it: 120 in
        // a width of 100 begins at left - 10.
        if (uFormat & DT_CENTER)
            x = lpRect->left + (lpRect->right - lpRect->left - widths[i]) / 2;
        else if (uFormat & DT_RIGHT)
            x = lpRect->right - widths[i];
        // Borrowed from this line, so it must be set anew before each paintRun.
        run.marks = lines[i].marks.data();
        paintRun(*dc, font, x, y, lines[i].text, clip, run);
    }
    return height;
}
