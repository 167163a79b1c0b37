/*
 * XvfbSession.h -- the parts of a run that has a display of its own: whether it needs one, starting
 * it with the machine's screen size and exporting DISPLAY to the programs, and stopping the run's
 * programs before the server goes (they would lose their display anyway).
 *
 * The run's programs are mvrun's descendants other than the server: mvrun is their subreaper.
 */
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "Script.h"
#include "Xvfb.h"

namespace mv::mvrun {

// --script always runs on a display of its own; --trace does when there is no DISPLAY (and the
// programs are not told to use the memory back end).
bool needsOwnDisplay(const Options& options);
// Starts the server with the current machine's screen size and sets DISPLAY; null with a reason.
std::unique_ptr<XvfbServer> startOwnDisplay(std::string& error);

// Reads and checks a script file; false with "FILE:LINE: reason".
bool loadScript(const std::string& file, std::vector<ScriptCommand>& commands, std::string& error);

// True while mvrun has a child other than `server` (0: none to leave out), finished but not yet
// reaped ones included; it reaps nothing, so the caller still gets every exit status.
bool programsRemain(pid_t server);
// Ends every descendant of mvrun except the server: SIGTERM, then SIGKILL for what is left.
void stopPrograms(pid_t server);

} // namespace mv::mvrun
