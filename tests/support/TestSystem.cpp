/*
 * TestSystem.cpp -- see TestSystem.h.
 */
#include "TestSystem.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <mvplatform.h>

#include "ProcessTestSupport.h"
#include "kernel/Process.h"
#include "user/HostDisplay.h"

namespace fs = std::filesystem;

// Gives a test its own machine, a memory display and a trace file, and lets the test process act
// as one attached program at a time. The trace path comes from machine, which is declared before
// traceFile_ and so is built first and destroyed last. The destructor ends any attached program
// before it turns recording off.
TestSystem::TestSystem(int screenWidth, int screenHeight)
    : traceFile_((machine.folder() / "trace.jsonl").string())
{
    auto backend = std::make_unique<mv::display::MemoryBackend>(screenWidth, screenHeight);
    // The raw pointer is taken before the move: from then on the host display owns the back end,
    // and display_ only borrows it.
    display_ = backend.get();
    mv::user::setHostDisplay(std::move(backend));
}

TestSystem::~TestSystem()
{
    detach();
    stopRecording();
}

HINSTANCE TestSystem::attach(const std::string& module)
{
    detach();
    setenv("MV_MODULE", module.c_str(), 1);
    char name[] = "program";   // MV_MODULE names the module; argv[0] is not consulted
    char* argv[] = {name, nullptr};
    attached_ = true;
    return mv::kernel::startProcess(1, argv).instance;
}

void TestSystem::detach()
{
    if (attached_)
        mv::kernel::endProcess(0);
    attached_ = false;
}

void TestSystem::record()
{
    fs::remove(traceFile_);
    MvSetTraceFile(traceFile_.c_str());
}

void TestSystem::stopRecording() { MvSetTraceFile(nullptr); }

std::vector<std::string> TestSystem::started() const
{
    std::vector<std::string> commands;
    // WinExec reports failure with a value below 32, so a result of 31 is dropped and 33 counts as
    // started.
    for (const TraceFields& exec : trace().events("winexec"))
        if (std::stoi(exec.at("result")) >= 32)
            commands.push_back(exec.at("cmd"));
    return commands;
}

void TestSystem::stubProgram(const std::string& dosPath) const { writeScript(machine, dosPath, "exit 0\n"); }
