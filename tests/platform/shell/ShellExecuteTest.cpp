/*
 * ShellExecuteTest.cpp -- FindExecutable and ShellExecute on a machine whose WIN.INI associates
 * .txt with a viewer: result codes, the command the started program receives, its working
 * directory, and the trace line.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <mvplatform.h>
#include <windows.h>

#include "TempMachine.h"
#include "core/HandleTable.h"
#include "kernel/Process.h"

namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for every test, so each one has its own machine and finds no
// report left by a stub of an earlier test.
class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three kinds of association: txt names a program without a folder, which has to be found
        // in C:\WINDOWS; wri names a program that does not exist; bmp has an empty value.
        m.writeFile("C:\\WINDOWS\\WIN.INI",
                    "[windows]\r\n[extensions]\r\ntxt=viewer.exe ^.txt\r\nwri=C:\\TOOLS\\MISSING.EXE ^.wri\r\n"
                    "bmp=\r\n");
        // Stub programs: each writes its command tail and host working directory to a report file.
        installStub("C:\\WINDOWS\\VIEWER.EXE", "viewer");
        installStub("C:\\APPS\\RUN.EXE", "run");
        m.writeFile("C:\\DOCS\\README.TXT", "text");
        m.writeFile("C:\\DOCS\\NOTE.XYZ", "?");
        m.writeFile("C:\\DOCS\\MANUAL.WRI", "w");
    }

    // A shell script stands in for the DOS program. It writes to a .tmp file and renames it when
    // complete, because report() waits only for the file to exist and could otherwise read half of
    // it.
    void installStub(const std::string& dosPath, const std::string& name)
    {
        fs::path report = m.folder() / (name + ".out");
        m.writeFile(dosPath, "#!/bin/sh\nprintf '%s|%s' \"$MV_CMDLINE\" \"$(pwd)\" > '" + report.string() +
                                 ".tmp' && mv '" + report.string() + ".tmp' '" + report.string() + "'\n");
        // The host runs the script only with the execute permission; add leaves the other
        // permission bits as they are.
        fs::permissions(m.hostPath(dosPath), fs::perms::owner_all, fs::perm_options::add);
    }

    // What the stub reported: "TAIL|HOSTDIR"; empty when it did not run within a few seconds.
    std::string report(const std::string& name)
    {
        // The started program runs on its own, so this looks for its file up to 100 times, 50 ms
        // apart, about five seconds in all. If the file never comes, the stream does not open and
        // the text stays empty.
        fs::path file = m.folder() / (name + ".out");
        for (int i = 0; i < 100 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The calls return their result code in the type of an instance handle; this turns it back
    // into a number. The tests below take values above 32 as success.
    static int code(HINSTANCE h) { return static_cast<int>(mv::core::fromHandle(h)); }

    TempMachine m;
};

} // namespace

TEST_F(ShellExecuteTest, FindExecutableResolvesThroughTheAssociation)
{
    // In the result column 33 is success, 2 a missing file or program, 3 a missing directory and
    // 31 a document without an association.
    struct Case {
        const char* file;
        const char* dir;
        int result;
        const char* program;
    } cases[] = {
        {"README.TXT", "C:\\DOCS", 33, "C:\\WINDOWS\\VIEWER.EXE"},
        {"README.TXT", "C:\\DOCS\\", 33, "C:\\WINDOWS\\VIEWER.EXE"},   // directory as the menu builds it
        {"C:\\DOCS\\README.TXT", nullptr, 33, "C:\\WINDOWS\\VIEWER.EXE"},
        {"C:\\APPS\\RUN.EXE", nullptr, 33, "C:\\APPS\\RUN.EXE"},      // a program is its own
        {"C:\\DOCS\\NOTE.XYZ", nullptr, 31, ""},                      // no association
        {"C:\\DOCS\\MANUAL.WRI", nullptr, 2, ""},                     // associated program missing
        {"C:\\DOCS\\NONE.TXT", nullptr, 2, ""},
        {"C:\\NODIR\\README.TXT", nullptr, 3, ""},
        {"C:\\DOCS", nullptr, 2, ""},                                 // a directory is no document
        {"", nullptr, 2, ""},
    };
    for (const auto& c : cases) {
        char result[260];
        // Filled with text first, so the empty string expected after a failure proves that the
        // call wrote the terminator itself.
        memset(result, 'x', sizeof result);
        EXPECT_EQ(code(FindExecutable(c.file, c.dir, result)), c.result) << c.file;
        EXPECT_STREQ(result, c.program) << c.file;
    }
}

TEST_F(ShellExecuteTest, FailuresStartNothing)
{
    // The print row fails with 31 even though .txt has a viewer: the association serves to open a
    // document, not to print it.
    struct Case {
        const char* verb;
        const char* file;
        const char* dir;
        int result;
    } cases[] = {
        {"print", "C:\\DOCS\\README.TXT", nullptr, 31},
        {"open", "NOTE.XYZ", "C:\\DOCS", 31},
        {"open", "C:\\DOCS\\MANUAL.WRI", nullptr, 2},
        {"open", "MISSING.TXT", "C:\\DOCS", 2},
        {"open", "README.TXT", "C:\\NODIR", 3},
        {nullptr, "C:\\NODIR\\SUB\\A.EXE", nullptr, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(code(ShellExecute(nullptr, c.verb, c.file, nullptr, c.dir, SW_SHOWNORMAL)), c.result) << c.file;
    EXPECT_FALSE(fs::exists(m.folder() / "viewer.out"));
    EXPECT_FALSE(fs::exists(m.folder() / "run.out"));
}

TEST_F(ShellExecuteTest, DocumentOpensInItsProgramWithTheFullPathInTheGivenDirectory)
{
    fs::path trace = m.folder() / "trace.jsonl";
    MvSetTraceFile(trace.c_str());
    // Differs from the directory passed to ShellExecute, so the stub can report C:\DOCS only if
    // that argument was used.
    mv::kernel::setCurrentDirectory('C', "\\WINDOWS");
    // The third text is a parameter string. For a document it must not reach the viewer, whose
    // reported tail is the path alone.
    int result = code(ShellExecute(nullptr, nullptr, "readme.txt", "ignored", "C:\\DOCS", SW_SHOWNORMAL));
    // Ends the trace before the file is read below, so it covers just this one call.
    MvSetTraceFile(nullptr);
    EXPECT_GT(result, 32);
    // The host path is made canonical so that links in it do not make it differ from the directory
    // pwd prints.
    EXPECT_EQ(report("viewer"), "C:\\DOCS\\README.TXT|" + fs::canonical(m.hostPath("C:\\DOCS")).string());
    // The caller's own current directory is left as it was.
    EXPECT_EQ(mv::kernel::currentDrive(), 'C');
    EXPECT_EQ(mv::kernel::currentDirectory('C'), "\\WINDOWS");

    std::ifstream in(trace);
    std::string line, shellLine;
    while (std::getline(in, line))
        if (line.find("\"ev\":\"shellexecute\"") != std::string::npos)
            shellLine = line;
    // A null verb is traced as empty text, and the file as the caller gave it, not as the full
    // path the viewer received.
    EXPECT_NE(shellLine.find("\"verb\":\"\""), std::string::npos) << shellLine;
    EXPECT_NE(shellLine.find("\"file\":\"readme.txt\""), std::string::npos) << shellLine;
    // JSON escapes the backslash, so C:\DOCS stands in the trace with two.
    EXPECT_NE(shellLine.find("\"dir\":\"C:\\\\DOCS\""), std::string::npos) << shellLine;
    EXPECT_NE(shellLine.find("\"show\":1"), std::string::npos) << shellLine;
    EXPECT_NE(shellLine.find("\"result\":" + std::to_string(result)), std::string::npos) << shellLine;
}

TEST_F(ShellExecuteTest, ProgramFileStartsWithItsParameters)
{
    // The verb is in capitals and the directory ends in a backslash; both have to be accepted.
    int result = code(ShellExecute(nullptr, "OPEN", "RUN.EXE", "-a /s x", "C:\\APPS\\", SW_SHOWNORMAL));
    EXPECT_GT(result, 32);
    // Unlike a document, a program file gets the caller's parameters as its command tail,
    // unchanged.
    EXPECT_EQ(report("run"), "-a /s x|" + fs::canonical(m.hostPath("C:\\APPS")).string());
}
