/*
 * LaunchRecording.h -- launches recorded instead of carried out, for previews of a CD. With
 * MV_RECORD_LAUNCHES in the environment, WinExec (and ShellExecute through it) starts only the
 * programs whose file names that variable lists, comma-separated, in any case
 * ("MIRABE.EXE,KODALO.EXE"; empty: none). Every other program is looked up exactly as for a start,
 * so a missing one fails with its usual result, and is then only traced as recorded.
 */
#pragma once

#include <string_view>

namespace mv::kernel {

// True when recording is on and the program at dosPath (a full DOS path) is not one that runs.
bool launchIsRecorded(std::string_view dosPath);

} // namespace mv::kernel
