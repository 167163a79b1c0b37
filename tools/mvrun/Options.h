/*
 * Options.h -- the command line of mvrun: what a run is asked to do.
 *
 *   mvrun [OPTION...] PROGRAM [COMMAND LINE...]
 *
 * Options come before PROGRAM, as "--name VALUE" or "--name=VALUE"; "--" ends them. The words after
 * PROGRAM, joined by single blanks, are the program's command line. Every option is one row of the
 * table in Options.cpp, which also gives the usage text.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kernel/Machine.h"

namespace mv::mvrun {

// A drive mounted for this run only (--cdrom, --diskette).
struct MountRequest {
    char letter = 'E';
    std::string spec;   // as machine.ini writes a drive: "cdrom:/srv/cd", "removable:7:/srv/a"
    std::string hostFolder;
};

struct Options {
    std::optional<std::string> machine;   // --machine; else MV_MACHINE or the user's default machine
    std::vector<MountRequest> mounts;
    std::optional<mv::kernel::WindowsVersion> windows;
    std::string trace;                    // absolute host path, or empty
    bool wait = false;
    bool allowHostPrograms = false;       // --allow-host-programs
    std::string display;                  // x11, memory, auto; empty leaves the program's default
    std::string dialogs;                  // auto, ask
    std::string script;                   // --script: absolute host path of the automation script
    bool help = false;
    bool version = false;
    std::string program;                  // a DOS path, or a host path that lies on a drive
    std::string commandLine;
};

// Reads argv (argv[0] is mvrun itself). False with a one-line reason for a mistake of the user.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
std::string usageText();

} // namespace mv::mvrun
