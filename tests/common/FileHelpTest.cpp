/*
 * FileHelpTest.cpp -- the file helpers on a temporary machine: what counts as an existing file,
 * making sure of directories, deleting read-only files, carrying file dates over, attribute tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempMachine.h"
#include "mvcommon.h"

namespace {

// Runs the file helpers against a temporary machine on which SetUp has placed an ordinary file and
// a read-only one. The test framework builds a new fixture for every test, so files deleted or
// created in one are not seen by the next. The tests call the helpers with DOS paths and then
// check the result by another route, such as the host's file system, the file's contents or its
// DOS date and time.
class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No separate step makes C:\DATA; the tests that treat it as an existing directory rely on
        // this write.
        machine.writeFile("C:\\DATA\\FILE.TXT", "text");
        machine.writeFile("C:\\DATA\\LOCKED.TXT", "text");
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with a
        // file that is not really read-only.
        ASSERT_TRUE(DosSetFileAttributes("C:\\DATA\\LOCKED.TXT", DOS_ATTR_READONLY));
    }
    TempMachine machine;
};

TEST_F(FileHelpers, FileExistsOnlyForOrdinaryFiles)
{
    // The wildcard rows would match existing files if they were searched for, yet must answer no.
    // The last path has 308 characters, more than a 260-byte path buffer holds.
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {"C:\\DATA\\FILE.TXT", true},  {"c:\\data\\file.txt", true}, {"C:\\DATA\\LOCKED.TXT", true},
        {"C:\\DATA", false},           {"C:\\", false},              {"C:", false},
        {"C:\\DATA\\*.TXT", false},    {"C:\\DATA\\FILE.TX?", false}, {"C:\\DATA\\NONE.TXT", false},
        {"Q:\\FILE.TXT", false},       {"", false},
        {"C:\\DATA\\" + std::string(300, 'x'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(c.path.c_str()) != 0, c.exists) << c.path;
    EXPECT_EQ(FileExists(nullptr), 0);
}

TEST_F(FileHelpers, EnsureDirectory)
{
    // The rows share one machine and their order matters: C:\NEW is first missing, then created,
    // then found. C:\A\B fails because its parent C:\A does not exist.
    struct Case {
        const char* path;
        int create;
        int result;
        bool directoryAfter;
    } cases[] = {
        {"C:\\", 0, 1, true},          // a root answers 1 at once
        {"Q:\\", 0, 1, false},         // ...even on a drive that does not exist
        {"", 0, 1, false},
        {"C:\\DATA", 0, 1, true},
        {"C:\\DATA\\FILE.TXT", 1, 0, false},   // an ordinary file is not replaced
        {"C:\\A\\B", 1, 0, false},     // one level only
        {"C:\\NEW", 0, 0, false},
        {"C:\\NEW", 1, 1, true},
        {"C:\\NEW", 0, 1, true},       // now it exists
        {"C:\\DATA\\SUB", 1, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnsureDirectory(c.path, c.create), c.result) << c.path << " create " << c.create;
        if (c.path[0] == 'C') {
            EXPECT_EQ(std::filesystem::is_directory(machine.hostPath(c.path)), c.directoryAfter) << c.path;
        }
    }
    EXPECT_EQ(machine.readFile("C:\\DATA\\FILE.TXT"), "text");
    EXPECT_EQ(EnsureDirectory(nullptr, 1), 0);
}

TEST_F(FileHelpers, RemoveFileClearsReadOnly)
{
    EXPECT_EQ(RemoveFile("C:\\DATA\\LOCKED.TXT"), 1);
    EXPECT_FALSE(machine.exists("C:\\DATA\\LOCKED.TXT"));
    EXPECT_EQ(RemoveFile("C:\\DATA\\FILE.TXT"), 1);
    EXPECT_FALSE(machine.exists("C:\\DATA\\FILE.TXT"));
    EXPECT_EQ(RemoveFile("C:\\DATA\\FILE.TXT"), 0);   // already gone
    EXPECT_EQ(RemoveFile("C:\\DATA"), 0);             // a directory
    EXPECT_TRUE(machine.exists("C:\\DATA"));
    EXPECT_EQ(RemoveFile(nullptr), 0);
}

TEST_F(FileHelpers, RemoveFileRefusesAPathItWouldHaveToCut)
{
    // The first 259 characters of the long path name an existing file: it must survive.
    std::string shortName = "C:\\DATA\\" + std::string(100, 'd') + "\\" + std::string(150, 'k');
    machine.writeFile(shortName, "keep");
    // Guards the premise: 8 + 100 + 1 + 150 characters make 259. With another length, a path cut
    // to 259 characters would miss the file and the test would pass without proving anything.
    ASSERT_EQ(shortName.size(), 259u);
    EXPECT_EQ(RemoveFile((shortName + "MORE").c_str()), 0);
    EXPECT_EQ(machine.readFile(shortName), "keep");
}

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. The caller
// gets a status even after a failure, which is why it starts zeroed.
DOSFILESTATUS statusOf(const char* path)
{
    DOSFILESTATUS status = {};
    EXPECT_TRUE(DosGetFileStatus(path, &status)) << path;
    return status;
}

TEST_F(FileHelpers, CopyFileTimeCarriesTheDateOver)
{
    // 1999-12-31 23:59:58, in DOS form.
    const WORD date = ((1999 - 1980) << 9) | (12 << 5) | 31;
    // DOS keeps seconds in steps of two, so 58 is stored as 29 and comes back exact, while an odd
    // second would not. The whole word is 47104 + 1888 + 29 = 49021.
    const WORD time = (23 << 11) | (59 << 5) | (58 / 2);
    OFSTRUCT of;
    HFILE file = OpenFile("C:\\DATA\\FILE.TXT", &of, OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_TRUE(DosSetFileTime(file, date, time));
    // The file is closed before the copy, since an open handle can keep CopyFileTime from opening
    // it, as the held cases below show.
    _lclose(file);
    machine.writeFile("C:\\DEST.TXT", "new");

    EXPECT_EQ(CopyFileTime("C:\\DATA\\FILE.TXT", "C:\\DEST.TXT"), 1);
    EXPECT_EQ(statusOf("C:\\DEST.TXT").date, date);
    EXPECT_EQ(statusOf("C:\\DEST.TXT").time, time);
    EXPECT_EQ(machine.readFile("C:\\DEST.TXT"), "new");

    // A file that cannot be opened (here: held by another open that denies it) gives 1, and the
    // destination keeps its own date and time.
    struct Held {
        // The first holder blocks writing to the destination, the second blocks the source
        // altogether, so either of the two opens is made to fail once.
        const char* path;
        UINT share;
    } holds[] = {{"C:\\DEST.TXT", OF_SHARE_DENY_WRITE}, {"C:\\DATA\\FILE.TXT", OF_SHARE_EXCLUSIVE}};
    for (const auto& held : holds) {
        // Writing the file again gives it a fresh date, so the date carried over by the successful
        // copy above cannot pass for the result of this one.
        machine.writeFile("C:\\DEST.TXT", "again");
        DOSFILESTATUS before = statusOf("C:\\DEST.TXT");
        // If both dates were equal, an unchanged destination could not be told from a copied date.
        ASSERT_NE(before.date, date);
        HFILE holder = OpenFile(held.path, &of, OF_READ | held.share);
        ASSERT_NE(holder, HFILE_ERROR);
        EXPECT_EQ(CopyFileTime("C:\\DATA\\FILE.TXT", "C:\\DEST.TXT"), 1) << held.path;
        _lclose(holder);
        EXPECT_EQ(statusOf("C:\\DEST.TXT").date, before.date) << held.path;
        EXPECT_EQ(statusOf("C:\\DEST.TXT").time, before.time) << held.path;
    }
}

TEST_F(FileHelpers, CopyFileTimeNeedsBothFiles)
{
    // FILE.TXT is the destination in several of the refused calls, so its date and time are noted
    // first and compared at the end.
    DOSFILESTATUS before = statusOf("C:\\DATA\\FILE.TXT");
    EXPECT_EQ(CopyFileTime("C:\\DATA\\FILE.TXT", "C:\\MISSING.TXT"), 0);
    EXPECT_FALSE(machine.exists("C:\\MISSING.TXT"));
    EXPECT_EQ(CopyFileTime("C:\\MISSING.TXT", "C:\\DATA\\FILE.TXT"), 0);
    EXPECT_EQ(CopyFileTime("C:\\DATA", "C:\\DATA\\FILE.TXT"), 0);   // a directory is not a file
    EXPECT_EQ(CopyFileTime(nullptr, "C:\\DATA\\FILE.TXT"), 0);
    EXPECT_EQ(CopyFileTime("C:\\DATA\\FILE.TXT", nullptr), 0);
    EXPECT_EQ(statusOf("C:\\DATA\\FILE.TXT").date, before.date);
    EXPECT_EQ(statusOf("C:\\DATA\\FILE.TXT").time, before.time);
}

TEST_F(FileHelpers, TestFileAttributeAnswersByCode)
{
    // For an ordinary file both 0x20 and 0x80 answer yes, and for a directory both answer no. The
    // low 16 bits of 0x10020 are 0x20, which alone would answer yes for this file, so the row
    // fails if the code is cut to a WORD.
    struct Case {
        const char* path;
        DWORD code;
        bool answer;
    } cases[] = {
        {"C:\\DATA\\LOCKED.TXT", 0x01, true}, {"C:\\DATA\\FILE.TXT", 0x01, false},
        {"C:\\DATA", 0x10, true},             {"C:\\DATA\\FILE.TXT", 0x10, false},
        {"C:\\DATA\\FILE.TXT", 0x20, true},   {"C:\\DATA\\FILE.TXT", 0x80, true},
        {"C:\\DATA", 0x20, false},            {"C:\\DATA", 0x80, false},
        {"C:\\DATA\\FILE.TXT", 0x02, false},  // codes not listed answer 0
        {"C:\\DATA\\FILE.TXT", 0x00, false},
        {"C:\\DATA\\FILE.TXT", 0x10020, false},   // bits above the low 16 answer 0
        {"C:\\DATA\\NONE.TXT", 0x20, false},  {"C:\\DATA\\NONE.TXT", 0x01, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestFileAttribute(c.path, c.code) != 0, c.answer) << c.path << " code " << std::hex << c.code;
    // The loop accepts any nonzero answer; this line fixes the value at exactly 1.
    EXPECT_EQ(TestFileAttribute("C:\\DATA\\LOCKED.TXT", 0x01), 1);
}

} // namespace
