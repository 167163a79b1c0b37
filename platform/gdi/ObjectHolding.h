/*
 * ObjectHolding.h -- how device contexts hold the objects selected into them, so that DeleteObject
 * never frees an object a context still uses and a bitmap is never in two contexts at once.
 */
#pragma once

#include <windows.h>

namespace mv::gdi {

// Whether the context may take the object: false for a bitmap held by another context and for an
// object whose deletion is pending.
bool canHold(HGDIOBJ object, HDC holder);
// Counts one more hold by the context (a selection or a saved state). Null and stock objects are
// fine to pass.
void hold(HGDIOBJ object, HDC holder);
// Counts one hold less; an object whose deletion was pending goes with its last holder.
void letGo(HGDIOBJ object);

template <typename H>
bool canHold(H* object, HDC holder) { return canHold(reinterpret_cast<HGDIOBJ>(object), holder); }
template <typename H>
void hold(H* object, HDC holder) { hold(reinterpret_cast<HGDIOBJ>(object), holder); }
template <typename H>
void letGo(H* object) { letGo(reinterpret_cast<HGDIOBJ>(object)); }

} // namespace mv::gdi
