/*
 * Emitter.h -- writes a Script as the C++ source that defines and registers the program's resources.
 */
#pragma once

#include <ostream>
#include <string>

#include "Script.h"

namespace mv::rc {

void emitSource(const Script& script, const std::string& scriptName, std::ostream& out);

} // namespace mv::rc
