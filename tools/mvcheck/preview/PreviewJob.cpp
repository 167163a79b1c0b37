/*
 * PreviewJob.cpp -- see PreviewJob.h. Hides the process side of a job: the environment that the
 * programs inherit (trace file, recorded launches, display), the subreaper that makes the programs
 * setup starts children of the job, and waiting for them with a limit.
 */
#include "PreviewJob.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "MenuSession.h"
#include "Xvfb.h"
#include "XvfbSession.h"
#include "kernel/Machine.h"
#include "kernel/Trace.h"
#include "kernel/WinExecLaunch.h"

namespace mv::mvcheck {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;

namespace {

constexpr const char* SetupProgram = "E:\\SETUP.EXE";
// The programs that run for real in a menu job: the menu setup starts and the loader.
constexpr const char* RunningPrograms = "MIRABE.EXE,KODALO.EXE";
// How long setup alone may take, and the programs of a menu job after the last click.
constexpr auto SetupLimit = std::chrono::seconds(15);
constexpr auto PollInterval = std::chrono::milliseconds(20);

void reapFinished()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void traceFault(const std::string& text) { kernel::TraceEvent("preview").str("do", "fault").str("text", text).emit(); }

// The environment every program of the job inherits, and the job's own trace.
void exportJobSettings(const std::string& traceFile, const char* running)
{
    using namespace std::chrono;
    std::ofstream(traceFile, std::ios::trunc);
    long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ::setenv("MV_RUN_T0", std::to_string(now).c_str(), 1);
    ::setenv("MV_TRACE", traceFile.c_str(), 1);
    ::setenv("MV_RECORD_LAUNCHES", running, 1);
    ::unsetenv("MV_DIALOGS");
    kernel::setTraceFile(traceFile);
    kernel::setTraceProgramName("PREVIEW");
}

bool startSetup(std::string& fault)
{
    kernel::LaunchResult started = kernel::launchProgram(SetupProgram, "", SW_SHOWNORMAL);
    if (started.code >= 32)
        return true;
    fault = "setup cannot be started (WinExec result " + std::to_string(started.code) + ")";
    return false;
}

int setupJob(const std::string& traceFile)
{
    exportJobSettings(traceFile, "");
    ::setenv("MV_DISPLAY", "memory", 1);   // setup opens no window; its window search sees the desktop
    std::string fault;
    if (startSetup(fault) && !waitForPrograms(0, SetupLimit)) {
        fault = "setup did not end within " + std::to_string(SetupLimit.count()) + " s";
        mvrun::stopPrograms(0);
    }
    if (fault.empty())
        return 0;
    traceFault(fault);
    return 1;
}

int menuJob(const JobRequest& request, const std::string& traceFile)
{
    exportJobSettings(traceFile, RunningPrograms);
    ::unsetenv("MV_DISPLAY");
    // The server outlives the session, whose display connection must close first.
    std::unique_ptr<mvrun::XvfbServer> server;
    MenuSession session(request);
    std::string fault;
    if (!session.prepare(fault)) {
        traceFault(fault);
        return 1;
    }
    const auto& machine = kernel::Machine::current();
    server = mvrun::XvfbServer::start(machine.screenWidth(), machine.screenHeight(), fault);
    if (!server) {
        traceFault(fault);
        return 1;
    }
    ::setenv("DISPLAY", server->display().c_str(), 1);
    bool ok = startSetup(fault) && session.run(server->pid(), fault);
    mvrun::stopPrograms(server->pid());
    session.listTemporaryFiles();
    if (ok)
        return 0;
    traceFault(fault);
    return 1;
}

} // namespace

bool waitForPrograms(pid_t server, std::chrono::milliseconds limit)
{
    auto deadline = clock::now() + limit;
    for (reapFinished(); mvrun::programsRemain(server); reapFinished()) {
        if (clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PollInterval);
    }
    return true;
}

std::vector<std::string> jobWords(const JobRequest& r)
{
    std::vector<std::string> words = {r.menu ? "menu" : "setup", r.dir, r.cdRoot, r.settings.windows,
                                      r.settings.languageCode, r.settings.chineseShell ? "1" : "0"};
    if (r.menu) {
        words.insert(words.end(), {r.menuDirectory, r.installed ? "1" : "0", std::to_string(r.first), r.looks ? "1" : "0"});
    }
    return words;
}

bool parseJobWords(const std::vector<std::string>& w, JobRequest& r)
{
    if (w.size() < 6 || (w[0] != "menu" && w[0] != "setup"))
        return false;
    r.menu = w[0] == "menu";
    if (w.size() != (r.menu ? 10u : 6u))
        return false;
    r.dir = w[1];
    r.cdRoot = w[2];
    r.settings = {w[3], w[4], w[5] == "1"};
    if (r.menu) {
        r.menuDirectory = w[6];
        r.installed = w[7] == "1";
        r.first = std::atoi(w[8].c_str());
        r.looks = w[9] == "1";
    }
    return true;
}

int runPreviewJob(const JobRequest& request)
{
    std::string traceFile = (fs::path(request.dir) / JobTraceFile).string();
    std::string error;
    if (!openCaseMachine(fs::path(request.dir) / "machine", request.cdRoot, request.settings, error)) {
        std::ofstream(traceFile, std::ios::trunc);
        kernel::setTraceFile(traceFile);
        traceFault(error);
        return 1;
    }
    // The programs setup starts come to the job when their parents end, so the job can wait for
    // them and stop them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    return request.menu ? menuJob(request, traceFile) : setupJob(traceFile);
}

} // namespace mv::mvcheck
