/*
 * WinExecTest.cpp -- WinExec: its result codes, what the started program receives, that it is not
 * left as a child of the caller, and its trace line.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <mvplatform.h>
#include <windows.h>

#include "ProcessTestSupport.h"
#include "TempMachine.h"
#include "TraceLines.h"
#include "kernel/Process.h"

namespace fs = std::filesystem;

namespace {

// Launches small host scripts through WinExec from a temporary machine and checks the result code,
// what the script saw, and what the launch left behind in the calling process. A script reports
// back by writing or touching a file in the machine's host folder, which the test reads
// afterwards. Where that file matters, the launch sits in a block with a Subreaper, and the file
// is looked at only after the block has closed. The trace tests switch tracing on with
// MvSetTraceFile, launch, switch it off with null and then parse the file.
TEST(WinExec, ResultCodes)
{
    TempMachine m;
    writeScript(m, "C:\\OK.SH", "exit 0\n");
    writeScript(m, "C:\\TOOL.EXE", "exit 0\n");
    writeScript(m, "C:\\SUB\\RUN.SH", "exit 0\n");
    // Written twice: writeScript makes the file executable, then writeFile replaces the contents
    // with a first line naming an interpreter that does not exist. Without the exec permission the
    // result would be 11 as well, as for PLAIN.TXT, so a lost permission would not show here.
    writeScript(m, "C:\\BADINTERP.SH", "");
    m.writeFile("C:\\BADINTERP.SH", "#!/nonexistent/interpreter\n");
    m.writeFile("C:\\PLAIN.TXT", "echo not executable\n");
    // The explicit length is needed because the text holds a NUL as its fourth byte, where a plain
    // C string would end. 40 takes the 39 characters and the literal's own ending NUL.
    m.writeFile("C:\\GARBAGE.EXE", std::string("MZ\x90\x00 a DOS program, not one of the host", 40));
    // Executable on purpose, so that the 11 comes from the contents and not from a missing
    // permission.
    fs::permissions(m.hostPath("C:\\GARBAGE.EXE"), fs::perms(0755));

    struct Case {
        const char* command;
        // 33 stands for a started program; below 32 are the classic error codes: 2 file not found,
        // 3 path not found, 11 bad program format.
        UINT result;
        const char* why;
    } cases[] = {
        {"C:\\OK.SH", 33, "an executable host script starts"},
        {"c:\\ok.sh -x /y", 33, "names match without regard to case; the tail does not matter"},
        {"   C:\\OK.SH", 33, "blanks before the program are skipped"},
        {"C:\\TOOL", 33, ".EXE is added to a name without extension"},
        {"SUB\\RUN.SH", 33, "a relative path starts at the current directory"},
        {"C:\\NOPE.EXE", 2, "missing file"},
        {"C:\\NOPE", 2, "missing file, also with .EXE"},
        {"", 2, "empty command"},
        {"C:\\WINDOWS", 2, "a directory is no program file"},
        {"C:/OK.SH", 2, "'/' is not a DOS separator, so no such file"},
        {"C:\\NODIR\\X.EXE", 3, "missing directory"},
        {"Q:\\X.EXE", 3, "a drive the machine lacks"},
        {"C:\\PLAIN.TXT", 11, "no exec permission"},
        {"C:\\GARBAGE.EXE", 11, "an MZ file that is no Windows program of ours, with no Wine beside this test to run it"},
        {"C:\\BADINTERP.SH", 11, "the script's interpreter is missing"},
    };
    // Declared after the machine, so it is destroyed first, while the folder with the scripts
    // still exists.
    Subreaper reaper;
    for (const auto& c : cases)
        EXPECT_EQ(WinExec(c.command, SW_SHOWNORMAL), c.result) << c.command << ": " << c.why;
    EXPECT_EQ(WinExec(nullptr, SW_SHOWNORMAL), 2u);
}

TEST(WinExec, ChildReceivesModuleTailShowDirectoryAndRunSettings)
{
    TempMachine m;
    fs::path out = m.folder() / "env.txt";
    // Exists after the test only if a shell has expanded the command tail and run the touch in it.
    fs::path injected = m.folder() / "injected";
    // The braces send all the lines through one redirection into one file. The brackets round cmd
    // make leading and trailing blanks of the tail visible, and $# counts the arguments as the
    // host program received them.
    writeScript(m, "C:\\SUB\\ENV.SH",
                "{ printf 'cmd=[%s]\\n' \"$MV_CMDLINE\"; printf 'argc=%s\\n' \"$#\";"
                " printf 'module=%s\\n' \"$MV_MODULE\"; printf 'show=%s\\n' \"$MV_SHOW\";"
                " printf 'pwd=%s\\n' \"$(pwd -P)\"; printf 'cwd=%s\\n' \"$MV_CWD\";"
                " printf 'machine=%s\\n' \"$MV_MACHINE\"; printf 'foo=%s\\n' \"$MV_FOO\"; } > '" +
                    out.string() + "'\n");
    // Makes the current directory differ from the program's own, so pwd and cwd show which of the
    // two the child starts in.
    ASSERT_TRUE(mv::kernel::setCurrentDirectory('C', "\\WINDOWS"));
    ::setenv("MV_FOO", "passed through", 1);
    // The script prints pwd -P, which has symbolic links resolved, so the expected path must be
    // resolved too.
    std::string hostCwd = fs::canonical(m.hostPath("C:\\WINDOWS")).string();
    // Splits at blanks into four arguments: $(touch, the path with its closing parenthesis, "q"
    // and *;x. A shell would instead run the touch, drop the quotes and expand the star.
    std::string injection = "$(touch " + injected.string() + ") \"q\" *;x";

    struct Case {
        std::string command;
        // What follows the program name after one separating blank is removed: three blanks before
        // "two" leave two in the tail, and a single trailing blank leaves an empty tail.
        std::string tail;
        int argc;
        UINT show;
    } cases[] = {
        {"C:\\SUB\\ENV.SH", "", 0, 1},
        {"C:\\SUB\\ENV.SH ", "", 0, 1},
        {"\\SUB\\ENV.SH -a", "-a", 1, 7},
        {"C:\\SUB\\ENV.SH   two  blanks ", "  two  blanks ", 2, 1},
        {"C:\\SUB\\ENV.SH " + injection, injection, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Otherwise a launch that wrote nothing would pass on the output of the case before it.
        fs::remove(out);
        {
            Subreaper reaper;
            ASSERT_GE(WinExec(c.command.c_str(), c.show), 32u);
        }
        std::string got = readHostFile(out);
        EXPECT_NE(got.find("cmd=[" + c.tail + "]\n"), std::string::npos) << got;
        // The line end closes the number, so an expected 1 does not match 12.
        EXPECT_NE(got.find("argc=" + std::to_string(c.argc) + "\n"), std::string::npos) << got;
        EXPECT_NE(got.find("module=C:\\SUB\\ENV.SH\n"), std::string::npos) << got;
        EXPECT_NE(got.find("show=" + std::to_string(c.show) + "\n"), std::string::npos) << got;
        EXPECT_NE(got.find("pwd=" + hostCwd + "\n"), std::string::npos) << got;
        EXPECT_NE(got.find("cwd=C:\\WINDOWS\n"), std::string::npos) << got;
        EXPECT_NE(got.find("machine=" + m.folder().string() + "\n"), std::string::npos) << got;
        EXPECT_NE(got.find("foo=passed through\n"), std::string::npos) << got;
    }
    EXPECT_FALSE(fs::exists(injected)) << "the tail reached a shell";
    ::unsetenv("MV_FOO");
}

TEST(WinExec, StartedProgramIsNoChildOfTheCaller)
{
    TempMachine m;
    writeScript(m, "C:\\OK.SH", "exit 0\n");
    ASSERT_EQ(WinExec("C:\\OK.SH", SW_SHOWNORMAL), 33u);
    // Nothing is left to wait for: the program was handed to init, and the helper was reaped.
    errno = 0;
    // -1 with ECHILD means no child at all. A program still running as our child would give 0, and
    // an unreaped one its process id.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(WinExec, StartedProgramInheritsNoFilesButTheStandardStreams)
{
    TempMachine m;
    fs::path held = m.folder() / "held-by-caller.txt", out = m.folder() / "fds.txt";
    // Such a descriptor survives fork and exec unless the launch code closes it.
    int fd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644);   // no close-on-exec
    ASSERT_GE(fd, 0);
    // $$ is the process id of the script's shell, so the loop lists the descriptors that shell
    // holds, each as the file it points to.
    writeScript(m, "C:\\FDS.SH", "for f in /proc/$$/fd/*; do readlink \"$f\"; done > '" + out.string() + "'\n");
    {
        Subreaper reaper;
        ASSERT_EQ(WinExec("C:\\FDS.SH", SW_SHOWNORMAL), 33u);
    }
    ::close(fd);
    std::string links = readHostFile(out);
    // An empty list would satisfy the next check without proving anything.
    EXPECT_FALSE(links.empty());
    EXPECT_EQ(links.find(held.filename().string()), std::string::npos) << links;
}

TEST(WinExec, TraceLinesAreJsonWithTheirFields)
{
    TempMachine m;
    fs::path trace = m.folder() / "trace.txt";
    MvSetTraceFile(trace.c_str());
    // The quotes and the backslash must be escaped in JSON and come back unchanged. The program is
    // missing, so nothing starts, but the failed call is traced all the same.
    WinExec("C:\\NOPE.EXE \"quoted\" \\back", 5);
    MessageBeep(MB_ICONEXCLAMATION);
    MvSetTraceFile(nullptr);
    WinExec("C:\\NOPE.EXE", 1);   // no trace file any more: nothing written

    TraceFile read = readTrace(trace.string());
    EXPECT_TRUE(read.invalid.empty()) << read.invalid.front();
    // Two lines for three WinExec and MessageBeep calls: the last one came after tracing was
    // switched off.
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.linesWithoutCommonFields(), 0u);
    auto exec = read.events("winexec", ::getpid());
    ASSERT_EQ(exec.size(), 1u);
    EXPECT_EQ(exec[0]["cmd"], "C:\\NOPE.EXE \"quoted\" \\back");
    EXPECT_EQ(exec[0]["show"], "5");
    EXPECT_EQ(exec[0]["result"], "2");
    auto beep = read.events("beep");
    ASSERT_EQ(beep.size(), 1u);
    // MB_ICONEXCLAMATION is 0x30, which is 48.
    EXPECT_EQ(beep[0]["type"], "48");
}

// With MV_RECORD_LAUNCHES, only the programs it names start; the others are looked up as for a
// start, traced with the directory they would start in, and reported started.
TEST(WinExec, RecordedLaunchesAreTracedNotStarted)
{
    TempMachine m;
    fs::path ran = m.folder() / "ran";
    writeScript(m, "C:\\SUB\\REAL.SH", "touch '" + ran.string() + "-real'\n");
    writeScript(m, "C:\\SUB\\OTHER.SH", "touch '" + ran.string() + "-other'\n");
    fs::path trace = m.folder() / "trace.txt";
    MvSetTraceFile(trace.c_str());
    ::setenv("MV_RECORD_LAUNCHES", "real.sh, KODALO.EXE", 1);
    ASSERT_TRUE(mv::kernel::setCurrentDirectory('C', "\\SUB"));
    {
        Subreaper reaper;
        // The bare name is found through the current directory set above, and that directory is
        // what the trace must give as dir.
        EXPECT_EQ(WinExec("OTHER.SH -x", SW_SHOWNORMAL), 33u) << "recorded as started";
        // Listed as real.sh and started as REAL.SH with a path: the list is matched on the file
        // name without regard to case.
        EXPECT_EQ(WinExec("C:\\SUB\\REAL.SH", SW_SHOWNORMAL), 33u);
        EXPECT_EQ(WinExec("C:\\SUB\\MISSING.SH", SW_SHOWNORMAL), 2u) << "a missing program fails as it would";
    }
    ::unsetenv("MV_RECORD_LAUNCHES");
    MvSetTraceFile(nullptr);

    EXPECT_TRUE(fs::exists(ran.string() + "-real"));
    EXPECT_FALSE(fs::exists(ran.string() + "-other"));
    auto exec = readTrace(trace.string()).events("winexec", ::getpid());
    ASSERT_EQ(exec.size(), 3u);
    EXPECT_EQ(exec[0]["cmd"], "OTHER.SH -x");
    EXPECT_EQ(exec[0]["recorded"], "true");
    EXPECT_EQ(exec[0]["dir"], "C:\\SUB");
    // A real start has no recorded field at all, rather than one that says false.
    EXPECT_EQ(exec[1].count("recorded"), 0u);
    EXPECT_EQ(exec[2].count("recorded"), 0u);
    EXPECT_EQ(exec[2]["result"], "2");
}

} // namespace
