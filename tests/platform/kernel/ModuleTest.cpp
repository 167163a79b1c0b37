/*
 * ModuleTest.cpp -- the start of a program inside this process: what startProcess reads from the
 * environment, GetModuleFileName's copying, and the exit status that endProcess gives.
 */
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <windows.h>

#include "TempMachine.h"
#include "kernel/Process.h"

namespace {

void sampleProcedure() {}

TEST(Module, StartReadsParentVariablesAndModuleNameIsCopiedSafely)
{
    TempMachine m;
    ::setenv("MV_MODULE", "E:\\ENU\\MIRABE.EXE", 1);
    ::setenv("MV_CMDLINE", "  -a  -v x=1 ", 1);
    ::setenv("MV_SHOW", "3", 1);
    char argv0[] = "/nowhere/mirabe";
    char argv1[] = "ignored";
    char* argv[] = {argv0, argv1, nullptr};
    mv::kernel::ProcessStart start = mv::kernel::startProcess(2, argv);
    EXPECT_EQ(start.commandLine, "  -a  -v x=1 ");
    EXPECT_EQ(start.showCommand, 3);
    EXPECT_NE(start.instance, nullptr);
    EXPECT_EQ(start.previousInstance, nullptr);
    EXPECT_EQ(std::getenv("MV_CMDLINE"), nullptr) << "the tail must not leak to other host programs";

    const std::string full = "E:\\ENU\\MIRABE.EXE";
    struct Case {
        int size;
        int length;
    } cases[] = {{0, 0}, {1, 0}, {5, 4}, {18, 17}, {19, 17}, {260, 17}};
    for (const auto& c : cases) {
        char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetModuleFileName(start.instance, buffer, c.size), c.length) << c.size;
        if (c.size > 0) {
            EXPECT_EQ(std::string(buffer), full.substr(0, static_cast<size_t>(c.length)));
        }
        EXPECT_EQ(buffer[std::max(c.size, 1)], '#') << "wrote past the buffer of " << c.size;
    }
    char buffer[32] = "unchanged";
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), 17);
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<HINSTANCE>(0x7777), buffer, sizeof buffer), 0);

    FARPROC proc = &sampleProcedure;
    EXPECT_EQ(MakeProcInstance(proc, start.instance), proc);

    struct Exit {
        int result, status;
    } exits[] = {{0, 0}, {1, 1}, {-1, 255}, {256, 0}};
    for (const auto& e : exits)
        EXPECT_EQ(mv::kernel::endProcess(e.result), e.status) << e.result;
}

TEST(Module, HandStartTakesArgumentsAndOffDriveModule)
{
    TempMachine m;
    ::unsetenv("MV_MODULE");
    ::unsetenv("MV_CMDLINE");
    ::setenv("MV_SHOW", "bogus", 1);
    char argv0[] = "/nowhere/mirabe";
    char argv1[] = "-a";
    char argv2[] = "b";
    char* argv[] = {argv0, argv1, argv2, nullptr};
    mv::kernel::ProcessStart start = mv::kernel::startProcess(3, argv);
    EXPECT_EQ(start.commandLine, "-a b");
    EXPECT_EQ(start.showCommand, SW_SHOWNORMAL) << "a show command that is no number is ignored";
    // The test binary lies on no drive of the machine: it says so with a path on C: that holds
    // nothing, so files it looks for beside itself are missing.
    EXPECT_EQ(mv::kernel::modulePath().rfind("C:\\OFFDRIVE\\", 0), 0u) << mv::kernel::modulePath();
    mv::kernel::endProcess(0);
}

} // namespace
