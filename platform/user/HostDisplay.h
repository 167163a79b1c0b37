/*
 * HostDisplay.h -- the display back end the window system of this process shows its windows on.
 *
 * The window system chooses it, not the back ends: the choice needs the machine (its screen size
 * for the memory back end) and hands the back end the program's cursor, and both live above the
 * display floor.
 */
#pragma once

#include <memory>

#include "display/Backend.h"

namespace mv::user {

// Chosen by MV_DISPLAY (x11, memory, auto; auto takes x11 when $DISPLAY opens, else memory) and
// made on first use.
display::Backend& hostDisplay();
// Tests: replaces the back end of this process.
void setHostDisplay(std::unique_ptr<display::Backend> backend);

} // namespace mv::user
