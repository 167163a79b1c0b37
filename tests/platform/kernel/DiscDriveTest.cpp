/*
 * DiscDriveTest.cpp -- a CD-ROM drive backed by an ISO 9660 image, made here by Debian's genisoimage
 * (ISO 9660 names only) and xorriso (Joliet and Rock Ridge), not by our own tool.
 *
 * The names a program finds depend on the Windows the machine runs (ISO 9660 names for 3.1, Joliet
 * for 95); every file call gives on the image what it gives on the folder the image was made from;
 * a damaged image is refused with one line saying what is wrong, and its drive then holds nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utime.h>
#include <vector>

#include <windows.h>

#include "TempMachine.h"
#include "kernel/DiscImage.h"

namespace fs = std::filesystem;
using mv::kernel::DiscEntry;
using mv::kernel::DiscImage;

namespace {

// The seconds are even, so the time survives DOS file times, which count in steps of two seconds.
constexpr time_t ReadmeTime = 981173106;   // 2001-02-03 04:05:06 UTC: a date that is no build's

void writeHost(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Also used on the images themselves, so it reads binary. A file that cannot be opened gives an
// empty string.
std::string readHost(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tool's output is thrown away, so the command is the message on failure. ASSERT_EQ returns
// from this function alone; the caller goes on.
void run(const std::string& command)
{
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// The one source tree and the two images made from it, shared by every test of the binary.
struct Images {
    // The other three paths lie inside folder, so removing that one tree cleans up everything.
    fs::path folder, source, plain, joliet;
    Images()
    {
        std::string pattern = (fs::temp_directory_path() / "mvdisc-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, hence the writable buffer.
        folder = mkdtemp(pattern.data());
        source = folder / "src";
        writeHost(source / "README.TXT", "read me\r\n");
        writeHost(source / "enu" / "Disk1" / "Long_Name_File.txt", "long\r\n");
        writeHost(source / "enu" / "Disk1" / "SETUP.INI", "[Setup]\r\nKey=From the disc\r\n");
        writeHost(source / "NOEXT", "");
        writeHost(source / "SETUP.EXE", "#!/bin/sh\nexit 0\n");   // no permission bits: ISO 9660 keeps none
        std::string big(100000, '\0');
        // The bytes repeat every 251 places, which does not divide the 2048-byte sector, so data
        // read from a neighbouring sector does not match. Byte 70001, for example, is 70001 * 7 %
        // 251 = 55.
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i * 7 % 251);
        writeHost(source / "BIG.BIN", big);
        // Has to come before the images are made, as they record the file's time at that moment.
        utimbuf times{ReadmeTime, ReadmeTime};
        utime((source / "README.TXT").c_str(), &times);
        plain = folder / "plain.iso";
        joliet = folder / "joliet.iso";
        run("genisoimage -quiet -V PLAIN -o " + plain.string() + " " + source.string());
        // Level 1 limits the ISO 9660 names to 8.3, so Long_Name_File.txt becomes LONG_NAM.TXT
        // there, while -J stores the long name beside it.
        run("xorriso -as mkisofs -quiet -iso-level 1 -J -r -V JOLIET -o " + joliet.string() + " " + source.string());
    }
    ~Images()
    {
        // The error_code form does not throw on a file system error, which in a destructor would
        // end the program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Built at the first call and removed when the binary exits, so the two tools run once however
// many tests use the images.
const Images& images()
{
    static Images shared;
    return shared;
}

// GoogleTest makes a new fixture for each test, so the machine starts afresh while the images are
// shared and must not be changed. A test that damages an image works on its own copy.
struct DiscDrive : ::testing::Test {
    TempMachine m;
    // E: the image, D: the folder it was made from, both CD-ROM drives.
    void mount(const fs::path& image, const std::string& version)
    {
        m.setMachineIni("Windows", "Version", version);
        // The images' programs are host scripts, which run from a CD only when the machine allows it.
        m.setMachineIni("Programs", "AllowHostPrograms", "1");
        // The same "cdrom:" prefix takes an image file or a folder. A test may call mount again
        // with another image or version and expects the next file call to follow it.
        m.setMachineIni("Drives", "E", "cdrom:" + image.string());
        m.setMachineIni("Drives", "D", "cdrom:" + images().source.string());
    }
};

bool found(const std::string& path)
{
    DOSFILESTATUS status{};
    return DosGetFileStatus(path.c_str(), &status) != 0;
}

// A failed open gives a text that no source file holds, which keeps it apart from the empty NOEXT.
std::string readWhole(const std::string& path)
{
    HFILE file = _lopen(path.c_str(), OF_READ);
    if (file == HFILE_ERROR)
        return "<cannot open>";
    std::string bytes;
    char chunk[4096];
    UINT n;
    // _lread returns an unsigned count, so its error value is a huge number that passes "> 0" and
    // needs its own test. If each read fills the buffer, BIG.BIN takes 24 full chunks and one of
    // 1696 bytes, then a 0 ends the loop.
    while ((n = _lread(file, chunk, sizeof chunk)) > 0 && n != UINT(HFILE_ERROR))
        bytes.append(chunk, n);
    _lclose(file);
    return bytes;
}

} // namespace

TEST_F(DiscDrive, NamesAreThoseTheMachinesWindowsReads)
{
    struct Case {
        const char* why;
        bool joliet;            // image
        const char* version;
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {"3.1 reads the ISO 9660 name", true, "3.10", "E:\\ENU\\DISK1\\LONG_NAM.TXT", true},
        {"3.1 knows no Joliet", true, "3.10", "E:\\enu\\Disk1\\Long_Name_File.txt", false},
        {"95 reads the Joliet name, in any case", true, "3.95", "E:\\ENU\\disk1\\LONG_name_FILE.TXT", true},
        {"95 sees no ISO 9660 name beside Joliet", true, "3.95", "E:\\ENU\\DISK1\\LONG_NAM.TXT", false},
        {"without Joliet 95 reads ISO 9660 names", false, "3.95", "E:\\enu\\disk1\\long_nam.txt", true},
        {"the version ;1 is no part of a name", false, "3.10", "E:\\README.TXT;1", false},
        {"a name without extension loses its dot", false, "3.10", "E:\\NOEXT", true},
        {"directories are found too", false, "3.10", "E:\\enu\\DISK1", true},
    };
    // Mounts again for every row, since both the image and the version decide which names exist.
    for (const Case& c : cases) {
        mount(c.joliet ? images().joliet : images().plain, c.version);
        EXPECT_EQ(found(c.path), c.found) << c.why << ": " << c.path;
    }
}

TEST_F(DiscDrive, FileCallsGiveWhatTheFolderGives)
{
    mount(images().joliet, "3.95");
    // NOEXT covers a file of no bytes, and BIG.BIN one that spans many sectors.
    for (const char* name : {"\\README.TXT", "\\BIG.BIN", "\\enu\\Disk1\\SETUP.INI", "\\NOEXT"}) {
        std::string onDisc = std::string("E:") + name, onFolder = std::string("D:") + name;
        EXPECT_EQ(readWhole(onDisc), readWhole(onFolder)) << name;
        DOSFILESTATUS disc{}, folder{};
        ASSERT_TRUE(DosGetFileStatus(onDisc.c_str(), &disc)) << name;
        ASSERT_TRUE(DosGetFileStatus(onFolder.c_str(), &folder)) << name;
        EXPECT_EQ(disc.size, folder.size) << name;
        EXPECT_EQ(disc.date, folder.date) << name;
        EXPECT_EQ(disc.time, folder.time) << name;
        // Every file of a CD is read-only, as DOS reports it.
        EXPECT_EQ(disc.attributes, DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY) << name;
    }
    char value[64] = "";
    // The path is in another case than the source tree's enu\Disk1\SETUP.INI, so the profile call
    // has to match names as the file calls do.
    GetPrivateProfileString("Setup", "Key", "", value, sizeof value, "E:\\enu\\disk1\\setup.ini");
    EXPECT_STREQ(value, "From the disc");
}

TEST_F(DiscDrive, SeeksStreamsAndDatesFollowTheExtent)
{
    mount(images().plain, "3.10");
    std::string big = readHost(images().source / "BIG.BIN");
    HFILE file = _lopen("E:\\BIG.BIN", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 0, 2), LONG(big.size()));
    char byte = 0;
    EXPECT_EQ(_lread(file, &byte, 1), 0u) << "a read at the end gives nothing";
    EXPECT_EQ(_llseek(file, 70001, 0), 70001);
    char some[3];
    ASSERT_EQ(_lread(file, some, 3), 3u);
    EXPECT_EQ(std::string(some, 3), big.substr(70001, 3));
    // The three bytes read left the position at 70004, so one back is 70003. The next seek would
    // land at -1 and is refused.
    EXPECT_EQ(_llseek(file, -1, 1), 70003);
    EXPECT_EQ(_llseek(file, -70004, 1), HFILE_ERROR) << "before the start";
    EXPECT_EQ(_lwrite(file, "x", 1), UINT(HFILE_ERROR));
    WORD date = 0, time = 0;
    EXPECT_TRUE(DosGetFileTime(file, &date, &time));
    EXPECT_FALSE(DosSetFileTime(file, date, time));
    _lclose(file);

    FILE* stream = DosOpenStream("E:\\big.bin", "rb");
    ASSERT_NE(stream, nullptr);
    // Two bytes remain after 99998, so the read of four must return 2 and not run on into whatever
    // follows the file in the image.
    ASSERT_EQ(std::fseek(stream, 99998, SEEK_SET), 0);
    char tail[4] = {};
    EXPECT_EQ(std::fread(tail, 1, sizeof tail, stream), 2u);
    EXPECT_EQ(std::string(tail, 2), big.substr(99998));
    std::fclose(stream);
    EXPECT_EQ(DosOpenStream("E:\\BIG.BIN", "r+b"), nullptr);

    HFILE readme = _lopen("E:\\README.TXT", OF_READ);
    ASSERT_TRUE(DosGetFileTime(readme, &date, &time));
    _lclose(readme);
    DOSFILESTATUS onFolder{};
    ASSERT_TRUE(DosGetFileStatus("D:\\README.TXT", &onFolder));
    EXPECT_EQ(date, onFolder.date) << "the date the image records, not the image file's";
    EXPECT_EQ(time, onFolder.time);
}

TEST_F(DiscDrive, OpenFileErrorsAreThoseOfACd)
{
    mount(images().joliet, "3.95");
    struct Case {
        const char* path;
        UINT style;
        // The DOS codes: 2 is file not found, 3 path not found, 5 access denied; 0 stands for
        // success. A missing file gives 2 while its directory exists, and 3 when the directory is
        // missing or is really a file.
        WORD error;
    };
    const Case cases[] = {
        {"E:\\README.TXT", OF_READ | OF_EXIST, 0},
        {"E:\\README.TXT", OF_READWRITE, 5},
        {"E:\\NEW.TXT", OF_CREATE, 5},
        {"E:\\README.TXT", OF_DELETE, 5},
        {"E:\\MISSING.TXT", OF_READ, 2},
        {"E:\\NODIR\\MISSING.TXT", OF_READ, 3},
        {"E:\\README.TXT\\INSIDE", OF_READ, 3},
        {"E:\\ENU", OF_READ, 5},
    };
    for (const Case& c : cases) {
        OFSTRUCT of{};
        HFILE file = OpenFile(c.path, &of, c.style);
        EXPECT_EQ(file == HFILE_ERROR ? of.nErrCode : 0, c.error) << c.path;
        // OF_EXIST closes the file itself before returning, so its handle must not be closed
        // again.
        if (file != HFILE_ERROR && !(c.style & OF_EXIST))
            _lclose(file);
    }
    EXPECT_FALSE(DosMakeDirectory("E:\\NEWDIR"));
    EXPECT_FALSE(DosSetFileAttributes("E:\\README.TXT", 0));
    // Drives count from A as 1, so 5 is E:. The relative name below then has to resolve through
    // the current drive and directory into the image.
    ASSERT_TRUE(DosSetCurrentDrive(5));
    ASSERT_TRUE(DosChangeDirectory("\\enu\\disk1"));
    EXPECT_EQ(readWhole("setup.ini"), readHost(images().source / "enu" / "Disk1" / "SETUP.INI"));
}

TEST_F(DiscDrive, ProgramsStartFromAReadOnlyCopyAndTheDiscIsFull)
{
    // WinExec reports failure by a value below 32: 11 is a bad program format, 2 a file not found.
    // SETUP.EXE is a shell script, which the host can run once it has a copy with execute
    // permission.
    mount(images().plain, "3.10");
    EXPECT_EQ(WinExec("E:\\README.TXT", SW_SHOWNORMAL), 11u) << "not a program by its extension";
    EXPECT_EQ(WinExec("E:\\MISSING.EXE", SW_SHOWNORMAL), 2u);
    EXPECT_GE(WinExec("E:\\setup", SW_SHOWNORMAL), 32u) << ".EXE is added, as for a folder";
    std::vector<fs::path> copies;
    for (const auto& entry : fs::recursive_directory_iterator(m.folder() / "cache" / "programs"))
        if (entry.is_regular_file())
            copies.push_back(entry.path());
    // One copy in total, so the two refused starts left nothing in the cache.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].filename(), "SETUP.EXE");
    EXPECT_EQ(readHost(copies[0]), readHost(images().source / "SETUP.EXE"));
    EXPECT_EQ(fs::status(copies[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);

    DOSDISKFREE free{};
    ASSERT_TRUE(DosGetDiskFree(5, &free));
    // Widened to 64 bits before multiplying. The two comparisons below pin the cluster count to
    // the image size divided by the cluster size, rounded down.
    uint64_t cluster = uint64_t(free.bytesPerSector) * free.sectorsPerCluster;
    EXPECT_EQ(free.availableClusters, 0u);
    EXPECT_LE(uint64_t(free.totalClusters) * cluster, fs::file_size(images().plain));
    EXPECT_GT(uint64_t(free.totalClusters + 1) * cluster, fs::file_size(images().plain)) << "the disc's size";
}

TEST_F(DiscDrive, DamagedImagesAreRefusedWithOneReason)
{
    std::string whole = readHost(images().plain);
    // Where the directory record of README.TXT starts in the primary tree.
    size_t record = whole.find("README.TXT;1") - 33;
    // Overwrites bytes without changing the length, so the rest of the image keeps its place.
    // Offsets count from the start of the directory record, whose fixed part is 33 bytes: the
    // file's position is at 2, its flags at 25 and the name length at 32.
    auto patched = [&](size_t at, std::string bytes) {
        std::string copy = whole;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    struct Case {
        const char* why;
        std::string bytes;
        const char* reason;
    };
    // The position is stored twice, little-endian then big-endian, so both halves are patched to
    // the same sector, 0xFFFFF0. That string needs its explicit length 8 because it contains zero
    // bytes. The 40000 x's reach past sector 16, at byte 32768, where the volume descriptors
    // begin, so the content is refused and not the length.
    const Case cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), "cut short"},
        {"no image at all", std::string(40000, 'x'), "not an ISO 9660 disc image"},
        {"a file beyond the end", patched(record + 2, std::string("\xF0\xFF\xFF\x00\x00\xFF\xFF\xF0", 8)),
         "README.TXT lies past the end of the image"},
        {"a name longer than its record", patched(record + 32, "\xF0"), "has a name longer than itself"},
        {"a file in pieces", patched(record + 25, "\x80"), "README.TXT is stored in several pieces"},
    };
    for (const Case& c : cases) {
        fs::path image = m.folder() / "damaged.iso";
        fs::remove(image);
        writeHost(image, c.bytes);
        std::string error;
        EXPECT_EQ(DiscImage::open(image, false, error), nullptr) << c.why;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.why << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.why;
        // rfind with position 0 matches at the very start or not at all, which makes this a prefix
        // test.
        EXPECT_EQ(error.rfind(image.string(), 0), 0u) << c.why << ": the reason names the image";
    }
}

TEST_F(DiscDrive, ADriveWhoseImageIsDamagedHoldsNothing)
{
    fs::path image = m.folder() / "cut.iso";
    // 40000 bytes still include the start of the volume descriptors at 32768, but little of what
    // follows.
    writeHost(image, readHost(images().plain).substr(0, 40000));
    mount(image, "3.10");
    EXPECT_FALSE(found("E:\\README.TXT"));
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile("E:\\README.TXT", &of, OF_READ), HFILE_ERROR);
    // Path not found, where a missing file in the root of a good disc gives 2: this drive has not
    // even a root directory.
    EXPECT_EQ(of.nErrCode, 3);
    char value[16] = "";
    GetPrivateProfileString("Setup", "Key", "none", value, sizeof value, "E:\\ENU\\DISK1\\SETUP.INI");
    EXPECT_STREQ(value, "none");
}

TEST_F(DiscDrive, AnImageCutShortAfterMountingFailsTheReadInsteadOfEndingTheFile)
{
    fs::path image = m.folder() / "shrinking.iso";
    // A private copy, since the file is cut below and the shared image serves the other tests.
    fs::copy_file(images().plain, image);
    mount(image, "3.10");
    std::string error;
    // Opened a second time beside the mounted drive, just to learn where BIG.BIN lies in the
    // image.
    auto disc = DiscImage::open(image, false, error);
    ASSERT_NE(disc, nullptr) << error;
    const DiscEntry* big = disc->child(disc->root(), "BIG.BIN");
    ASSERT_NE(big, nullptr);
    HFILE file = _lopen("E:\\BIG.BIN", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // Done after the file is open, so the failure must come from the read. The cut falls 50000
    // bytes into BIG.BIN, leaving its first half readable.
    fs::resize_file(image, big->offset + big->size / 2);
    std::string bytes(big->size, '\0');
    // Asks for the whole file at once. A count of 50000 would look to a program like a normal end
    // of file, so the read has to report an error instead.
    EXPECT_EQ(_lread(file, bytes.data(), UINT(bytes.size())), UINT(HFILE_ERROR));
    _lclose(file);
}
