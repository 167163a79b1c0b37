/*
 * SystemTest.cpp -- what the machine reports through Windows and DOS: version bytes and flags, the
 * Windows and system directories, the DOS environment, the CMOS memory registers, the local clock,
 * drive types and parameters, the CD-ROM check, disk space and the current drive and directory.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <mvplatform.h>
#include <windows.h>

#include "TempMachine.h"

namespace {

// GetDOSEnvironment gives strings laid end to end, each closed by a zero byte, with an empty
// string as the end mark. Stepping by length plus one reaches the next: "TEMP=C:\TEMP" has 12
// characters, so the step is 13. An entry such as "TEMP=" is not empty and does not end the walk.
std::vector<std::string> environmentStrings()
{
    std::vector<std::string> out;
    for (const char* p = GetDOSEnvironment(); *p; p += std::strlen(p) + 1)
        out.emplace_back(p);
    return out;
}

} // namespace

TEST(WindowsVersionBytes, GetVersionAndFlagsFollowTheMachine)
{
    // The low word holds the Windows version with the major number in the low byte: 3.10 gives
    // 0x0A03 and 3.95 gives 0x5F03. The high word is DOS 5.0 in each row. NT leaves this number
    // alone and shows in GetWinFlags; the "+nt" suffix sets it even where the NT key is 0.
    struct Case {
        const char* version;
        const char* nt;
        DWORD expected;
        bool winnt;
    } cases[] = {
        {"3.10", "0", 0x05000A03, false},
        {"3.11", "0", 0x05000B03, false},
        {"3.95", "0", 0x05005F03, false},
        {"4.10", "0", 0x05000A04, false},
        {"5.0", "0", 0x05000005, false},
        {"3.10", "1", 0x05000A03, true},
        {"3.95+nt", "0", 0x05005F03, true},
    };
    TempMachine m;
    for (const auto& c : cases) {
        m.setMachineIni("Windows", "Version", c.version);
        m.setMachineIni("Windows", "NT", c.nt);
        DWORD v = GetVersion();
        EXPECT_EQ(v, c.expected) << c.version;
        EXPECT_EQ(GetWinFlags(), DWORD(WF_PMODE | WF_ENHANCED | WF_CPU386 | (c.winnt ? WF_WINNT : 0))) << c.version;
    }
}

TEST(WindowsDirectories, CopiedWhenTheyFitAndSizedWhenNot)
{
    TempMachine m;
    char buffer[260];
    // When the text fits, the return value is its length without the terminator. When it does not,
    // as with size 10 below, the value is the size needed including the terminator, and the buffer
    // stays untouched.
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetWindowsDirectory(buffer, 10), 11u);   // needs 11 bytes with the terminator
    EXPECT_EQ(buffer[0], 'x');
    // A root directory already ends in a backslash, so joining SYSTEM to it must not add a second
    // one.
    m.setMachineIni("Windows", "Directory", "D:\\");
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 9u);
    EXPECT_STREQ(buffer, "D:\\SYSTEM");
}

TEST(DosEnvironment, IsTheMachinesNeverTheHosts)
{
    setenv("MV_HOST_ONLY", "1", 1);
    TempMachine m;
    std::vector<std::string> expected = {"TEMP=C:\\TEMP", "TMP=C:\\TEMP"};
    EXPECT_EQ(environmentStrings(), expected);
    m.setMachineIni("Environment", "Path", "C:\\WINDOWS;C:\\DOS");
    // An empty value keeps the entry as "TEMP=" in its place; it neither removes the entry nor
    // brings back the default. The new name goes to the end, in upper case.
    m.setMachineIni("Environment", "TEMP", "");
    expected = {"TEMP=", "TMP=C:\\TEMP", "PATH=C:\\WINDOWS;C:\\DOS"};
    EXPECT_EQ(environmentStrings(), expected);
    unsetenv("MV_HOST_ONLY");
}

TEST(Cmos, MemoryRegistersHoldTheMachinesSizes)
{
    TempMachine m;
    // Each size in KB is split into a low and a high byte: 640 is 0x280, so register 0x15 holds
    // 0x80 and 0x16 holds 0x02; 15360 is 0x3C00, giving 0x00 and 0x3C.
    struct Case {
        const char* base;
        const char* extended;
        BYTE r15, r16, r17, r18;
    } cases[] = {
        {"640", "15360", 0x80, 0x02, 0x00, 0x3C},
        {"512", "1024", 0x00, 0x02, 0x00, 0x04},
        {"640", "65535", 0x80, 0x02, 0xFF, 0xFF},
        {"640", "131072", 0x80, 0x02, 0xFF, 0xFF},   // more than two bytes hold: the largest value
    };
    for (const auto& c : cases) {
        m.setMachineIni("Memory", "BaseKB", c.base);
        m.setMachineIni("Memory", "ExtendedKB", c.extended);
        EXPECT_EQ(DosReadCmos(0x15), c.r15) << c.extended;
        EXPECT_EQ(DosReadCmos(0x16), c.r16) << c.extended;
        EXPECT_EQ(DosReadCmos(0x17), c.r17) << c.extended;
        EXPECT_EQ(DosReadCmos(0x18), c.r18) << c.extended;
    }
    for (int reg : {0x00, 0x14, 0x19, 0x30, 0x31, 0xFF})
        EXPECT_EQ(DosReadCmos(static_cast<BYTE>(reg)), 0) << reg;
    // The sum that a 640 + 15360 KB machine gives.
    m.setMachineIni("Memory", "ExtendedKB", "15360");
    // 128 + 256 * 2 + 0 + 256 * 60 is 640 + 15360. BaseKB is still 640 from the last row.
    unsigned kb = DosReadCmos(0x15) + 256u * DosReadCmos(0x16) + DosReadCmos(0x17) + 256u * DosReadCmos(0x18);
    EXPECT_EQ(kb, 16000u);
}

TEST(LocalClock, TestClockIsFixedAndCompleted)
{
    // The weekday and the day of the year are left at 0, and DosGetLocalTime must work them out:
    // 31 December of a year with 365 days is day 364, counted from 0.
    struct tm fixed {};
    fixed.tm_year = 1999 - 1900;
    fixed.tm_mon = 11;
    fixed.tm_mday = 31;
    fixed.tm_hour = 23;
    fixed.tm_min = 59;
    fixed.tm_sec = 58;
    MvSetTestClock(&fixed);
    struct tm now {};
    DosGetLocalTime(&now);
    EXPECT_EQ(now.tm_year, 99);
    EXPECT_EQ(now.tm_mon, 11);
    EXPECT_EQ(now.tm_mday, 31);
    EXPECT_EQ(now.tm_hour, 23);
    EXPECT_EQ(now.tm_sec, 58);
    EXPECT_EQ(now.tm_wday, 5);     // a Friday
    EXPECT_EQ(now.tm_yday, 364);
    // The test clock holds for the whole process, so it is taken back here; later tests would
    // otherwise still see 1999.
    MvSetTestClock(nullptr);
    DosGetLocalTime(&now);
    EXPECT_GE(now.tm_year, 120);   // the real clock again
}

TEST(Drives, TypesParametersAndTheCdromCheck)
{
    TempMachine m;
    m.mount('A', "removable:7");
    m.mount('B', "removable:9");
    m.mount('E', "cdrom");
    m.mount('N', "network");
    struct Case {
        int index;
        UINT type;
        bool parameters;
        BYTE deviceType;
        WORD cdrom;
    } cases[] = {
        {0, DRIVE_REMOVABLE, true, 7, 0},
        {1, DRIVE_REMOVABLE, true, 9, 0},
        {2, DRIVE_FIXED, true, 5, 0},
        {3, 0, false, 0, 0},                 // no drive D:
        {4, DRIVE_REMOTE, false, 0, 1},      // CD-ROMs are remote to Windows 3.1
        {13, DRIVE_REMOTE, false, 0, 0},
        {25, 0, false, 0, 0},
        {26, 0, false, 0, 0},
        {-1, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDriveType(c.index), c.type) << c.index;
        // The block starts zeroed so that after a refused call byte 1, the device type, can match
        // the 0 in the table.
        BYTE block[36] = {};
        // -1 is passed on unchanged: adding 1 would give 0, which means the current drive and
        // succeeds.
        int number = c.index >= 0 ? c.index + 1 : c.index;   // drive numbers start at 1 for A
        EXPECT_EQ(DosGetDeviceParameters(number, block) != FALSE, c.parameters) << c.index;
        EXPECT_EQ(block[1], c.deviceType) << c.index;
        WORD signature = 0;
        EXPECT_EQ(DosCdromDriveCheck(c.index, &signature) != 0, c.cdrom != 0) << c.index;
        // The signature is 0xADAD for each index here, even one with no drive; the return value is
        // what tells a CD-ROM.
        EXPECT_EQ(signature, 0xADAD);
    }
    BYTE block[36] = {};
    ASSERT_TRUE(DosGetDeviceParameters(0, block));   // 0: the current drive, C:
    EXPECT_EQ(block[1], 5);
}

TEST(Drives, DiskSpaceFitsSixteenBitFields)
{
    TempMachine m;
    m.mount('A', "removable:7");
    m.mount('E', "cdrom");
    m.writeFile("A:\\DATA.BIN", std::string(100000, 'd'));
    DOSDISKFREE disk{};
    ASSERT_TRUE(DosGetDiskFree(1, &disk));
    // A 1.44 MB drive reports its diskette, not the host disk behind it.
    EXPECT_EQ(uint32_t(disk.totalClusters) * disk.sectorsPerCluster * disk.bytesPerSector, 1474560u);
    // Free space is rounded down to whole clusters: with clusters of 512 bytes, 1374560 / 512
    // gives 2684.
    EXPECT_EQ(disk.availableClusters, (1474560u - 100000u) / (disk.sectorsPerCluster * disk.bytesPerSector));

    ASSERT_TRUE(DosGetDiskFree(0, &disk));   // the current drive, C:
    EXPECT_EQ(disk.bytesPerSector, 512);
    EXPECT_GE(disk.sectorsPerCluster, 1);
    EXPECT_LE(disk.sectorsPerCluster, 64);
    EXPECT_LE(disk.availableClusters, disk.totalClusters);
    struct statvfs host {};
    ASSERT_EQ(statvfs(m.folder().c_str(), &host), 0);
    uint64_t hostTotal = uint64_t(host.f_blocks) * host.f_frsize;
    uint64_t reported = uint64_t(disk.totalClusters) * disk.sectorsPerCluster * disk.bytesPerSector;
    // 0xFFFF clusters of 64 sectors of 512 bytes are 2147450880 bytes, the largest volume
    // reported. Below that the total is rounded down to whole clusters, so it falls short of the
    // host's by less than one cluster.
    if (hostTotal < 0xFFFFull * 64 * 512) {
        EXPECT_LE(reported, hostTotal);
        EXPECT_GT(reported + uint64_t(disk.sectorsPerCluster) * 512, hostTotal);
    } else {
        EXPECT_EQ(disk.totalClusters, 0xFFFF);   // capped at the largest 16-bit volume
        EXPECT_EQ(disk.sectorsPerCluster, 64);
    }
    ASSERT_TRUE(DosGetDiskFree(5, &disk));
    EXPECT_EQ(disk.availableClusters, 0);   // a CD has no room to write
    EXPECT_FALSE(DosGetDiskFree(4, &disk));  // no drive D:
}

TEST(CurrentDrive, SelectChangeAndReport)
{
    TempMachine m;
    m.mount('E', "cdrom");
    m.writeFile("E:\\ENU\\SET1\\X.TXT", "x");
    char dir[64];
    // Drive numbers count from 1 for A, so 3 is C. 0 stands for the current drive when asking for
    // a directory, but is refused when selecting a drive, as is 27.
    EXPECT_EQ(DosGetCurrentDrive(), 3);
    ASSERT_TRUE(DosGetCurrentDirectory(0, dir, sizeof dir));
    EXPECT_STREQ(dir, "C:\\");
    EXPECT_FALSE(DosSetCurrentDrive(4));
    EXPECT_FALSE(DosSetCurrentDrive(0));
    EXPECT_FALSE(DosSetCurrentDrive(27));
    ASSERT_TRUE(DosSetCurrentDrive(5));
    EXPECT_EQ(DosGetCurrentDrive(), 5);
    // Lower-case names find the folders written as ENU and SET1, and the directory is later
    // reported in upper case.
    EXPECT_TRUE(DosChangeDirectory("\\enu\\set1"));
    EXPECT_FALSE(DosChangeDirectory("\\enu\\set2"));
    EXPECT_FALSE(DosChangeDirectory("\\ENU\\SET1\\X.TXT"));
    EXPECT_FALSE(DosChangeDirectory(""));
    EXPECT_TRUE(DosChangeDirectory("C:\\WINDOWS"));   // another drive's directory; E: stays current
    EXPECT_EQ(DosGetCurrentDrive(), 5);
    ASSERT_TRUE(DosGetCurrentDirectory(0, dir, sizeof dir));
    EXPECT_STREQ(dir, "E:\\ENU\\SET1");
    ASSERT_TRUE(DosGetCurrentDirectory(3, dir, sizeof dir));
    EXPECT_STREQ(dir, "C:\\WINDOWS");
    EXPECT_FALSE(DosGetCurrentDirectory(3, dir, 10));   // "C:\WINDOWS" needs 11 bytes
    EXPECT_TRUE(DosGetCurrentDirectory(3, dir, 11));
    EXPECT_FALSE(DosGetCurrentDirectory(4, dir, sizeof dir));
    // Relative paths now start at E:\ENU\SET1.
    EXPECT_EQ(m.readFile("X.TXT"), "x");
}

// Runs set their clock with MV_CLOCK; each case runs in a fresh process, which reads it once.
TEST(LocalClockDeathTest, RunClockComesFromTheEnvironment)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In struct tm terms this is year 103 and month 3, as months count from 0. The day of the year
    // is 31 + 28 + 31 + 4 = 94, and weekday 6 is a Saturday.
    setenv("MV_CLOCK", "2003-04-05T06:07:08", 1);
    EXPECT_EXIT(
        {
            struct tm t {};
            DosGetLocalTime(&t);
            bool ok = t.tm_year == 103 && t.tm_mon == 3 && t.tm_mday == 5 && t.tm_hour == 6 && t.tm_min == 7 &&
                      t.tm_sec == 8 && t.tm_wday == 6 && t.tm_yday == 94;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // This text lacks the T and the seconds. It is not taken in part: the child falls back to the
    // real clock, and a message naming MV_CLOCK must reach stderr, where EXPECT_EXIT looks for it.
    setenv("MV_CLOCK", "2003-04-05 06:07", 1);
    EXPECT_EXIT(
        {
            struct tm t {};
            DosGetLocalTime(&t);
            std::exit(t.tm_year >= 120 ? 0 : 1);   // the real clock, with a warning
        },
        ::testing::ExitedWithCode(0), "MV_CLOCK");
    unsetenv("MV_CLOCK");
}
