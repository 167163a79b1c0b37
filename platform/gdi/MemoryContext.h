/*
 * MemoryContext.h -- what a memory context does when the bitmap it holds changes.
 */
#pragma once

#include "gdi/DeviceContext.h"

namespace mv::gdi {

// Makes the context draw on the surface of its bitmap, with (0, 0) at the corner and the whole
// bitmap as its clip.
void attachBitmapSurface(DeviceContext& dc);

} // namespace mv::gdi
