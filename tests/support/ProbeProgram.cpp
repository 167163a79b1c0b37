/*
 * ProbeProgram.cpp -- a small program of the suite for the process tests. It traces what it was
 * started with ({"ev":"probe", cmdline, prev, show, module, cwd}) and then does what its command
 * line's first word says:
 *   hold PATH    wait (at most 20 s) until the DOS file PATH exists, then end with 0
 *   exec CMD     WinExec(CMD) and end with its result
 *   exit N       end with N
 *   crash        die at once without ending properly (no exit trace, registration left behind)
 */
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include <mvplatform.h>
#include <windows.h>

#include "kernel/Process.h"
#include "kernel/Trace.h"

namespace {

bool dosFileExists(const std::string& path)
{
    char host[4096];
    return MvDosToHostPath(path.c_str(), host, sizeof host) && ::access(host, F_OK) == 0;
}

} // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    char module[260];
    GetModuleFileName(hInstance, module, sizeof module);
    char drive = mv::kernel::currentDrive();
    mv::kernel::TraceEvent("probe")
        .str("cmdline", lpCmdLine)
        .num("prev", hPrevInstance != nullptr)
        .num("show", nCmdShow)
        .str("module", module)
        .str("cwd", std::string{drive, ':'} + mv::kernel::currentDirectory(drive))
        .emit();

    std::string_view command = lpCmdLine;
    size_t blank = command.find(' ');
    std::string_view verb = command.substr(0, blank);
    std::string rest = blank == std::string_view::npos ? "" : std::string(command.substr(blank + 1));
    if (verb == "hold") {
        for (int waited = 0; waited < 2000 && !dosFileExists(rest); ++waited)
            ::usleep(10000);
        return 0;
    }
    if (verb == "exec")
        return static_cast<int>(WinExec(rest.c_str(), SW_SHOWNORMAL));
    if (verb == "exit")
        return std::atoi(rest.c_str());
    if (verb == "crash")
        ::raise(SIGKILL);
    return 0;
}
