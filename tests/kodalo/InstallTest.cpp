/*
 * InstallTest.cpp -- putting one entry into the temporary directory: where InstallEntry reads
 * and writes, ExpandFile on real, empty, foreign, cut and padded zlib streams, CopyPlainFile at
 * the edges of its 32000-byte pieces, replacing read-only targets, KeepExisting, dates, failures
 * that must leave an earlier target as it was and no scratch file, names that would leave the
 * temporary directory, and paths too long for their buffers or for OpenFile.
 */
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>
#include <algorithm>

#include "LoaderFixture.h"
#include "kodalo.h"

namespace fs = std::filesystem;

namespace {

// A date in the past on an even second, so the two-second file dates hold it exactly.
fs::file_time_type pastDate()
{
    // Whole seconds are needed for the test of evenness below. An odd count before the clock's
    // epoch gives -1 as remainder, which is also true, so the correction works on either side of
    // the epoch.
    auto now = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
    // Forty days is far outside the tolerance of sameDate, so a target stamped with the time of
    // the copy cannot pass for one that took over its source's date.
    auto when = now - std::chrono::hours(24 * 40);
    if (when.time_since_epoch().count() % 2)
        when -= std::chrono::seconds(1);
    return when;
}

bool sameDate(fs::file_time_type a, fs::file_time_type b)
{
    // The smaller date is subtracted from the larger, so the difference is not negative and one
    // comparison covers both directions.
    auto diff = a > b ? a - b : b - a;
    return diff <= std::chrono::seconds(2);
}

// Names in the host folder of a DOS directory, sorted: what a failure must leave there.
std::vector<std::string> namesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    // Without an error code a missing directory throws here, so the directory must exist. The sort
    // below is needed because directory order is unspecified and the results are compared with
    // fixed lists.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string()[0] != '.')   // the profile layer's host lock files
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class InstallTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        attach("D:\\SET\\DISK1\\KODALO.EXE");
        // InstallEntry gets just a name and two flags; both directories come from these globals,
        // which the tests fill themselves as no WinMain runs here. Neither ends in a backslash.
        lstrcpyn(loaderDirectory, "D:\\SET\\DISK1", PATH_BUFFER_SIZE);
        lstrcpyn(targetDirectory, "C:\\TEMP", PATH_BUFFER_SIZE);
    }
    // With this size lstrcpyn copies at most 259 characters and the terminating null, and cuts
    // anything longer without an error.
    static constexpr int PATH_BUFFER_SIZE = 260;
};

} // namespace

// The source name is derived from the target name: for a compressed entry its last character is
// replaced by z, and for an entry from the parent the last part of the loader's directory is
// dropped. With both flags, lib.dll beside D:\SET\DISK1 is read from D:\SET\lib.dlz and written as
// C:\TEMP\lib.dll.
TEST_F(InstallTest, EntryNamesItsSourceAndTarget)
{
    struct Case {
        const char* loaderDir;
        const char* name;
        int compressed, fromParent;
        const char* source;   // where the entry must be read from
        const char* why;
    } cases[] = {
        {"D:\\SET\\DISK1", "setup.exe", 1, 0, "D:\\SET\\DISK1\\setup.exz", "compressed: last character becomes z"},
        {"D:\\SET\\DISK1", "a", 1, 0, "D:\\SET\\DISK1\\z", "a one-character name becomes z"},
        {"D:\\SET\\DISK1", "readme.txt", 0, 0, "D:\\SET\\DISK1\\readme.txt", "plain copy beside the loader"},
        {"D:\\SET\\DISK1", "data.cab", 0, 1, "D:\\SET\\data.cab", "from the parent of a subfolder"},
        {"D:\\SET\\DISK1", "lib.dll", 1, 1, "D:\\SET\\lib.dlz", "compressed and from the parent"},
        {"D:", "data.cab", 0, 1, "D:\\data.cab", "the parent of a root is the root"},
        {"D:", "root.txt", 0, 0, "D:\\root.txt", "a loader in a root directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The text carries the entry's name, so reading the wrong file would show in the
        // comparison.
        const std::string contents = std::string("contents of ") + c.name;
        m->writeFile(c.source, c.compressed ? zlibCompress(contents) : contents);
        lstrcpyn(loaderDirectory, c.loaderDir, PATH_BUFFER_SIZE);
        std::string target = std::string("C:\\TEMP\\") + c.name;
        EXPECT_EQ(InstallEntry(c.name, c.compressed, c.fromParent), 1);
        ASSERT_TRUE(m->exists(target));
        EXPECT_EQ(m->readFile(target), contents);
        // Two cases use data.cab. Without the removal, the file of the first could satisfy the
        // check of the second.
        fs::remove(m->hostPath(c.source));
        fs::remove(m->hostPath(target));
    }
}

TEST_F(InstallTest, MissingSourceTouchesNothing)
{
    // This is a decoy: a compressed entry must look for setup.exz alone and not fall back to the
    // plain name.
    m->writeFile("D:\\SET\\DISK1\\setup.exe", "the uncompressed name is not the source");
    EXPECT_EQ(InstallEntry("setup.exe", 1, 0), 0);
    EXPECT_EQ(InstallEntry("other.txt", 0, 0), 0);
    EXPECT_FALSE(m->exists("C:\\TEMP\\setup.exe"));
    EXPECT_FALSE(m->exists("C:\\TEMP\\other.txt"));
}

TEST_F(InstallTest, PathsTooLongFailInsteadOfBeingCut)
{
    // The source path would be 268 characters; a file lies where its first 259 would point.
    const std::string dir = "D:\\" + std::string(200, 'd');
    const std::string name = std::string(60, 'n') + ".txt";
    const std::string full = dir + "\\" + name;
    m->writeFile(full.substr(0, 259), "the file a cut path would name");
    lstrcpyn(loaderDirectory, dir.c_str(), PATH_BUFFER_SIZE);
    EXPECT_EQ(InstallEntry(name.c_str(), 0, 0), 0);
    EXPECT_FALSE(m->exists("C:\\TEMP\\" + name));
    // The directory has 203 characters and a backslash follows, so a source path cut at 259 would
    // keep 55 characters of the name. No target may appear under that shortened name either.
    EXPECT_FALSE(m->exists("C:\\TEMP\\" + name.substr(0, 259 - dir.size() - 1)));

    // A target directory that leaves no room for the name.
    lstrcpyn(loaderDirectory, "D:\\SET\\DISK1", PATH_BUFFER_SIZE);
    m->writeFile("D:\\SET\\DISK1\\" + name, "fits on the source side");
    // The source path now has 77 characters and fits, while the target would need 203 + 1 + 64 =
    // 268, so the failure must come from the target side.
    const std::string longTarget = "C:\\" + std::string(200, 't');
    // The directory really exists, so a missing directory cannot be the reason for the failure.
    fs::create_directories(m->hostPath(longTarget));
    lstrcpyn(targetDirectory, longTarget.c_str(), PATH_BUFFER_SIZE);
    EXPECT_EQ(InstallEntry(name.c_str(), 0, 0), 0);
    EXPECT_TRUE(fs::is_empty(m->hostPath(longTarget)));

    // Paths that fit 259 characters but not the 127 of OpenFile, on either side.
    const std::string deepTarget = "C:\\" + std::string(120, 't');
    fs::create_directories(m->hostPath(deepTarget));
    m->writeFile("D:\\SET\\DISK1\\SETUP.EXZ", zlibCompress("installer"));
    lstrcpyn(targetDirectory, deepTarget.c_str(), PATH_BUFFER_SIZE);
    EXPECT_EQ(InstallEntry("setup.exe", 1, 0), 0) << "a target of " << deepTarget.size() + 10 << " characters";
    EXPECT_TRUE(fs::is_empty(m->hostPath(deepTarget)));
    const std::string deepSource = "D:\\" + std::string(120, 's');
    m->writeFile(deepSource + "\\SETUP.EXZ", zlibCompress("installer"));
    lstrcpyn(loaderDirectory, deepSource.c_str(), PATH_BUFFER_SIZE);
    lstrcpyn(targetDirectory, "C:\\TEMP", PATH_BUFFER_SIZE);
    EXPECT_EQ(InstallEntry("setup.exe", 1, 0), 0) << "a source of " << deepSource.size() + 10 << " characters";
    EXPECT_FALSE(m->exists("C:\\TEMP\\setup.exe"));
    lstrcpyn(loaderDirectory, "D:\\SET\\DISK1", PATH_BUFFER_SIZE);

    // A name of 256 characters does not fit the entry's 256-byte buffer.
    lstrcpyn(targetDirectory, "C:\\TEMP", PATH_BUFFER_SIZE);
    EXPECT_EQ(InstallEntry(std::string(256, 'x').c_str(), 0, 0), 0);
}

// A zlib stream ends with a four-byte check value over the expanded data. The streams with a
// missing or wrong check value expand to all their data, so the fault shows just at the very end;
// the target may therefore not be touched until the stream is known to be complete. An empty
// source differs from a compressed empty text, which still has a header and a check value.
TEST_F(InstallTest, ExpandFileSucceedsOnlyForACompleteStream)
{
    const std::string data = compressibleData(100000);   // many 4096-byte pieces either way
    const std::string stream = zlibCompress(data);
    std::string badCheck = stream;
    // The exclusive or with a nonzero value is sure to change the last byte of the check value,
    // and nothing else.
    badCheck.back() ^= 0x55;
    struct Case {
        std::string source;
        int expected;
        std::string target;   // what a success writes
        const char* why;
    } cases[] = {
        {stream, 1, data, "a real stream"},
        {stream + "trailing bytes that are not zlib", 1, data, "bytes after the stream are ignored"},
        {zlibCompress(stream + stream, 9), 1, stream + stream, "incompressible output"},
        {zlibCompress(""), 1, "", "a stream of nothing gives an empty file"},
        {"", 0, "", "a 0-byte source"},
        {"This is a plain text file.\r\n", 0, "", "not a zlib header"},
        {stream.substr(0, stream.size() / 2), 0, "", "a stream cut in the middle"},
        {stream.substr(0, stream.size() - 4), 0, "", "a stream without its check value"},
        {badCheck, 0, "", "a wrong check value"},
    };
    const fs::path temp = m->hostPath("C:\\TEMP");
    for (const Case& c : cases) {
        // Each source is tried with and without an earlier copy, because a failure must leave the
        // first unchanged and must not create the second.
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (earlier ? ", over an earlier copy" : ", no earlier copy"));
            fs::remove(temp / "FILE.BIN");
            if (earlier) {
                m->writeFile("C:\\TEMP\\FILE.BIN", "the earlier good copy");
                // The earlier copy is two days older than the source, and the source forty days
                // older than now, so the three possible dates of the target can be told apart.
                setDate("C:\\TEMP\\FILE.BIN", pastDate() - std::chrono::hours(48));
            }
            // The date is read back instead of kept from the call above, since the stored one may
            // have been rounded.
            auto earlierDate = earlier ? date("C:\\TEMP\\FILE.BIN") : fs::file_time_type{};
            m->writeFile("D:\\SRC\\FILE.BIZ", c.source);
            setDate("D:\\SRC\\FILE.BIZ", pastDate());
            EXPECT_EQ(ExpandFile("D:\\SRC\\FILE.BIZ", "C:\\TEMP\\FILE.BIN", 0), c.expected);
            if (c.expected) {
                EXPECT_EQ(m->readFile("C:\\TEMP\\FILE.BIN"), c.target);
                EXPECT_TRUE(sameDate(date("C:\\TEMP\\FILE.BIN"), date("D:\\SRC\\FILE.BIZ")));
                // A success must leave no scratch file either.
                EXPECT_EQ(namesIn(temp), std::vector<std::string>{"FILE.BIN"});
            } else if (earlier) {
                EXPECT_EQ(m->readFile("C:\\TEMP\\FILE.BIN"), "the earlier good copy");
                EXPECT_EQ(date("C:\\TEMP\\FILE.BIN"), earlierDate);
                EXPECT_EQ(namesIn(temp), std::vector<std::string>{"FILE.BIN"}) << "no scratch file is left";
            } else {
                EXPECT_TRUE(namesIn(temp).empty()) << "neither a damaged target nor a scratch file";
            }
        }
    }
}

TEST_F(InstallTest, CopyPlainFileAtTheEdgesOfItsPieces)
{
    // The sizes lie just below, on and just above one piece of 32000, then on two full pieces;
    // 100003 is three pieces and a rest of 4003. A source of 0 bytes is a success here, unlike in
    // ExpandFile. From the second size on, the target of the previous one is replaced.
    for (size_t size : {0u, 1u, 31999u, 32000u, 32001u, 64000u, 100003u}) {
        SCOPED_TRACE(size);
        const std::string data = compressibleData(size);
        m->writeFile("D:\\SRC\\DATA.CAB", data);
        setDate("D:\\SRC\\DATA.CAB", pastDate());
        EXPECT_EQ(CopyPlainFile("D:\\SRC\\DATA.CAB", "C:\\TEMP\\DATA.CAB", 0), 1);
        EXPECT_EQ(m->readFile("C:\\TEMP\\DATA.CAB"), data);
        EXPECT_TRUE(sameDate(date("C:\\TEMP\\DATA.CAB"), date("D:\\SRC\\DATA.CAB")));
    }
    EXPECT_EQ(CopyPlainFile("D:\\SRC\\MISSING.CAB", "C:\\TEMP\\MISSING.CAB", 0), 0);
    EXPECT_FALSE(m->exists("C:\\TEMP\\MISSING.CAB"));
}

TEST_F(InstallTest, ExistingTargetsAreReplacedUnlessKept)
{
    using Operation = int (*)(LPCSTR, LPCSTR, int);
    // Both operations take source, target and the KeepExisting flag and return 1 for a written
    // target, so one body serves both.
    struct Case {
        Operation operation;
        std::string source;
        const char* name;
    } cases[] = {
        {ExpandFile, zlibCompress("new contents"), "expand"},
        {CopyPlainFile, "new contents", "copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->writeFile("D:\\SRC\\NEW.DAT", c.source);
        m->writeFile("C:\\TEMP\\OLD.DAT", "old contents");
        setReadOnly("C:\\TEMP\\OLD.DAT");

        // The kept target comes first, while the old contents are still there. The result is 0
        // although nothing went wrong: it says that the target was not written.
        EXPECT_EQ(c.operation("D:\\SRC\\NEW.DAT", "C:\\TEMP\\OLD.DAT", 1), 0) << "KeepExisting";
        EXPECT_EQ(m->readFile("C:\\TEMP\\OLD.DAT"), "old contents");

        EXPECT_EQ(c.operation("D:\\SRC\\NEW.DAT", "C:\\TEMP\\OLD.DAT", 0), 1) << "a read-only target is replaced";
        EXPECT_EQ(m->readFile("C:\\TEMP\\OLD.DAT"), "new contents");
        fs::remove(m->hostPath("C:\\TEMP\\OLD.DAT"));
    }
}

// The first case expands to 3000 bytes, less than one 4096-byte piece, so the failure appears just
// when the rest is written at the end. The second has 50000 bytes, twelve whole pieces and 848
// more, and fails while expanding.
TEST_F(InstallTest, WritesTheTargetCannotTakeFailTheOperation)
{
    // A file-size limit makes every write beyond its first 1000 bytes fail, as a full disk would.
    struct Case {
        std::string source;
        bool compressed;
        const char* why;
    } cases[] = {
        {zlibCompress(compressibleData(3000)), true, "expanded output that only the closing writes"},
        {zlibCompress(compressibleData(50000)), true, "expanded output in whole pieces"},
        {compressibleData(3000), false, "a plain copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m->writeFile("D:\\SRC\\IN.DAT", c.source);
        m->writeFile("C:\\TEMP\\OUT.DAT", "the earlier good copy");
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        // Lowering the soft limit alone leaves the hard limit as it was, so the process may raise
        // it again afterwards. The files above are written first because they would fall under the
        // limit too.
        limited.rlim_cur = 1000;
        // By default SIGXFSZ ends the process. With the signal ignored, the write returns an error
        // instead, which the operation has to notice.
        auto previous = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limited);
        int result = (c.compressed ? ExpandFile : CopyPlainFile)("D:\\SRC\\IN.DAT", "C:\\TEMP\\OUT.DAT", 0);
        // The limit is lifted before the signal's handling is restored and before any check, so
        // that no other output of the test runs into it.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(m->readFile("C:\\TEMP\\OUT.DAT"), "the earlier good copy");
        EXPECT_EQ(namesIn(m->hostPath("C:\\TEMP")), std::vector<std::string>{"OUT.DAT"});
    }
}

TEST_F(InstallTest, ATargetInUseStaysAndTheNewCopyIsDropped)
{
    m->writeFile("D:\\SET\\DISK1\\SETUP.EXE", "the new installer");
    m->writeFile("C:\\TEMP\\SETUP.EXE", "the installer of an earlier run, still running");
    OFSTRUCT of;
    // The open handle with writing denied to others stands for a program that is still running
    // from this file.
    HFILE running = OpenFile("C:\\TEMP\\SETUP.EXE", &of, OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(running, HFILE_ERROR);
    EXPECT_EQ(InstallEntry("setup.exe", 0, 0), 0);
    // The handle must be closed before the second InstallEntry, which expects the same replacement
    // to succeed.
    _lclose(running);
    EXPECT_EQ(m->readFile("C:\\TEMP\\SETUP.EXE"), "the installer of an earlier run, still running");
    EXPECT_EQ(namesIn(m->hostPath("C:\\TEMP")), std::vector<std::string>{"SETUP.EXE"});

    EXPECT_EQ(InstallEntry("setup.exe", 0, 0), 1) << "once it is closed, it is replaced";
    EXPECT_EQ(m->readFile("C:\\TEMP\\SETUP.EXE"), "the new installer");
    EXPECT_NE(fs::status(m->hostPath("C:\\TEMP\\SETUP.EXE")).permissions() & fs::perms::owner_exec, fs::perms::none)
        << "a program put in place by its scratch file can still be started";
}

// A name is refused if it has a drive, begins with a backslash or contains .. as a whole part;
// "..ini" has the dots within a longer part and is accepted. The same names are tried from both
// source directories.
TEST_F(InstallTest, EntryNamesStayInsideTheTemporaryDirectory)
{
    m->writeFile("C:\\WINDOWS\\WIN.INI", "[windows]\r\n");
    // Where the .. names read from, beside the loader and from its parent: the files are there.
    m->writeFile("D:\\SET\\WINDOWS\\WIN.INI", "hostile");
    // From D:\SET\DISK1 the first name leads to D:\SET\WINDOWS\WIN.INI, and from the parent D:\SET
    // to this file. With both present, a result of 0 cannot be due to a missing source.
    m->writeFile("D:\\WINDOWS\\WIN.INI", "hostile");
    struct Case {
        const char* name;
        int expected;
        const char* why;
    } cases[] = {
        {"..\\WINDOWS\\WIN.INI", 0, "up and over into the Windows directory"},
        {"sub\\..\\..\\WINDOWS\\WIN.INI", 0, "a .. further in"},
        {"C:\\WINDOWS\\WIN.INI", 0, "a full path with a drive"},
        {"C:WIN.INI", 0, "a drive without a directory"},
        {"\\WINDOWS\\WIN.INI", 0, "a rooted path"},
        {"..", 0, "the parent itself"},
        {"..ini", 1, "a name that merely starts with two dots"},
        {"SUB\\WIN.INI", 1, "a subdirectory of the temporary directory"},
        {"~KD0000.TMP", 1, "a name the loader's scratch files could have"},
    };
    // The directory is made beforehand, so the SUB\WIN.INI case tests the name and not the
    // creation of directories.
    fs::create_directories(m->hostPath("C:\\TEMP\\SUB"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.expected) {
            m->writeFile(std::string("D:\\SET\\DISK1\\") + c.name, "from the CD");
            m->writeFile(std::string("D:\\SET\\") + c.name, "from the CD");
        }
        EXPECT_EQ(InstallEntry(c.name, 0, 0), c.expected);
        EXPECT_EQ(InstallEntry(c.name, 0, 1), c.expected) << "from the parent";
        // This is checked after every name, since C:\WINDOWS\WIN.INI is the file that
        // "C:\TEMP\..\WINDOWS\WIN.INI" would overwrite.
        EXPECT_EQ(m->readFile("C:\\WINDOWS\\WIN.INI"), "[windows]\r\n");
    }
    EXPECT_EQ(m->readFile("C:\\TEMP\\SUB\\WIN.INI"), "from the CD");
}
