/*
 * ActionsTest.cpp -- carrying out slots: the closing request, the refusals of the install state
 * through the error dialog, documents through their association, commands started from their own
 * drive and directory, the slots that start nothing, and the alternative shell.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <mvcommon.h>

#include "MenuFixture.h"
#include "mirabe.h"

namespace {

// Fills entries of the global slot table by hand, launches them through LaunchSlot,
// LaunchSlotOfType or StartAltShell, and compares the result with what the machine recorded.
// Started commands, dialogs and opened documents are read from the trace, while closing requests
// are read from the message queue of a main window that a test creates when it needs one. Tests
// that loop over cases delete the trace file before each launch, so every case sees only its own
// events. Most launches go through slot 0, which slotOf rewrites.
std::string upper(std::string text)
{
    AnsiUpper(text.data());
    return text;
}

class ActionsTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        menuAt("E:\\enu\\set1\\Disk1\\win95", "[Splash]\r\nProduct=700\r\n");
        lstrcpy(productName, "700");
        // The slot table is global, so entries left by an earlier test are cleared before this one
        // sets its own.
        for (int i = 0; i < SLOT_COUNT; i++)
            slotTable[i] = MenuSlot{};
        // Entries 0 and 1 count as shown; LaunchSlotOfType must not look further than that.
        slotCount = 2;
        productInstalled = 0;
        stubProgram("E:\\enu\\set1\\Disk1\\setup.exe");
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "MenuTestMain";
        RegisterClass(&wc);
    }
    void TearDown() override
    {
        // The window has to go before its class, because UnregisterClass fails while a window of
        // the class still exists.
        if (window_)
            DestroyWindow(window_);
        UnregisterClass("MenuTestMain", nullptr);
        MenuTest::TearDown();
    }
    // Slot 0 of the given type, starting command and opening document, closing after the start.
    MenuSlot& slotOf(int actionType, const char* command, const char* document = "", int close = 1)
    {
        // Only these five fields are written; the rest of the entry keeps the values that SetUp
        // cleared.
        MenuSlot& s = slotTable[0];
        s.active = 1;
        s.actionType = actionType;
        lstrcpy(s.command, command);
        lstrcpy(s.document, document);
        s.closeAfterLaunch = close;
        return s;
    }
    HWND makeMainWindow()
    {
        window_ = CreateWindow("MenuTestMain", "700", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        // The code under test posts its request to the global mainWindow, while window_ keeps the
        // handle for draining messages and for TearDown, even after a test clears the global.
        mainWindow = window_;
        return window_;
    }
    int closingRequests()
    {
        int count = 0;
        // The closing request is a WM_USER message. Taking the messages off the queue matters in
        // the loops, where successive cases each expect a count of 1 and not a growing total.
        for (UINT message : drainMessagesOf(window_))
            count += message == WM_USER;
        return count;
    }
    std::vector<std::string> dialogMessages() const
    {
        std::vector<std::string> texts;
        // Joins id, texts and result into one string, so a single comparison covers the whole
        // dialog, as in 2820 [...] -> 2.
        for (const TraceFields& d : trace().events("dialog"))
            texts.push_back(d.at("id") + " " + d.at("texts") + " -> " + d.at("result"));
        return texts;
    }

    HWND window_ = nullptr;
};

const std::string kInstalledTexts =
    "2820 [\"OK\",\"#141\",\"MV Inkora 700 Series software is currently installed on this PC. To reinstall the "
    "software, you must first select uninstall, reboot the PC, and then select install again.\",\"Click OK to "
    "continue.\"] -> 2";
// Whole strings are compared, so the blank after "on this PC." belongs to the expected text.
const std::string kNotInstalledTexts =
    "2820 [\"OK\",\"#141\",\"MV Inkora 700 Series software is currently not installed on this PC. \",\"Click OK, and "
    "then select \\\"Install MV Inkora 700 Series printer software\\\".\"] -> 2";

TEST_F(ActionsTest, TheClosingEntryPostsTheClosingRequest)
{
    HWND window = makeMainWindow();
    slotOf(ACTION_CLOSE, "");
    EXPECT_EQ(LaunchSlot(0), 1);
    EXPECT_EQ(closingRequests(), 1);
    EXPECT_TRUE(IsWindow(window)) << "the window closes itself when the request arrives";
    // Only the global is cleared; window_ still holds the window, and TearDown destroys it.
    mainWindow = nullptr;
    EXPECT_EQ(LaunchSlot(0), 1) << "without a main window the request has nothing to reach";
}

TEST_F(ActionsTest, TheInstallStateRefusesSomeActionsWithAMessage)
{
    // The table pairs an action type with the install state. Install is refused when the product
    // is installed, free software and registration when it is not, and the remaining rows must
    // start the command.
    struct Case {
        const char* why;
        int actionType;
        int installed;
        const std::string* message;   // null: the command starts
    } cases[] = {
        {"Install while installed", ACTION_INSTALL, 1, &kInstalledTexts},
        {"FreeSoftware while not installed", ACTION_FREE_SOFTWARE, 0, &kNotInstalledTexts},
        {"ElectronicRegistration while not installed", ACTION_EREGISTRATION, 0, &kNotInstalledTexts},
        {"Install while not installed", ACTION_INSTALL, 0, nullptr},
        {"Uninstall whatever the state", ACTION_UNINSTALL, 0, nullptr},
        {"Uninstall whatever the state", ACTION_UNINSTALL, 1, nullptr},
        {"FreeSoftware while installed", ACTION_FREE_SOFTWARE, 1, nullptr},
        {"MakeDisk is never refused", ACTION_MAKE_DISK, 0, nullptr},
        {"OnlineDocs is never refused", ACTION_ONLINE_DOCS, 0, nullptr},
        {"other types are never refused", ACTION_OTHER, 0, nullptr},
    };
    HWND window = makeMainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The trace file gathers events from all launches, so without this a case would also see
        // the commands and dialogs of the cases before it.
        std::filesystem::remove(machine->folder() / "trace.jsonl");
        productInstalled = c.installed;
        slotOf(c.actionType, "E:\\enu\\set1\\Disk1\\setup.exe");
        // A refusal returns 0 and leaves no start and no closing request, although the slot asks
        // to close; an accepted action returns 1 and leaves one of each.
        EXPECT_EQ(LaunchSlot(0), c.message ? 0 : 1);
        if (c.message) {
            EXPECT_EQ(dialogMessages(), std::vector<std::string>{*c.message});
            EXPECT_TRUE(started().empty());
            EXPECT_EQ(closingRequests(), 0);
        } else {
            EXPECT_TRUE(dialogMessages().empty());
            EXPECT_EQ(started(), std::vector<std::string>{"E:\\enu\\set1\\Disk1\\setup.exe"});
            EXPECT_EQ(closingRequests(), 1);
        }
    }
    EXPECT_TRUE(IsWindowEnabled(window)) << "the dialog gave its owner back";
}

TEST_F(ActionsTest, DocumentsOpenThroughTheirAssociationElseTheCommandRuns)
{
    stubProgram("C:\\VIEWER\\VIEW.EXE");
    // The extensions section of the profile ties .txt to the viewer, with ^ standing for the
    // document's name. No entry is made for .xyz, so guide.xyz exists but has nothing to open it.
    WriteProfileString("extensions", "txt", "C:\\VIEWER\\VIEW.EXE ^.txt");
    machine->writeFile("E:\\docs\\guide.txt", "guide");
    machine->writeFile("E:\\docs\\guide.xyz", "guide");
    struct Case {
        const char* document;
        bool opened;
    } cases[] = {
        {"E:\\docs\\guide.txt", true},
        {"E:\\docs\\guide.xyz", false},
        {"E:\\docs\\missing.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        std::filesystem::remove(machine->folder() / "trace.jsonl");
        // The slot carries both a document and a command, so the trace shows which of the two was
        // used. Closing is off because this test has no main window.
        slotOf(ACTION_ONLINE_DOCS, "E:\\enu\\set1\\Disk1\\setup.exe", c.document, 0);
        EXPECT_EQ(LaunchSlot(0), 1);
        std::vector<TraceFields> shell = trace().events("shellexecute");
        if (c.opened) {
            ASSERT_EQ(shell.size(), 1u);
            EXPECT_EQ(shell[0].at("verb"), "open");
            EXPECT_EQ(shell[0].at("file"), c.document);
            EXPECT_EQ(shell[0].at("dir"), "E:\\docs\\");
            EXPECT_EQ(shell[0].at("show"), std::to_string(SW_SHOWNORMAL)) << "the document is shown";
            // The viewer's own start may appear among the commands, so only the absence of
            // setup.exe is checked.
            for (const std::string& command : started())
                EXPECT_EQ(command.find("setup.exe"), std::string::npos) << "Exec is not used";
        } else {
            EXPECT_EQ(started(), std::vector<std::string>{"E:\\enu\\set1\\Disk1\\setup.exe"});
        }
    }
}

TEST_F(ActionsTest, CommandsStartFromTheirOwnDriveAndDirectory)
{
    stubProgram("E:\\enu\\inst.exe");
    // Writing a file here gives C:\WORK something to hold, so it can serve as the starting
    // directory of each case.
    machine->writeFile("C:\\WORK\\KEEP.TXT", "");
    struct Case {
        const char* command;
        const char* directory;   // current drive and directory afterwards
        bool starts;
    } cases[] = {
        {"E:\\enu\\set1\\Disk1\\setup.exe", "E:\\enu\\set1\\Disk1", true},
        {"e:\\enu\\inst.exe", "E:\\enu", true},
        {"E:\\enu\\inst.exe /s", "E:\\", true},   // the slash makes the directory part unusable
        {"E:\\enu\\missing.exe", "E:\\enu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::filesystem::remove(machine->folder() / "trace.jsonl");
        // Puts E: back at its root before the current directory becomes C:\WORK. The second case
        // leaves E: in \enu; without this reset the third case, whose directory part is unusable,
        // would end there and not in the expected E:\.
        DosChangeDirectory("E:\\");
        DosSetCurrentDrive(3);
        DosChangeDirectory("C:\\WORK");
        // productInstalled is still 0 from SetUp, so the install action is not refused and the
        // result depends on the command alone.
        slotOf(ACTION_INSTALL, c.command);
        // The last case returns 0 yet expects E:\enu afterwards: drive and directory change before
        // the start is tried and are not put back when it fails.
        EXPECT_EQ(LaunchSlot(0), c.starts ? 1 : 0);
        // Both sides are raised to upper case, since one command names its drive as e: and DOS
        // paths ignore case.
        EXPECT_EQ(upper(currentDirectory()), upper(c.directory));
        EXPECT_EQ(started().size(), c.starts ? 1u : 0u);
        EXPECT_TRUE(dialogMessages().empty()) << "a failed start shows nothing";
    }
}

TEST_F(ActionsTest, SlotsThatStartNothingKeepTheMenuOpen)
{
    makeMainWindow();
    struct Case {
        const char* why;
        const char* command;
        const char* document;
        int close;
        int result;
        int requests;
    } cases[] = {
        {"empty Exec and Shell, Close yes", "", "", 1, 0, 0},
        {"a command that cannot start", "E:\\nothing.exe", "", 1, 0, 0},
        {"Close no after a start", "E:\\enu\\set1\\Disk1\\setup.exe", "", 0, 1, 0},
        {"Close yes after a start", "E:\\enu\\set1\\Disk1\\setup.exe", "", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(machine->folder() / "trace.jsonl");
        // This action type is not refused in either install state, so only the command and the
        // close flag decide the outcome.
        slotOf(ACTION_MAKE_DISK, c.command, c.document, c.close);
        EXPECT_EQ(LaunchSlot(0), c.result);
        // A request needs both a successful start and the close flag: the failing command has
        // Close yes and still posts nothing.
        EXPECT_EQ(closingRequests(), c.requests);
        EXPECT_TRUE(dialogMessages().empty());
    }
    // Valid entries run from 0 to SLOT_COUNT - 1; the indexes just outside both ends must return 0
    // without touching the table.
    EXPECT_EQ(LaunchSlot(-1), 0);
    EXPECT_EQ(LaunchSlot(SLOT_COUNT), 0);
}

TEST_F(ActionsTest, LaunchSlotOfTypeSearchesOnlyTheShownSlots)
{
    slotOf(ACTION_UNINSTALL, "E:\\enu\\set1\\Disk1\\setup.exe");
    slotTable[1].actionType = ACTION_CLOSE;
    // This entry has a command that could start, so the refusal below can come only from its place
    // past the two counted slots.
    slotTable[SLOT_C_LEFT].actionType = ACTION_C_LEFT;
    lstrcpy(slotTable[SLOT_C_LEFT].command, "E:\\enu\\set1\\Disk1\\setup.exe");
    EXPECT_EQ(LaunchSlotOfType(ACTION_INSTALL), 0);
    EXPECT_EQ(LaunchSlotOfType(ACTION_C_LEFT), 0) << "entry 8 lies beyond slotCount";
    EXPECT_TRUE(started().empty());
    // Slot 0 is found by its type, and the single start in the trace shows that the two failed
    // searches launched nothing.
    EXPECT_EQ(LaunchSlotOfType(ACTION_UNINSTALL), 1);
    EXPECT_EQ(started().size(), 1u);
}

TEST_F(ActionsTest, TheAlternativeShellStartsOrShowsMessage13)
{
    // $3$ in the Exec line is replaced by this variable, giving E:\enu\set1\Disk1\setup.exe. The
    // comma ends the command, so ", rest" does not reach the started program.
    WriteStringVar("3", "E:");
    menuAt("E:\\enu\\set1\\Disk1\\win95", "[AltShell]\r\nExec=$3$\\enu\\set1\\Disk1\\setup.exe, rest\r\n");
    EXPECT_EQ(StartAltShell(), 1);
    EXPECT_EQ(started(), std::vector<std::string>{"E:\\enu\\set1\\Disk1\\setup.exe"});
    EXPECT_EQ(upper(currentDirectory()), "E:\\ENU\\SET1\\DISK1");

    // Drops the trace of the successful start, so the next check sees only the dialog of the
    // failing one.
    std::filesystem::remove(machine->folder() / "trace.jsonl");
    menuAt("E:\\enu\\set1\\Disk1\\win95", "[AltShell]\r\nExec=E:\\nothing.exe\r\n");
    EXPECT_EQ(StartAltShell(), 0);
    EXPECT_EQ(dialogMessages(), std::vector<std::string>{
                                    "2820 [\"OK\",\"#141\",\"An error occured trying to start a program. Check MV "
                                    "Inkora 700 Series CD-ROM for problems.\",\"Click OK, correct the problem, and "
                                    "try again.\"] -> 2"});
}

} // namespace
