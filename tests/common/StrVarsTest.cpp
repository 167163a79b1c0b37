/*
 * StrVarsTest.cpp -- the string-variable file: where it lies for each TEMP/TMP setting, writing,
 * reading and deleting variables, the v switch, the shared switch scanning, and numbered keys.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempMachine.h"
#include "mvcommon.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Replaces the machine's whole [Environment] section, so that a variable can be truly absent.
void setEnvironment(TempMachine& machine, const Environment& environment)
{
    std::string file = (machine.folder() / "machine.ini").string();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::istringstream lines(text.str());
    std::string line, out;
    bool skipping = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[')
            skipping = line == "[Environment]";
        if (!skipping)
            out += line + "\r\n";
    }
    out += "[Environment]\r\n";
    for (const auto& [name, value] : environment)
        out += name + "=" + value + "\r\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
    machine.reload();
}

std::string varFilePath()
{
    char path[260];
    StringVarFilePath(path, sizeof path);
    return path;
}

TEST(StringVarFile, LiesInTheTemporaryDirectory)
{
    struct Case {
        Environment environment;
        const char* expected;
        const char* createdDirectory;
    } cases[] = {
        {{{"TEMP", "C:\\TEMP"}}, "C:\\TEMP\\mvistr.mvi", "C:\\TEMP"},
        {{{"TEMP", "C:\\TEMP\\"}}, "C:\\TEMP\\mvistr.mvi", "C:\\TEMP"},   // no second backslash
        {{{"TEMP", "C:\\"}}, "C:\\mvistr.mvi", nullptr},                   // a root counts as existing
        {{{"TEMP", "C:\\T1"}, {"TMP", "C:\\T2"}}, "C:\\T1\\mvistr.mvi", "C:\\T1"},
        {{{"TMP", "C:\\T2"}}, "C:\\T2\\mvistr.mvi", "C:\\T2"},
        {{{"TEMP", ""}, {"TMP", "C:\\T3"}}, "C:\\T3\\mvistr.mvi", "C:\\T3"}, // an empty TEMP counts as unset
        {{{"temp", "C:\\LOWER"}}, "C:\\LOWER\\mvistr.mvi", "C:\\LOWER"},     // DOS names ignore case
        {{{"TEMPDIR", "C:\\NO"}, {"TMP", "C:\\T4"}}, "C:\\T4\\mvistr.mvi", "C:\\T4"}, // whole names only
        {{}, "C:\\TEMP\\mvistr.mvi", "C:\\TEMP"},                          // Windows drive C:
    };
    for (const auto& c : cases) {
        TempMachine machine;
        setEnvironment(machine, c.environment);
        EXPECT_EQ(varFilePath(), c.expected);
        if (c.createdDirectory) {
            EXPECT_TRUE(std::filesystem::is_directory(machine.hostPath(c.createdDirectory))) << c.expected;
        }
    }
}

TEST(StringVarFile, FallsBackToTheWindowsDrive)
{
    TempMachine machine;
    machine.mount('D', "fixed");
    machine.setMachineIni("Windows", "Directory", "D:\\WINDOWS");
    setEnvironment(machine, {});
    char path[260];
    EXPECT_EQ(StringVarFilePath(path, sizeof path), 0);   // the file does not exist yet
    EXPECT_STREQ(path, "D:\\TEMP\\mvistr.mvi");
    EXPECT_TRUE(std::filesystem::is_directory(machine.hostPath("D:\\TEMP")));
    ASSERT_EQ(WriteStringVar("x", "1"), 1);
    EXPECT_NE(StringVarFilePath(path, sizeof path), 0);
}

TEST(StringVarFile, UnusableDirectoryMakesWritesFailAndReadsEmpty)
{
    struct Case {
        std::string temp;
        const char* why;
    } cases[] = {
        {"C:\\MISSING\\DEEP", "two levels below a missing directory"},
        {"C:\\" + std::string(250, 'L'), "the file name would not fit in 260 bytes"},
    };
    for (const auto& c : cases) {
        TempMachine machine;
        setEnvironment(machine, {{"TEMP", c.temp}});
        char value[260] = "old";
        EXPECT_EQ(WriteStringVar("name", "value"), 0) << c.why;
        EXPECT_EQ(ReadStringVar("name", value, sizeof value), 0) << c.why;
        EXPECT_STREQ(value, "") << c.why;
    }
    // A cut path is never handed out as the file's path.
    TempMachine machine;
    setEnvironment(machine, {{"TEMP", "C:\\" + std::string(250, 'L')}});
    char path[260] = "old";
    EXPECT_EQ(StringVarFilePath(path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(machine.exists("C:\\" + std::string(250, 'L') + "\\mvist"));

    // A TEMP longer than a path buffer: its cut form is not created as a directory.
    std::string parent = "C:\\" + std::string(100, 'A');
    std::filesystem::create_directories(machine.hostPath(parent));
    setEnvironment(machine, {{"TEMP", parent + "\\" + std::string(200, 'B')}});
    EXPECT_EQ(WriteStringVar("name", "value"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(machine.hostPath(parent)));
}

TEST(StringVars, WriteReadAndDelete)
{
    TempMachine machine;
    char value[260] = "stale";
    EXPECT_EQ(ReadStringVar("pnp", value, sizeof value), 0);   // no file yet
    EXPECT_STREQ(value, "");
    EXPECT_EQ(DeleteStringVarFile(), 0);

    ASSERT_EQ(WriteStringVar("pnp", "false"), 1);
    ASSERT_EQ(WriteStringVar("0", "C:\\CD"), 1);
    ASSERT_EQ(WriteStringVar("PNP", "true"), 1);   // names ignore case: the last writer wins
    EXPECT_EQ(ReadStringVar("Pnp", value, sizeof value), 1);
    EXPECT_STREQ(value, "true");
    EXPECT_EQ(ReadStringVar("0", value, sizeof value), 1);
    EXPECT_STREQ(value, "C:\\CD");
    EXPECT_EQ(ReadStringVar("never", value, sizeof value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_NE(machine.readFile("C:\\TEMP\\mvistr.mvi").find("[strings]"), std::string::npos);

    // Long values are read cut to the buffer.
    ASSERT_EQ(WriteStringVar("long", std::string(400, 'x').c_str()), 1);
    EXPECT_EQ(ReadStringVar("long", value, sizeof value), 1);
    EXPECT_EQ(std::string(value), std::string(259, 'x'));
    char small[4];
    EXPECT_EQ(ReadStringVar("long", small, sizeof small), 1);
    EXPECT_STREQ(small, "xxx");

    // Null and empty names read and write nothing (a null key would list the section).
    EXPECT_EQ(WriteStringVar(nullptr, "x"), 0);
    EXPECT_EQ(WriteStringVar("", "x"), 0);
    EXPECT_EQ(WriteStringVar("x", nullptr), 0);
    EXPECT_EQ(ReadStringVar(nullptr, value, sizeof value), 0);
    EXPECT_STREQ(value, "");

    EXPECT_EQ(DeleteStringVarFile(), 1);
    EXPECT_FALSE(machine.exists("C:\\TEMP\\mvistr.mvi"));
    EXPECT_EQ(ReadStringVar("pnp", value, sizeof value), 0);
    EXPECT_EQ(DeleteStringVarFile(), 0);
}

TEST(StringVars, DeletingAReadOnlyFile)
{
    TempMachine machine;
    ASSERT_EQ(WriteStringVar("a", "1"), 1);
    ASSERT_TRUE(DosSetFileAttributes("C:\\TEMP\\mvistr.mvi", DOS_ATTR_READONLY));
    EXPECT_EQ(DeleteStringVarFile(), 1);
    EXPECT_FALSE(machine.exists("C:\\TEMP\\mvistr.mvi"));
}

TEST(StringVars, LookupReturnsTheVariable)
{
    TempMachine machine;
    ASSERT_EQ(WriteStringVar("product", "Series 700"), 1);
    char out[260] = "";
    EXPECT_EQ(StringVarLookup(nullptr, "product", out, sizeof out), out);
    EXPECT_STREQ(out, "Series 700");
    EXPECT_STREQ(StringVarLookup(nullptr, "other", out, sizeof out), "");
}

TEST(VariableSwitch, StoresNameAndValue)
{
    struct Case {
        const char* value;   // what follows the letter v
        const char* name;    // variable read back ("" when nothing may be stored)
        const char* stored;
    } cases[] = {
        {"A=B", "A", "B"},
        {"A=B=C", "A", "B"},   // the value ends at the next equals sign
        {"==A=B", "A", "B"},   // leading equals signs are skipped
        {"A", "A", ""},        // no equals sign: nothing stored
        {"A=", "A", ""},       // no value: nothing stored
        {"=B", "B", ""},       // no name: B is the name and has no value
        {"", "", ""},
    };
    for (const auto& c : cases) {
        TempMachine machine;
        int stored = StoreSwitchVariable(c.value);
        char out[260] = "";
        if (c.name[0] != '\0')
            ReadStringVar(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.stored) << c.value;
        EXPECT_EQ(stored, c.stored[0] != '\0' ? 1 : 0) << c.value;
        EXPECT_EQ(machine.exists("C:\\TEMP\\mvistr.mvi"), c.stored[0] != '\0') << c.value;
    }
}

std::vector<std::string> seenSwitches;
void recordSwitch(char letter, LPSTR value) { seenSwitches.push_back(std::string(1, letter) + ":" + value); }

TEST(ScanSwitches, HandsOnEveryTokenButVariables)
{
    TempMachine machine;
    seenSwitches.clear();
    int count = ScanSwitches("? -a  -h app/vDir=E:\\CD -iE/x\tz-Ha-b", MENU_SWITCH_BUFFER, recordSwitch);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(seenSwitches, (std::vector<std::string>{"?:", "a:", "h:app", "i:E", "x:\tz", "H:a", "b:"}));
    char out[260];
    ReadStringVar("Dir", out, sizeof out);
    EXPECT_STREQ(out, "E:\\CD");

    seenSwitches.clear();
    EXPECT_EQ(ScanSwitches("", LOADER_SWITCH_BUFFER, recordSwitch), 0);
    EXPECT_EQ(ScanSwitches(nullptr, LOADER_SWITCH_BUFFER, recordSwitch), 0);
    EXPECT_TRUE(seenSwitches.empty());
}

TEST(ScanSwitches, WorkBufferSizeDropsTheRest)
{
    // Without its blanks the line has 261 characters; the loader keeps 259 of them, the menu 255.
    std::string line = "-h" + std::string(250, 'a') + " -vK=12345";
    struct Case {
        int size;
        const char* value;
    } cases[] = {{LOADER_SWITCH_BUFFER, "123"}, {MENU_SWITCH_BUFFER, ""}, {1000, "123"}};
    for (const auto& c : cases) {
        TempMachine machine;
        seenSwitches.clear();
        ScanSwitches(line.c_str(), c.size, recordSwitch);
        char out[260];
        ReadStringVar("K", out, sizeof out);
        EXPECT_STREQ(out, c.value) << c.size;
        ASSERT_EQ(seenSwitches.size(), 1u);
        EXPECT_EQ(seenSwitches[0], "h:" + std::string(250, 'a'));
    }
}

TEST(ReadNumberedKey, ReadsTheKeyNamedByTheNumber)
{
    TempMachine machine;
    machine.writeFile("C:\\KODALO.INI", "[app]\r\n1=first.exe,1,0\r\n2=second.dll\r\n12=twelfth\r\n");
    struct Case {
        int number;
        const char* value;
    } cases[] = {{1, "first.exe,1,0"}, {2, "second.dll"}, {12, "twelfth"}, {3, ""}, {0, ""}, {-1, ""}};
    for (const auto& c : cases) {
        char out[260] = "stale";
        EXPECT_EQ(ReadNumberedKey("app", c.number, out, sizeof out, "C:\\KODALO.INI"), lstrlen(c.value)) << c.number;
        EXPECT_STREQ(out, c.value) << c.number;
    }
    char out[260] = "stale";
    EXPECT_EQ(ReadNumberedKey(nullptr, 1, out, sizeof out, "C:\\KODALO.INI"), 0);
    EXPECT_STREQ(out, "");
}

} // namespace
