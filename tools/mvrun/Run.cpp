/*
 * Run.cpp -- see Run.h. Hides the subreaper that lets mvrun wait for programs that the first one
 * started with WinExec (they are no children of mvrun otherwise), and stops them all when mvrun is
 * itself stopped.
 */
#include "Run.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "kernel/DosPath.h"
#include "kernel/ImageDrives.h"
#include "kernel/Machine.h"
#include "kernel/MachineFormat.h"
#include "kernel/Process.h"
#include "kernel/Trace.h"
#include "kernel/WinExecLaunch.h"
#include "ScriptRunner.h"
#include "StopSignals.h"
#include "XvfbSession.h"

namespace mv::mvrun {

namespace fs = std::filesystem;
using namespace mv::kernel;

namespace {

constexpr int kUserMistake = 2;

int mistake(const std::string& line)
{
    std::fprintf(stderr, "mvrun: %s\n", line.c_str());
    return kUserMistake;
}

bool prepareMachine(const Options& options, std::string& error)
{
    std::optional<Machine> machine;
    if (options.machine) {
        machine = Machine::open(*options.machine, error);
        if (!machine)
            error = "machine " + *options.machine + ": " + error;
    } else {
        machine = Machine::openFromEnvironment(error);
        if (machine)
            error.clear();
        else
            error = "machine " + error;
    }
    if (!machine)
        return false;
    for (const auto& mount : options.mounts) {
        std::string reason;
        auto drive = parseDriveSpec(mount.letter, mount.spec, fs::current_path(), reason);
        if (!drive) {
            error = std::string("drive ") + mount.letter + ": " + reason;
            return false;
        }
        machine->mountDrive(*drive);
    }
    if (options.windows)
        machine->setWindowsVersion(*options.windows);
    if (options.allowHostPrograms)
        machine->allowHostProgramsForRun();
    Machine::setCurrent(std::move(*machine));
    resetDirectories();
    // A disc image is read whole before anything starts, so that a damaged one is one clear error.
    for (const Drive& drive : Machine::current().drives()) {
        std::string reason;
        if (drive.image && !discImageOf(drive, &reason)) {
            error = std::string("drive ") + drive.letter + ": " + reason;
            return false;
        }
    }
    return true;
}

bool looksLikeDosPath(const std::string& program)
{
    bool drive = program.size() >= 2 && program[1] == ':' && std::isalpha(static_cast<unsigned char>(program[0]));
    return drive || (!program.empty() && program[0] == '\\');
}

// The DOS path of PROGRAM: as given, or the place of a host file on the machine's drives.
bool programDosPath(const std::string& program, std::string& dosPath, std::string& error)
{
    if (looksLikeDosPath(program)) {
        dosPath = program;
        return true;
    }
    std::error_code ec;
    if (!fs::exists(program, ec)) {
        error = "no such program: " + program;
        return false;
    }
    auto dos = dosPathOfHost(fs::absolute(program, ec));
    if (!dos) {
        error = program + " lies on no drive of the machine";
        return false;
    }
    dosPath = *dos;
    return true;
}

void exportRunSettings(const Options& options)
{
    using namespace std::chrono;
    long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ::setenv("MV_RUN_T0", std::to_string(now).c_str(), 1);
    if (!options.trace.empty()) {
        // A run's trace is its own: the file starts empty, then every program appends to it.
        std::ofstream(options.trace, std::ios::trunc);
        ::setenv("MV_TRACE", options.trace.c_str(), 1);
        mv::kernel::setTraceFile(options.trace);
        // mvrun's own lines (which native build stood in for its first program) name it.
        mv::kernel::setTraceProgramName("MVRUN");
    }
    if (!options.display.empty())
        ::setenv("MV_DISPLAY", options.display.c_str(), 1);
    if (!options.dialogs.empty())
        ::setenv("MV_DIALOGS", options.dialogs.c_str(), 1);
}

std::string startFailure(const LaunchResult& result, const std::string& program)
{
    switch (result.code) {
    case kExecFileNotFound: return "no such program: " + program;
    case kExecPathNotFound: return "no such folder or drive for " + program;
    case kExecNotAProgram: return program + " is not a program the host can run";
    default: return "cannot start " + program + " (WinExec result " + std::to_string(result.code) + ")";
    }
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);   // as a shell reports a killed program
    return 1;
}

// Waits for every descendant; the programs started by WinExec come to mvrun as orphans. The run's
// own X server (server, when not 0) is not waited for. Returns early when a stop signal arrives.
int waitForAll(pid_t first, pid_t server)
{
    // A program that ends wakes the wait at once; the limit only bounds how long a look at whether
    // just the server is left can be late should an end ever go unsignalled.
    constexpr int kServerLookMs = 200;
    HeldWakeups wakeups;
    int firstStatus = 0;
    while (!stopSignal()) {
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            if (pid == first)
                firstStatus = statusOf(status);
            continue;
        }
        if (pid < 0 && errno != EINTR)
            break;   // ECHILD: nothing of the run is left
        if (pid == 0 && server && !programsRemain(server))
            break;   // only the server is left
        wakeups.wait(server ? kServerLookMs : -1);
    }
    return firstStatus;
}

// The run from the start of its first program to mvrun's return: the script, the wait, and stopping
// the programs when the script fails, when the run's display is about to go, or when mvrun is asked
// to stop.
int superviseRun(const Options& options, const std::vector<ScriptCommand>& script, pid_t first, pid_t server)
{
    std::string error;
    if (!options.script.empty() && !runScript(script, error)) {
        if (!stopSignal())
            std::fprintf(stderr, "mvrun: script %s\n", error.c_str());
        stopPrograms(server);
        return 1;
    }
    if (options.wait || (server && options.script.empty())) {
        int status = waitForAll(first, server);
        if (stopSignal())
            stopPrograms(server);
        return options.wait ? status : 0;
    }
    if (server)
        stopPrograms(server);
    return 0;
}

} // namespace

int run(const Options& options)
{
    std::string error;
    if (!prepareMachine(options, error))
        return mistake(error);
    std::string dosPath;
    if (!programDosPath(options.program, dosPath, error))
        return mistake(error);
    std::vector<ScriptCommand> script;
    if (!options.script.empty() && !loadScript(options.script, script, error))
        return mistake(error);
    exportRunSettings(options);
    // A display of the run's own lives only as long as mvrun: mvrun then keeps every program as its
    // descendant so that it can wait for them or stop them before the server goes.
    std::unique_ptr<XvfbServer> server;
    if (needsOwnDisplay(options) && !(server = startOwnDisplay(error)))
        return mistake(error);
    bool ownsPrograms = options.wait || server;
    if (ownsPrograms) {
        if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            std::fprintf(stderr, "mvrun: cannot wait for grandchildren: %s\n", std::strerror(errno));
        catchStopSignals();
    }

    LaunchResult result = launchProgram(dosPath, options.commandLine, SW_SHOWNORMAL);
    if (result.refused)
        return kUserMistake;   // the layer has said why, in one line
    if (result.code < 32)
        return mistake(startFailure(result, options.program));
    int status = superviseRun(options, script, result.pid, server ? server->pid() : 0);
    server.reset();   // the display goes after the programs, and before mvrun ends by a signal
    if (int signal = stopSignal())
        endBySignal(signal);
    return status;
}

} // namespace mv::mvrun
