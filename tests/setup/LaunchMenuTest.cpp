/*
 * LaunchMenuTest.cpp -- setup's choices from end to end inside one process: Windows version, disk
 * set, language (with override, fallback and the Chinese shell), location, every failure point with
 * its beeps, and the command text that starts the menu.
 */
#include <gtest/gtest.h>

#include <string>

#include "SetupRun.h"

namespace {

// A CD with two disk sets and two languages; menus lie where each case expects them.
const std::string kCd =
    "[Setup]\r\nlocation=cdrom\r\n"
    "[OperatingSystem_Map]\r\n31=win31\r\n95=win95\r\nnt4=winnt\r\n"
    "[Diskset_To_OS]\r\nset1=win31,win95\r\nset2=winnt\r\n"
    "[Disksets]\r\nCount=2\r\n1=set1\r\n2=set2\r\n"
    "[Languages]\r\nCount=3\r\n1=enu\r\n2=ger\r\n3=chs\r\ndefault=enu\r\n"
    "[Language_Map]\r\nenu=enu\r\ndeu=ger\r\n";

// The menus created for every test. A directory missing here, such as the German one for win31,
// cannot be started unless a test adds it.
const char* const kMenus[] = {
    "E:\\enu\\set1\\Disk1\\win31", "E:\\enu\\set1\\Disk1\\win95", "E:\\enu\\set2\\Disk1\\winnt",
    "E:\\ger\\set1\\Disk1\\win95", "E:\\chs\\set1\\Disk1\\win95", "E:\\win95",
};

// Replaces the value of key in section of an INI text (or adds the key to the section); a null
// value removes the key.
std::string with(std::string ini, const std::string& section, const std::string& key, const char* value)
{
    // The line break is part of the search, so a section whose name merely begins with the same
    // text is not taken.
    size_t header = ini.find("[" + section + "]\r\n");
    EXPECT_NE(header, std::string::npos) << section;
    // The 4 covers the two brackets and the line break: for "Setup" the body begins 9 characters
    // after the header.
    size_t body = header + section.size() + 4;
    size_t end = ini.find("\r\n[", body);
    // The 2 keeps the line break of the section's last line inside the section, so text inserted
    // at end starts on a line of its own.
    end = end == std::string::npos ? ini.size() : end + 2;
    // Searching for the preceding line break keeps a key from matching the tail of a longer one.
    // Starting at body - 2 includes the header's own break, so the first key is found too.
    size_t line = ini.find("\r\n" + key + "=", body - 2);
    // The search runs on to the end of the text, so a hit in a later section must be ruled out.
    if (line != std::string::npos && line + 2 < end) {
        size_t lineEnd = ini.find("\r\n", line + 2) + 2;
        ini.erase(line + 2, lineEnd - line - 2);
        // The section became shorter by the erased line, and end must follow before it is used for
        // the insertion.
        end -= lineEnd - line - 2;
    }
    // A replaced key moves to the end of its section, which matters where the order of keys
    // decides. An empty string writes "key=", unlike null, which leaves the key out.
    if (value)
        ini.insert(end, key + "=" + value + "\r\n");
    return ini;
}

std::string menu(const std::string& dir) { return dir + "\\mirabe.exe"; }

// A module path of 263 characters: GetModuleFileName gives 259 of them, the directory takes 254,
// and "mvsetup.ini" does not fit after it.
const std::string kLongModule = "E:\\" + std::string(250, 'd') + "\\SETUP.EXE";

class LaunchMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Menus are in place before each test, so a test of a failure has to take away or avoid
        // the one it would reach.
        for (const char* dir : kMenus)
            run.menuAt(dir);
    }
    SetupRun run;
};

TEST_F(LaunchMenuTest, WindowsVersionPicksTheSystemDirectory)
{
    // Windows 95 reports 3.95 to 16-bit programs, so 3.95 and 4.0 lead to the same directory. The
    // nt flag decides before the number: 3.10 gives win31 without it and winnt with it, which
    // moves the choice from set1 to set2.
    const struct {
        const char* version;
        bool nt;
        const char* menuDir;   // null: unsupported
    } cases[] = {
        {"3.10", false, "E:\\enu\\set1\\Disk1\\win31"}, {"3.11", false, "E:\\enu\\set1\\Disk1\\win31"},
        {"3.95", false, "E:\\enu\\set1\\Disk1\\win95"}, {"4.0", false, "E:\\enu\\set1\\Disk1\\win95"},
        {"4.10", false, "E:\\enu\\set1\\Disk1\\win95"}, {"3.10", true, "E:\\enu\\set2\\Disk1\\winnt"},
        {"5.0", true, "E:\\enu\\set2\\Disk1\\winnt"},   {"5.0", false, nullptr},
    };
    run.settings(kCd);
    for (const auto& c : cases) {
        run.windowsVersion(c.version, c.nt);
        SetupOutcome out = run.start("-a");
        std::string label = std::string(c.version) + (c.nt ? "+nt" : "");
        if (c.menuDir) {
            EXPECT_EQ(out.beeps, 0) << label;
            // Comparing the whole list also proves that exactly one program was started.
            EXPECT_EQ(out.started, std::vector<std::string>{menu(c.menuDir) + " -a"}) << label;
        } else {
            // Three beeps set an unsupported version apart from the other failures, which give
            // two.
            EXPECT_EQ(out.beeps, 3) << label << ": unsupported version";
            EXPECT_TRUE(out.results.empty()) << label;
        }
        EXPECT_EQ(out.otherBeeps, 0);
    }
}

struct ChoiceCase {
    std::string ini;
    const char* expectedDir;   // null: two beeps and nothing started
    const char* why;
};

// Runs setup once per case on the same SetupRun, with new settings each time. Whatever else the
// caller set, such as WIN.INI values or extra menus, stays in force for all cases.
void expectChoices(SetupRun& run, const std::vector<ChoiceCase>& cases)
{
    for (const ChoiceCase& c : cases) {
        run.settings(c.ini);
        SetupOutcome out = run.start();
        if (c.expectedDir) {
            EXPECT_EQ(out.beeps, 0) << c.why;
            // The command line is empty, but the blank after the path is still there.
            EXPECT_EQ(out.started, std::vector<std::string>{menu(c.expectedDir) + " "}) << c.why;
        } else {
            EXPECT_EQ(out.beeps, 2) << c.why;
            EXPECT_TRUE(out.results.empty()) << c.why << ": nothing may be started";
        }
    }
}

TEST_F(LaunchMenuTest, DiskSetChoice)
{
    // Builds settings with other disk set sections: map must end its lines itself, because
    // [Disksets] is appended directly. A null count leaves the Count key out. set3 is listed in
    // addition to the two sets of kCd.
    auto sets = [](const char* map, const char* count = "3") {
        std::string ini = kCd;
        size_t from = ini.find("[Diskset_To_OS]"), to = ini.find("[Languages]");
        // Replaces everything from the first header up to [Languages], so it relies on the order
        // of sections in kCd.
        ini.replace(from, to - from,
                    std::string("[Diskset_To_OS]\r\n") + map + "[Disksets]\r\n" + (count ? "Count=" + std::string(count) + "\r\n" : "") +
                        "1=set1\r\n2=set2\r\n3=set3\r\n");
        return ini;
    };
    // With these menus present, set2 and set3 can really start, so a wrong choice shows up as a
    // wrong path and not just as a failure.
    run.menuAt("E:\\enu\\set2\\Disk1\\win95");
    run.menuAt("E:\\enu\\set3\\Disk1\\win95");
    // In the first case set1 splits into "win31" and " win95"; the blank spoils the match and set2
    // is taken. In the second, set2 wins by standing first in Diskset_To_OS although Disksets
    // lists set1 first. With Count 2 the entry 3=set3 exists but is not looked at.
    expectChoices(run, {
        {sets("set1=win31, win95\r\nset2=win95\r\n"), "E:\\enu\\set2\\Disk1\\win95",
         "a blank after the comma belongs to the name"},
        {sets("set2=win95\r\nset1=win95\r\n"), "E:\\enu\\set2\\Disk1\\win95", "the first key in the file wins"},
        {sets("set3=,,win95,,\r\n"), "E:\\enu\\set3\\Disk1\\win95", "empty pieces are skipped"},
        {sets("set2=WIN95\r\n"), "E:\\enu\\set2\\Disk1\\win95", "names compare without regard to case"},
        {sets("set1=win31\r\nset2=winnt\r\n"), nullptr, "no disk set serves the system"},
        {sets(""), nullptr, "Diskset_To_OS empty"},
        {sets("set9=win95\r\n"), nullptr, "disk set not among Disksets"},
        {sets("set3=win95\r\n", "2"), nullptr, "disk set beyond Count"},
        {sets("set3=win95\r\n", nullptr), nullptr, "Count missing"},
        {sets("set3=win95\r\n", "0"), nullptr, "Count 0"},
        {sets("set3=win95\r\n", "-3"), nullptr, "negative Count lists nothing"},
        {sets("set3=win95\r\n", "  +3 sets"), "E:\\enu\\set3\\Disk1\\win95", "Count: blanks, sign, text after"},
        {with(kCd, "OperatingSystem_Map", "95", nullptr), nullptr, "no system name for the version"},
        {with(kCd, "OperatingSystem_Map", "95", ""), nullptr, "empty system name for the version"},
    });
}

TEST_F(LaunchMenuTest, LanguageChoice)
{
    // The code from override or WIN.INI is mapped first and the result then looked up among the
    // counted Languages. With deu the map gives ger; Count 1 lists only enu, so ger is unconfirmed
    // and the default is used. An unmapped code such as xyz fails instead of falling back.
    expectChoices(run, {
        {kCd, "E:\\enu\\set1\\Disk1\\win95", "WIN.INI says enu"},
        {with(kCd, "Languages", "override", "deu"), "E:\\ger\\set1\\Disk1\\win95", "override maps deu to ger"},
        {with(with(kCd, "Languages", "override", "deu"), "Languages", "Count", "1"), "E:\\enu\\set1\\Disk1\\win95",
         "ger beyond Count falls back to the default"},
        {with(with(kCd, "Languages", "Count", "0"), "Language_Map", "enu", "ger"), "E:\\enu\\set1\\Disk1\\win95",
         "Count 0 confirms nothing"},
        {with(with(with(kCd, "Languages", "Count", "0"), "Languages", "default", nullptr), "Language_Map", "enu",
              "ger"),
         "E:\\enu\\set1\\Disk1\\win95", "no default key: enu"},
        {with(with(kCd, "Languages", "Count", "0"), "Languages", "default", "ger"), "E:\\ger\\set1\\Disk1\\win95",
         "the default key names the fallback"},
        {with(kCd, "Languages", "override", "xyz"), nullptr, "no Language_Map entry for the code"},
        {with(kCd, "Languages", "Count", nullptr), nullptr, "Languages Count missing"},
        {with(with(kCd, "Languages", "Count", "0"), "Languages", "default", ""), nullptr,
         "an empty default is an empty part of the path"},
    });
    // WIN.INI values persist in run, so these two changes come after the table that counts on enu.
    run.winIni("sLanguage", "deu");
    expectChoices(run, {{kCd, "E:\\ger\\set1\\Disk1\\win95", "WIN.INI says deu"}});
    run.winIni("sLanguage", "");
    expectChoices(run, {{kCd, nullptr, "an empty language code"}});
}

TEST_F(LaunchMenuTest, ChineseShell)
{
    // Richwin is looked for in the caption and chinesestar in the class name, both as parts and
    // without regard to case. A hit selects chs unless the country is 86 or 886, and chs must
    // still be among the counted Languages: Count 2 ends at ger, which leaves enu.
    const struct {
        const char* className;
        const char* caption;
        const char* country;   // null: iCountry missing from WIN.INI
        std::string ini;
        const char* expectedDir;
        const char* why;
    } cases[] = {
        {"Shell", "RichWin 4.0", "1", kCd, "E:\\chs\\set1\\Disk1\\win95", "caption holds richwin"},
        {"Shell", "RichWin 4.0", "886", kCd, "E:\\enu\\set1\\Disk1\\win95", "Taiwan keeps the mapped language"},
        {"Shell", "RichWin 4.0", "86", kCd, "E:\\enu\\set1\\Disk1\\win95", "China keeps the mapped language"},
        {"Shell", "RichWin 4.0", "0", kCd, "E:\\chs\\set1\\Disk1\\win95", "country 0 counts as 1"},
        {"Shell", "RichWin 4.0", nullptr, kCd, "E:\\chs\\set1\\Disk1\\win95", "missing country counts as 1"},
        {"xCHINESESTARx", "Main", "49", kCd, "E:\\chs\\set1\\Disk1\\win95", "class holds chinesestar"},
        {"RichWin", "ChineseStar", "1", kCd, "E:\\enu\\set1\\Disk1\\win95", "class and caption are not mixed up"},
        {"Shell", "RichWin", "1", with(kCd, "Languages", "Count", "2"), "E:\\enu\\set1\\Disk1\\win95",
         "chs not listed falls back to the default"},
    };
    for (const auto& c : cases) {
        // A new run for each case, hiding the fixture's own, so that windows and country of one
        // case do not reach the next.
        SetupRun run;
        for (const char* dir : kMenus)
            run.menuAt(dir);
        // An unrelated window is added as well, so detection must not depend on the matching one
        // being alone.
        run.desktopWindow(1, "Other", "Program Manager");
        run.desktopWindow(2, c.className, c.caption);
        if (c.country)
            run.winIni("iCountry", c.country);
        else
            ASSERT_TRUE(WriteProfileString("intl", "iCountry", nullptr));
        expectChoices(run, {{c.ini, c.expectedDir, c.why}});
    }
}

TEST_F(LaunchMenuTest, Location)
{
    // Either change makes the cdrom location fail, as LanguageChoice shows. A start with both in
    // place proves that disk1 and net do not depend on them.
    std::string noLanguages = with(with(kCd, "Languages", "Count", nullptr), "Languages", "override", "xyz");
    // For disk1 and net the path is just the setup directory and the system name, without language
    // or disk set. Each still has one demand on Languages: disk1 needs the key 1, and net needs a
    // default that is not empty, though a missing one counts as enu.
    expectChoices(run, {
        {with(kCd, "Setup", "location", "CDROM"), "E:\\enu\\set1\\Disk1\\win95", "CDROM is cdrom"},
        {with(kCd, "Setup", "location", nullptr), "E:\\enu\\set1\\Disk1\\win95", "cdrom is the default"},
        {with(noLanguages, "Setup", "location", "disk1"), "E:\\win95", "disk1: setup directory + system"},
        {with(with(kCd, "Setup", "location", "disk1"), "Languages", "1", nullptr), nullptr, "disk1 needs Languages 1"},
        {with(noLanguages, "Setup", "location", "net"), "E:\\win95", "net reads neither override nor the map"},
        {with(with(noLanguages, "Setup", "location", "net"), "Languages", "default", nullptr), "E:\\win95",
         "net: default enu"},
        {with(with(kCd, "Setup", "location", "net"), "Languages", "default", ""), nullptr, "net: empty default"},
    });
}

TEST_F(LaunchMenuTest, FailurePointsBeepTwice)
{
    run.settings(kCd);
    const struct {
        const char* commandLine;
        std::string module;
        const char* why;
        // Called after the menus and settings are complete, so each case breaks exactly one thing.
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*prepare)(SetupRun&);
    } cases[] = {
        {"", "E:\\SETUP.EXE", "mvsetup.ini missing", [](SetupRun& r) {
             std::filesystem::remove(r.machine.hostPath("E:\\MVSETUP.INI"));
         }},
        {"", "E:\\SETUP.EXE", "menu directory missing", [](SetupRun& r) {
             std::filesystem::remove_all(r.machine.hostPath("E:\\enu\\set1\\Disk1\\win95"));
         }},
        {"", "E:\\SETUP.EXE", "mirabe.exe missing", [](SetupRun& r) {
             std::filesystem::remove(r.machine.hostPath("E:\\enu\\set1\\Disk1\\win95\\MIRABE.EXE"));
         }},
        {"", "E:\\SETUP.EXE", "menu directory a file", [](SetupRun& r) {
             std::filesystem::remove_all(r.machine.hostPath("E:\\enu\\set1\\Disk1\\win95"));
             // An empty file takes the directory's name, so checking that the name exists would
             // not be enough.
             r.machine.writeFile("E:\\enu\\set1\\Disk1\\win95", "");
         }},
        {"", kLongModule, "settings path beyond 259 characters ends in '?'", [](SetupRun& r) {
             // Good settings are put at the full path of 254 + 11 = 265 characters, so the failure
             // comes from the length limit and not from a missing file.
             r.machine.writeFile(std::string(kLongModule).substr(0, 254) + "MVSETUP.INI", kCd);
         }},
        {"", "E:\\SETUP.EXE", "mirabe.exe a directory", [](SetupRun& r) {
             std::filesystem::remove(r.machine.hostPath("E:\\enu\\set1\\Disk1\\win95\\MIRABE.EXE"));
             std::filesystem::create_directory(r.machine.hostPath("E:\\enu\\set1\\Disk1\\win95\\MIRABE.EXE"));
         }},
    };
    for (const auto& c : cases) {
        // A case damages the disk contents, so each one gets a run of its own.
        SetupRun fresh;
        for (const char* dir : kMenus)
            fresh.menuAt(dir);
        fresh.settings(kCd);
        c.prepare(fresh);
        SetupOutcome out = fresh.start(c.commandLine, c.module);
        EXPECT_EQ(out.beeps, 2) << c.why;
        // No result at all means that setup gave up before trying to start anything.
        EXPECT_TRUE(out.results.empty()) << c.why;
    }
}

TEST_F(LaunchMenuTest, AMenuThatCannotStartBeepsTwice)
{
    run.settings(kCd);
    // Mode 0644 takes away the right to execute while the file stays in place, so the checks
    // before the start succeed and the start itself fails.
    std::filesystem::permissions(run.machine.hostPath("E:\\enu\\set1\\Disk1\\win95\\MIRABE.EXE"),
                                 std::filesystem::perms(0644));
    SetupOutcome out = run.start("-a");
    EXPECT_EQ(out.beeps, 2);
    // Unlike the other failures, one attempt was made and its result recorded. A value below 32
    // reports an error, as with WinExec.
    ASSERT_EQ(out.results.size(), 1u);
    EXPECT_LT(out.results[0], 32);
}

TEST_F(LaunchMenuTest, CommandTextCarriesTheCommandLineUnchanged)
{
    run.settings(kCd);
    const std::string path = menu("E:\\enu\\set1\\Disk1\\win95");
    // The path has 34 characters, so room is 259 - 34 - 1 = 224: 34 + 1 + 224 makes exactly 259,
    // and one more character must fail.
    const size_t room = 259 - path.size() - 1;   // what the blank and the path leave of 259
    const struct {
        std::string commandLine;
        bool starts;
        const char* why;
    } cases[] = {
        {"", true, "an empty command line leaves one trailing blank"},
        {"-a", true, "switches handed on"},
        {"  /e -v x=1  ", true, "blanks kept as they are"},
        {std::string(room, 'x'), true, "a command text of exactly 259 characters"},
        {std::string(room + 1, 'x'), false, "one character more does not fit: fail, not cut"},
        {std::string(400, 'x'), false, "a command line longer than its buffer"},
    };
    for (const auto& c : cases) {
        SetupOutcome out = run.start(c.commandLine);
        if (c.starts) {
            EXPECT_EQ(out.beeps, 0) << c.why;
            // One blank is put before the command line whatever it holds, so the case with two
            // leading blanks ends up with three after the path.
            EXPECT_EQ(out.started, std::vector<std::string>{path + " " + c.commandLine}) << c.why;
        } else {
            EXPECT_EQ(out.beeps, 2) << c.why;
            EXPECT_TRUE(out.results.empty()) << c.why;
        }
    }
}

TEST_F(LaunchMenuTest, PathsThatDoNotFitFail)
{
    // A disk set name long enough that the menu's directory takes all 259 characters:
    // E:\enu\ + 240 + \Disk1\win95. Appending \mirabe.exe must fail, not cut.
    std::string longSet(240, 's');
    // Length of the directory: 7 for E:\enu\, 240 for the set and 12 for the rest make 259. The 11
    // characters of \mirabe.exe bring it to 270.
    std::string ini = with(with(kCd, "Diskset_To_OS", longSet, "win95"), "Disksets", "3", longSet.c_str());
    // Count must reach the new entry 3, and set1 must stop serving win95, or it would be found
    // first and its short path would start normally.
    ini = with(with(ini, "Disksets", "Count", "3"), "Diskset_To_OS", "set1", "win31");
    run.settings(ini);
    // The directory is given a menu, so a missing one cannot be the reason for the failure.
    run.menuAt("E:\\enu\\" + longSet + "\\Disk1\\win95");
    SetupOutcome out = run.start();
    EXPECT_EQ(out.beeps, 2) << "the path with mirabe.exe exceeds 259 characters";
    EXPECT_TRUE(out.results.empty());
}

TEST_F(LaunchMenuTest, KeyListUpTo16384Bytes)
{
    const struct {
        int keys;
        int expectedBeeps;
        const char* why;
    } cases[] = {
        {1500, 0, "13500 bytes: the block doubles up to 16384 and the last key is found"},
        {1900, 2, "17100 bytes: 32768 bytes is beyond a signed 16-bit size"},
    };
    for (const auto& c : cases) {
        std::string map;
        // One key fewer than the case asks for, because the last is added after the loop.
        for (int i = 0; i < c.keys - 1; ++i) {
            char key[16];
            // The key names are read as one block with a NUL after each, so 1500 keys take 13500
            // bytes and 1900 take 17100. The first needs a block of 16384 and the second one of
            // 32768, just above the signed 16-bit limit of 32767.
            snprintf(key, sizeof key, "k%07d", i);   // 8 characters and the NUL: 9 bytes per key
            map += std::string(key) + "=win31\r\n";
        }
        // Also eight characters long, so the count of 9 bytes per key holds. It is the only key
        // that serves win95 and stands last, so it is found only if the whole list was read.
        map += "set1zzzz=win95\r\n";
        std::string ini = kCd;
        size_t from = ini.find("[Diskset_To_OS]"), to = ini.find("[Disksets]");
        // The replaced range ends at [Disksets], so that section stays and is extended by the next
        // line.
        ini.replace(from, to - from, "[Diskset_To_OS]\r\n" + map);
        ini = with(with(ini, "Disksets", "Count", "3"), "Disksets", "3", "set1zzzz");
        run.menuAt("E:\\enu\\set1zzzz\\Disk1\\win95");
        run.settings(ini);
        SetupOutcome out = run.start();
        EXPECT_EQ(out.beeps, c.expectedBeeps) << c.why;
        // One start is expected exactly when no beeps are.
        EXPECT_EQ(out.started.size(), c.expectedBeeps ? 0u : 1u) << c.why;
    }
}

} // namespace
