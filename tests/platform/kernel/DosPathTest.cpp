/*
 * DosPathTest.cpp -- DOS paths through the drive map: case-blind lookup, relative paths against the
 * current drive and per-drive directories, "." and "..", refused names, symbolic links, the way
 * back from host paths, and the folder listings and folders on the way kept between lookups, which
 * never answer from the past.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <mvplatform.h>

#include "TempMachine.h"
#include "core/AsciiText.h"
#include "kernel/DosPathText.h"
#include "kernel/ListedNames.h"
#include "kernel/Process.h"

namespace fs = std::filesystem;
using namespace mv::kernel;

namespace {

std::string dosToHost(const std::string& dos)
{
    char host[4096];
    return MvDosToHostPath(dos.c_str(), host, sizeof host) ? host : "<fail>";
}

struct CdMachine : ::testing::Test {
    TempMachine m;
    fs::path cd;
    void SetUp() override
    {
        cd = m.mount('E', "cdrom");
        fs::create_directories(cd / "ENU" / "Set1" / "DISK1");
        std::ofstream(cd / "MIRABE.INI") << "[x]\r\n";
        std::ofstream(cd / "ENU" / "Set1" / "readme.TXT") << "r";
    }
};

} // namespace

TEST_F(CdMachine, ResolvesAbsoluteAndRelativePaths)
{
    fs::path c = m.folder() / "drives" / "c";
    ASSERT_TRUE(setCurrentDrive('e'));
    ASSERT_TRUE(setCurrentDirectory('E', "\\enu\\SET1"));
    ASSERT_TRUE(setCurrentDirectory('C', "\\windows"));
    struct Case {
        const char* dos;
        fs::path host;
    } cases[] = {
        {"E:\\mirabe.ini", cd / "MIRABE.INI"},                     // existing names keep the host spelling
        {"e:\\Enu\\set1\\README.txt", cd / "ENU/Set1/readme.TXT"},
        {"E:\\ENU\\SET1\\NEW\\FILE.TXT", cd / "ENU/Set1/NEW/FILE.TXT"},   // missing names keep the caller's
        {"E:\\", cd},
        {"E:", cd / "ENU/Set1"},                                    // the drive's current directory
        {"readme.txt", cd / "ENU/Set1/readme.TXT"},                 // current drive and directory
        {"disk1\\..\\.\\readme.txt", cd / "ENU/Set1/readme.TXT"},
        {"\\mirabe.ini", cd / "MIRABE.INI"},                        // root of the current drive
        {"C:win.ini", c / "WINDOWS/WIN.INI"},                       // C:'s own current directory
        {"C:..\\TEMP", c / "TEMP"},
        {"E:\\..\\..\\mirabe.ini", cd / "MIRABE.INI"},              // ".." at the root stays there
        {"E:\\ENU\\\\SET1\\", cd / "ENU/Set1"},                     // doubled and trailing backslashes
    };
    for (const auto& c : cases)
        EXPECT_EQ(dosToHost(c.dos), c.host.string()) << c.dos;
}

TEST_F(CdMachine, RefusesWhatIsNoDosPath)
{
    const char* refused[] = {
        "",               // nothing
        "Q:\\FILE",       // no such drive
        "E:/MIRABE.INI",  // '/' is not a separator and cannot be part of a DOS name
        "E:\\ENU/SET1",
        "E:\\A:B",        // ':' only after the drive letter
        "1:\\FILE",
        "E:\\A|B", "E:\\A<B", "E:\\\x01",
    };
    for (const char* dos : refused)
        EXPECT_EQ(dosToHost(dos), "<fail>") << dos;
    EXPECT_FALSE(MvDosToHostPath(nullptr, nullptr, 0));
}

TEST_F(CdMachine, OverlongResultsFailAndWriteOnlyWhatFits)
{
    std::string host = dosToHost("E:\\MIRABE.INI");
    std::vector<char> buffer(host.size() + 1, 'x');
    EXPECT_TRUE(MvDosToHostPath("E:\\MIRABE.INI", buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), host);
    buffer.assign(host.size() + 2, 'x');
    EXPECT_FALSE(MvDosToHostPath("E:\\MIRABE.INI", buffer.data(), host.size()));
    EXPECT_EQ(buffer[host.size()], 'x');

    char dos[16];
    ASSERT_TRUE(MvHostToDosPath((cd / "MIRABE.INI").c_str(), dos, 14));   // "E:\MIRABE.INI" + NUL
    EXPECT_STREQ(dos, "E:\\MIRABE.INI");
    EXPECT_FALSE(MvHostToDosPath((cd / "MIRABE.INI").c_str(), dos, 13));
}

TEST_F(CdMachine, ChoosesOneOfNamesThatDifferOnlyInCase)
{
    // The caller's spelling, then upper case, then lower case, then the first in name order.
    for (const char* name : {"Dup.txt", "DUP.TXT", "dup.txt", "dUp.TxT", "duP.txt"})
        std::ofstream(cd / name) << name;
    struct Case {
        const char* dos;
        const char* host;
    } cases[] = {
        {"E:\\Dup.txt", "Dup.txt"}, {"E:\\dUP.txt", "DUP.TXT"}, {"E:\\dup.txt", "dup.txt"}, {"E:\\DuP.TxT", "DUP.TXT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dosToHost(c.dos), (cd / c.host).string()) << c.dos;
    fs::remove(cd / "DUP.TXT");
    fs::remove(cd / "dup.txt");
    EXPECT_EQ(dosToHost("E:\\DUP.TXT"), (cd / "Dup.txt").string());   // "Dup.txt" < "dUp.TxT" < "duP.txt"
}

TEST_F(CdMachine, FollowsSymbolicLinksOnlyOnTheDrive)
{
    fs::path outside = m.folder() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret") << "s";
    fs::create_directory_symlink(cd / "ENU", cd / "Lang");
    fs::create_directory_symlink(outside, cd / "Out");
    fs::create_symlink(outside / "secret", cd / "Secret.lnk");
    fs::create_symlink(m.folder() / "nowhere", cd / "Dangling");
    EXPECT_EQ(dosToHost("E:\\LANG\\SET1\\readme.txt"), (cd / "Lang/Set1/readme.TXT").string());
    EXPECT_EQ(dosToHost("E:\\OUT\\SECRET"), "<fail>");
    EXPECT_EQ(dosToHost("E:\\OUT\\NEW"), "<fail>");
    EXPECT_EQ(dosToHost("E:\\secret.lnk"), "<fail>");
    EXPECT_EQ(dosToHost("E:\\DANGLING"), "<fail>");   // creating through it would land off the drive
}

TEST_F(CdMachine, HostPathsMapBackToTheirDrive)
{
    struct Case {
        fs::path host;
        const char* dos;   // null: not on a drive
    } cases[] = {
        {cd / "MIRABE.INI", "E:\\MIRABE.INI"},
        {cd, "E:\\"},
        {cd / "ENU" / "." / "Set1" / "", "E:\\ENU\\Set1"},
        {m.folder() / "drives/c/WINDOWS/WIN.INI", "C:\\WINDOWS\\WIN.INI"},
        {m.folder() / "drives/cx", nullptr},    // a sibling whose name starts like a drive folder
        {m.folder(), nullptr},
        {"/", nullptr},
        {cd / "ENU" / "Set1" / "DISK1", "F:\\"},   // the drive whose folder lies deepest wins
    };
    m.setMachineIni("Drives", "F", "fixed:" + (cd / "ENU" / "Set1" / "DISK1").string());
    for (const auto& c : cases) {
        char dos[260];
        BOOL ok = MvHostToDosPath(c.host.c_str(), dos, sizeof dos);
        EXPECT_EQ(ok != FALSE, c.dos != nullptr) << c.host;
        if (ok && c.dos) {
            EXPECT_STREQ(dos, c.dos) << c.host;
        }
    }
}

TEST_F(CdMachine, CurrentDirectoriesTravelToChildren)
{
    EXPECT_EQ(currentDrive(), 'C');
    EXPECT_EQ(currentDirectory('E'), "\\");
    EXPECT_FALSE(setCurrentDrive('Q'));
    EXPECT_FALSE(setCurrentDirectory('E', "\\NOPE"));
    EXPECT_FALSE(setCurrentDirectory('E', "\\MIRABE.INI"));   // a file is no directory
    EXPECT_FALSE(setCurrentDirectory('Q', "\\"));
    ASSERT_TRUE(setCurrentDirectory('e', "\\enu\\set1\\disk1\\.."));
    EXPECT_EQ(currentDirectory('E'), "\\ENU\\SET1");
    ASSERT_TRUE(setCurrentDirectory('E', "DISK1"));            // relative to E:'s directory
    EXPECT_EQ(currentDirectory('E'), "\\ENU\\SET1\\DISK1");
    ASSERT_TRUE(setCurrentDirectory('C', "\\WINDOWS"));
    ASSERT_TRUE(setCurrentDrive('E'));

    auto exported = exportDirectoriesForChild();
    std::map<std::string, std::string> env(exported.begin(), exported.end());
    EXPECT_EQ(env["MV_CWD"], "E:\\ENU\\SET1\\DISK1");
    EXPECT_EQ(env["MV_DIRS"], "C=\\WINDOWS;E=\\ENU\\SET1\\DISK1");

    resetDirectories();
    EXPECT_EQ(currentDrive(), 'C');
    EXPECT_EQ(currentDirectory('C'), "\\");
    for (const auto& [k, v] : env)
        setenv(k.c_str(), v.c_str(), 1);
    importDirectories();
    unsetenv("MV_CWD");
    unsetenv("MV_DIRS");
    EXPECT_EQ(currentDrive(), 'E');
    EXPECT_EQ(currentDirectory('E'), "\\ENU\\SET1\\DISK1");
    EXPECT_EQ(currentDirectory('C'), "\\WINDOWS");

    // MvUseMachine starts again at C:\ on every drive.
    ASSERT_TRUE(MvUseMachine(m.folder().c_str()));
    EXPECT_EQ(currentDrive(), 'C');
    EXPECT_EQ(currentDirectory('E'), "\\");
}

TEST(DosPathText, TakesAPathApartAsItIsSpelt)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* withoutExtension;
        char drive;
        bool anchored;
    } cases[] = {
        {"C:\\DOCS\\README.TXT", "C:\\DOCS\\", "README.TXT", "TXT", "C:\\DOCS\\README", 'C', true},
        {"e:notes.doc", "", "notes.doc", "doc", "e:notes", 'E', true},
        {"\\V1.5\\README", "\\V1.5\\", "README", "", "\\V1.5\\README", '\0', true},
        {"X.EXE.TXT", "", "X.EXE.TXT", "TXT", "X.EXE", '\0', false},
        {"1:FILE", "", "FILE", "", "1:FILE", '\0', false},
    };
    for (const auto& c : cases) {
        mv::kernel::DosPathText p(c.path);
        EXPECT_EQ(p.directory(), c.directory) << c.path;
        EXPECT_EQ(p.fileName(), c.fileName) << c.path;
        EXPECT_EQ(p.extension(), c.extension) << c.path;
        EXPECT_EQ(p.withoutExtension(), c.withoutExtension) << c.path;
        EXPECT_EQ(p.driveLetter(), c.drive) << c.path;
        EXPECT_EQ(p.isAnchored(), c.anchored) << c.path;
    }
}

TEST(DosPathText, JoinsWithOneBackslash)
{
    using mv::kernel::DosPathText;
    EXPECT_EQ(DosPathText("C:\\WINDOWS").joined("SYSTEM").text(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(DosPathText("C:\\").joined("A.EXE").text(), "C:\\A.EXE");
    EXPECT_EQ(DosPathText("E:").joined("A.EXE").text(), "E:A.EXE") << "the current directory of E:";
    EXPECT_EQ(DosPathText("").joined("A.EXE").text(), "A.EXE");
}

// The table of a kept listing against a plain model of it, through adds and removals of names
// that collide in case (groups of spellings) and in the table (long runs of probes, emptied from
// their middle), while it grows: every name, listed or not, is answered as the model says.
TEST(ListedNames, AnswersAsTheFolderHoldsThroughEveryChange)
{
    std::vector<std::string> pool;
    for (int i = 0; i < 600; ++i)
        for (const char* spelling : {"file%03d.dat", "FILE%03d.DAT", "File%03d.Dat"}) {
            char name[16];
            std::snprintf(name, sizeof name, spelling, i);
            pool.push_back(name);
        }
    mv::kernel::ListedNames table;
    std::map<std::string, std::set<std::string>> model;   // folded name -> spellings
    auto expected = [&](const std::string& part) -> std::string {
        auto group = model.find(mv::core::asciiLower(part));
        if (group == model.end() || group->second.empty())
            return "";
        const auto& spellings = group->second;
        if (spellings.size() == 1)
            return *spellings.begin();
        for (const std::string& preferred : {part, mv::core::asciiUpper(part), mv::core::asciiLower(part)})
            if (spellings.count(preferred))
                return preferred;
        return *spellings.begin();
    };
    std::srand(7);
    for (int step = 0; step < 20000; ++step) {
        const std::string& name = pool[std::rand() % (step < 4000 ? 300 : pool.size())];
        if (std::rand() % 3 == 0) {
            table.remove(name);
            model[mv::core::asciiLower(name)].erase(name);
        } else {
            table.add(name, DT_REG);
            model[mv::core::asciiLower(name)].insert(name);
        }
        if (step % 1000 != 999)
            continue;
        for (const std::string& part : {std::string("fIlE123.dAt"), std::string("nothing.txt")})
            pool.push_back(part);
        for (const std::string& part : pool) {
            const mv::kernel::ListedName* found = table.match(part);
            ASSERT_EQ(found ? found->name : "", expected(part)) << part << " at step " << step;
        }
        pool.resize(pool.size() - 2);
    }
}

namespace {

// Runs change in another process of the host and waits for it; its exit code, -1 when it did not exit.
template <typename Change>
int inAnotherProcess(Change change)
{
    pid_t child = fork();
    if (child == 0) {
        change();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A mixed-case lookup keeps the folder's listing; every change made afterwards, by this process or
// another, within the same tick of the file-system clock or not, is seen by the very next lookup.
TEST_F(CdMachine, KeptListingsSeeEveryChangeAtOnce)
{
    fs::path set = cd / "ENU" / "Set1";
    ASSERT_EQ(dosToHost("E:\\enu\\SET1\\README.txt"), (set / "readme.TXT").string());   // makes the listing
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* dos;
        fs::path host;
    } steps[] = {
        {"created", [&] { std::ofstream(set / "New.Txt") << "n"; }, "E:\\ENU\\SET1\\NEW.TXT", set / "New.Txt"},
        {"removed", [&] { fs::remove(set / "New.Txt"); }, "E:\\ENU\\SET1\\NEW.TXT", set / "NEW.TXT"},
        {"respelled", [&] { fs::rename(set / "readme.TXT", set / "ReadMe.txt"); }, "E:\\ENU\\SET1\\README.TXT",
         set / "ReadMe.txt"},
        {"a preferred spelling added", [&] { std::ofstream(set / "README.TXT") << "u"; }, "E:\\ENU\\SET1\\readme.Txt",
         set / "README.TXT"},
        {"created by another process",
         [&] { inAnotherProcess([&] { std::ofstream(set / "Other.Dat") << "o"; }); }, "E:\\ENU\\SET1\\OTHER.DAT",
         set / "Other.Dat"},
        {"removed by another process", [&] { inAnotherProcess([&] { fs::remove(set / "Other.Dat"); }); },
         "E:\\ENU\\SET1\\other.dat", set / "other.dat"},
        {"moved in from another folder", [&] { fs::rename(cd / "MIRABE.INI", set / "Mirabe.Ini"); },
         "E:\\ENU\\SET1\\mirabe.ini", set / "Mirabe.Ini"},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(dosToHost(step.dos), step.host.string()) << step.what;
    }
    // Created and removed at once, again and again: no step can wait for the clock to move on.
    for (int i = 0; i < 200; ++i) {
        std::string name = "Quick" + std::to_string(i % 3) + ".Tmp";
        std::ofstream(set / name) << i;
        ASSERT_EQ(dosToHost("E:\\ENU\\SET1\\" + mv::core::asciiUpper(name)), (set / name).string()) << i;
        fs::remove(set / name);
        ASSERT_EQ(dosToHost("E:\\ENU\\SET1\\" + mv::core::asciiUpper(name)), (set / mv::core::asciiUpper(name)).string()) << i;
    }
}

// A path that comes to name another folder is looked up in that folder, and a folder that moves
// keeps answering under its new name; a child forked after the listing was made sees changes too,
// and takes none of the parent's notifications with it.
TEST_F(CdMachine, KeptListingsFollowTheFolderAPathNamesNow)
{
    fs::path set = cd / "ENU" / "Set1";
    ASSERT_EQ(dosToHost("E:\\ENU\\SET1\\Readme.Txt"), (set / "readme.TXT").string());
    fs::rename(set, cd / "ENU" / "Old");
    fs::create_directory(set);
    std::ofstream(set / "ReadMe.TXT") << "new";
    EXPECT_EQ(dosToHost("E:\\ENU\\SET1\\Readme.Txt"), (set / "ReadMe.TXT").string());
    EXPECT_EQ(dosToHost("E:\\ENU\\OLD\\Readme.Txt"), (cd / "ENU/Old/readme.TXT").string());

    EXPECT_EQ(inAnotherProcess([&] {
                  std::ofstream(set / "Child.Txt") << "c";
                  _exit(dosToHost("E:\\ENU\\SET1\\CHILD.TXT") == (set / "Child.Txt").string() ? 0 : 1);
              }),
              0);
    std::ofstream(set / "Parent.Txt") << "p";
    EXPECT_EQ(dosToHost("E:\\ENU\\SET1\\child.txt"), (set / "Child.Txt").string());
    EXPECT_EQ(dosToHost("E:\\ENU\\SET1\\parent.txt"), (set / "Parent.Txt").string());
}

// The folders on a path's way are kept between lookups too, from "/" down. Whatever another
// process does to them between two calls, the next lookup takes the way as it is now: each step
// leaves a folder at the old place whose names differ from the kept one's (only the new one holds
// README.TXT), so an answer from the past would name readme.TXT.
TEST_F(CdMachine, KeptFoldersOnTheWaySeeEveryChangeAtOnce)
{
    fs::path drives = cd.parent_path();
    fs::path outside = m.folder() / "outside";
    auto makeTree = [](const fs::path& root, bool both) {
        fs::create_directories(root / "ENU" / "Set1");
        std::ofstream(root / "ENU" / "Set1" / "readme.TXT") << "r";
        if (both)
            std::ofstream(root / "ENU" / "Set1" / "README.TXT") << "R";
    };
    auto newFolder = [](const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "readme.TXT") << "r";
        std::ofstream(folder / "README.TXT") << "R";
    };
    const fs::path now = cd / "ENU" / "Set1" / "README.TXT";
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string host;
    } steps[] = {
        {"a folder on the way swapped with another",
         [&] {
             newFolder(cd / "ENU" / "Next");
             if (renameat2(AT_FDCWD, (cd / "ENU/Next").c_str(), AT_FDCWD, (cd / "ENU/Set1").c_str(), RENAME_EXCHANGE))
                 _exit(1);
         },
         now.string()},
        {"a folder on the way removed and made again",
         [&] { fs::remove_all(cd / "ENU"); makeTree(cd, true); }, now.string()},
        {"the spelling asked for made beside the kept one", [&] { newFolder(cd / "ENU" / "SET1"); },
         (cd / "ENU/SET1/README.TXT").string()},
        {"the drive's root moved away and another put in its place",
         [&] { fs::rename(cd, drives / "e.old"); makeTree(cd, true); }, now.string()},
        {"the drive's root removed and made again", [&] { fs::remove_all(cd); makeTree(cd, true); }, now.string()},
        {"a folder above the drive's root moved away and another put in its place",
         [&] { fs::rename(drives, m.folder() / "drives.old"); makeTree(cd, true); }, now.string()},
        {"a folder above the drive's root emptied, removed and made again",
         [&] { fs::remove_all(drives); makeTree(cd, true); }, now.string()},
        {"a symbolic link put on the way", [&] {
             newFolder(cd / "ENU" / "Linked");
             fs::remove_all(cd / "ENU" / "Set1");
             fs::create_directory_symlink(cd / "ENU" / "Linked", cd / "ENU" / "Set1");
         },
         now.string()},
        {"a symbolic link off the drive put on the way", [&] {
             newFolder(outside);
             fs::remove_all(cd / "ENU" / "Set1");
             fs::create_directory_symlink(outside, cd / "ENU" / "Set1");
         },
         "<fail>"},
    };
    for (const auto& step : steps) {
        for (const fs::path& old : {fs::path(cd), drives / "e.old", m.folder() / "drives.old", outside})
            fs::remove_all(old);
        makeTree(cd, false);
        // A few lookups, so that every folder of the way is on the chain.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(dosToHost("E:\\ENU\\SET1\\README.TXT"), (cd / "ENU/Set1/readme.TXT").string()) << step.what;
        ASSERT_EQ(inAnotherProcess(step.change), 0) << step.what;
        EXPECT_EQ(dosToHost("E:\\ENU\\SET1\\README.TXT"), step.host) << step.what;
    }
}

// A file system mounted on a folder of the way changes where its name leads without a change to
// any folder; the mount table's notice says so. Mounting takes a privilege that test runs may lack.
TEST_F(CdMachine, KeptFoldersOnTheWaySeeMountsAtOnce)
{
    fs::path set = cd / "ENU" / "Set1";
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(dosToHost("E:\\ENU\\SET1\\README.TXT"), (set / "readme.TXT").string());
    if (inAnotherProcess([&] { _exit(mount("mvtest", set.c_str(), "tmpfs", 0, nullptr) == 0 ? 0 : 1); }) != 0)
        GTEST_SKIP() << "no privilege to mount";
    std::ofstream(set / "readme.TXT") << "r";
    std::ofstream(set / "README.TXT") << "R";
    EXPECT_EQ(dosToHost("E:\\ENU\\SET1\\README.TXT"), (set / "README.TXT").string());
    ASSERT_EQ(umount2(set.c_str(), MNT_DETACH), 0);
    EXPECT_EQ(dosToHost("E:\\ENU\\SET1\\README.TXT"), (set / "readme.TXT").string());
}
