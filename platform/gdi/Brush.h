/*
 * Brush.h -- solid and null brushes, and pens (a colour and whether they draw at all).
 */
#pragma once

#include <cstring>

#include "gdi/GdiObject.h"

namespace mv::gdi {

class Brush final : public GdiObject {
public:
    Brush(COLORREF color, bool null) : color(color), null(null) {}
    static constexpr ObjectKind Kind = ObjectKind::Brush;
    ObjectKind kind() const override { return Kind; }
    int describe(int bufferSize, void* buffer) const override
    {
        LOGBRUSH lb{null ? UINT(BS_NULL) : UINT(BS_SOLID), color, 0};
        if (!buffer)
            return int(sizeof lb);
        int n = bufferSize < int(sizeof lb) ? bufferSize : int(sizeof lb);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, &lb, size_t(n));
        return n;
    }

    COLORREF color;
    bool null;   // NULL_BRUSH: paints nothing
};

class Pen final : public GdiObject {
public:
    Pen(COLORREF color, bool null) : color(color), null(null) {}
    static constexpr ObjectKind Kind = ObjectKind::Pen;
    ObjectKind kind() const override { return Kind; }

    COLORREF color;
    bool null;
};

} // namespace mv::gdi
