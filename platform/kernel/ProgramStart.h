/*
 * ProgramStart.h -- whether WinExec may start a program file, from where it lies and what it is.
 *
 * A CD or a diskette is media from outside: a program there runs when it is a native program of
 * the suite (ProgramKind.h); any other host program there runs only when the user allowed host
 * programs for the run (mvrun --allow-host-programs) or for the machine ([Programs]
 * AllowHostPrograms=1). The machine's temporary folders (TEMP, TMP) count as such media too,
 * because that is where the loader puts what it takes from a CD before it starts it. Programs
 * elsewhere on the machine's own drives run as they are. Windows executables run wherever they
 * lie: WindowsProgramStart.h decides how (our native build of it, or Wine).
 */
#pragma once

#include <string>

#include <windows.h>

#include "kernel/DosPath.h"
#include "kernel/ProgramKind.h"

namespace mv::kernel {

struct StartPlan {
    bool run = false;
    UINT refusal = 0;     // WinExec's result when the program is not run
    std::string reason;   // when refused: why, one line for the user ("a host program on CD-ROM drive E:")
};

StartPlan planStart(const ResolvedPath& program, ProgramKind kind);

} // namespace mv::kernel
