/*
 * Focus.h -- who gets input: the capture window, the focus window and the active top-level window,
 * and the translation of the back end's input events into window messages.
 */
#pragma once

#include <windows.h>

#include "user/HostDisplay.h"

namespace mv::user {

struct Window;

// Makes a top-level window of this process the active one (null: none), with WM_ACTIVATE,
// WM_QUERYNEWPALETTE and the caption redrawn.
void activate(Window* topLevel);
// Before WM_DESTROY: gives up capture and focus held by w or its descendants.
void releaseInputOf(Window& w);
// When w is freed: forgets every reference to it.
void forgetInput(Window& w);

// Turns one back-end event into queued input messages.
void translateEvent(const display::Event& event);

} // namespace mv::user
