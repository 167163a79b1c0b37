/*
 * Run.h -- one run of mvrun: the machine with this run's overrides, the settings every program of
 * the run inherits, the start of the first program and, with --wait, the wait for all of them.
 */
#pragma once

#include "Options.h"

namespace mv::mvrun {

// The exit status of mvrun: 2 after a mistake of the user (reported on stderr in one line); with
// --wait the first program's status, else 0 once it has started. A run that waits for its programs
// or has a display of its own stops them all when mvrun gets SIGINT, SIGTERM or SIGHUP, and mvrun
// then ends by that signal.
int run(const Options& options);

} // namespace mv::mvrun
