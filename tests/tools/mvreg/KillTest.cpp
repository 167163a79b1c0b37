/*
 * KillTest.cpp -- imports killed or refused half-way, writers racing a delete, and programs
 * starting together on a new machine, through mvreg: an import is all or nothing, setting a key
 * never fails because another process deletes its parent at the same moment, and a new database is
 * never taken for a damaged one. Each loop runs a few rounds in every test run and many under
 * make soak (the "Rounds" tests).
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "MvregTool.h"
#include "TempMachine.h"

namespace fs = std::filesystem;

namespace {

// Keys enough that an import takes a few hundred milliseconds, so kills land inside it.
constexpr int ImportedKeys = 20000;

fs::path writeImport(const TempMachine& machine)
{
    fs::path file = machine.folder() / "import.reg";
    std::ofstream out(file);
    out << "REGEDIT4\n\n";
    for (int i = 0; i < ImportedKeys; i++)
        out << "[HKEY_CLASSES_ROOT\\Imported\\K" << i << "]\n@=\"value " << i << "\"\n\n";
    return file;
}

int countLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

pid_t startShell(const std::string& command)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(KilledImport, LeavesAllOrNothingRounds)
{
    TempMachine machine;
    fs::path file = writeImport(machine);
    ASSERT_EQ(mvreg(machine, "set Before kept").status, 0);
    std::mt19937 random(7);
    int whole = 0, none = 0;
    for (int round = 0, rounds = attackRounds(6); round < rounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = startShell("exec " + mvregCommand(machine) + " import " + shellQuote(file.string()) + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        ProgramRun list = mvreg(machine, "list Imported");
        if (list.status == 2) {
            none++;
        } else {
            ASSERT_EQ(list.status, 0) << list.err;
            ASSERT_EQ(countLines(list.out), ImportedKeys) << "an import was left half applied";
            whole++;
            ASSERT_EQ(mvreg(machine, "delete Imported").status, 0);
        }
        ASSERT_EQ(mvreg(machine, "get Before").out, "kept\n");
    }
    std::printf("killed imports: %d left nothing, %d had finished\n", none, whole);
}

TEST(RefusedImport, ADiskThatFillsLeavesNothingOfIt)
{
    TempMachine machine;
    fs::path file = writeImport(machine);
    ASSERT_EQ(mvreg(machine, "set Before kept").status, 0);
    // Files may grow to 200 blocks of 512 bytes: the database and its backup fit, the import does
    // not. The shell ignores the signal of an oversized write, so the write fails as on a full disk.
    ProgramRun run = runShell("trap '' XFSZ; ulimit -f 200; exec " + mvregCommand(machine) + " import " +
                              shellQuote(file.string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(countLines(run.err), 1) << run.err;
    EXPECT_EQ(mvreg(machine, "list Imported").status, 2) << "part of the import was applied";
    EXPECT_EQ(mvreg(machine, "get Before").out, "kept\n");
}

TEST(SetRacingDelete, NeverFailsRounds)
{
    TempMachine machine;
    int rounds = attackRounds(8) * 5;
    std::string tool = mvregCommand(machine);
    std::string loop = "i=0; while [ $i -lt " + std::to_string(rounds) + " ]; do i=$((i+1)); ";
    pid_t deleter = startShell(loop + tool + " delete P >/dev/null 2>&1; done");
    ProgramRun setter = runShell(loop + tool + " set 'P\\Q\\R' v$i || echo failed $i; done");
    int status = 0;
    ::waitpid(deleter, &status, 0);
    EXPECT_EQ(setter.out, "") << setter.err;
    EXPECT_EQ(setter.err, "");
}

// Programs starting together on a new machine: one makes the database, the others wait for it and
// none takes the new file for a damaged one.
TEST(FirstOpen, ByManyProgramsAtOnceRounds)
{
    for (int round = 0, rounds = attackRounds(3); round < rounds; round++) {
        TempMachine machine;
        std::string script;
        for (int writer = 0; writer < 8; writer++)
            script += mvregCommand(machine) + " set W" + std::to_string(writer) + " x || echo failed &\n";
        ProgramRun run = runShell("{\n" + script + "wait\n}");
        ASSERT_EQ(run.out, "") << run.err;
        ASSERT_EQ(run.err, "");
        ASSERT_EQ(countLines(mvreg(machine, "list").out), 8);
    }
}

} // namespace
