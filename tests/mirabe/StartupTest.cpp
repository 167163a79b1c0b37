/*
 * StartupTest.cpp -- the menu's WinMain inside the test process: the switch table, the hand-over
 * to a menu that already runs, the missing settings file, switch actions that end without a
 * window, the automatic-start decisions and the main window with its message loop.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <mvcommon.h>

#include "MenuFixture.h"
#include "kernel/Process.h"
#include "mirabe.h"

namespace {

const char* const kMenuDir = "E:\\enu\\set1\\Disk1\\win95";
// The parts D, P and 700 are the DivID, PNum and Product values that placeMenu writes; change them
// together, or the menu looks for its install state under another key.
const std::string kInstallKey = "SOFTWARE\\Morvane\\D\\P\\700\\Install";

class StartupTest : public MenuTest {
protected:
    void TearDown() override
    {
        // Each start registers the menu's classes afresh, as a new program would.
        UnregisterClass("SplashDialog", menuInstance);
        UnregisterClass("SplashButton", menuInstance);
        MenuTest::TearDown();
    }
    // WinMain takes a writable, zero-terminated line, so the text is copied into a buffer first. A
    // non-null previous instance stands for a menu that already runs. The call returns when the
    // menu has ended.
    int start(const std::string& commandLine, HINSTANCE previous = nullptr)
    {
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        return WinMain(menuInstance, previous, line.data(), SW_SHOWNORMAL);
    }
    // The menu's settings beside E:\enu\set1\Disk1\win95\MIRABE.EXE, with an Install and an
    // Uninstall slot whose programs are stubs.
    void placeMenu(const std::string& splash = "")
    {
        stubProgram("E:\\enu\\set1\\Disk1\\setup.exe");
        stubProgram("E:\\enu\\set1\\Disk1\\uninst.exe");
        // The extra text lands inside [Splash], ahead of the next section heading, so callers pass
        // plain key lines.
        menuAt(kMenuDir, "[Splash]\r\nDivID=D\r\nPNum=P\r\nProduct=700\r\n" + splash +
                             "[Slots]\r\nCDROMCount=2\r\n"
                             "[Slot0]\r\nType=Install\r\nCDROM=yes\r\nExec=E:\\enu\\set1\\Disk1\\setup.exe\r\n"
                             "[Slot1]\r\nType=Uninstall\r\nCDROM=yes\r\nExec=E:\\enu\\set1\\Disk1\\uninst.exe\r\n");
        setModule(std::string(kMenuDir) + "\\MIRABE.EXE");
    }
    // The running process is ended and a new one started with MV_MODULE naming the program, since
    // the menu derives its directory from the program's path. menuInstance must be replaced
    // because the old handle belongs to the ended process.
    void setModule(const std::string& module)
    {
        mv::kernel::endProcess(0);
        setenv("MV_MODULE", module.c_str(), 1);
        char name[] = "mirabe";
        char* argv[] = {name, nullptr};
        menuInstance = mv::kernel::startProcess(1, argv).instance;
    }
    // Marks the product as installed and sets whether an automatic start shows the menu: "0"
    // suppresses it once, "1" does not.
    void installed(const char* showFlag)
    {
        setRegistryText(kInstallKey, "InstallState", "1");
        setRegistryText(kInstallKey, "ShowFlag", showFlag);
    }
    std::vector<std::string> windowsMade() const
    {
        std::vector<std::string> made;
        for (const TraceFields& w : trace().events("window"))
            if (w.at("class") != "#32770")   // dialogs are counted by dialogsShown
                made.push_back(w.at("class") + ":" + w.at("caption"));
        return made;
    }
    // Each dialog is given as its id and result: "2820->2" is dialog 2820 ended with 2.
    std::vector<std::string> dialogsShown() const
    {
        std::vector<std::string> shown;
        for (const TraceFields& d : trace().events("dialog"))
            shown.push_back(d.at("id") + "->" + d.at("result"));
        return shown;
    }
    // Asks the display to close its top-level window number native once the loop runs.
    void closeWindowLater(mv::display::NativeWindow native)
    {
        mv::display::Event close;
        close.kind = mv::display::Event::Kind::CloseRequest;
        close.window = native;
        display->inject(close);
    }
};

TEST_F(StartupTest, SwitchesSetTheModeTheAutomaticFlagAndVariables)
{
    // Of a group like -abc the first letter alone counts, and letters are case-sensitive. The last
    // action wins while flags add up: -p -x uninstalls with pnp still true. A slash starts a new
    // switch even inside a -v value, so DIR=C:/x sets DIR to C: and then uninstalls.
    struct Case {
        const char* line;
        int mode;
        int automatic;
        const char* pnp;
        const char* usb;
        const char* variable;   // name=value expected, or a name expected missing ("X=")
    } cases[] = {
        {"", START_MODE_WINDOW, 0, "false", "false", nullptr},
        {"-a", START_MODE_WINDOW, 1, "false", "false", nullptr},
        {"-i", ACTION_INSTALL, 0, "false", "false", nullptr},
        {"-p", ACTION_INSTALL, 0, "true", "false", nullptr},
        {"-u", ACTION_INSTALL, 0, "false", "true", nullptr},
        {"-x", ACTION_UNINSTALL, 0, "false", "false", nullptr},
        {"-b", ACTION_FREE_SOFTWARE, 0, "false", "false", nullptr},
        {"-e", ACTION_EREGISTRATION, 0, "false", "false", nullptr},
        {"/e", ACTION_EREGISTRATION, 0, "false", "false", nullptr},
        {"-m", ACTION_MAKE_DISK, 0, "false", "false", nullptr},
        {"-h", ACTION_C_LEFT, 0, "false", "false", nullptr},
        {"-E", START_MODE_WINDOW, 0, "false", "false", nullptr},
        {"-abc", START_MODE_WINDOW, 1, "false", "false", nullptr},
        {"-a -i", ACTION_INSTALL, 1, "false", "false", nullptr},
        {"-p -x", ACTION_UNINSTALL, 0, "true", "false", nullptr},
        {"-x/i", ACTION_INSTALL, 0, "false", "false", nullptr},
        {"-v FOO=bar", START_MODE_WINDOW, 0, "false", "false", "FOO=bar"},
        {"-v DIR=C:/X", START_MODE_WINDOW, 0, "false", "false", "DIR=C:"},
        {"-v DIR=C:/x", ACTION_UNINSTALL, 0, "false", "false", "DIR=C:"},
        {"-v A=1=2", START_MODE_WINDOW, 0, "false", "false", "A=1"},
        {"-v", START_MODE_WINDOW, 0, "false", "false", nullptr},
        {"-v NAME", START_MODE_WINDOW, 0, "false", "false", "NAME="},
        {"-v =value", START_MODE_WINDOW, 0, "false", "false", "="},
    };
    // This directory has no mirabe.ini, so each start applies its switches and then returns -1,
    // leaving the variables to be examined without any window.
    setModule("C:\\NOMENU\\MIRABE.EXE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(start(c.line), -1) << "no mirabe.ini beside the program";
        EXPECT_EQ(startMode, c.mode);
        EXPECT_EQ(autoRunFlag, c.automatic);
        // Rows after -p expect "false" again, so each start must reset pnp and usb before it reads
        // its switches.
        EXPECT_EQ(stringVar("pnp"), c.pnp);
        EXPECT_EQ(stringVar("usb"), c.usb);
        EXPECT_EQ(stringVar("0"), "C:\\NOMENU");
        if (c.variable) {
            std::string v = c.variable;
            // The row text is split at its first equals sign; a row such as "NAME=" therefore
            // expects an empty value, the same as for a variable that was never written.
            size_t eq = v.find('=');
            EXPECT_EQ(stringVar(v.substr(0, eq)), v.substr(eq + 1));
        }
    }
    EXPECT_TRUE(windowsMade().empty());
    EXPECT_TRUE(trace().events("beep").empty()) << "a missing mirabe.ini shows nothing";
}

TEST_F(StartupTest, TheProgramsDirectoryGivesTheSettingsPath)
{
    // The third program directory has 253 characters; with the 11 of \mirabe.ini the path would be
    // 264, beyond the 260 of MAX_PATH. The directory is still kept in full.
    struct Case {
        std::string module;
        std::string directory;
        std::string settings;   // empty: a path that does not fit, never cut
    } cases[] = {
        {"E:\\MIRABE.EXE", "E:", "E:\\mirabe.ini"},
        {"E:\\enu\\set1\\MIRABE.EXE", "E:\\enu\\set1", "E:\\enu\\set1\\mirabe.ini"},
        {"E:\\" + std::string(250, 'd') + "\\M.EXE", "E:\\" + std::string(250, 'd'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        setModule(c.module);
        EXPECT_EQ(start(""), -1);
        EXPECT_EQ(menuDirectory, c.directory);
        EXPECT_EQ(stringVar("0"), c.directory);
        EXPECT_EQ(menuIniPath, c.settings);
    }
}

TEST_F(StartupTest, ASecondStartBringsTheRunningMenuToTheFrontAndBeeps)
{
    placeMenu();
    mv::display::NativeWindow running = display->addForeignWindow("SplashDialog", "700", {100, 20, 710, 374});
    display->setVisible(running, false);
    display->addForeignWindow("Other", "in front", {0, 0, 50, 50});
    EXPECT_EQ(start("-v SEEN=yes -i", reinterpret_cast<HINSTANCE>(1)), 0);
    std::vector<mv::display::TopLevel> order = display->topLevelWindows();
    ASSERT_FALSE(order.empty());
    // The list runs from front to back, so entry 0 is the window on top.
    EXPECT_EQ(order[0].id, running) << "raised above the other window";
    EXPECT_TRUE(order[0].visible);
    std::vector<TraceFields> beeps = trace().events("beep");
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0].at("type"), std::to_string(MB_ICONEXCLAMATION));
    EXPECT_EQ(stringVar("SEEN"), "yes") << "the switches were applied first";
    EXPECT_TRUE(started().empty()) << "the second start starts nothing";

    display->destroyWindow(running);
    // The trace is deleted so that the beep counted below comes from the second start alone.
    std::filesystem::remove(machine->folder() / "trace.jsonl");
    EXPECT_EQ(start("", reinterpret_cast<HINSTANCE>(1)), 0);
    EXPECT_EQ(trace().events("beep").size(), 1u) << "a beep even when no menu window is found";
}

TEST_F(StartupTest, SwitchActionsRunAtOnceAndEndWithoutAWindow)
{
    struct Case {
        const char* why;
        const char* line;
        bool installed;
        std::vector<std::string> started;
        std::vector<std::string> dialogs;
    } cases[] = {
        {"-i starts the Install slot", "-i", false, {"E:\\enu\\set1\\Disk1\\setup.exe"}, {}},
        {"-a -i starts it too", "-a -i", false, {"E:\\enu\\set1\\Disk1\\setup.exe"}, {}},
        {"-u while installed shows message 2", "-u", true, {}, {"2820->2"}},
        {"-x starts the Uninstall slot whatever the state", "-x", true, {"E:\\enu\\set1\\Disk1\\uninst.exe"}, {}},
        {"-m with no MakeDisk slot does nothing", "-m", false, {}, {}},
        {"-h reaches no slot", "-h", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The menu is placed again for each row, which restarts the process and gives every start
        // fresh settings and stubs.
        placeMenu();
        if (c.installed)
            installed("1");
        else
            setRegistryText(kInstallKey, "InstallState", "0");
        // Cleared after the preparations and just before the start, so the trace shows what this
        // row did and nothing from the row before.
        std::filesystem::remove(machine->folder() / "trace.jsonl");
        EXPECT_EQ(start(c.line), 0);
        EXPECT_EQ(started(), c.started);
        EXPECT_EQ(dialogsShown(), c.dialogs);
        EXPECT_TRUE(windowsMade().empty());
        EXPECT_EQ(mainWindow, nullptr);
        // The variable is compared on every row: it must be "true" after -u and back to "false"
        // after the others, including those that follow -u.
        EXPECT_EQ(stringVar("usb"), std::string(c.line) == "-u" ? "true" : "false")
            << "the variables stay for what the action starts";
        EXPECT_EQ(stringVar("product"), "700");
    }
}

TEST_F(StartupTest, AnAutomaticStartWithTheProductInstalledAndShowFlagNoEndsAtOnce)
{
    placeMenu();
    installed("0");
    EXPECT_EQ(start("-a"), 0);
    EXPECT_TRUE(windowsMade().empty());
    // The suppression is used up by this start: the flag goes from 0 to 1 although no window was
    // made.
    EXPECT_EQ(registryText(kInstallKey, "ShowFlag"), "1") << "the next automatic start shows the menu";
}

TEST_F(StartupTest, TheClipArtQuestionCanEndTheStart)
{
    placeMenu("Image_Has_ClipArt=yes\r\n");
    installed("1");
    // Without this variable the dialog waits for real input and gets the Escape queued below. The
    // next test leaves the variable alone and gets result 1 without a key.
    unsetenv("MV_DIALOGS");
    mv::display::Event escape;
    escape.kind = mv::display::Event::Kind::KeyDown;
    escape.virtualKey = VK_ESCAPE;
    display->inject(escape);
    // Result 2 ends the start before the menu window is made; in the next test result 1 leads on
    // to the window.
    EXPECT_EQ(start("-a"), 0);
    EXPECT_EQ(dialogsShown(), std::vector<std::string>{"134->2"}) << "Escape is Application";
    EXPECT_TRUE(windowsMade().empty());
}

TEST_F(StartupTest, TheClipArtQuestionAnsweredCdMenuOpensTheMenu)
{
    placeMenu("Image_Has_ClipArt=yes\r\n");
    installed("1");
    closeWindowLater(2);   // the dialog took the display's window 1
    EXPECT_EQ(start("-a"), 0);
    EXPECT_EQ(dialogsShown(), std::vector<std::string>{"134->1"});
    EXPECT_EQ(windowsMade(), std::vector<std::string>{"SplashDialog:700"});
}

TEST_F(StartupTest, WithoutSwitchesTheMenuWindowRunsUntilItIsClosed)
{
    placeMenu();
    // No dialog comes first here, so the menu window is the display's window 1.
    closeWindowLater(1);
    EXPECT_EQ(start(""), 0) << "the quit message's wParam";
    EXPECT_EQ(windowsMade(), std::vector<std::string>{"SplashDialog:700"});
    // The handle keeps its value after the window is destroyed, so it shows that a window existed
    // while IsWindow shows that it is gone.
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_FALSE(IsWindow(mainWindow));
    std::vector<TraceFields> windows = trace().events("window");
    // Unlike windowsMade, this count includes dialogs, so none was shown on the way.
    ASSERT_EQ(windows.size(), 1u);
}

TEST_F(StartupTest, NavigationKeysReachTheMainWindowAndReturnStartsTheHighlightedSlot)
{
    placeMenu();
    // The keys are queued before the start and handled in this order by the message loop. Pressing
    // Return alone starts nothing; the release does, so leaving out the last event would keep the
    // loop running.
    const struct {
        mv::display::Event::Kind kind;
        int key;
    } keys[] = {
        {mv::display::Event::Kind::KeyDown, VK_TAB},      // highlights the first slot: Install
        {mv::display::Event::Kind::KeyDown, VK_RETURN},   // presses it
        {mv::display::Event::Kind::KeyUp, VK_RETURN},     // starts it; Close yes ends the menu
    };
    for (const auto& k : keys) {
        mv::display::Event e;
        e.kind = k.kind;
        e.virtualKey = k.key;
        display->inject(e);
    }
    EXPECT_EQ(start(""), 0);
    EXPECT_EQ(started(), std::vector<std::string>{"E:\\enu\\set1\\Disk1\\setup.exe"});
    EXPECT_FALSE(IsWindow(mainWindow)) << "the closing request ended the loop";
}

TEST_F(StartupTest, TheAlternativeShellReplacesTheMenuOnCdrom)
{
    placeMenu("Image_Has_Alt_Shell=yes\r\n");
    // The section is appended to the settings placeMenu has just written, so the Install and
    // Uninstall slots are still there and the menu could have opened.
    machine->writeFile(std::string(kMenuDir) + "\\MIRABE.INI",
                       machine->readFile(std::string(kMenuDir) + "\\MIRABE.INI") +
                           "[AltShell]\r\nExec=E:\\enu\\set1\\Disk1\\uninst.exe\r\n");
    EXPECT_EQ(start("-a"), 0);
    EXPECT_EQ(started(), std::vector<std::string>{"E:\\enu\\set1\\Disk1\\uninst.exe"});
    EXPECT_TRUE(windowsMade().empty());

    std::filesystem::remove(machine->folder() / "trace.jsonl");
    // Placing the menu again rewrites the settings and so removes the [AltShell] section, while
    // the flag that asks for it stays.
    placeMenu("Image_Has_Alt_Shell=yes\r\n");   // no [AltShell]: message 13, then the menu opens
    // The message box takes the display's window 1, so the menu to be closed is window 2.
    closeWindowLater(2);
    EXPECT_EQ(start(""), 0);
    EXPECT_EQ(dialogsShown(), std::vector<std::string>{"2820->2"});
    EXPECT_EQ(windowsMade(), std::vector<std::string>{"SplashDialog:700"});
}

TEST_F(StartupTest, TheCaptionTakesAtMost99CharactersOfTheProductName)
{
    placeMenu();
    std::string name(150, 'q');
    // This replaces the settings placeMenu wrote, slots included, while the program path it set
    // stays valid. Of the 150 letters, 99 must reach the caption.
    menuAt(kMenuDir, "[Splash]\r\nProduct=" + name + "\r\n");
    closeWindowLater(1);
    EXPECT_EQ(start(""), 0);
    EXPECT_EQ(windowsMade(), std::vector<std::string>{"SplashDialog:" + name.substr(0, 99)});
}

} // namespace
