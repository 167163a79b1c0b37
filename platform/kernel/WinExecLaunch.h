/*
 * WinExecLaunch.h -- starting a program that lies on one of the machine's drives, as WinExec does,
 * without waiting for it. mvrun starts the first program of a run through the same call.
 *
 * The child learns what a Windows program gets from its parent through the environment: MV_MODULE
 * (its DOS path), MV_CMDLINE (the command tail, byte for byte), MV_SHOW, the machine and its run
 * overrides, the current drive and directories, the trace file and the start of the run; every other
 * variable, the MV_ settings of the run included, passes through unchanged. Its host working
 * directory is the host folder of its current DOS directory (the host's root when that lies on a
 * disc image, which has no host folder). A program on a disc image runs from its read-only copy in
 * the machine's cache (see DriveFiles.h). No shell is involved: the program file
 * is executed directly, the tail travels in MV_CMDLINE (and, split at blanks, as argv[1..] for the
 * convenience of host scripts).
 *
 * A Windows executable is never executed itself: one of the suite's own runs as its native build,
 * any other through Wine, as WindowsProgramStart.h decides; the child environment is the same.
 */
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace mv::kernel {

// WinExec's results below 32 that this layer gives.
inline constexpr UINT kExecOutOfMemory = 0;    // the host could not make a process at all
inline constexpr UINT kExecFileNotFound = 2;
inline constexpr UINT kExecPathNotFound = 3;
inline constexpr UINT kExecNoMemory = 8;       // the host refused the process for lack of resources
inline constexpr UINT kExecNotAProgram = 11;   // no exec permission, or the host cannot run the file
// What a successful start returns: Windows gives an instance handle, and callers only test >= 32.
inline constexpr UINT kExecStarted = 33;

struct LaunchResult {
    UINT code = kExecFileNotFound;
    pid_t pid = 0;          // the host process of the started program
    std::string dosPath;    // the program's full DOS path after resolution (".EXE" added where it was)
    bool refused = false;   // the start rule refused it; the reason is already on stderr and in the trace
};

// Resolves program against the current drive and directory and starts it with the command tail,
// when the start rule of ProgramStart.h lets it run.
LaunchResult launchProgram(std::string_view program, std::string_view tail, int show);
// Resolves program as launchProgram does without starting it: kExecStarted and the DOS path when it
// would be started, else the error code.
LaunchResult locateProgram(std::string_view program);
// The command tail split at blanks, as a started host program gets it in argv[1..].
std::vector<std::string> commandTailWords(std::string_view tail);

} // namespace mv::kernel
