/*
 * mvwine -- runs a Windows program that is not one of the suite's under Wine, on the machine of
 * the process that started it. WinExec hands it the program's host file; the program's DOS path
 * and command tail come, as for every program WinExec starts, in MV_MODULE and MV_CMDLINE.
 *
 *   mvwine HOST-FILE
 *
 * It makes the machine's Wine prefix if there is none, points the prefix's drives at the
 * machine's, keeps the registration database in step (RegistrySync.h), runs the program until it
 * ends and exits with its status. The trace gets one "wine" line when the program has ended. The
 * program's own trace lines come from the Windows build's layer, which reads MV_TRACE as a Windows
 * path.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RegistrySync.h"
#include "WinePrefix.h"
#include "kernel/Machine.h"
#include "kernel/Trace.h"
#include "kernel/WinExecLaunch.h"

namespace {

using namespace mv;

// Exit status when the program could not be run under Wine at all, as a shell reports a command
// that it could not execute.
constexpr int kNotRun = 126;

std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

int fail(const std::string& module, const std::string& reason)
{
    std::fprintf(stderr, "mv: %s not run under Wine: %s\n", module.c_str(), reason.c_str());
    kernel::TraceEvent("wine").str("file", module).str("error", reason).emit();
    return kNotRun;
}

} // namespace

int main(int argc, char** argv)
{
    std::string module = environmentText("MV_MODULE");
    if (argc != 2 || module.empty()) {
        std::fprintf(stderr, "usage: mvwine HOST-FILE (started by WinExec, with MV_MODULE and MV_CMDLINE set)\n");
        return 2;
    }
    kernel::setTraceProgramName("MVWINE");
    kernel::Machine& machine = kernel::Machine::current();
    mvwine::WinePrefix prefix(machine.folder());
    mvwine::RegistrySync registry(prefix);
    std::string error;
    {
        mvwine::FileLock lock(machine.folder() / "wine.lock");
        if (!prefix.ensureMade(error))
            return fail(module, error);
        prefix.linkDrives();
        if (!registry.intoPrefix(error))
            return fail(module, error);
    }

    // A program on a disc image is started from the read-only copy WinExec made (argv[1]), by its
    // host path, since Wine has no drive for the image.
    const kernel::Drive* drive = module.size() > 1 && module[1] == ':' ? machine.drive(module[0]) : nullptr;
    std::vector<std::string> command = {"wine", drive && drive->image ? std::string(argv[1]) : module};
    for (auto& word : kernel::commandTailWords(environmentText("MV_CMDLINE")))
        command.push_back(word);
    std::vector<std::string> env;
    if (kernel::traceEnabled())
        env.push_back("MV_TRACE=" + mvwine::windowsPathOfHost(kernel::traceFile()));
    int status = prefix.run(command, false, env);

    size_t changed = 0;
    {
        mvwine::FileLock lock(machine.folder() / "wine.lock");
        if (!registry.backToMachine(changed, error))
            return fail(module, error);
    }
    kernel::TraceEvent("wine").str("file", module).num("code", status).num("keys", static_cast<int64_t>(changed)).emit();
    return status < 0 ? kNotRun : status;
}
