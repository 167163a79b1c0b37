/*
 * ScriptRunner.h -- carries out an automation script on the display while the programs run: real
 * input through the display's test extension, windows found by class through the same top-level
 * enumeration the programs use, and PNG snapshots.
 */
#pragma once

#include <string>
#include <vector>

#include "Script.h"

namespace mv::mvrun {

// Runs every command in order; false at the first that fails, with "line N: COMMAND: reason".
bool runScript(const std::vector<ScriptCommand>& commands, std::string& error);

} // namespace mv::mvrun
