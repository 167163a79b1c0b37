/*
 * MachineTest.cpp -- machine folders and machine.ini: version texts, default machines, the one-line
 * reasons for folders that are no machine, and the overrides that travel to child processes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include <mvplatform.h>

#include "TempMachine.h"
#include "kernel/Machine.h"

namespace fs = std::filesystem;
using mv::kernel::DriveKind;
using mv::kernel::Machine;
using mv::kernel::parseWindowsVersion;

// Each row gives a text and what parseWindowsVersion must make of it. A refused text has to give
// an empty optional, and the zeros in its row are fillers that are not compared.
TEST(WindowsVersionText, ParsesNumbersAndShortNames)
{
    // The short names stand for whole versions: "31" is 3.10, "95" is 3.95 and "NT4" is 3.10 with
    // the nt flag, while "98" is refused. A single fraction digit counts tenths, so "3.1" gives
    // minor 10, and a third digit as in "3.100" is refused. Blanks around the text are ignored.
    struct Case {
        const char* text;
        bool valid;
        int major, minor;
        bool nt;
    } cases[] = {
        {"3.10", true, 3, 10, false}, {"3.11", true, 3, 11, false}, {"3.95", true, 3, 95, false},
        {"4.0", true, 4, 0, false},   {"4.10", true, 4, 10, false}, {"5.0", true, 5, 0, false},
        {"3.1", true, 3, 10, false},  // one fraction digit is tenths, as Windows 3.1 reports 3.10
        {"3.10+nt", true, 3, 10, true}, {"31", true, 3, 10, false}, {"95", true, 3, 95, false},
        {"NT4", true, 3, 10, true},   {" 3.95 ", true, 3, 95, false},
        {"", false, 0, 0, false}, {"3", false, 0, 0, false}, {"3.", false, 0, 0, false}, {"3.100", false, 0, 0, false}, {"x.10", false, 0, 0, false}, {"98", false, 0, 0, false},
        {"3.10+", false, 0, 0, false}, {"-3.10", false, 0, 0, false}, {"256.0", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        auto v = parseWindowsVersion(c.text);
        ASSERT_EQ(v.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(v->major, c.major) << c.text;
            EXPECT_EQ(v->minor, c.minor) << c.text;
            EXPECT_EQ(v->nt, c.nt) << c.text;
        }
    }
}

TEST(MachineFolder, MissingFolderBecomesDefaultMachine)
{
    TempMachine m;
    // Neither "new" nor "pc" exists yet, so open has to create the parent folder as well as the
    // machine's own.
    fs::path folder = m.folder() / "new" / "pc";
    std::string error;
    auto machine = Machine::open(folder, error);
    ASSERT_TRUE(machine) << error;
    EXPECT_TRUE(fs::is_regular_file(folder / "machine.ini"));
    EXPECT_TRUE(fs::is_regular_file(folder / "drives/c/WINDOWS/WIN.INI"));
    EXPECT_TRUE(fs::is_directory(folder / "drives/c/WINDOWS/SYSTEM"));
    EXPECT_TRUE(fs::is_directory(folder / "drives/c/TEMP"));
    ASSERT_EQ(machine->drives().size(), 1u);
    EXPECT_EQ(machine->drive('c')->kind, DriveKind::Fixed);
    EXPECT_EQ(machine->drive('C')->host, folder / "drives/c");
    EXPECT_EQ(machine->drive('D'), nullptr);
    EXPECT_EQ(machine->windowsDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(machine->baseMemoryKB(), 640u);
    EXPECT_EQ(machine->extendedMemoryKB(), 15360u);

    std::ifstream in(folder / "drives/c/WINDOWS/WIN.INI");
    std::string winIni((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(winIni.find("sLanguage=enu"), std::string::npos);
    EXPECT_NE(winIni.find("iCountry=1"), std::string::npos);
    EXPECT_NE(winIni.find("[extensions]"), std::string::npos);

    // Opening it again reads the machine that was made, it does not make a new one.
    fs::remove(folder / "drives/c/TEMP");
    ASSERT_TRUE(Machine::open(folder, error)) << error;
    // TEMP serves as the marker: a new machine gets that folder, as checked above, so its absence
    // now shows that open did not fill the folder again.
    EXPECT_FALSE(fs::exists(folder / "drives/c/TEMP"));
}

TEST(MachineFolder, RefusesFoldersThatAreNoMachine)
{
    TempMachine m;
    fs::path foreign = m.folder() / "foreign";
    fs::create_directories(foreign);
    std::ofstream(foreign / "notes.txt") << "mine";
    std::string error;
    EXPECT_FALSE(Machine::open(foreign, error));
    EXPECT_NE(error.find("no machine.ini"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(fs::exists(foreign / "machine.ini"));

    EXPECT_FALSE(Machine::open(foreign / "notes.txt", error));
    // MvUseMachine passes the same refusal on: it returns false and leaves the reason in
    // MvLastError.
    EXPECT_FALSE(MvUseMachine(foreign.c_str()));
    EXPECT_NE(std::string(MvLastError()).find("no machine.ini"), std::string::npos);
}

TEST(MachineIni, BrokenFilesGiveOneLineReasons)
{
    struct Case {
        const char* ini;
        const char* reason;   // part of the message
    } cases[] = {
        {"[Windows]\nVersion=seven\n", "line 2"},
        {"[Windows]\nVersion=3.95\nNT=yes\n", "NT"},
        {"[Windows]\nDirectory=WINDOWS\n", "Directory"},
        {"Version=3.95\n", "before the first"},
        {"[Windows\n", "section"},
        {"[Windows]\njust words\n", "KEY=VALUE"},
        {"[Drives]\nC=floppy:drives/c\n", "unknown drive type"},
        {"[Drives]\nC=fixed\n", "host folder"},
        {"[Drives]\nC=removable:12:drives/c\n", "0-9"},
        {"[Drives]\nCD=fixed:drives/c\n", "drive letter"},
        {"[Drives]\n1=fixed:drives/c\n", "drive letter"},
        {"[Drives]\nE=cdrom:no/such/folder\n", "not a folder"},
        {"[Display]\nBitsPerPixel=12\n", "BitsPerPixel"},
        {"[Display]\nWidth=0\n", "Width"},
        {"[Memory]\nBaseKB=lots\n", "BaseKB"},
    };
    TempMachine m;
    for (const auto& c : cases) {
        fs::path folder = m.folder() / "broken";
        // All rows share one folder name, so what the previous row left is removed first. drives/c
        // is then made because several rows name it as a host folder: they must fail for their own
        // fault, not for a missing folder.
        fs::remove_all(folder);
        fs::create_directories(folder / "drives/c");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before open reads it.
        std::ofstream(folder / "machine.ini") << c.ini;
        std::string error;
        EXPECT_FALSE(Machine::open(folder, error)) << c.ini;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.ini << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(MachineIni, ReadsEverySection)
{
    TempMachine m;
    fs::create_directories(m.folder() / "cd");
    fs::create_directories(m.folder() / "floppy");
    m.setMachineIni("Windows", "Version", "3.10");
    m.setMachineIni("Windows", "NT", "1");
    m.setMachineIni("Windows", "Directory", "c:\\win\\");
    m.setMachineIni("Drives", "e", "CDROM:cd");
    // The number between the colons is the device type, here 0. The host path ends in a slash that
    // must be gone from the stored path, because fs::path compares "floppy/" and "floppy" as
    // different.
    m.setMachineIni("Drives", "A", "removable:0:" + (m.folder() / "floppy").string() + "/");
    m.setMachineIni("Drives", "N", "network:" + (m.folder() / "cd").string());
    // N ends up without a drive, so the lookup below gives null although a network drive was
    // entered first.
    m.setMachineIni("Drives", "N", "none");
    m.setMachineIni("Environment", "path", "C:\\WIN");
    m.setMachineIni("Display", "BitsPerPixel", "8");
    m.setMachineIni("Display", "Width", "800");
    m.setMachineIni("Memory", "ExtendedKB", "32768");
    m.setMachineIni("Desktop", "Window1", "Progman, Program Manager");
    m.setMachineIni("Desktop", "Window2", "RichWinMain");

    const Machine& machine = Machine::current();
    EXPECT_EQ(machine.windowsVersion().major, 3);
    EXPECT_EQ(machine.windowsVersion().minor, 10);
    EXPECT_TRUE(machine.windowsVersion().nt);
    EXPECT_EQ(machine.windowsDirectory(), "C:\\WIN");
    ASSERT_NE(machine.drive('E'), nullptr);
    EXPECT_EQ(machine.drive('E')->kind, DriveKind::Cdrom);
    EXPECT_EQ(machine.drive('E')->host, m.folder() / "cd");
    ASSERT_NE(machine.drive('a'), nullptr);
    EXPECT_EQ(machine.drive('A')->deviceType, 0);
    EXPECT_EQ(machine.drive('A')->host, m.folder() / "floppy");
    EXPECT_EQ(machine.drive('N'), nullptr);
    EXPECT_EQ(machine.drives().front().letter, 'A');
    bool foundPath = false;
    for (const auto& [name, value] : machine.environment())
        foundPath = foundPath || (name == "PATH" && value == "C:\\WIN");
    EXPECT_TRUE(foundPath);
    EXPECT_EQ(machine.bitsPerPixel(), 8);
    EXPECT_EQ(machine.screenWidth(), 800);
    EXPECT_EQ(machine.screenHeight(), 480);
    EXPECT_EQ(machine.extendedMemoryKB(), 32768u);
    // An entry splits at the comma into class name and caption, without the blank after it; an
    // entry with no comma has an empty caption. The ASSERT guards the indexing below.
    ASSERT_EQ(machine.desktopWindows().size(), 2u);
    EXPECT_EQ(machine.desktopWindows()[0].className, "Progman");
    EXPECT_EQ(machine.desktopWindows()[0].caption, "Program Manager");
    EXPECT_EQ(machine.desktopWindows()[1].caption, "");
}

TEST(MachineOverrides, TravelToChildrenWithoutTouchingTheFile)
{
    TempMachine m;
    // The semicolon puts the text of MV_DRIVES to the test: the child must get back this exact
    // path and not a piece of it.
    fs::path cd = m.folder() / "my;cd";
    fs::create_directories(cd);
    std::string before;
    {
        std::ifstream in(m.folder() / "machine.ini");
        before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Machine& machine = Machine::current();
    auto plain = machine.exportForChild();
    EXPECT_EQ(plain[0], (std::pair<std::string, std::string>("MV_MACHINE", m.folder().string())));

    // The fields are letter, kind, device type and host folder. Mounting changes the Machine
    // object alone: machine.ini is compared byte for byte below, and exportForChild is what
    // carries the drives on.
    machine.mountDrive({'e', DriveKind::Cdrom, 5, cd});
    machine.mountDrive({'A', DriveKind::Removable, 7, m.folder()});
    machine.setWindowsVersion({3, 10, true});
    std::map<std::string, std::string> env;
    for (const auto& [k, v] : machine.exportForChild())
        env[k] = v;
    EXPECT_EQ(env["MV_MACHINE"], m.folder().string());
    EXPECT_EQ(env["MV_WINDOWS"], "3.10+nt");
    EXPECT_NE(env["MV_DRIVES"].find("E=cdrom:5:" + cd.string()), std::string::npos) << env["MV_DRIVES"];

    std::string after;
    {
        std::ifstream in(m.folder() / "machine.ini");
        after.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(before, after);

    // A child process opens its machine from those variables.
    for (const auto& [k, v] : env)
        setenv(k.c_str(), v.c_str(), 1);
    std::string error;
    auto child = Machine::openFromEnvironment(error);
    // The variables go before the ASSERT, since a failed ASSERT returns at once and would leave
    // them set for the tests that follow in this process.
    for (const char* k : {"MV_MACHINE", "MV_DRIVES", "MV_WINDOWS"})
        unsetenv(k);
    ASSERT_TRUE(child) << error;
    EXPECT_EQ(child->folder(), m.folder());
    ASSERT_NE(child->drive('E'), nullptr);
    EXPECT_EQ(child->drive('E')->kind, DriveKind::Cdrom);
    EXPECT_EQ(child->drive('E')->host, cd);
    ASSERT_NE(child->drive('A'), nullptr);
    EXPECT_EQ(child->drive('A')->deviceType, 7);
    EXPECT_TRUE(child->windowsVersion().nt);
    EXPECT_EQ(child->windowsVersion().minor, 10);
    // ... and hands the same overrides on to its own children.
    EXPECT_EQ(child->exportForChild(), machine.exportForChild());
}

// A program started by hand finds its machine in MV_MACHINE; a broken one stops it with the reason.
// Each case runs in a fresh process (which opens its machine once); the folder travels to it in the
// environment.
TEST(MachineDeathTest, CurrentMachineComesFromTheEnvironment)
{
    // The threadsafe style starts the test binary anew for each death test and runs this test from
    // its first line up to the statement under test. Everything before that statement therefore
    // runs in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child finds this variable already set and takes the parent's folder; without it the
    // child would make a folder of its own and leave it behind.
    const char* given = std::getenv("MV_TEST_BYHAND");
    fs::path folder;
    if (given) {
        folder = given;
    } else {
        std::string pattern = (fs::temp_directory_path() / "mvtest-byhand-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        setenv("MV_TEST_BYHAND", folder.c_str(), 1);
    }
    setenv("MV_MACHINE", folder.c_str(), 1);
    setenv("MV_WINDOWS", "31", 1);
    // "31" stands for 3.10, so the child expects minor 10. The folder is still empty at this
    // point, which is accepted, unlike a folder with foreign files.
    EXPECT_EXIT(
        {
            Machine& machine = Machine::current();
            std::exit(machine.folder() == folder && machine.windowsVersion().minor == 10 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Append mode keeps what machine.ini already holds. The child of the next check runs this line
    // again and so reads the section twice; the value it must refuse is the same either way.
    std::ofstream(folder / "machine.ini", std::ios::app) << "[Display]\nBitsPerPixel=7\n";
    EXPECT_EXIT(Machine::current(), ::testing::ExitedWithCode(1), "BitsPerPixel");
    // MV_TEST_BYHAND has to go too: a repeat of the test in this process would otherwise take the
    // deleted folder as given.
    for (const char* name : {"MV_MACHINE", "MV_WINDOWS", "MV_TEST_BYHAND"})
        unsetenv(name);
    fs::remove_all(folder);
}
