/*
 * HostProgramsTest.cpp -- which programs a run starts from outside media. A program started through
 * WinExec (here by the probe, as the menu or the loader would) from a CD, a diskette or the TEMP
 * folder runs when it is one of the suite's own builds; a script or a foreign ELF file there runs
 * only when the run or the machine allows host programs, and otherwise fails with 11 plus one line
 * on stderr and a "refused" trace event. A Windows executable fails everywhere for now. The
 * machine's own fixed drive runs what it holds.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ProcessTestSupport.h"
#include "ProgramRun.h"
#include "TempMachine.h"
#include "TraceLines.h"

namespace fs = std::filesystem;

namespace {

enum class Kind { Script, ForeignElf, Suite, Windows };
enum class Allowed { No, ByRun, ByMachine };

// mvrun on the test's machine, with the user's default machine kept inside the test.
ProgramRun mvrun(const TempMachine& m, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{MV_MVRUN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, {.environment = {{"XDG_DATA_HOME", (m.folder() / "xdg").string()}}, .unset = {"MV_MACHINE"}});
}

constexpr unsigned Started = 33;
constexpr unsigned NotAProgram = 11;

void place(const TempMachine& m, const std::string& dosPath, Kind kind, const fs::path& marker)
{
    switch (kind) {
    case Kind::Script:
        writeScript(m, dosPath, "touch '" + marker.string() + "'\n");
        break;
    case Kind::ForeignElf:
        fs::create_directories(m.hostPath(dosPath).parent_path());
        fs::copy_file("/bin/true", m.hostPath(dosPath), fs::copy_options::overwrite_existing);
        break;
    case Kind::Suite:
        installProbe(m, dosPath);
        break;
    case Kind::Windows:
        m.writeFile(dosPath, std::string("MZ\x90\0\3\0\0\0", 8) + std::string(120, '\0') + "PE");
        fs::permissions(m.hostPath(dosPath), fs::perms(0755));
        break;
    }
}

TEST(HostPrograms, OutsideMediaRunOnlyTheSuitesProgramsUnlessAllowed)
{
    const struct {
        const char* path;
        Kind kind;
        Allowed allowed;
        unsigned result;
        const char* why;
    } cases[] = {
        {"E:\\RUN.SH", Kind::Script, Allowed::No, NotAProgram, "a script on a CD writes where it likes"},
        {"E:\\RUN.SH", Kind::Script, Allowed::ByRun, Started, "mvrun --allow-host-programs lets it run"},
        {"E:\\RUN.SH", Kind::Script, Allowed::ByMachine, Started, "so does the machine's setting"},
        {"A:\\TOOL.EXE", Kind::ForeignElf, Allowed::No, NotAProgram, "a foreign ELF file on a diskette"},
        {"E:\\SETUP.EXE", Kind::Suite, Allowed::No, Started, "the suite's own build on the CD"},
        {"C:\\TEMP\\INSTALL.EXE", Kind::Script, Allowed::No, NotAProgram, "what the loader put into TEMP from a CD"},
        {"C:\\TEMP\\SUB\\INSTALL.EXE", Kind::Suite, Allowed::No, Started, "the suite's installer expanded into TEMP"},
        {"C:\\TOOLS\\RUN.SH", Kind::Script, Allowed::No, Started, "the machine's own drive runs as before"},
        {"C:\\WIN\\APP.EXE", Kind::Windows, Allowed::ByRun, NotAProgram, "a Windows program has no way to run yet"},
        {"E:\\APP.EXE", Kind::Windows, Allowed::No, NotAProgram, "nor from a CD"},
    };
    for (const auto& c : cases) {
        TempMachine m;
        m.mount('E', "cdrom");
        m.mount('A', "removable:7");
        if (c.allowed == Allowed::ByMachine)
            m.setMachineIni("Programs", "AllowHostPrograms", "1");
        fs::path marker = m.folder() / "ran", trace = m.folder() / "trace.jsonl";
        place(m, c.path, c.kind, marker);
        installProbe(m, "C:\\PROBE.EXE");
        std::vector<std::string> args{"--machine", m.folder().string(), "--trace", trace.string(), "--wait"};
        if (c.allowed == Allowed::ByRun)
            args.push_back("--allow-host-programs");
        args.insert(args.end(), {"C:\\PROBE.EXE", "exec", c.path});
        ProgramRun o = mvrun(m, args);

        EXPECT_EQ(static_cast<unsigned>(o.status), c.result) << c.why << ": " << o.err;
        TraceFile t = readTrace(trace.string());
        auto refused = t.events("refused");
        if (c.result == NotAProgram) {
            ASSERT_EQ(refused.size(), 1u) << c.why;
            EXPECT_EQ(refused[0]["file"], c.path) << c.why;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.why << ": " << o.err;
            EXPECT_NE(o.err.find(c.path), std::string::npos) << c.why << ": " << o.err;
            EXPECT_FALSE(fs::exists(marker)) << c.why;
        } else {
            EXPECT_TRUE(refused.empty()) << c.why;
            if (c.kind == Kind::Script) {
                EXPECT_TRUE(waitUntil([&] { return fs::exists(marker); })) << c.why;
            }
        }
    }
}

// mvrun's own first program follows the same rule, with the one line and status 2 of a mistake.
TEST(HostPrograms, TheRunsFirstProgramIsJudgedToo)
{
    TempMachine m;
    fs::path cd = m.mount('E', "cdrom");
    writeScript(m, "E:\\AUTORUN.SH", "exit 0\n");
    ProgramRun o = mvrun(m, {"--machine", m.folder().string(), "--wait", "E:\\AUTORUN.SH"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find("--allow-host-programs"), std::string::npos) << o.err;
}

} // namespace
