/*
 * MvregTest.cpp -- the registry editor as authors run it, and several processes writing to one
 * machine's registration database at once.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

#include "MvregTool.h"
#include "TempMachine.h"

namespace {

// Runs mvreg through the shell on temporary machines and checks its exit status, output and error
// line. A few tests also call the registry functions, such as RegQueryValue, in the test process
// itself, so that mvreg and an ordinary program meet on the same database. Files for import are
// written into the machine's own folder, which keeps each test's input apart from the others. The
// later tests push at the limits: names and values that must survive export and import, names that
// must be refused, and three writers at work at the same time.
TEST(Mvreg, SetGetListDelete)
{
    TempMachine machine;
    EXPECT_EQ(mvreg(machine, "set 'SOFTWARE\\Morvane\\Product' 'Series 700'").status, 0);
    // The root's name may be written out or left out. The plain list below shows SOFTWARE alone,
    // so the prefix did not become a key of its own.
    EXPECT_EQ(mvreg(machine, "set 'HKEY_CLASSES_ROOT\\SOFTWARE\\Other' x").status, 0);
    // The key was set as SOFTWARE\Morvane\Product; asking for it in lower case shows that lookups
    // ignore case.
    ProgramRun get = mvreg(machine, "get 'software\\morvane\\product'");
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "Series 700\n");
    EXPECT_EQ(mvreg(machine, "list SOFTWARE").out, "Morvane\nOther\n");
    EXPECT_EQ(mvreg(machine, "list").out, "SOFTWARE\n");

    // What mvreg wrote, the programs read.
    char value[64];
    // RegQueryValue reads the buffer's size from this variable and writes the value's length back,
    // so it has to be set before the call.
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "SOFTWARE\\Morvane\\Product", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "Series 700");

    // Morvane still holds Product here, so the delete has to take a key together with what lies
    // below it, while its sibling Other stays.
    EXPECT_EQ(mvreg(machine, "delete 'SOFTWARE\\Morvane'").status, 0);
    EXPECT_EQ(mvreg(machine, "list SOFTWARE").out, "Other\n");
}

TEST(Mvreg, MistakesAreOneLineAndStatusTwo)
{
    TempMachine machine;
    // A gets a value first, so that the checks on the rejected files can tell at the end whether
    // one of them touched it.
    mvreg(machine, "set A x");
    std::ofstream(machine.folder() / "bad.reg") << "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n@=unquoted\n";
    std::ofstream(machine.folder() / "foreign.reg") << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n";
    std::ofstream(machine.folder() / "noheader.reg") << "[HKEY_CLASSES_ROOT\\A]\n";
    // /dev/zero delivers bytes without end and without a line break, so an import that read up to
    // the end of the file or of the line would never return. MISSING is a key that was never set.
    const char* mistakes[] = {
        "",                  "frobnicate",         "get",          "get MISSING", "set A",
        "set A b c",         "delete MISSING",     "delete ''",    "list MISSING",
        "import nowhere.reg", "export MISSING",     "import /dev/zero",  "restore A",
    };
    for (const char* arguments : mistakes) {
        ProgramRun run = mvreg(machine, arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
        // Searching backwards from position 0 can match at the very start only, so this tests for
        // a prefix.
        EXPECT_EQ(run.err.rfind("mvreg: ", 0), 0u) << run.err;
    }
    for (const char* file : {"bad.reg", "foreign.reg", "noheader.reg"}) {
        ProgramRun run = mvreg(machine, std::string("import '") + (machine.folder() / file).string() + "'");
        EXPECT_EQ(run.status, 2) << file;
        EXPECT_NE(run.err.find("line "), std::string::npos) << run.err;
    }
    EXPECT_EQ(mvreg(machine, "get A").out, "x\n");   // a rejected file changes nothing

    // A folder that holds something other than a machine is refused, and left as it was.
    std::filesystem::path foreign = machine.folder() / "foreign";
    std::filesystem::create_directory(foreign);
    std::ofstream(foreign / "notes.txt") << "mine";
    // These lines go to runShell directly, because the mvreg helper would put a valid --machine in
    // front. The first has no folder after the option; in the second, %s is replaced by the
    // foreign folder.
    for (const char* arguments : {"--machine", "--machine '%s' list"}) {
        std::string line = arguments;
        if (auto at = line.find("%s"); at != std::string::npos)
            line.replace(at, 2, foreign.string());
        ProgramRun run = runShell(shellQuote(MVREG_PATH) + " " + line);
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(foreign / "registry.db"));
}

TEST(Mvreg, ExportAndImportRoundTrip)
{
    TempMachine source;
    mvreg(source, "set 'SOFTWARE\\Morvane\\Env\\RootDir' 'C:\\MV \"quoted\"'");
    mvreg(source, "set 'SOFTWARE\\Morvane\\Install\\ShowFlag' 1");
    // mvreg set insists on a value ("set A" is a mistake above), so a key without one is made
    // through RegCreateKey. That call names no machine and is made while source is the only
    // TempMachine.
    HKEY empty = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "SOFTWARE\\Empty", &empty), ERROR_SUCCESS);
    RegCloseKey(empty);
    ProgramRun exported = mvreg(source, "export");
    ASSERT_EQ(exported.status, 0);
    // Keys that were made only as parents appear without an @= line. Empty comes before Morvane
    // although it was created later, so the order is not that of creation. In values, a backslash
    // is written as two and a quote gets a backslash before it.
    EXPECT_EQ(exported.out,
              "REGEDIT4\n\n"
              "[HKEY_CLASSES_ROOT\\SOFTWARE]\n\n"
              "[HKEY_CLASSES_ROOT\\SOFTWARE\\Empty]\n\n"
              "[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane]\n\n"
              "[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Env]\n\n"
              "[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Env\\RootDir]\n@=\"C:\\\\MV \\\"quoted\\\"\"\n\n"
              "[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Install]\n\n"
              "[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Install\\ShowFlag]\n@=\"1\"\n\n");
    // A partial export starts at the named key, with its full path, and leaves out the parents
    // SOFTWARE and Morvane.
    ProgramRun partial = mvreg(source, "export 'SOFTWARE\\Morvane\\Install'");
    EXPECT_EQ(partial.out, "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Install]\n\n"
                           "[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Install\\ShowFlag]\n@=\"1\"\n\n");

    TempMachine target;
    std::string file = (target.folder() / "in.reg").string();
    // The added lines end in CR LF while the exported ones end in LF, so one file mixes both.
    // Empty is created by the first part and removed by the later line, which works only if the
    // file is applied in order. Deleting NEVER, which does not exist, is no error.
    std::ofstream(file) << exported.out << "; comment\r\n[-HKEY_CLASSES_ROOT\\SOFTWARE\\Empty]\r\n"
                        << "[-HKEY_CLASSES_ROOT\\NEVER]\r\n";
    EXPECT_EQ(mvreg(target, "import '" + file + "'").status, 0);
    EXPECT_EQ(mvreg(target, "get 'SOFTWARE\\Morvane\\Env\\RootDir'").out, "C:\\MV \"quoted\"\n");
    EXPECT_EQ(mvreg(target, "list SOFTWARE").out, "Morvane\n");
}

// Every key and value mvreg can set, export writes so that import gives back the same database.
TEST(Mvreg, WhatItHoldsRoundTripsThroughExport)
{
    // 255 characters is the longest name accepted; the test of refused names below tries 256.
    const std::string longest(255, 'n');
    const struct {
        std::string name, value;
    } keys[] = {
        {longest, "the longest name"},
        {" blanks around ", "  blanks around  "},
        {"[bracketed]", "[HKEY_CLASSES_ROOT\\fake]"},
        {";comment-like", "; not a comment"},
        {"-deletion-like", "@=\"x\""},
        {"quote\"and=equals@", "\"quoted\""},
        {"Caf\xE9", "\xE9\xFF"},
        {"lines", "line 1\nline 2\r\nline 3\n"},
        {"carriage", "\r"},
        {"backslash", "ends in a backslash\\"},
        {"tabs", "\ttab\t"},
        {"empty", ""},
        {"large", std::string(65536, 'v')},
    };
    TempMachine source;
    for (const auto& key : keys)
        ASSERT_EQ(mvreg(source, "set " + shellQuote("T\\" + key.name) + " " + shellQuote(key.value)).status, 0) << key.name;
    // Deeper than a program could hold handles for every level at once (2,048 of them).
    std::string deep = "REGEDIT4\n\n", path = "HKEY_CLASSES_ROOT\\D";
    // The path grows after each key is written, so the keys run from D with value 0 to a path of
    // 2,100 D's with value 2099, and path ends up one level deeper than the last key.
    for (int level = 0; level < 2100; level++, path += "\\D")
        deep += "[" + path + "]\n@=\"" + std::to_string(level) + "\"\n\n";
    std::string deepFile = (source.folder() / "deep.reg").string();
    std::ofstream(deepFile) << deep;
    ASSERT_EQ(mvreg(source, "import " + shellQuote(deepFile)).status, 0);

    ProgramRun exported = mvreg(source, "export");
    ASSERT_EQ(exported.status, 0) << exported.err;
    TempMachine target;
    std::string file = (target.folder() / "in.reg").string();
    std::ofstream(file, std::ios::binary) << exported.out;
    ProgramRun imported = mvreg(target, "import " + shellQuote(file));
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Compared inside EXPECT_TRUE, so a difference does not print two exports of several
    // megabytes.
    EXPECT_TRUE(mvreg(target, "export").out == exported.out);
    // get adds one line break to whatever the value holds: the empty value gives a bare line
    // break, and "lines" ends in two.
    for (const auto& key : keys)
        EXPECT_TRUE(mvreg(target, "get " + shellQuote("T\\" + key.name)).out == key.value + "\n") << key.name;
    // Skips the 18 characters of "HKEY_CLASSES_ROOT\" and drops the last two, the "\D" added after
    // the final key. What remains names the deepest key.
    EXPECT_EQ(mvreg(target, "get " + shellQuote(path.substr(18, path.size() - 20))).out, "2099\n");
}

// What the Windows 3.1 database could not hold is refused with one line, and nothing is made.
TEST(Mvreg, NamesTheDatabaseCannotHoldAreRefused)
{
    const struct {
        std::string key;
        const char* reason;
    } cases[] = {
        {"A\\" + std::string(1500, 'x'), "longer than 255 characters"},
        {"A\\" + std::string(256, 'x'), "longer than 255 characters"},
        {"A\\line\nbreak", "a control character"},
        {"A\\tab\there", "a control character"},
        {"A\\bell\x07", "a control character"},
        {"A\\\\B", "an empty key name"},
    };
    TempMachine machine;
    for (const auto& c : cases) {
        ProgramRun set = mvreg(machine, "set " + shellQuote(c.key) + " v");
        EXPECT_EQ(set.status, 2) << c.key;
        EXPECT_EQ(std::count(set.err.begin(), set.err.end(), '\n'), 1) << set.err;
        // The reason is checked for set alone. In the import file, the name with a line break
        // splits its bracketed line in two.
        EXPECT_NE(set.err.find(c.reason), std::string::npos) << set.err;

        std::string file = (machine.folder() / "names.reg").string();
        // Fine is a valid key ahead of the refused one, so an import that applied keys as it read
        // them would leave it behind.
        std::ofstream(file, std::ios::binary) << "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Fine]\n\n[HKEY_CLASSES_ROOT\\"
                                              << c.key << "]\n";
        ProgramRun import = mvreg(machine, "import " + shellQuote(file));
        EXPECT_EQ(import.status, 2) << c.key;
        EXPECT_EQ(std::count(import.err.begin(), import.err.end(), '\n'), 1) << import.err;
    }
    // Neither Fine nor A, the parent of the refused names, may exist now.
    EXPECT_EQ(mvreg(machine, "list").out, "") << "a refused name left keys behind";
}

TEST(Mvreg, SeveralProcessesWriteAtOnce)
{
    TempMachine machine;
    // Three writers at once: two shells running mvreg in a loop, and this process.
    const int perWriter = 15;
    std::string tool = mvregCommand(machine);
    std::string script;
    // The quote closes before $i, so the shell fills in the number: round 7 of writer B sets W\B7
    // to v7. A writer stops with status 1 at its first failure, and its process number is kept in
    // pidA or pidB.
    for (const char* writer : {"A", "B"})
        script += "(for i in $(seq 1 " + std::to_string(perWriter) + "); do " + tool + " set 'W\\" + writer +
                  "'$i v$i || exit 1; done) &\npid" + writer + "=$!\n";
    // Each writer is waited for by number, because a bare wait returns 0 whatever status the
    // writers ended with.
    script += "wait $pidA && wait $pidB\n";
    std::string scriptFile = (machine.folder() / "writers.sh").string();
    std::ofstream(scriptFile) << script;
    // popen returns while the script runs, so the loop below writes at the same time as the two
    // shells.
    FILE* shell = popen(("sh '" + scriptFile + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    for (int i = 1; i <= perWriter; i++) {
        std::string key = "W\\C" + std::to_string(i);
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "c", 1), ERROR_SUCCESS);
    }
    // pclose waits for the script, which waits for both writers; counting the keys before this
    // would miss some.
    int status = pclose(shell);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "W", &key), ERROR_SUCCESS);
    char name[32];
    int count = 0;
    while (RegEnumKey(key, static_cast<DWORD>(count), name, sizeof name) == ERROR_SUCCESS)
        count++;
    RegCloseKey(key);
    // Three writers with 15 keys each make 45. A write lost to another process would lower the
    // count.
    EXPECT_EQ(count, 3 * perWriter);
    char value[16];
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "W\\B7", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "v7");
}

} // namespace
