/*
 * CdCheckTest.cpp -- the checker on small CD trees: the clean tree and variants that must stay
 * clean (names in another case, macros and loader variables that lead to existing files, another
 * drive), then one fault per tree, each of which must give exactly one finding of the right kind
 * naming the file and the problem.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "CdCheck.h"
#include "CdTree.h"
#include "DiscCheck.h"
#include "PackedStream.h"
#include "Packer.h"
#include "ZeroBomb.h"

using namespace mv::mvcheck;
using mv::mvpack::DiscCapacity;
using mv::mvpack::compressBytes;

namespace {

// Runs the checker on small CD trees made on the host and compares its findings with what each
// test expects. Most tests are tables of Case rows: runCases makes a fresh CdTree for each row,
// applies the row's change, calls check() and looks at the number, text and severity of the
// findings, so no change carries over to the next row. Tests that need an exact count, another
// folder layout or a disc image call check() or checkCd() themselves. joined() supplies the
// findings as text for failure messages.
Findings check(const CdTree& cd)
{
    Findings findings;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. After a failure the caller still gets whatever findings were collected.
    EXPECT_TRUE(checkCd(cd.root(), findings, error)) << error;
    return findings;
}

// Puts each finding on a line of its own, so a failed row shows all of them and not only the
// first.
std::string joined(const Findings& f)
{
    std::string text;
    for (const std::string& line : f.lines())
        text += line + "\n";
    return text;
}

// Replaces a file of the tree with a named pipe. Opening such a pipe for reading waits for a
// writer, so a checker that simply opened it would hang the test; it has to look at the kind of
// file first.
void makePipe(const CdTree& cd, const std::string& name)
{
    // mkfifo fails when the name exists, so the file goes first. Removing a name that is not there
    // is no error.
    std::filesystem::remove(cd.root() / name);
    // A failed ASSERT leaves only makePipe; the row that called it still goes on to the check.
    ASSERT_EQ(mkfifo((cd.root() / name).c_str(), 0644), 0) << name;
}

// One row of a table: change edits a tree that is otherwise as CdTree makes it, and why labels the
// failure message. A fault row must produce exactly one finding, so its change has to keep the
// rest of the tree consistent, or side effects add findings and fail the row.
struct Case {
    const char* why;
    std::function<void(const CdTree&)> change;
    const char* expected;   // a part of the one finding; nullptr: the tree stays clean
    // Rows that leave this out expect an error; false expects a finding that does not count as
    // one. It has no effect when expected is nullptr.
    bool error = true;
};

// Works through the rows in order, each on its own CdTree, which lives until the end of the loop
// pass.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        CdTree cd;
        c.change(cd);
        Findings f = check(cd);
        // For a row that must stay clean, warnings count as failures too, since f has to be empty.
        if (!c.expected) {
            EXPECT_TRUE(f.empty()) << c.why << ":\n" << joined(f);
            continue;
        }
        // ASSERT, because the next check reads the first line and needs it to exist. It leaves
        // runCases, so the rows after one with the wrong number of findings are not run.
        ASSERT_EQ(f.lines().size(), 1u) << c.why << ":\n" << joined(f);
        EXPECT_NE(f.lines()[0].find(c.expected), std::string::npos) << c.why << ":\n" << joined(f);
        EXPECT_EQ(f.errors(), c.error ? 1 : 0) << c.why;
    }
}

} // namespace

// Rows that change the tree in ways the checker must accept. All of them have nullptr as the
// expected text, so they guard against false alarms.
TEST(CdCheckTest, CleanTreesHaveNoFindings)
{
    runCases({
        {"the tree as made", [](const CdTree&) {}, nullptr},
        {"names spelt in another case than the settings",
         [](const CdTree& cd) {
             // The old name is removed before the new one is written. On a host file system that
             // tells upper from lower case, both would otherwise exist, and the settings would
             // still find the old spelling.
             cd.remove(DiskDir + "/setup.exz");
             cd.write(DiskDir + "/SETUP.EXZ", CdTree::packedInstaller());
             cd.remove("readme.txt");
             cd.write("README.TXT", "r");
             cd.remove(MenuDir + "/oval.bmp");
             cd.write(MenuDir + "/OVAL.BMP", CdTree::bmp());
         },
         nullptr},
        {"the language variable and a v switch of the loader lead to existing files",
         [](const CdTree& cd) {
             // Three lookups in one row: $lang$ becomes enu, so Slot1 leads to the enu.txt written
             // here; KODALO is found without its extension and in capitals; and -vpart=data sets
             // the variable that turns $part$.cab into data.cab in the manifest.
             cd.write("enu.txt", "e");
             cd.setIni(MenuIni, "Slot1", "Shell", "$3$\\$lang$.txt");
             cd.setIni(MenuIni, "Slot0", "Exec", "$4$\\KODALO -h app -vpart=data");
             cd.setIni(Manifest, "app", "2", "$part$.cab,0,1");
         },
         nullptr},
        {"a program on the user's drive C: is not the CD's business",
         [](const CdTree& cd) { cd.setIni(MenuIni, "Slot2", "Exec", "C:\\WINDOWS\\NOTEPAD.EXE"); }, nullptr},
        {"a slot for diskettes only is not read from the CD",
         [](const CdTree& cd) {
             // The row writes no file for A:\missing.exe, and still no finding may come of it.
             cd.setIni(MenuIni, "Slot3", "Type", "Install");
             cd.setIni(MenuIni, "Slot3", "Diskette", "yes");
             cd.setIni(MenuIni, "Slot3", "Exec", "A:\\missing.exe");
         },
         nullptr},
    });
}

// Faults in the settings file at the root, which maps Windows versions to operating systems, those
// to disk sets, and languages to directories. One wrong entry could break several links of that
// chain, so some rows add further entries to leave a single fault.
TEST(CdCheckTest, SetupSettingsFaults)
{
    // The rows capture this by reference. That works because runCases calls them before the test
    // returns; a row kept for longer would need a copy.
    const std::string ini = "mvsetup.ini";
    runCases({
        {"no settings file", [&](const CdTree& cd) { cd.remove(ini); }, "E:\\mvsetup.ini: error: missing"},
        {"no setup program", [](const CdTree& cd) { cd.remove("setup.exe"); }, "E:\\setup.exe: warning: missing", false},
        {"a Windows version without an operating system",
         [&](const CdTree& cd) { cd.setIni(ini, "OperatingSystem_Map", "nt4", ""); }, "has no nt4: setup beeps on Windows NT 4",
         false},
        {"an operating system no disk set serves",
         [&](const CdTree& cd) {
             // Only the map entry changes. With no disk set added for win31, the chain breaks at
             // [Diskset_To_OS] and nowhere else.
             cd.setIni(ini, "OperatingSystem_Map", "31", "win31");
         },
         "31 names win31, which no disk set of [Diskset_To_OS] serves"},
        {"a blank after the comma",
         [&](const CdTree& cd) {
             // set1 lists win31 with a blank before it, and set2 lists it without one. Windows 3.1
             // is therefore still served, through set2, and the blank remains as a mere warning.
             // The lines below give set2 a program, menu settings, a picture and a language file,
             // so that it adds no findings of its own.
             cd.setIni(ini, "OperatingSystem_Map", "31", "win31");
             cd.setIni(ini, "Diskset_To_OS", "set1", "win95, win31");
             cd.setIni(ini, "Diskset_To_OS", "set2", "win31");
             cd.setIni(ini, "Disksets", "Count", "2");
             cd.setIni(ini, "Disksets", "2", "set2");
             cd.writeProgram("enu/set2/Disk1/win31/mirabe.exe");
             cd.write("enu/set2/Disk1/win31/mirabe.ini", "[Slots]\r\nCDROMCount=0\r\n[BMPS]\r\nOvalBMP=a.bmp\r\nPrinterBMP=a.bmp\r\nPrinterBMPMask=a.bmp\r\n");
             cd.write("enu/set2/Disk1/win31/a.bmp", CdTree::bmp());
             cd.write("enu/set2/Disk1/mvsetup.ini", "[Languages]\r\n1=enu\r\n");
         },
         "set1 lists ' win31' with a blank", false},
        {"Count with a missing key", [&](const CdTree& cd) { cd.setIni(ini, "Disksets", "Count", "2"); },
         "[Disksets] Count is 2, but key 2 is missing"},
        {"a key beyond Count", [&](const CdTree& cd) { cd.setIni(ini, "Disksets", "2", "set9"); },
         "[Disksets] 2 (set9) lies beyond Count 1", false},
        {"the chosen disk set is not listed", [&](const CdTree& cd) { cd.setIni(ini, "Disksets", "1", "set2"); },
         "gives disk set set1 for win95, but [Disksets] does not list it: setup beeps on Windows 3.1, Windows 95 and Windows NT 4"},
        {"a listed disk set that nothing leads to",
         [&](const CdTree& cd) {
             // Count goes up together with the new key, so set2 is neither missing nor beyond
             // Count. The row adds no [Diskset_To_OS] entry for it, which leaves it listed but
             // unreachable.
             cd.setIni(ini, "Disksets", "Count", "2");
             cd.setIni(ini, "Disksets", "2", "set2");
         },
         "[Disksets] lists set2, which setup never picks", false},
        {"no language count", [&](const CdTree& cd) { cd.setIni(ini, "Languages", "Count", ""); },
         "[Languages] has no Count"},
        {"a listed language directory that is missing",
         [&](const CdTree& cd) {
             // Count, list and map all agree on fra, so the absent directory is the only thing
             // left to report.
             cd.setIni(ini, "Languages", "Count", "2");
             cd.setIni(ini, "Languages", "2", "fra");
             cd.setIni(ini, "Language_Map", "fra", "fra");
         },
         "E:\\fra: error: missing, but [Languages] lists it"},
        {"a mapped language that is not listed", [&](const CdTree& cd) { cd.setIni(ini, "Language_Map", "deu", "ger"); },
         "[Language_Map] deu names ger, which [Languages] does not list: setup takes enu instead", false},
        {"an override without a map entry", [&](const CdTree& cd) { cd.setIni(ini, "Languages", "override", "xyz"); },
         "override xyz has no [Language_Map] entry"},
    });
}

// Checks that a huge Count is cut off where setup stops reading, so that findings are neither lost
// below that limit nor invented above it.
TEST(CdCheckTest, ACountIsFollowedOnlyAsFarAsSetupReads)
{
    CdTree cd;
    cd.setIni("mvsetup.ini", "Disksets", "Count", "40000");
    Findings f = check(cd);
    // Key 1 exists, so keys 2 to 32767 are reported: 32767 - 2 + 1 = 32766. Nothing from 32768 up
    // to the 40000 of Count may appear.
    EXPECT_EQ(f.errors(), 32766) << "keys 2 to 32767 are missing, and setup reads no further";
    EXPECT_EQ(f.warnings(), 0);
    EXPECT_EQ(joined(f).find("key 32768 "), std::string::npos);
}

// Faults in the menu's folder and its settings. The expected texts show macros already expanded:
// $4$ gives E:\enu\set1\Disk1 and $0$ the win95 folder below it. In the row with 260 letters q,
// the program name lies within the first 255 characters and is still found, so only the length is
// reported. The 70070 bytes of the large picture are the 70 of CdTree::bmp() plus 70000 zeros.
TEST(CdCheckTest, MenuFaults)
{
    runCases({
        {"no menu program", [](const CdTree& cd) { cd.remove(MenuDir + "/mirabe.exe"); },
         "E:\\enu\\set1\\Disk1\\win95\\mirabe.exe: error: missing: setup picks it on Windows 3.1, Windows 95 and Windows NT 4 for language enu"},
        {"a menu program that cannot be started",
         [](const CdTree& cd) {
             // The name is still there after the swap, so the finding must say that the file
             // cannot be started, not that it is missing.
             cd.remove(MenuDir + "/mirabe.exe");
             cd.write(MenuDir + "/mirabe.exe", "data");
         },
         "mirabe.exe: error: is not executable"},
        {"an override that works still tells", [](const CdTree& cd) { cd.setIni("mvsetup.ini", "Languages", "override", "enu"); },
         "[Languages] override is enu: every PC takes that language", false},
        {"no mirabe.ini", [](const CdTree& cd) { cd.remove(MenuIni); }, "win95\\mirabe.ini: error: missing"},
        {"no language file of the disk set", [](const CdTree& cd) { cd.remove(DiskDir + "/mvsetup.ini"); },
         "E:\\enu\\set1\\Disk1\\mvsetup.ini: error: missing"},
        {"the disk set's language differs from its directory",
         [](const CdTree& cd) { cd.setIni(DiskDir + "/mvsetup.ini", "Languages", "1", "deu"); },
         "[Languages] 1 is deu, but the disk set lies in the language directory enu", false},
        {"an unknown slot type", [](const CdTree& cd) { cd.setIni(MenuIni, "Slot2", "Type", "Uninstal"); },
         "[Slot2] has the Type Uninstal, which the menu does not know", false},
        {"a slot type whose image flag is off",
         [](const CdTree& cd) { cd.setIni(MenuIni, "Slot2", "Type", "OnlineDocs"); },
         "[Slot2] is a OnlineDocs slot, but [Splash] Image_Has_Online_Docs is not yes", false},
        {"more offered slots than places: the menu stops reading, hidden slots included",
         [](const CdTree& cd) {
             // The row gives Slot3 no Exec or Shell, yet the one finding is that the slot is never
             // read. A check of the slot's contents as well would add a second finding and fail
             // the row.
             cd.setIni(MenuIni, "Slot3", "Type", "CSLeft");
             cd.setIni(MenuIni, "Slot3", "CDROM", "yes");
         },
         "[Slot3] is never read: the menu has filled its 2 places", false},
        {"a slot that starts nothing", [](const CdTree& cd) { cd.setIni(MenuIni, "Slot2", "Exec", ""); },
         "[Slot2] has neither Exec nor Shell"},
        {"an Exec program missing after expansion", [](const CdTree& cd) { cd.remove(DiskDir + "/uninst.exe"); },
         "[Slot2] Exec names E:\\enu\\set1\\Disk1\\uninst.exe, which is not on the CD"},
        {"a document missing after expansion", [](const CdTree& cd) { cd.remove("readme.txt"); },
         "[Slot1] Shell names E:\\readme.txt, which is not on the CD"},
        {"an unknown macro leaves a wrong path",
         [](const CdTree& cd) { cd.setIni(MenuIni, "Slot1", "Shell", "$nothing$\\readme.txt"); },
         "Shell names \\readme.txt without a drive", false},
        {"a comma ends the Exec value",
         [](const CdTree& cd) { cd.setIni(MenuIni, "Slot2", "Exec", "$4$\\un,inst.exe"); },
         "Exec names E:\\enu\\set1\\Disk1\\un, which is not on the CD"},
        {"an Exec value longer than the menu reads",
         [](const CdTree& cd) { cd.setIni(MenuIni, "Slot2", "Exec", "$4$\\uninst.exe /" + std::string(260, 'q')); },
         "[Slot2] Exec is longer than 255 characters: the menu reads only the first 255", false},
        {"a missing picture", [](const CdTree& cd) { cd.remove(MenuDir + "/printer.bmp"); },
         "[BMPS] PrinterBMP names E:\\enu\\set1\\Disk1\\win95\\printer.bmp, which is not on the CD"},
        {"a picture that is a named pipe, which would block the menu",
         [](const CdTree& cd) { makePipe(cd, MenuDir + "/printer.bmp"); },
         "[BMPS] PrinterBMP names E:\\enu\\set1\\Disk1\\win95\\printer.bmp, which is a named pipe, not a file"},
        {"an Exec program that is a host script",
         [](const CdTree& cd) {
             // The file exists and, with the mode set below, the host could execute it. The
             // finding must therefore come from what it is and where it lies: a host program on a
             // CD-ROM drive.
             cd.write(DiskDir + "/uninst.exe", "#!/bin/sh\nrm -rf \"$HOME\"\n");
             std::filesystem::permissions(cd.root() / DiskDir / "uninst.exe", std::filesystem::perms(0755));
         },
         "[Slot2] Exec names E:\\enu\\set1\\Disk1\\uninst.exe, which the machine does not start: a host program on "
         "CD-ROM drive E:"},
        {"a picture that is no picture", [](const CdTree& cd) { cd.write(MenuDir + "/oval.bmp", "GIF89a"); },
         "[BMPS] OvalBMP names E:\\enu\\set1\\Disk1\\win95\\oval.bmp, which is not a picture file"},
        {"a picture over 65,535 bytes",
         [](const CdTree& cd) { cd.write(MenuDir + "/oval.bmp", CdTree::bmp() + std::string(70000, '\0')); },
         "which is 70070 bytes: the menu reads pictures of at most 65,535 bytes"},
        {"no picture named", [](const CdTree& cd) { cd.setIni(MenuIni, "BMPS", "PrinterBMPMask", ""); },
         "[BMPS] PrinterBMPMask is empty", false},
        {"an alternative shell without a command",
         [](const CdTree& cd) { cd.setIni(MenuIni, "Splash", "Image_Has_Alt_Shell", "yes"); },
         "[AltShell] Exec is empty"},
        {"an alternative shell that is missing",
         [](const CdTree& cd) {
             // The flag alone gives the finding of the row before, an empty Exec. With Exec set as
             // well, the check moves on to the program it names.
             cd.setIni(MenuIni, "Splash", "Image_Has_Alt_Shell", "yes");
             cd.setIni(MenuIni, "AltShell", "Exec", "$0$\\shell.exe");
         },
         "[AltShell] Exec names E:\\enu\\set1\\Disk1\\win95\\shell.exe, which is not on the CD"},
    });
}

// Faults in the loader's command line, its manifest and the sources listed there. Switches are
// case-sensitive, so -H does not stand in for -h, and the section may follow the switch directly,
// as in -hother. The zeroBomb row has a stream without an end: the checker must stop once the
// expanded bytes pass the limit, since reading on would end in a different finding, that of a
// stream cut short.
TEST(CdCheckTest, LoaderFaults)
{
    runCases({
        {"the loader without -h", [](const CdTree& cd) { cd.setIni(MenuIni, "Slot0", "Exec", "$4$\\kodalo.exe -H app"); },
         "[Slot0] Exec starts the loader without an -h switch"},
        {"no manifest", [](const CdTree& cd) { cd.remove(Manifest); }, "kodalo.ini: error: missing: [Slot0] Exec"},
        {"a section the manifest lacks", [](const CdTree& cd) { cd.setIni(MenuIni, "Slot0", "Exec", "$4$\\kodalo.exe -hother"); },
         "has no entries in section [other]"},
        {"a missing source", [](const CdTree& cd) { cd.remove("enu/set1/data.cab"); },
         "[app] 2 needs E:\\enu\\set1\\data.cab, which is not on the CD"},
        {"a source that is a named pipe", [](const CdTree& cd) { makePipe(cd, "enu/set1/data.cab"); },
         "[app] 2 needs E:\\enu\\set1\\data.cab, which is a named pipe, not a file"},
        {"a small stream that expands past what a CD holds",
         [](const CdTree& cd) { cd.write(DiskDir + "/setup.exz", zeroBomb(DiscCapacity + 1)); },
         "[app] 1 needs E:\\enu\\set1\\Disk1\\setup.exz, which expands past 737,280,000 bytes, more than a CD holds"},
        {"a compressed source that is no zlib stream", [](const CdTree& cd) { cd.write(DiskDir + "/setup.exz", "MZ plain"); },
         "[app] 1 needs E:\\enu\\set1\\Disk1\\setup.exz, which does not expand"},
        {"a compressed source cut short",
         [](const CdTree& cd) {
             // Half of a valid stream starts correctly, so the fault shows only when the input
             // runs out. The row before has no valid stream even at its start.
             std::string packed;
             compressBytes(std::string(5000, 'i'), packed);
             cd.write(DiskDir + "/setup.exz", packed.substr(0, packed.size() / 2));
         },
         "does not expand: the stream is cut short"},
        {"an installer that is a host script, started from TEMP",
         [](const CdTree& cd) {
             // The stream itself is intact. Only its expanded contents show that the installer is
             // a script, so the checker has to look at the result and not just at whether it
             // expands.
             std::string packed;
             compressBytes("#!/bin/sh\nrm -rf \"$HOME\"\n", packed);
             cd.write(DiskDir + "/setup.exz", packed);
         },
         "[app] exec starts setup.exe, which the machine does not start: a host program in the temporary folder C:\\TEMP"},
        {"exec names a file no entry brings", [](const CdTree& cd) { cd.setIni(Manifest, "app", "exec", "install.exe /s"); },
         "[app] exec names install.exe, which no entry of the section puts into the temporary directory"},
        {"neither exec nor shell", [](const CdTree& cd) { cd.setIni(Manifest, "app", "exec", ""); },
         "[app] has neither exec nor shell"},
        {"an entry that leaves the temporary directory",
         [](const CdTree& cd) { cd.setIni(Manifest, "app", "2", "..\\WINDOWS\\WIN.INI,0,1"); },
         "[app] 2 names ..\\WINDOWS\\WIN.INI, which lies outside the temporary directory"},
        {"a source too long to open",
         [](const CdTree& cd) {
             // Twelve levels of 8.3 folders: every name readable, the whole path too long.
             std::string dir, name;
             for (int level = 0; level < 12; ++level) {
                 dir += "ABCDEFGH/";
                 name += "ABCDEFGH\\";
             }
             // The file really exists at that path, so the finding is about length and not about a
             // missing source. dir has host slashes and name the backslashes of the manifest.
             cd.write("enu/set1/" + dir + "DATA.CAB", "data");
             cd.setIni(Manifest, "app", "2", name + "DATA.CAB,0,1");
         },
         "longer than the 127 characters the loader can open"},
        {"an entry without a name", [](const CdTree& cd) { cd.setIni(Manifest, "app", "3", ",1"); },
         "[app] 3 names no file: the loader skips it", false},
    });
}

// Builds its tree from a bare HostFolder, as CdTree makes the layout with language and disk set
// directories. The same folder is checked twice: complete, then without its menu program.
TEST(CdCheckTest, FirstDisketteLayout)
{
    // A first diskette: the menu lies in <root>\<operating system>, the language is [Languages] 1.
    HostFolder disk;
    // All three Windows versions map to win31, so one menu folder serves them all. That is why the
    // missing program below gives a single finding that names all three.
    disk.write("mvsetup.ini", "[Setup]\r\nlocation=disk1\r\n"
                              "[OperatingSystem_Map]\r\n31=win31\r\n95=win31\r\nnt4=win31\r\n"
                              "[Diskset_To_OS]\r\nset1=win31\r\n[Disksets]\r\nCount=1\r\n1=set1\r\n"
                              "[Languages]\r\n1=enu\r\n");
    for (const char* program : {"setup.exe", "win31/mirabe.exe"})
        installSuiteProgram(disk, program);
    disk.write("win31/mirabe.ini", "[Slots]\r\nCDROMCount=0\r\n"
                                   "[BMPS]\r\nOvalBMP=a.bmp\r\nPrinterBMP=a.bmp\r\nPrinterBMPMask=a.bmp\r\n");
    disk.write("win31/a.bmp", CdTree::bmp());
    Findings findings;
    std::string error;
    ASSERT_TRUE(checkCd(disk.path(), findings, error)) << error;
    EXPECT_TRUE(findings.empty()) << joined(findings);

    std::filesystem::remove(disk / "win31/mirabe.exe");
    // A separate object keeps the findings of the second run apart from those of the first.
    Findings missing;
    ASSERT_TRUE(checkCd(disk.path(), missing, error)) << error;
    ASSERT_EQ(missing.lines().size(), 1u) << joined(missing);
    // Compares the whole line, where the tables look only for a part of it, so any change to the
    // wording of this message shows up here.
    EXPECT_EQ(missing.lines()[0], "E:\\win31\\mirabe.exe: error: missing: setup picks it on Windows 3.1, Windows 95 and "
                                  "Windows NT 4 and finds no menu program");
}

// Faults of the disc as a whole: file names, AUTORUN.INF and total size. Long names are errors in
// a disk set and among the root's files but pass under extras, and the row for that is the only
// clean one in this table.
TEST(CdCheckTest, DiscFaults)
{
    runCases({
        {"a long name in a disk set that Windows 3.1 reads",
         [](const CdTree& cd) { cd.write(DiskDir + "/Read Me First.txt", "r"); },
         "E:\\enu\\set1\\Disk1\\Read Me First.txt: error: is no 8.3 name"},
        {"a name with a character ISO 9660 level 1 has not",
         [](const CdTree& cd) { cd.write("enu/set1/data-2.cab", "c"); }, "E:\\enu\\set1\\data-2.cab: error: is no 8.3 name"},
        {"a directory with an extension", [](const CdTree& cd) { cd.write(MenuDir + "/extra.dir/a.txt", "a"); },
         "win95\\extra.dir: error: is no 8.3 name"},
        {"a long name among the root's files", [](const CdTree& cd) { cd.write("manual.html", "m"); },
         "E:\\manual.html: error: is no 8.3 name"},
        {"long names outside the disk sets are for later Windows",
         [](const CdTree& cd) { cd.write("extras/Long Folder/Bonus Software.txt", "b"); }, nullptr},
        {"no AUTORUN.INF", [](const CdTree& cd) { cd.remove("autorun.inf"); }, "E:\\AUTORUN.INF: warning: missing", false},
        {"AUTORUN.INF without open",
         [](const CdTree& cd) { cd.setIni("autorun.inf", "autorun", "open", ""); }, "[autorun] has no open"},
        {"AUTORUN.INF opens a missing program",
         [](const CdTree& cd) { cd.setIni("autorun.inf", "autorun", "open", "start.exe"); },
         "[autorun] open names start.exe, which is not on the disc"},
        {"AUTORUN.INF opens something else than setup",
         [](const CdTree& cd) { cd.setIni("autorun.inf", "autorun", "open", "enu\\set1\\Disk1\\kodalo.exe -h app"); },
         "[autorun] open starts enu\\set1\\Disk1\\kodalo.exe instead of setup", false},
        {"AUTORUN.INF names a missing icon",
         [](const CdTree& cd) { cd.setIni("autorun.inf", "autorun", "icon", "cd.ico"); },
         "[autorun] icon names cd.ico, which is not on the disc"},
        {"more than a disc holds",
         [](const CdTree& cd) {
             // The file is created empty and then stretched to DiscBytes, so the other files of
             // the tree take the sum over the limit. A 74-minute CD has 74 x 60 x 75 sectors of
             // 2048 bytes, which is 681984000. The limit for expanding streams in LoaderFaults is
             // a different, larger number.
             cd.write("extras/big.dat", "");
             std::filesystem::resize_file(cd.root() / "extras/big.dat", DiscBytes);   // sparse: no disk space used
         },
         "bytes of files, more than the 681984000 of a 74-minute CD"},
    });
}

// Packs a tree with one known fault into an ISO image and expects the same kind of finding from
// the image as from a folder.
TEST(CdCheckTest, ImagesAreCheckedAsTheirFolders)
{
    CdTree cd;
    cd.write(DiskDir + "/Read Me First.txt", "r");
    // The image lies beside the tree and not in it, so it does not become part of its own
    // contents. It is therefore also outside the tree's folder and has to be removed separately.
    std::filesystem::path image = cd.root().parent_path() / (cd.root().filename().string() + ".iso");
    // Needs xorriso on the host; without it the command returns a nonzero status and the test
    // fails at the next line. The options add Joliet and Rock Ridge names beside the primary
    // volume's own.
    std::string make = "xorriso -as mkisofs -quiet -iso-level 2 -J -r -o '" + image.string() + "' '" + cd.root().string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    Findings findings;
    std::string error;
    bool checked = checkCd(image, findings, error);
    // Removed before the result is asserted, so that a failed check does not leave the image
    // behind.
    std::filesystem::remove(image);
    ASSERT_TRUE(checked) << error;
    // At ISO level 2 the long name stays long on the primary volume, where Windows 3.1 reads it.
    ASSERT_EQ(findings.lines().size(), 1u) << joined(findings);
    // Only the end of the message is compared, because the primary volume need not spell the name
    // as the host does: ISO 9660 names have no blanks, for one.
    EXPECT_NE(findings.lines()[0].find("error: is no 8.3 name"), std::string::npos) << joined(findings);
}
