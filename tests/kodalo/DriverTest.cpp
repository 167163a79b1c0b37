/*
 * DriverTest.cpp -- whole runs of the loader's WinMain on a test machine: which section the
 * switches select and which variables they store, how many entries a section has, the gauge
 * sequence as the files arrive, what is started (exec, with arguments, or shell), the choice of
 * the temporary directory, a loader in a root directory, and texts too long for their buffers.
 *
 * The gauge is observed by registering the "QTRgauge" class first with a procedure that records
 * every GM_SETPOS (and how many files the temporary directory holds at that moment) before
 * handing the message to the loader's own GaugeWndProc.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <mvcommon.h>

#include "LoaderFixture.h"
#include "gauge.h"
#include "kodalo.h"
#include "loading.h"

namespace fs = std::filesystem;

namespace {

// Holds one recorded GM_SETPOS. The defaulted comparison covers both fields, so a whole run is
// checked with one EXPECT_EQ against a list such as {{0, 0}, {0, 1}, {100, 1}}.
struct GaugeStep {
    int position;
    int filesInTarget;
    bool operator==(const GaugeStep&) const = default;
};

// These are globals because a window procedure is a plain function that gets no pointer to the
// fixture. SetUp empties steps once per test, so a test that runs the loader several times and
// looks at the steps has to clear them before each run.
std::vector<GaugeStep> steps;
fs::path observedTarget;
// SetUp does not reset this one; a test that reads it sets it to null before the run.
HCURSOR cursorWhileLoading;

int filesIn(const fs::path& dir)
{
    int count = 0;
    // With an error code, the iterator of a missing directory is simply at its end and the count
    // is 0. GaugeFollowsTheEntriesAsTheyArrive needs this, as it removes C:\TEMP before each run.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        // The string-variable file and the profile layer's host lock files are not entries.
        count += entry.path().filename() != "mvistr.mvi" && entry.path().filename().string()[0] != '.';
    return count;
}

LRESULT CALLBACK recordingGauge(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GM_SETPOS) {
        steps.push_back({static_cast<int>(wParam), filesIn(observedTarget)});
        // SetCursor returns the cursor it replaces, so setting null for a moment reads the current
        // one; the next line puts it back before the loader goes on.
        cursorWhileLoading = SetCursor(nullptr);
        SetCursor(cursorWhileLoading);
    }
    return GaugeWndProc(hwnd, message, wParam, lParam);
}

std::vector<int> positions()
{
    std::vector<int> out;
    for (const auto& s : steps)
        out.push_back(s.position);
    return out;
}

class DriverTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        steps.clear();
        // The count is tied to C:\TEMP for the whole test. Where a test points TEMP elsewhere,
        // filesInTarget says nothing about the directory really used.
        observedTarget = m->hostPath("C:\\TEMP");
        WNDCLASS wc{};
        // The class is registered with a null instance; CS_GLOBALCLASS lets a window created under
        // another instance handle find it.
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = recordingGauge;
        // GaugeWndProc keeps its state in the window's extra bytes, so this class must reserve as
        // many as the procedure expects.
        wc.cbWndExtra = GAUGE_EXTRA_BYTES;
        wc.lpszClassName = GAUGE_CLASS;
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override
    {
        // The null instance matches the one in SetUp. The name has to be free again, since the
        // next SetUp asserts that its registration succeeds.
        UnregisterClass(GAUGE_CLASS, nullptr);
        LoaderTest::TearDown();
    }

    // The directory is given without a trailing backslash, so a root is passed as "D:" and gives
    // D:\KODALO.INI.
    void manifest(const std::string& ini, const std::string& dir = "D:\\SET\\DISK1") const
    {
        m->writeFile(dir + "\\KODALO.INI", ini);
    }
    // Reads the variable back after a run, between its own attach and detach. The tables rely on a
    // variable that was not stored reading as an empty string.
    std::string variable(const char* name)
    {
        attach("D:\\SET\\DISK1\\KODALO.EXE");
        char value[260];
        ReadStringVar(name, value, sizeof value);
        detach();
        return value;
    }
    // Sets a variable of the machine's environment; null removes it.
    void environment(const std::string& name, const char* value)
    {
        if (value) {
            m->setMachineIni("Environment", name, value);
            return;
        }
        // Removal rewrites the file without the lines that begin with the name and an equals sign,
        // in whatever section they stand. Searching backwards from position 0 can match just at
        // the start of a line, so removing TMP leaves a line such as XTMP=1 alone. Binary mode
        // keeps the carriage returns.
        fs::path ini = m->folder() / "machine.ini";
        std::ifstream in(ini, std::ios::binary);
        std::string text, line;
        while (std::getline(in, line))
            if (line.rfind(name + "=", 0) != 0)
                text += line + "\n";
        in.close();
        // The temporary stream is destroyed at the end of this statement, so the text is on disk
        // before reload is called.
        std::ofstream(ini, std::ios::binary) << text;
        m->reload();
    }
    std::vector<std::string> shellDocuments() const
    {
        std::vector<std::string> out;
        for (const TraceFields& shell : trace().events("shellexecute")) {
            EXPECT_EQ(shell.at("verb"), "open");
            out.push_back(shell.at("file") + " in " + shell.at("dir"));
        }
        return out;
    }
};

// Both sections install the same file and differ in exec, so the program started tells which
// section was chosen.
const std::string kTwoSections =
    "[app]\r\n1=readme.txt\r\nexec=app.exe\r\n"
    "[other]\r\n1=readme.txt\r\nexec=other.exe\r\n";

} // namespace

// The loader removes blanks, cuts at each slash or minus and reads the pieces from left to right.
// "/happ-vX=1" gives "happ", which selects [app], and "vX=1", which stores 1 in X. Without a
// section that exists the run returns -1 and starts nothing, though v switches are still stored.
TEST_F(DriverTest, SwitchesChooseTheSectionAndStoreVariables)
{
    manifest(kTwoSections);
    m->writeFile("D:\\SET\\DISK1\\README.TXT", "read me");
    struct Case {
        const char* commandLine;
        int result;
        const char* started;   // "" for nothing
        const char* variableX; // value of X afterwards
        const char* why;
    } cases[] = {
        {"", -1, "", "", "no switch"},
        {"-h app", 0, "C:\\TEMP\\app.exe", "", "blanks are removed before splitting"},
        {"-happ", 0, "C:\\TEMP\\app.exe", "", "the plain form"},
        {"happ", 0, "C:\\TEMP\\app.exe", "", "text before the first minus is a switch too"},
        {"? -happ", 0, "C:\\TEMP\\app.exe", "", "the question mark setup hands on is ignored"},
        {"/happ-vX=1", 0, "C:\\TEMP\\app.exe", "1", "slash and minus both cut"},
        {"-vX=a=b", -1, "", "a", "a v value ends at the next equals sign; no section"},
        {"-Happ", -1, "", "", "switch letters are case-sensitive"},
        {"-hother -happ", 0, "C:\\TEMP\\app.exe", "", "the last h decides"},
        {"-happ -hother", 0, "C:\\TEMP\\other.exe", "", "the last h decides"},
        {"-hmissing", -1, "", "", "a section that is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + c.commandLine);
        // Variables outlive a run in this file. Without the removal, the X=a stored by "-vX=a=b"
        // would still be there in the "-Happ" case, which expects an empty X.
        fs::remove(m->hostPath("C:\\TEMP\\MVISTR.MVI"));
        EXPECT_EQ(runLoader(c.commandLine), c.result);
        std::vector<std::string> expected;
        if (*c.started)
            expected.push_back(c.started);
        EXPECT_EQ(started(), expected);
        EXPECT_EQ(variable("X"), c.variableX);
        EXPECT_EQ(trace().events("shellexecute").size(), 0u);
    }
    // The variable file was removed before the last case, so this value comes from the "-hmissing"
    // run: variable 0 is written even when no section is found.
    EXPECT_EQ(variable("0"), "D:\\SET\\DISK1") << "the loader's directory";
    EXPECT_EQ(loadingDialog, nullptr) << "the dialog is gone after the run";
}

// The step is 100 divided by the number of entries, in whole numbers. Three entries give 33, shown
// as 0 at the start, then 0, 33 and 66 after each file, and 100 once the program is started. An
// empty name counts in the division but moves nothing: with "2=,1" the third key's file is
// reported at 33, not 66. Cases two and three never install setup.exe and still expect 0, so that
// result does not prove that the program exists.
TEST_F(DriverTest, GaugeFollowsTheEntriesAsTheyArrive)
{
    m->writeFile("D:\\SET\\DISK1\\A.TXT", "a");
    m->writeFile("D:\\SET\\DISK1\\B.TXT", "b");
    m->writeFile("D:\\SET\\DISK1\\C.TXT", "c");
    m->writeFile("D:\\SET\\DISK1\\SETUP.EXZ", zlibCompress("#!/bin/sh\nexit 0\n"));
    struct Case {
        std::string section;
        int result;
        std::vector<GaugeStep> steps;   // position, files in the temporary directory at that moment
        const char* why;
    } cases[] = {
        {"1=a.txt\r\n2=b.txt\r\n3=setup.exe,1\r\nexec=setup.exe\r\n", 0,
         {{0, 0}, {0, 1}, {33, 2}, {66, 3}, {100, 3}}, "three entries: steps of 33"},
        {"1=a.txt\r\n2=b.txt\r\n4=c.txt\r\nexec=setup.exe\r\n", 0, {{0, 0}, {0, 1}, {50, 2}, {100, 2}},
         "keys after a gap are never read"},
        {"1=a.txt\r\n2=,1\r\n3=b.txt\r\nexec=setup.exe\r\n", 0, {{0, 0}, {0, 1}, {33, 2}, {100, 2}},
         "an empty name is skipped but counts"},
        {"1=a.txt\r\n", -1, {{0, 0}, {0, 1}}, "neither exec nor shell"},
        {"exec=setup.exe\r\n", -1, {{0, 0}}, "no key 1: nothing installed or started"},
        {"1=setup.exe,1\r\nexec=setup.exe\r\n", 0, {{0, 0}, {0, 1}, {100, 1}}, "one entry, expanded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Files of the case before would raise every count; the first step of each case expects 0
        // files.
        fs::remove_all(m->hostPath("C:\\TEMP"));
        steps.clear();
        manifest("[app]\r\n" + c.section);
        EXPECT_EQ(runLoader("-happ"), c.result);
        EXPECT_EQ(steps, c.steps);
    }
    // The last case began with an empty directory, so this text was expanded from SETUP.EXZ by
    // that run.
    EXPECT_EQ(m->readFile("C:\\TEMP\\setup.exe"), "#!/bin/sh\nexit 0\n");
}

TEST_F(DriverTest, HundredAndFiftyEntriesStepByNothing)
{
    std::string section = "[app]\r\n";
    for (int k = 1; k <= 150; ++k) {
        m->writeFile("D:\\SET\\DISK1\\F" + std::to_string(k) + ".TXT", std::to_string(k));
        section += std::to_string(k) + "=f" + std::to_string(k) + ".txt\r\n";
    }
    manifest(section + "exec=f1.txt\r\n");
    EXPECT_EQ(runLoader("-happ"), 0);
    // 100 / 150 is 0 in whole numbers, so the gauge stays at 0: once at the start and once per
    // entry makes 151 zeros, followed by the 100 after the start.
    std::vector<int> expected(151, 0);
    expected.push_back(100);
    EXPECT_EQ(positions(), expected);
    // The positions are the same for every entry here, so the count of files is what shows that
    // all 150 arrived.
    EXPECT_EQ(filesIn(observedTarget), 150);
}

// The temporary directory is put before whatever exec names, even a full path, hence
// "C:\TEMP\D:\SET\DISK1" for $0$. In the last case the 8 characters of "C:\TEMP\" and 250 of the
// name make 258, over the limit of 255, so nothing is started and the result is -1.
TEST_F(DriverTest, StartsExecElseOpensShell)
{
    m->writeFile("D:\\SET\\DISK1\\README.TXT", "read me");
    m->writeFile("D:\\SET\\DISK1\\INST.EXE", "#!/bin/sh\nexit 0\n");
    struct Case {
        std::string keys;
        std::string commandLine;
        std::vector<std::string> exec;
        std::vector<std::string> shell;
        int result;
        const char* why;
    } cases[] = {
        {"exec=setup.exe -s /q\r\n", "-happ", {"C:\\TEMP\\setup.exe -s /q"}, {}, 0, "arguments are kept"},
        {"exec=setup.exe\r\nshell=readme.txt\r\n", "-happ", {"C:\\TEMP\\setup.exe"}, {}, 0, "exec wins"},
        {"exec=,x\r\nshell=readme.txt\r\n", "-happ", {}, {"C:\\TEMP\\readme.txt in C:\\TEMP"}, 0,
         "an exec whose field 1 is empty falls to shell"},
        {"shell=readme.txt\r\n", "-happ", {}, {"C:\\TEMP\\readme.txt in C:\\TEMP"}, 0, "shell alone"},
        {"exec=$P$\r\n", "-happ-vP=inst.exe", {"C:\\TEMP\\inst.exe"}, {}, 0, "a macro from a v switch"},
        {"exec=$0$\r\n", "-happ", {"C:\\TEMP\\D:\\SET\\DISK1"}, {}, 0, "the variable 0 is written before"},
        {"exec=" + std::string(250, 'x') + "\r\n", "-happ", {}, {}, -1,
         "a command line over 255 characters is not started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        steps.clear();
        manifest("[app]\r\n1=readme.txt\r\n" + c.keys);
        EXPECT_EQ(runLoader(c.commandLine), c.result);
        EXPECT_EQ(started(), c.exec);
        EXPECT_EQ(shellDocuments(), c.shell);
        // The single entry is reported at 0, so the last position is 0 unless something was
        // started. Calling back() needs at least one step, which the loader's first GM_SETPOS
        // supplies.
        EXPECT_EQ(positions().back(), c.result == 0 ? 100 : 0);
    }
}

TEST_F(DriverTest, TemporaryDirectoryFromTempThenTmp)
{
    // These 303 characters exceed the 259 that a 260-byte path buffer can hold.
    const std::string longTemp = "C:\\" + std::string(300, 't');
    struct Case {
        const char* temp;   // null: not set
        const char* tmp;
        const char* target;
        const char* why;
    } cases[] = {
        {"C:\\TMP\\", nullptr, "C:\\TMP", "one trailing backslash is removed"},
        {"", "C:\\OTHER", "C:\\OTHER", "an empty TEMP falls through to TMP"},
        {nullptr, nullptr, "c:\\temp", "neither set"},
        {"", "", "c:\\temp", "both empty"},
        {"C:\\NEW", "C:\\OTHER", "C:\\NEW", "TEMP first; a missing directory is created"},
        {longTemp.c_str(), "C:\\OTHER", "C:\\OTHER", "a TEMP too long for a path buffer is not used"},
    };
    m->writeFile("D:\\SET\\DISK1\\README.TXT", "read me");
    manifest("[app]\r\n1=readme.txt\r\nexec=setup.exe\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Settings last from one case to the next, so both variables are set or removed each time.
        // Otherwise the C:\OTHER of the second case would still be found by the third, which
        // expects the default directory.
        environment("TEMP", c.temp);
        environment("TMP", c.tmp);
        EXPECT_EQ(runLoader("-happ"), 0);
        // This compares the text exactly, so the default must appear in lower case as c:\temp, and
        // a trailing backslash in TEMP must not be doubled.
        EXPECT_EQ(started(), std::vector<std::string>{std::string(c.target) + "\\setup.exe"});
        EXPECT_EQ(m->readFile(std::string(c.target) + "\\README.TXT"), "read me");
    }
}

TEST_F(DriverTest, LoaderInARootDirectory)
{
    m->writeFile("D:\\DATA.CAB", "from the root");
    manifest("[app]\r\n1=data.cab,0,1\r\nexec=setup.exe\r\n", "D:");
    EXPECT_EQ(runLoader("-happ", "D:\\KODALO.EXE"), 0);
    EXPECT_EQ(m->readFile("C:\\TEMP\\DATA.CAB"), "from the root");
    EXPECT_EQ(variable("0"), "D:");
}

// The directory has 253 characters. With "\K.EXE" the program path is exactly 259 and fits, but
// with "\kodalo.ini" it would be 264, so the run must end before it reads a manifest or copies
// anything.
TEST_F(DriverTest, ProgramPathTooLongForTheManifestEndsTheRun)
{
    // The directory fits 259 characters, but not with "\\kodalo.ini" after it.
    const std::string dir = "D:\\" + std::string(250, 'd');
    manifest("[app]\r\n1=readme.txt\r\nexec=setup.exe\r\n", dir);
    m->writeFile(dir + "\\README.TXT", "read me");
    EXPECT_EQ(runLoader("-happ", dir + "\\K.EXE"), -1);   // 259 characters: fits
    EXPECT_TRUE(started().empty());
    EXPECT_FALSE(m->exists("C:\\TEMP\\README.TXT"));
}

TEST_F(DriverTest, TheExpandedInstallerCanBeStarted)
{
    // A program written into TEMP through the file calls must be startable like any .EXE.
    m->writeFile("D:\\SET\\DISK1\\SETUP.EXZ", zlibCompress("#!/bin/sh\nexit 0\n"));
    manifest("[app]\r\n1=setup.exe,1\r\nexec=setup.exe\r\n");
    EXPECT_EQ(runLoader("-happ"), 0);
    auto execs = trace().events("winexec");
    ASSERT_EQ(execs.size(), 1u);
    // WinExec reports failure with values below 32. The loader's own result of 0 would not show
    // this, since it is also returned when the program is missing.
    EXPECT_GE(std::stoi(execs[0].at("result")), 32) << "WinExec of " << execs[0].at("cmd");
}

TEST_F(DriverTest, WaitCursorOnlyWhileTheLoaderRuns)
{
    // ShowCursor's count as it stands: one up and down again.
    auto cursorCount = [] {
        // ShowCursor returns the count after the change, so this is one more than the real count.
        // The offset is the same before and after the run and cancels out.
        int count = ShowCursor(TRUE);
        ShowCursor(FALSE);
        return count;
    };
    m->writeFile("D:\\SET\\DISK1\\README.TXT", "read me");
    manifest("[app]\r\n1=readme.txt\r\nexec=setup.exe\r\n");
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // The empty command line selects no section. That run too must show the wait cursor at its
    // first gauge message and restore everything on its early way out.
    for (const char* commandLine : {"-happ", ""}) {
        SCOPED_TRACE(commandLine);
        SetCursor(arrow);
        int before = cursorCount();
        cursorWhileLoading = nullptr;
        runLoader(commandLine);
        EXPECT_EQ(cursorWhileLoading, LoadCursor(nullptr, IDC_WAIT));
        // SetCursor returns the cursor that was in force when the loader ended, so the call is the
        // check itself.
        EXPECT_EQ(SetCursor(arrow), arrow) << "the previous cursor is back";
        EXPECT_EQ(cursorCount(), before);
    }
}

// What a failed entry leads to depends on what is to be started. If it is the program or document
// itself, compared without regard to case, or if the program is not there, the loader reports it
// and stops. If it is another file, the user is asked. If there is nothing to start, the user is
// just warned. In these cases the result is 1 and nothing is started. DATA.CAB, MORE.CAB and
// GUIDE.TXT are not on D:, so their entries fail for lack of a source.
TEST_F(DriverTest, FailedEntriesAreReportedAndNoDamagedInstallerStarts)
{
    const std::string installer = "#!/bin/sh\nexit 0\n";
    const std::string packed = zlibCompress(installer);
    const std::string notCopied = " could not be copied to C:\\TEMP; the disk may be full or the CD damaged.";
    const std::string cannotStart = "\n\nThe installation cannot be started.";
    const std::string askToStart = "\n\nStart the installation anyway?";
    constexpr int stop = MB_OK | MB_ICONSTOP;
    constexpr int warn = MB_OK | MB_ICONEXCLAMATION;
    // MB_DEFBUTTON2 makes the second button, No, the default, so a careless Enter does not start
    // an incomplete installation.
    constexpr int ask = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
    struct Case {
        std::string section;
        std::string packedSetup;   // SETUP.EXZ on the CD
        int result;
        std::vector<std::string> exec, shell;
        std::string message;   // "" for none
        int style;
        const char* why;
    } cases[] = {
        {"1=setup.exe,1\r\n2=readme.txt\r\nexec=setup.exe /s\r\n", packed, 0, {"C:\\TEMP\\setup.exe /s"}, {}, "", 0,
         "everything in place: started, no message"},
        {"1=setup.exe,1\r\n2=readme.txt\r\nexec=setup.exe /s\r\n", packed.substr(0, packed.size() / 2), 1, {}, {},
         "setup.exe" + notCopied + cannotStart, stop, "a cut installer: the earlier copy is not started"},
        {"1=SETUP.EXE,1\r\nexec=setup.exe\r\n", "not a zlib stream", 1, {}, {},
         "SETUP.EXE" + notCopied + cannotStart, stop, "the installer's entry, in other letters"},
        {"1=setup.exe,1\r\n2=data.cab\r\nexec=setup.exe /s\r\n", packed, 1, {}, {},
         "data.cab" + notCopied + askToStart, ask, "an unrelated file: asked, and the default is No"},
        {"1=data.cab\r\nexec=missing.exe\r\n", packed, 1, {}, {}, "data.cab" + notCopied + cannotStart, stop,
         "a failure and an installer that is not there"},
        {"1=readme.txt\r\n2=guide.txt\r\nshell=guide.txt\r\n", packed, 1, {}, {}, "guide.txt" + notCopied + cannotStart,
         stop, "the document to open is the failed entry"},
        {"1=data.cab\r\n2=more.cab\r\n3=readme.txt\r\n", packed, 1, {}, {},
         "2 files, data.cab among them, could not be copied to C:\\TEMP; the disk may be full or the CD damaged.",
         warn, "nothing to start: the user still learns of it"},
        {"1=..\\WINDOWS\\WIN.INI\r\n2=setup.exe,1\r\nexec=setup.exe\r\n", packed, 1, {}, {},
         "..\\WINDOWS\\WIN.INI" + notCopied + askToStart, ask, "a name outside the temporary directory"},
    };
    m->writeFile("D:\\SET\\DISK1\\README.TXT", "read me");
    // This is where "..\WINDOWS\WIN.INI" leads from the loader's directory. As the source exists,
    // the entry can fail only because of its name.
    m->writeFile("D:\\SET\\WINDOWS\\WIN.INI", "[windows]\r\nload=hostile.exe\r\n");
    m->writeFile("C:\\WINDOWS\\WIN.INI", "[windows]\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(m->hostPath("C:\\TEMP"));
        // The earlier copies are there to be started by mistake: a loader that merely looked for
        // the file in C:\TEMP would run the old installer or open the old guide.
        m->writeFile("C:\\TEMP\\SETUP.EXE", "the installer of an earlier CD");
        m->writeFile("C:\\TEMP\\GUIDE.TXT", "the guide of an earlier CD");
        m->writeFile("D:\\SET\\DISK1\\SETUP.EXZ", c.packedSetup);
        steps.clear();
        manifest("[app]\r\n" + c.section);
        EXPECT_EQ(runLoader("-happ"), c.result);
        EXPECT_EQ(started(), c.exec);
        EXPECT_EQ(shellDocuments(), c.shell);
        auto boxes = trace().events("messagebox");
        // The assertion guards boxes[0] below against an empty list.
        ASSERT_EQ(boxes.size(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(boxes[0].at("text"), c.message);
            EXPECT_EQ(std::stoi(boxes[0].at("style")), c.style);
        }
        // One failure does not end the copying. With data.cab missing, or with the ..\WINDOWS
        // entry ahead of it, setup.exe is still replaced by the new one, although it is not
        // started.
        bool newInstaller = c.packedSetup == packed && c.section.find("setup.exe,1") != std::string::npos;
        EXPECT_EQ(m->readFile("C:\\TEMP\\SETUP.EXE"), newInstaller ? installer : "the installer of an earlier CD");
        EXPECT_EQ(positions().back() == 100, !c.exec.empty() || !c.shell.empty()) << "100 only after a start";
        EXPECT_EQ(m->readFile("C:\\WINDOWS\\WIN.INI"), "[windows]\r\n");
        EXPECT_EQ(m->readFile("C:\\TEMP\\GUIDE.TXT"), "the guide of an earlier CD");
    }
}
