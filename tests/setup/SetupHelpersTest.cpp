/*
 * SetupHelpersTest.cpp -- setup's small operations: its directory, the existence tests, the key
 * list block and the letter-case-blind search.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup.h"
#include "SetupRun.h"
#include "user/Cursor.h"

namespace {

// Checks setup's helper functions with direct calls, and its cursor handling through a whole run
// of WinMain. ContainsNoCase works on plain strings; the other tests build a SetupRun, whose
// temporary machine supplies drives and files for the length of one test or table row. A test that
// needs a module name or a file must attach or write it before the call.
TEST(ContainsNoCase, FoldsOnlyLettersAToZ)
{
    // The accented row differs only in bit 0x20 (0xE9 against 0xC9), so folding by that bit alone
    // would match it. "aab" needs a search that restarts one character after a failed start: the
    // match begun at 0 breaks at 1, and "ab" is found from 1.
    const struct {
        const char* text;
        const char* part;
        bool expected;
    } cases[] = {
        {"RichWin 4.0", "richwin", true}, {"xCHINESESTARx", "chinesestar", true},
        {"Rich Win", "richwin", false},   {"rich", "richwin", false},
        {"anything", "", true},           {"", "", true},
        {"", "a", false},                 {"\xe9t\xe9", "\xc9T\xc9", false},   // accented letters are not folded
        {"aab", "ab", true},              {"abab", "bab", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContainsNoCase(c.text, c.part) != 0, c.expected) << c.text << " / " << c.part;
}

TEST(GetModuleDirectory, CutsAfterTheLastBackslashOrColon)
{
    // A null name leaves the bare directory. In the last row the directory takes 254 characters
    // and the name 11 more, 265 in all, so only "?" fits into 260.
    const struct {
        std::string module;
        const char* name;
        int size;
        std::string expected;
    } cases[] = {
        {"E:\\SETUP.EXE", nullptr, 260, "E:\\"},
        {"E:\\ENU\\SET1\\SETUP.EXE", "mvsetup.ini", 260, "E:\\ENU\\SET1\\mvsetup.ini"},
        {"E:\\SETUP.EXE", "mvsetup.ini", 15, "E:\\mvsetup.ini"},   // 14 characters fit into 15
        {"E:\\SETUP.EXE", "mvsetup.ini", 14, "E:\\?"},             // one short: the name is replaced
        {"E:\\" + std::string(250, 'd') + "\\SETUP.EXE", "mvsetup.ini", 260,
         "E:\\" + std::string(250, 'd') + "\\?"},
    };
    for (const auto& c : cases) {
        SetupRun run;
        HINSTANCE instance = run.attach(c.module);
        char buffer[300];
        // The buffer is longer than the largest size tested, so buffer[c.size] is a valid byte and
        // still holds 'Z' unless the call overran.
        memset(buffer, 'Z', sizeof buffer);
        GetModuleDirectory(instance, c.name, buffer, c.size);
        EXPECT_EQ(std::string(buffer), c.expected) << c.module << " size " << c.size;
        EXPECT_EQ(buffer[c.size], 'Z') << "wrote past the size";
        run.detach();
    }
}

TEST(ExistenceTests, DirectoriesAndFiles)
{
    SetupRun run;
    // Writing the file also makes its parent folder, which gives E:\DIR for the directory checks.
    run.machine.writeFile("E:\\DIR\\FILE.TXT", "x");
    EXPECT_TRUE(IsExistingDirectory("E:\\DIR", FALSE));
    EXPECT_TRUE(IsExistingDirectory("e:\\dir", FALSE)) << "names match without regard to case";
    EXPECT_FALSE(IsExistingDirectory("E:\\DIR\\FILE.TXT", FALSE));
    EXPECT_FALSE(IsExistingDirectory("E:\\NONE", FALSE));
    // SetupRun mounts no Q:, so the answer comes from the length of the path and not from the
    // drive.
    EXPECT_TRUE(IsExistingDirectory("Q:\\", FALSE)) << "three characters or fewer count as a root";
    EXPECT_FALSE(IsExistingDirectory("E:\\DI?", FALSE)) << "wildcards never exist";
    EXPECT_TRUE(IsExistingFile("E:\\DIR\\FILE.TXT"));
    EXPECT_FALSE(IsExistingFile("E:\\DIR"));
    EXPECT_FALSE(IsExistingFile("E:\\DIR\\FILE.*"));

    EXPECT_TRUE(IsExistingDirectory("C:\\MADE", TRUE)) << "create makes one level";
    // Asks the host file system, so that a TRUE returned without making the folder is caught.
    EXPECT_TRUE(std::filesystem::is_directory(run.machine.hostPath("C:\\MADE")));
    EXPECT_FALSE(IsExistingDirectory("C:\\NO\\TWO", TRUE)) << "not two levels";
}

TEST(ReadSectionKeys, ReturnsTheKeysAndTheirCount)
{
    SetupRun run;
    run.machine.writeFile("C:\\KEYS.INI", "[s]\r\nfirst=1\r\nsecond=2\r\n[empty]\r\n");
    // Starts at a value the call cannot return as a count, so the 2 below must have been written
    // by it.
    int count = -1;
    HGLOBAL keys = ReadSectionKeys("C:\\KEYS.INI", "S", &count);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(count, 2);
    const char* list = static_cast<const char*>(GlobalLock(keys));
    // Six bytes for "first", seven for "second" and one closing null make 14; the explicit length
    // is needed because a plain string compare would stop at the first null.
    EXPECT_EQ(std::string(list, 14), std::string("first\0second\0\0", 14));
    GlobalUnlock(keys);
    // The block belongs to the caller. A section without keys gives nullptr, so there is nothing
    // to free below.
    GlobalFree(keys);
    EXPECT_EQ(ReadSectionKeys("C:\\KEYS.INI", "empty", &count), nullptr);
    EXPECT_EQ(ReadSectionKeys("C:\\NONE.INI", "s", nullptr), nullptr);
}

TEST(SetupCursor, HourglassWhileRunningThenRestored)
{
    SetupRun run;   // no settings file: the run fails, which must restore the cursor all the same
    HCURSOR arrow = LoadCursor(NULL, IDC_ARROW);
    SetCursor(arrow);
    int displayCount = mv::user::cursorDisplayCount();
    std::vector<HCURSOR> seen;
    // The observer holds a reference to seen, so it is taken off again before seen goes out of
    // scope.
    mv::user::setCursorObserver([&seen] { seen.push_back(mv::user::currentCursor()); });
    SetupOutcome out = run.start();
    mv::user::setCursorObserver({});
    EXPECT_EQ(out.beeps, 2);
    // Stops the test here when nothing was recorded, as front() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), LoadCursor(NULL, IDC_WAIT));
    EXPECT_EQ(mv::user::currentCursor(), arrow);
    EXPECT_EQ(mv::user::cursorDisplayCount(), displayCount);
}

} // namespace
