/*
 * WinExec.cpp -- WinExec: splits the command at its first blank into the program path and the
 * command tail, starts the program without waiting and traces {"ev":"winexec",...}. A launch that
 * the run records instead (LaunchRecording.h) is traced with "recorded" and the DOS directory the
 * program would have started in.
 */
#include <windows.h>

#include <string>
#include <string_view>

#include "kernel/LaunchRecording.h"
#include "kernel/Process.h"
#include "kernel/Trace.h"
#include "kernel/WinExecLaunch.h"

UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT nCmdShow)
{
    std::string_view command = lpCmdLine ? lpCmdLine : "";
    std::string_view rest = command;
    // Blanks before the program name are skipped, as the command interpreter would.
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    size_t blank = rest.find(' ');
    std::string_view program = rest.substr(0, blank);
    std::string_view tail = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);

    mv::kernel::LaunchResult target = mv::kernel::locateProgram(program);
    bool recorded = target.code == mv::kernel::kExecStarted && mv::kernel::launchIsRecorded(target.dosPath);
    UINT result = recorded ? target.code : mv::kernel::launchProgram(program, tail, static_cast<int>(nCmdShow)).code;
    mv::kernel::TraceEvent event("winexec");
    event.str("cmd", command).num("show", nCmdShow).num("result", result);
    if (recorded) {
        char drive = mv::kernel::currentDrive();
        event.boolean("recorded", true).str("dir", std::string{drive, ':'} + mv::kernel::currentDirectory(drive));
    }
    event.emit();
    return result;
}
