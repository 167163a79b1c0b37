/*
 * InstallStateTest.cpp -- the install state: product identity, InstallState and ShowFlag, the
 * medium and directories the menu runs from, what is written into the registration database and
 * the string variables, and the drive classification behind it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <mvcommon.h>

#include "MenuFixture.h"
#include "mirabe.h"

namespace {

// Runs ReadInstallState against prepared drives, ini files and registry keys, then compares the
// globals, the registration database and the string variables it leaves behind. Most tests call
// menuAt first, because the state is derived from the menu's directory and the [Splash] section
// written there. The later tests call the registry text helpers and the drive classification
// directly. Registry contents persist within a test, so a second ReadInstallState sees what the
// first one wrote.
const std::string kIdentity = "[Splash]\r\nDivID=Div 1\r\nPNum=P42\r\nProduct=Series 700\r\n";
// Spelled with underscores because registryText opens the path exactly as given, while the code
// under test turns the blanks of "Div 1" and "Series 700" into underscores.
const std::string kInstallKey = "SOFTWARE\\Morvane\\Div_1\\P42\\Series_700\\Install";
const std::string kEnvKey = "SOFTWARE\\Morvane\\Div_1\\P42\\Series_700\\Env";

using InstallStateTest = MenuTest;

TEST_F(InstallStateTest, MediumAndDirectoriesFollowTheDriveAndAdjustDir)
{
    // With AdjustDir missing, installDir is the parent of the menu's directory; with "no" it is
    // that directory itself. The expected installRoot is installDir less its last three
    // directories, stopping at the drive: D:\cd\enu\set1\Disk1 gives D:\cd, and A: stays A:.
    struct Case {
        const char* why;
        char letter;
        const char* kind;
        const char* menu;
        const char* adjust;        // [Splash] AdjustDir, null: missing
        const char* installDir;
        const char* installRoot;
        const char* mediaType;
    } cases[] = {
        {"CD-ROM, AdjustDir missing: the disk set is the parent", 'E', "cdrom", "E:\\enu\\set1\\Disk1\\win95", nullptr,
         "E:\\enu\\set1\\Disk1", "E:", "cdrom"},
        {"CD-ROM, AdjustDir no: the disk set is the menu's own directory", 'E', "cdrom", "E:\\enu\\set1\\Disk1\\win95",
         "no", "E:\\enu\\set1\\Disk1\\win95", "E:\\enu", "cdrom"},
        {"a 1.44 MB diskette", 'A', "removable:7", "A:\\win95", nullptr, "A:", "A:", "diskette"},
        {"a removable disk that says diskette but holds more than 2000000 bytes", 'F', "removable:8",
         "F:\\a\\b\\c\\menu", nullptr, "F:\\a\\b\\c", "F:", "cdrom"},
        {"a 2.88 MB diskette drive is not a diskette here", 'B', "removable:9", "B:\\x\\y\\z\\win95", nullptr,
         "B:\\x\\y\\z", "B:", "cdrom"},
        {"a hard disk", 'D', "fixed", "D:\\cd\\enu\\set1\\Disk1\\win95", nullptr, "D:\\cd\\enu\\set1\\Disk1",
         "D:\\cd", "cdrom"},
        {"a network drive", 'N', "network", "N:\\enu\\set1\\Disk1\\win95", nullptr, "N:\\enu\\set1\\Disk1", "N:",
         "cdrom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // SetUp has already mounted E: as a CD-ROM.
        if (c.letter != 'E')
            machine->mount(c.letter, c.kind);
        // A null adjust leaves the whole AdjustDir line out, which is a different case from a line
        // with a value.
        std::string ini = kIdentity + (c.adjust ? std::string("AdjustDir=") + c.adjust + "\r\n" : "");
        menuAt(c.menu, ini);
        // The file lies only in the expected disk set, so reading "ger" back also shows that this
        // directory was the one searched.
        machine->writeFile(std::string(c.installDir) + "\\MVSETUP.INI", "[Languages]\r\n1=ger\r\n");
        ReadInstallState();
        EXPECT_STREQ(installDir, c.installDir);
        EXPECT_STREQ(installRoot, c.installRoot);
        EXPECT_EQ(mediaIsCdrom, std::string(c.mediaType) == "cdrom");
        EXPECT_STREQ(languageCode, "ger") << "read from the disk set's mvsetup.ini";
        EXPECT_EQ(registryText(kInstallKey, "MediaType"), c.mediaType);
        EXPECT_EQ(registryText(kEnvKey, "InstallDir"), c.installDir);
        EXPECT_EQ(registryText(kEnvKey, "InstallRoot"), c.installRoot);
        EXPECT_EQ(stringVar("4"), c.installDir);
        EXPECT_EQ(stringVar("3"), c.installRoot);
        // Emptied so that no later row can find "ger" in an earlier row's directory: the first
        // row's disk set is the parent of the second row's.
        machine->writeFile(std::string(c.installDir) + "\\MVSETUP.INI", "");
    }
}

TEST_F(InstallStateTest, NeverInstalledGivesDefaultsAndRecordsTheMenu)
{
    menuAt("E:\\enu\\set1\\Disk1\\win95", kIdentity);
    ReadInstallState();
    EXPECT_EQ(productInstalled, 0);
    EXPECT_EQ(showFlag, 1);
    EXPECT_STREQ(rootDir, "");
    EXPECT_STREQ(languageCode, "") << "no mvsetup.ini in the disk set";
    EXPECT_EQ(registryText(kInstallKey, "ShowFlag"), "1");
    EXPECT_EQ(registryText(kInstallKey, "MediaType"), "cdrom");
    // nullopt means the value could not be read at all, unlike the empty text expected for
    // Language below, which was written.
    EXPECT_EQ(registryText(kInstallKey, "InstallState"), std::nullopt) << "the menu never writes it";
    EXPECT_EQ(registryText(kEnvKey, "RootDir"), std::nullopt) << "the menu never writes it";
    EXPECT_EQ(registryText(kEnvKey, "Language"), "");
}

TEST_F(InstallStateTest, ShowFlagNoLastsForOneStart)
{
    setRegistryText(kInstallKey, "InstallState", "1");
    // The stored 0 is handed to showFlag once, and the same call puts 1 back, so the second
    // ReadInstallState reads 1.
    setRegistryText(kInstallKey, "ShowFlag", "0");
    menuAt("E:\\enu\\set1\\Disk1\\win95", kIdentity);
    ReadInstallState();
    EXPECT_EQ(productInstalled, 1);
    EXPECT_EQ(showFlag, 0);
    EXPECT_EQ(registryText(kInstallKey, "ShowFlag"), "1");
    ReadInstallState();
    EXPECT_EQ(showFlag, 1) << "the next start shows the menu";
}

TEST_F(InstallStateTest, StringVariablesAndProductKeyKeepTheBlankInTheText)
{
    // Blanks are replaced in key paths only; this value must come back through the rootdir
    // variable with its blank.
    setRegistryText(kEnvKey, "RootDir", "C:\\MV 700");
    menuAt("E:\\enu\\set1\\Disk1\\win95", kIdentity);
    machine->writeFile("E:\\enu\\set1\\Disk1\\MVSETUP.INI", "[Languages]\r\nCount=1\r\n1=enu\r\n");
    ReadInstallState();
    // installKey and envKey hold the path below SOFTWARE, still with blanks; the underscores
    // appear only when the database is accessed.
    EXPECT_STREQ(installKey, "Morvane\\Div 1\\P42\\Series 700\\Install") << "blanks go only in the database";
    EXPECT_STREQ(envKey, "Morvane\\Div 1\\P42\\Series 700\\Env");
    EXPECT_EQ(registryText("SOFTWARE\\Morvane\\Div_1\\P42\\Products\\Series_700", "Product"), "Series 700");
    EXPECT_EQ(registryText(kEnvKey, "Language"), "enu");
    const struct {
        const char* name;
        const char* value;
    } vars[] = {
        {"divid", "Div 1"}, {"pnum", "P42"}, {"product", "Series 700"}, {"rootdir", "C:\\MV 700"},
        {"4", "E:\\enu\\set1\\Disk1"}, {"3", "E:"}, {"lang", "enu"}, {"bits", "16"},
    };
    for (const auto& v : vars)
        EXPECT_EQ(stringVar(v.name), v.value) << v.name;
}

TEST_F(InstallStateTest, KeyPathsTooLongForTheDatabaseAreNeitherReadNorWrittenCut)
{
    // "Morvane\D\P\" has 12 characters, so with the product and "\Env" even the shorter path
    // reaches 256 before SOFTWARE is put in front. Both key globals are therefore left empty.
    std::string product(240, 'p');
    menuAt("E:\\enu\\set1\\Disk1\\win95", "[Splash]\r\nDivID=D\r\nPNum=P\r\nProduct=" + product + "\r\n");
    ReadInstallState();
    EXPECT_STREQ(installKey, "");
    EXPECT_STREQ(envKey, "");
    HKEY key;
    // Morvane is the first level below SOFTWARE in these paths, so its absence shows that no
    // shortened path was created under it.
    EXPECT_NE(RegOpenKey(HKEY_CLASSES_ROOT, "SOFTWARE\\Morvane", &key), ERROR_SUCCESS) << "no key was made from a cut path";
    EXPECT_EQ(showFlag, 1);
    EXPECT_STREQ(installDir, "E:\\enu\\set1\\Disk1") << "the rest of the state is still worked out";
    EXPECT_EQ(stringVar("product"), product);

    // "SOFTWARE\" adds 9 characters to the 247, giving 256, one too many; 246 gives 255, which is
    // accepted. The subkey name is not counted.
    EXPECT_EQ(RegWriteText(nullptr, "SOFTWARE", std::string(247, 'k').c_str(), "Sub", "x"), 0) << "256 characters";
    EXPECT_EQ(RegWriteText(nullptr, "SOFTWARE", std::string(246, 'k').c_str(), "Sub", "x"), 1) << "255 characters";
}

TEST_F(InstallStateTest, RegistryTextCallsRefuseEmptyPartsAndLeaveTheBufferOnFailure)
{
    // Each of these three calls leaves one part empty and must write nothing.
    EXPECT_EQ(RegWriteText(nullptr, "", "A", "Sub", "x"), 0);
    EXPECT_EQ(RegWriteText(nullptr, "SOFTWARE", "", "Sub", "x"), 0);
    EXPECT_EQ(RegWriteText(nullptr, "SOFTWARE", "A", "", "x"), 0);
    EXPECT_EQ(RegWriteText(nullptr, "NO SUCH", "A", "Sub", "x"), 0) << "the parent must exist";
    HKEY software;
    // Creates the parent that the next write relies on; the key below it, "My Key", is made by
    // RegWriteText itself.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "SOFTWARE", &software), ERROR_SUCCESS);
    RegCloseKey(software);
    EXPECT_EQ(RegWriteText(nullptr, "SOFTWARE", "My Key", "Sub", "text with blanks"), 1);
    EXPECT_EQ(registryText("SOFTWARE\\My_Key", "Sub"), "text with blanks");

    // The preset text shows whether a failed read touches the buffer.
    char out[16] = "unchanged";
    EXPECT_EQ(RegReadText(nullptr, "SOFTWARE\\No Key", "Sub", out, sizeof out), 0);
    EXPECT_STREQ(out, "unchanged");
    // "text with blanks" has 16 characters, and the 16-byte buffer keeps 15 and the terminator. A
    // cut text still counts as success.
    EXPECT_EQ(RegReadText(nullptr, "SOFTWARE\\My Key", "Sub", out, sizeof out), 1) << "blanks read as underscores";
    EXPECT_STREQ(out, "text with blank") << "cut at the buffer's size";
}

TEST_F(InstallStateTest, DrivesAreClassifiedByTypeAndDeviceParameters)
{
    // driveClass and the four flags are separate answers: K: has the diskette class but the fixed
    // flag, while G:, H: and I: have a class and no flag set.
    struct Case {
        char letter;
        const char* kind;
        int driveClass;
        int fixed, diskette, network, cdrom;
    } cases[] = {
        {'A', "removable:7", DRIVE_CLASS_DISKETTE, 0, 1, 0, 0},
        {'J', "removable:0", DRIVE_CLASS_DISKETTE, 0, 1, 0, 0},
        {'K', "removable:8", DRIVE_CLASS_DISKETTE, 1, 0, 0, 0},   // holds more than a diskette: fixed
        {'G', "removable:9", DRIVE_CLASS_REMOVABLE, 0, 0, 0, 0},
        {'H', "removable:5", DRIVE_CLASS_REMOVABLE, 0, 0, 0, 0},
        {'C', "fixed", DRIVE_CLASS_FIXED, 1, 0, 0, 0},
        {'I', "fixed:7", DRIVE_CLASS_ODD_FIXED, 0, 0, 0, 0},
        {'N', "network", DRIVE_CLASS_NETWORK, 0, 0, 1, 0},
        {'E', "cdrom", DRIVE_CLASS_CDROM, 0, 0, 0, 1},
        {'Q', nullptr, DRIVE_CLASS_NONE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + (c.kind ? c.kind : "none"));
        if (c.kind && c.letter != 'C' && c.letter != 'E')
            machine->mount(c.letter, c.kind);
        // ClassifyDrive takes a zero-based index, so A is 0 and E is 4, whereas DescribeDrive
        // takes a path, given here with a lower-case letter.
        EXPECT_EQ(ClassifyDrive(c.letter - 'A'), c.driveClass);
        DriveInfo info;
        char path[] = "x:\\";
        path[0] = static_cast<char>(c.letter - 'A' + 'a');
        // A letter without a drive returns 0, yet the structure is still filled in, which the
        // checks below rely on for Q:.
        EXPECT_EQ(DescribeDrive(path, &info) != 0, c.driveClass != DRIVE_CLASS_NONE);
        EXPECT_EQ(info.driveClass, c.driveClass);
        EXPECT_EQ(info.isFixed, c.fixed);
        EXPECT_EQ(info.isDiskette, c.diskette);
        EXPECT_EQ(info.isNetwork, c.network);
        EXPECT_EQ(info.isCdrom, c.cdrom);
    }
}

TEST_F(InstallStateTest, DescribeDriveMeasuresAndRestoresTheCurrentDrive)
{
    machine->mount('A', "removable:7");
    // Starts from a drive other than A:, so that a current drive left on A: after measuring would
    // be noticed.
    DosSetCurrentDrive(3);
    DriveInfo info;
    ASSERT_NE(DescribeDrive("A:\\", &info), 0);
    // 80 x 2 x 18 is 2880 sectors, and 2880 x 512 bytes is 1474560.
    EXPECT_EQ(info.capacity, 1474560u) << "80 cylinders, 2 heads, 18 sectors of 512 bytes";
    EXPECT_EQ(DosGetCurrentDrive(), 3);

    // A diskette whose capacity cannot be read stays a diskette, with capacity 0.
    std::filesystem::remove_all(machine->hostPath("A:\\"));
    // The mount itself remains, so the drive type is still known and the call succeeds although
    // measuring fails.
    ASSERT_NE(DescribeDrive("A:\\", &info), 0);
    EXPECT_EQ(info.capacity, 0u);
    EXPECT_EQ(info.isDiskette, 1);
    // The current drive must be restored on the failing path as well.
    EXPECT_EQ(DosGetCurrentDrive(), 3);
}

} // namespace
