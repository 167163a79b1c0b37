/*
 * ScriptRunner.h -- carries out an automation script on the display while the programs run: real
 * input through the display's test extension, windows found by class through the same top-level
 * enumeration the programs use, and PNG snapshots.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Script.h"
#include "display/x11/Automation.h"

namespace mv::mvrun {

// The input and pictures that scripts are made of, for tools that drive a display themselves.
// The topmost visible top-level window of a class (any case).
std::optional<mv::display::TopLevel> findVisible(mv::display::x11::Automation& display, const std::string& className);
// Moves the pointer there (screen coordinates) and clicks the left button.
void clickAt(mv::display::x11::Automation& display, int x, int y);
// Presses and releases a key (VK_ code) with the modifiers held; false when the display lacks it.
bool pressKey(mv::display::x11::Automation& display, int virtualKey, bool control, bool shift);
// Writes the screen pixels of rect as a PNG file; false with a reason.
bool writeSnapshot(mv::display::x11::Automation& display, const mv::core::IntRect& rect, const std::string& file,
                   std::string& why);

// Runs every command in order; false at the first that fails, with "line N: COMMAND: reason".
bool runScript(const std::vector<ScriptCommand>& commands, std::string& error);

} // namespace mv::mvrun
