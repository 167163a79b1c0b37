/*
 * MvrunTest.cpp -- the launcher as a user runs it: mistakes end with one line and status 2, the
 * run's overrides and settings reach the program, --wait waits for programs started by WinExec and
 * gives the first program's status, the trace of a run, and a run stopped by a signal.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ProcessTestSupport.h"
#include "ProgramRun.h"
#include "TempMachine.h"
#include "TraceLines.h"

namespace fs = std::filesystem;

namespace {

// How mvrun is run: without --machine it takes the user's default machine, so keep that inside the
// test.
ProgramSettings mvrunSettings(const fs::path& scratch)
{
    // MV_MACHINE is removed so that a value in the caller's environment does not reach mvrun. The
    // mistakes test looks for the default machine below this xdg folder.
    return {.environment = {{"XDG_DATA_HOME", (scratch / "xdg").string()}}, .unset = {"MV_MACHINE"}};
}

std::vector<std::string> mvrunCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{MV_MVRUN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Runs mvrun with args and waits for it (only for mvrun itself, not for what it started).
ProgramRun mvrun(const std::vector<std::string>& args, const fs::path& scratch)
{
    return runProgram(mvrunCommand(args), mvrunSettings(scratch));
}

// Starts mvrun with args and leaves it running; its stderr goes to scratch/mvrun.err.
pid_t startMvrun(const std::vector<std::string>& args, const fs::path& scratch)
{
    // Returns while mvrun is still running, so the caller has to collect the process, as the test
    // of stopped runs does with waitForProcess.
    return startProgram(mvrunCommand(args), mvrunSettings(scratch), "/dev/null", scratch / "mvrun.err");
}

// Gives each test a fresh machine and, beside its folder, a scratch folder for traces, markers and
// host files, so that these do not end up inside the machine.
class Mvrun : public ::testing::Test {
protected:
    std::string machine() const { return m.folder().string(); }
    TempMachine m;
    // Built from m's folder, so m has to stay declared before it: members are initialised in the
    // order of their declaration.
    fs::path scratch = m.folder().parent_path() / (m.folder().filename().string() + "-scratch");
    void SetUp() override { fs::create_directories(scratch); }
    void TearDown() override { fs::remove_all(scratch); }
};

TEST_F(Mvrun, MistakesEndWithOneLineAndStatusTwo)
{
    // The file exists, so its case gets past "no such program" and reaches "not a program".
    m.writeFile("C:\\PLAIN.TXT", "not executable");
    fs::path notFolder = scratch / "file";
    std::ofstream(notFolder) << "x";
    fs::path foreign = scratch / "foreign";
    fs::create_directories(foreign);
    // Makes the folder non-empty without giving it a machine.ini.
    std::ofstream(foreign / "something") << "x";
    fs::path broken = scratch / "broken";
    fs::create_directories(broken);
    // This folder does have a machine.ini, but its C drive is of a kind that mvrun has to reject.
    std::ofstream(broken / "machine.ini") << "[Drives]\nC=floppy-of-the-future:/x\n";
    std::string M = machine();

    // args is the command line after mvrun, and says is a piece of the one line expected on
    // stderr. Cases without --machine run against the default machine in scratch.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--bogus", "C:\\X.EXE"}, "unknown option --bogus"},
        {{"-x", "C:\\X.EXE"}, "unknown option -x"},
        {{"--machine"}, "--machine needs DIR"},
        {{"--machine", M}, "no program given"},
        {{"--wait=yes", "C:\\X.EXE"}, "--wait takes no value"},
        {{"--windows", "ninety-five", "C:\\X.EXE"}, "not a Windows version"},
        {{"C:\\NOPE.EXE"}, "no such program"},   // on the default machine
        {{"--display", "tv", "C:\\X.EXE"}, "not one of x11 memory auto"},
        {{"--dialogs", "maybe", "C:\\X.EXE"}, "not one of auto ask"},
        {{"--cdrom", (scratch / "missing").string(), "C:\\X.EXE"}, "no such folder"},
        {{"--diskette", scratch.string() + ":12", "C:\\X.EXE"}, "device type 12"},
        {{"--trace", (scratch / "missing" / "trace.txt").string(), "C:\\X.EXE"}, "no folder for the trace file"},
        {{"--machine", notFolder.string(), "C:\\X.EXE"}, "not a folder"},
        {{"--machine", foreign.string(), "C:\\X.EXE"}, "not a machine folder"},
        {{"--machine", broken.string(), "C:\\X.EXE"}, "machine"},
        {{"--machine", M, "C:\\NOPE.EXE"}, "no such program"},
        {{"--machine", M, "E:\\SETUP.EXE"}, "no such folder or drive"},
        {{"--machine", M, "/bin/sh"}, "lies on no drive"},
        {{"--machine", M, (scratch / "absent").string()}, "no such program"},
        {{"--machine", M, "C:\\PLAIN.TXT"}, "not a program"},
    };
    for (const auto& c : cases) {
        ProgramRun o = mvrun(c.args, scratch);
        std::string all;
        // Joins the arguments so that a failure shows which command line it belongs to.
        for (const auto& a : c.args)
            all += a + " ";
        EXPECT_EQ(o.status, 2) << all << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << all << o.err;
        EXPECT_EQ(o.err.rfind("mvrun: ", 0), 0u) << all << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << all << o.err;
    }
    // The case with C:\NOPE.EXE and no --machine can look for the program only on a default
    // machine, so one must have been made there by now.
    EXPECT_TRUE(fs::exists(scratch / "xdg" / "mvsuite" / "machine" / "machine.ini")) << "no default machine made";
}

TEST_F(Mvrun, HelpPrintsUsage)
{
    ProgramRun o = mvrun({"--help"}, scratch);
    // Help that was asked for is not a mistake: it goes to stdout with status 0 and leaves stderr
    // empty.
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Usage: mvrun"), std::string::npos);
    EXPECT_NE(o.out.find("--diskette"), std::string::npos);
    EXPECT_TRUE(o.err.empty());
}

TEST_F(Mvrun, OverridesAndRunSettingsReachTheProgram)
{
    fs::path cd = scratch / "cd", floppy = scratch / "floppy", trace = scratch / "trace.txt";
    fs::create_directories(cd);
    fs::create_directories(floppy);
    fs::path out = scratch / "seen.txt";
    // The script stands in for a program and writes the settings it received to seen.txt. The
    // brackets around the command line would reveal stray blanks at either end. Status 5 is
    // neither success nor mvrun's own 2, so it can be traced back to the script.
    std::ofstream(cd / "SHOW.SH") << "#!/bin/sh\n{ printf 'cmd=[%s]\\n' \"$MV_CMDLINE\"; "
                                     "printf 'module=%s\\n' \"$MV_MODULE\"; printf 'windows=%s\\n' \"$MV_WINDOWS\"; "
                                     "printf 'drives=%s\\n' \"$MV_DRIVES\"; printf 'display=%s\\n' \"$MV_DISPLAY\"; "
                                     "printf 'dialogs=%s\\n' \"$MV_DIALOGS\"; printf 'trace=%s\\n' \"$MV_TRACE\"; "
                                     "printf 't0=%s\\n' \"$MV_RUN_T0\"; } > '" +
                                         out.string() + "'\nexit 5\n";
    fs::permissions(cd / "SHOW.SH", fs::perms(0755));
    // Values are given both as a separate word and after an equals sign. Options end at the
    // program's name: -a behind it belongs to the program, although mvrun would refuse an unknown
    // option such as -x in front of it. The script lies on a CD, hence --allow-host-programs.
    ProgramRun o = mvrun({"--machine", machine(), "--cdrom", cd.string(), "--allow-host-programs", "--diskette",
                          "B:" + floppy.string() + ":5",
                       "--windows", "95", "--display=memory", "--dialogs", "auto", "--trace", trace.string(), "--wait",
                       "E:\\show.sh", "-a", "/v", "x=1"},
                      scratch);
    EXPECT_EQ(o.status, 5) << o.err;
    std::string seen = readHostFile(out);
    EXPECT_NE(seen.find("cmd=[-a /v x=1]\n"), std::string::npos) << seen;
    // The name typed in lower case finds SHOW.SH, and MV_MODULE keeps it as it was typed.
    EXPECT_NE(seen.find("module=E:\\show.sh\n"), std::string::npos) << seen;
    // Windows 95 reports itself to 16-bit programs as version 3.95, and that number is passed on.
    EXPECT_NE(seen.find("windows=3.95\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("E=cdrom:"), std::string::npos) << seen;
    EXPECT_NE(seen.find(cd.string()), std::string::npos) << seen;
    // The option puts the device type last (B:folder:5), while MV_DRIVES has it before the folder.
    EXPECT_NE(seen.find("B=removable:5:" + floppy.string()), std::string::npos) << seen;
    EXPECT_NE(seen.find("display=memory\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("dialogs=auto\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("trace=" + trace.string() + "\n"), std::string::npos) << seen;
    // A line with nothing after t0= would mean that the run's start time was not handed to the
    // program.
    EXPECT_EQ(seen.find("t0=\n"), std::string::npos) << seen;

    // A host path on a drive names the same program.
    o = mvrun({"--machine", machine(), "--cdrom", cd.string(), "--allow-host-programs", "--wait",
               (cd / "SHOW.SH").string()},
              scratch);
    EXPECT_EQ(o.status, 5) << o.err;
    // The script overwrote seen.txt, so this is the second run's output. The host path was turned
    // into the CD's drive letter and the file's own name, in capitals this time.
    EXPECT_NE(readHostFile(out).find("module=E:\\SHOW.SH\n"), std::string::npos) << readHostFile(out);
}

TEST_F(Mvrun, WaitCoversProgramsStartedByWinExecAndGivesTheFirstStatus)
{
    installProbe(m, "C:\\PROBE.EXE");
    fs::path done = scratch / "grandchild-done", trace = scratch / "trace.txt";
    // The script outlasts the probe that starts it by about a second, so the marker exists on
    // return only if mvrun waited for the script too.
    writeScript(m, "C:\\SLOW.SH", "sleep 1\ntouch '" + done.string() + "'\n");

    ProgramRun o = mvrun({"--machine", machine(), "--trace", trace.string(), "--wait", "C:\\PROBE.EXE", "exec",
                       "C:\\SLOW.SH", "x"},
                      scratch);
    // A WinExec result above 31 means success. The probe passes its result on as its exit status,
    // and mvrun reports that rather than the status of the script that ended last.
    EXPECT_EQ(o.status, 33) << "the probe ends with WinExec's result; " << o.err;
    EXPECT_TRUE(fs::exists(done)) << "mvrun returned before the grandchild ended";

    TraceFile read = readTrace(trace.string());
    EXPECT_TRUE(read.invalid.empty());
    auto execs = read.events("winexec");
    ASSERT_EQ(execs.size(), 1u) << "only the program's own WinExec is traced";
    EXPECT_EQ(execs[0]["cmd"], "C:\\SLOW.SH x");
    EXPECT_EQ(execs[0]["prog"], "PROBE");
    EXPECT_EQ(execs[0]["result"], "33");
    auto exits = read.events("exit");
    // The script ended as well, but the one exit event is the probe's, with its code 33.
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]["code"], "33");
    EXPECT_EQ(read.linesWithoutCommonFields(), 0u);

    // A second run with the same trace file starts it afresh.
    o = mvrun({"--machine", machine(), "--trace", trace.string(), "--wait", "C:\\PROBE.EXE", "exit", "4"}, scratch);
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(readTrace(trace.string()).events("probe").size(), 1u);
}

TEST_F(Mvrun, WithoutWaitReturnsOnceTheProgramStarted)
{
    fs::path release = scratch / "release", marker = scratch / "marker";
    // The script waits for the release file for at most 1000 rounds of 0.01 seconds, about ten
    // seconds, and then records whether it was released or timed out. The limit keeps a failing
    // test from leaving it running for good.
    writeScript(m, "C:\\BLOCK.SH",
                "i=0\nwhile [ ! -e '" + release.string() + "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                "if [ -e '" + release.string() + "' ]; then echo released; else echo timeout; fi > '" +
                    marker.string() + "'\nexit 9\n");
    // Without --wait the status tells only that the program started, so it is 0 and not the
    // script's 9.
    ProgramRun o = mvrun({"--machine", machine(), "C:\\BLOCK.SH"}, scratch);
    EXPECT_EQ(o.status, 0) << o.err;
    // Created only after mvrun has returned. Had mvrun waited, the script would have run into its
    // limit and written "timeout".
    std::ofstream(release) << "";
    // The shell creates the marker before echo fills it, so its existence alone is not enough.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(marker) && !readHostFile(marker).empty(); }));
    EXPECT_EQ(readHostFile(marker), "released\n") << "mvrun waited for a program it should have left running";
}

// Stopping mvrun stops every program of its run, those it started and those they started, and
// mvrun ends by the same signal.
TEST_F(Mvrun, StoppedRunStopsItsPrograms)
{
    installProbe(m, "C:\\PROBE.EXE");
    fs::path pids = scratch / "pids";
    // Started by the probe through WinExec, so an orphan that only the subreaper holds; it leaves a
    // host child of its own running too.
    auto program = [&](const std::string& prologue) {
        // Writes two process numbers, first that of the background sleep and then the script's
        // own. The first write starts the file and the second appends, so two lines mean that both
        // processes are known.
        writeScript(m, "C:\\LONG.SH", prologue + "sleep 100 &\necho $! > '" + pids.string() + "'\necho $$ >> '" +
                                            pids.string() + "'\nsleep 100\n");
    };
    fs::path script = scratch / "idle.txt";
    // Keeps mvrun busy inside its script when the signal arrives.
    std::ofstream(script) << "sleep 60000\n";
    const struct {
        int signal;
        // Shell text put at the top of LONG.SH. A signal ignored through trap stays ignored in the
        // commands the shell starts, so the sleeps ignore SIGTERM as well.
        const char* prologue;
        std::vector<std::string> options;
        const char* why;
    } cases[] = {
        {SIGTERM, "", {"--wait"}, "terminated"},
        {SIGINT, "", {"--wait"}, "Ctrl+C"},
        {SIGHUP, "", {"--wait"}, "its terminal closed"},
        {SIGTERM, "trap '' TERM\n", {"--wait"}, "programs that ignore SIGTERM are killed"},
        {SIGTERM, "", {"--script", script.string()}, "in the middle of a script on its own display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The previous case's two lines would otherwise end the wait below at once, and the signal
        // could come before the programs had started.
        fs::remove(pids);
        program(c.prologue);
        std::vector<std::string> args{"--machine", machine()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"C:\\PROBE.EXE", "exec", "C:\\LONG.SH"});
        pid_t run = startMvrun(args, scratch);
        ASSERT_TRUE(waitUntil([&] {
            // Both numbers are there only once mvrun has started the probe and the probe has
            // started LONG.SH, so the signal meets the complete chain of programs.
            std::string written = readHostFile(pids);
            return std::count(written.begin(), written.end(), '\n') == 2;
        }))
            << readHostFile(scratch / "mvrun.err");
        ::kill(run, c.signal);
        int status = waitForProcess(run);
        // mvrun must really die by the signal, so that its caller can tell; an ordinary exit with
        // a status such as 143 would not pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        std::istringstream lines(readHostFile(pids));
        // Signal 0 delivers nothing and only asks whether the process exists. There is no waiting
        // here, so the programs must be gone by the time mvrun ends, and collected too, since an
        // ended process nobody has waited for still counts as existing.
        for (pid_t pid; lines >> pid;)
            EXPECT_NE(::kill(pid, 0), 0) << "program " << pid << " still runs";
    }
}

} // namespace
