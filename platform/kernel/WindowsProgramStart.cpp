/*
 * WindowsProgramStart.cpp -- what WinExec does with a Windows executable (see ProgramStart.h).
 *
 * The host cannot execute a Windows program itself, and the machine has no way yet to run one for
 * it, so every Windows executable fails to start as one DOS could not load, whatever drive it lies
 * on. A host that hands such files to an emulator on its own (binfmt_misc) is not asked.
 */
#include "kernel/ProgramStart.h"

#include "kernel/WinExecLaunch.h"

namespace mv::kernel {

StartPlan planWindowsProgram(const ResolvedPath&)
{
    StartPlan plan;
    plan.refusal = kExecNotAProgram;
    plan.reason = "a Windows program, which this machine cannot run";
    return plan;
}

} // namespace mv::kernel
