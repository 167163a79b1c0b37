/*
 * Painting.h -- update regions, paint delivery and presenting pixels.
 *
 * An update region is kept as one rectangle per window (client coordinates) plus an erase flag.
 * Windows paint parent first, then children from the bottom of the z-order up, so that every child
 * draws over its parent; after painting, the changed part of each top-level surface is handed to the
 * display back end.
 */
#pragma once

#include <windows.h>

#include "core/Surface.h"

namespace mv::user {

struct Window;

core::IntRect unite(const core::IntRect& a, const core::IntRect& b);

// Adds rect (client coordinates; null = whole client) to w's update region and to the overlapping
// parts of its children (unless noChildren).
void invalidate(Window& w, const core::IntRect* rect, bool erase, bool noChildren = false);
// Invalidates the children of w that lie under area (client coordinates of w), which painting w covers.
void invalidateChildrenUnder(Window& w, const core::IntRect& area, bool erase);
void invalidateAll(Window& w, bool erase);   // the client of w and of every descendant
void validate(Window& w, const core::IntRect* rect);
// Delivers WM_NCPAINT/WM_PAINT to w now when it needs them, and to its descendants when asked.
void updateNow(Window& w, bool descendants);
// The first window of this process (parent before children) that waits for WM_PAINT; filter 0 = any.
Window* windowNeedingPaint(uint16_t filter);

// Marks a part of a top-level surface (surface coordinates) as changed and presents it, at once or
// when the outermost paint pass ends.
void markDirty(Window& topLevel, const core::IntRect& surfaceRect);
void presentPending();

// Keeps presenting until the end of a paint pass.
class PaintPass {
public:
    PaintPass();
    ~PaintPass();
    PaintPass(const PaintPass&) = delete;
    PaintPass& operator=(const PaintPass&) = delete;
};

} // namespace mv::user
