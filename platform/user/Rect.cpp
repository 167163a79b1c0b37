/*
 * Rect.cpp -- the USER rectangle helpers. Rectangles include their left and top edges and
 * exclude the right and bottom ones; an empty result of IntersectRect or UnionRect is all zeros.
 */
#include <algorithm>

#include <windows.h>

void WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (lprc)
        *lprc = {xLeft, yTop, xRight, yBottom};
}

void WINAPI SetRectEmpty(LPRECT lprc)
{
    if (lprc)
        *lprc = {0, 0, 0, 0};
}

void WINAPI CopyRect(LPRECT lprcDst, LPCRECT lprcSrc)
{
    if (lprcDst && lprcSrc)
        *lprcDst = *lprcSrc;
}

// Negative amounts shrink the rectangle and may turn it inside out: {0, 0, 10, 10} by -6 becomes
// {6, 6, 4, 4}, which IsRectEmpty reports as empty.
void WINAPI InflateRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return;
    lprc->left -= dx;
    lprc->top -= dy;
    lprc->right += dx;
    lprc->bottom += dy;
}

void WINAPI OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return;
    lprc->left += dx;
    lprc->top += dy;
    lprc->right += dx;
    lprc->bottom += dy;
}

// Null counts as empty, which lets UnionRect accept a null source.
BOOL WINAPI IsRectEmpty(LPCRECT lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2)
{
    if (!lprcDst)
        return FALSE;
    // The result is built in a local, so the destination may be one of the sources.
    RECT r{};
    if (lprcSrc1 && lprcSrc2) {
        // {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}. Rectangles that only touch, such
        // as {0, 0, 10, 10} and {10, 0, 20, 10}, give zero width and end as all zeros.
        r = {std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
             std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
        if (IsRectEmpty(&r))
            r = {0, 0, 0, 0};
    }
    *lprcDst = r;
    return !IsRectEmpty(&r);
}

BOOL WINAPI UnionRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2)
{
    if (!lprcDst)
        return FALSE;
    // An empty source is ignored, wherever it lies, and the other one is copied unchanged.
    bool empty1 = IsRectEmpty(lprcSrc1), empty2 = IsRectEmpty(lprcSrc2);
    RECT r{};
    if (!empty1 && !empty2)
        r = {std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
             std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    else if (!empty1)
        r = *lprcSrc1;
    else if (!empty2)
        r = *lprcSrc2;
    *lprcDst = r;
    return !IsRectEmpty(&r);
}

BOOL WINAPI PtInRect(LPCRECT lprc, POINT pt)
{
    // {0, 0, 10, 10} contains (0, 0) but not (10, 10).
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

// Compares coordinates only, so two empty rectangles at different places are not equal. A null on
// either side gives FALSE.
BOOL WINAPI EqualRect(LPCRECT lprc1, LPCRECT lprc2)
{
    return lprc1 && lprc2 && lprc1->left == lprc2->left && lprc1->top == lprc2->top &&
           lprc1->right == lprc2->right && lprc1->bottom == lprc2->bottom;
}
