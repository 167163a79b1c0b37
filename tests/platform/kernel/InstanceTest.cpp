/*
 * InstanceTest.cpp -- what a started program of the suite is told: hPrevInstance while another
 * process of the same module runs, from whichever folder (and not for a crashed one, nor for
 * another module), its command tail and module path, and the trace lines of its start and end.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <mvplatform.h>
#include <windows.h>

#include "ProcessTestSupport.h"
#include "TempMachine.h"
#include "TraceLines.h"
#include "kernel/Process.h"
#include "kernel/WinExecLaunch.h"

namespace fs = std::filesystem;
using mv::kernel::launchProgram;

namespace {

class Instances : public ::testing::Test {
protected:
    void SetUp() override
    {
        installProbe(m, "C:\\PROBE.EXE");
        installProbe(m, "C:\\OTHER\\PROBE.EXE");
        installProbe(m, "C:\\OTHER\\TOOL.EXE");
        MvSetTraceFile(trace.c_str());
    }
    void TearDown() override { MvSetTraceFile(nullptr); }

    // Starts the probe and returns its pid.
    pid_t start(const std::string& program, const std::string& tail)
    {
        auto result = launchProgram(program, tail, SW_SHOWNORMAL);
        EXPECT_EQ(result.code, mv::kernel::kExecStarted) << program;
        return result.pid;
    }
    TraceFields probeLine(pid_t pid)
    {
        TraceFields found;
        waitUntil([&] {
            auto lines = readTrace(trace.string()).events("probe", pid);
            if (!lines.empty())
                found = lines[0];
            return !lines.empty();
        });
        return found;
    }
    std::vector<std::string> registrations()
    {
        std::vector<std::string> names;
        for (const auto& key : fs::directory_iterator(m.folder() / "run"))
            for (const auto& file : fs::directory_iterator(key.path()))
                if (file.path().filename().string()[0] != '.')
                    names.push_back(file.path().filename().string());
        return names;
    }

    TempMachine m;
    fs::path trace = m.folder() / "trace.txt";
    Subreaper reaper;
};

TEST_F(Instances, PreviousInstanceOnlyWhileTheSameModuleRuns)
{
    pid_t holder = start("C:\\PROBE.EXE", "hold C:\\GO");
    EXPECT_EQ(probeLine(holder)["prev"], "0");

    pid_t second = start("C:\\probe", "");   // same file, other spelling, ".EXE" added
    EXPECT_EQ(probeLine(second)["prev"], "1");
    waitForProcess(second);

    pid_t copy = start("C:\\OTHER\\PROBE.EXE", "");   // the same module from another folder
    EXPECT_EQ(probeLine(copy)["prev"], "1");
    waitForProcess(copy);

    pid_t other = start("C:\\OTHER\\TOOL.EXE", "");   // the same program file under another module name
    EXPECT_EQ(probeLine(other)["prev"], "0");
    waitForProcess(other);

    m.writeFile("C:\\GO", "");
    ASSERT_TRUE(WIFEXITED(waitForProcess(holder)));
    pid_t after = start("C:\\PROBE.EXE", "");
    EXPECT_EQ(probeLine(after)["prev"], "0");
    waitForProcess(after);
    EXPECT_TRUE(registrations().empty()) << "a program that ended left its registration";
}

TEST_F(Instances, CrashedInstanceIsStaleAndRemoved)
{
    pid_t crashed = start("C:\\PROBE.EXE", "crash");
    int status = waitForProcess(crashed);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(registrations(), std::vector<std::string>{std::to_string(crashed)});

    pid_t next = start("C:\\PROBE.EXE", "");
    EXPECT_EQ(probeLine(next)["prev"], "0");
    waitForProcess(next);
    EXPECT_TRUE(registrations().empty());
}

TEST_F(Instances, ProgramSeesTailModuleShowAndTracesItsExit)
{
    struct Case {
        std::string tail;
        int code;
    } cases[] = {
        {"", 0},
        {"exit 3", 3},
        {"exit -1", -1},          // the host status is 255
        {" exit 3  x ", 0},       // unchanged: the leading blank leaves the probe no verb
    };
    ASSERT_TRUE(mv::kernel::setCurrentDirectory('C', "\\OTHER"));
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.tail + "]");
        auto result = launchProgram("C:\\probe.exe", c.tail, SW_SHOWMINIMIZED);
        ASSERT_EQ(result.code, mv::kernel::kExecStarted);
        int status = waitForProcess(result.pid);
        TraceFields probe = probeLine(result.pid);
        EXPECT_EQ(probe["cmdline"], c.tail);
        EXPECT_EQ(probe["module"], "C:\\probe.exe");
        EXPECT_EQ(probe["prog"], "PROBE");
        EXPECT_EQ(probe["show"], "2");
        EXPECT_EQ(probe["cwd"], "C:\\OTHER");
        auto exits = readTrace(trace.string()).events("exit", result.pid);
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0]["code"], std::to_string(c.code));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code & 0xFF);
    }
    EXPECT_TRUE(readTrace(trace.string()).invalid.empty());
}

} // namespace
