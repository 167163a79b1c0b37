/*
 * ManifestTest.cpp -- a manifest section read through a throw-away machine as the loader reads it:
 * the field rules (blanks, carets, commas, macros), the flags, the end of the list at the first
 * empty key, unnamed entries that still count, exec and shell, and where each source lies.
 */
#include <gtest/gtest.h>

#include "HostFolder.h"
#include "ManifestSources.h"
#include "ScratchMachine.h"

using namespace mv::mvpack;

namespace {

class ManifestTest : public ::testing::Test {
protected:
    Manifest read(const std::string& ini, const std::string& section)
    {
        // Written in upper case: the CD answers to kodalo.ini all the same.
        cd.write("KODALO.INI", ini);
        std::string error;
        EXPECT_TRUE(machine.open(cd.path(), 'E', error)) << error;
        return readManifest("E:\\kodalo.ini", section);
    }
    HostFolder cd;
    ScratchMachine machine;
};

} // namespace

TEST_F(ManifestTest, EntriesReadByTheFieldRules)
{
    Manifest m = read("[Other]\r\n1=wrong.exe\r\n"
                      "[App]\r\n"
                      "1=setup.exe,1\r\n"
                      "2=  readme.txt , yes\r\n"        // leading blanks dropped, "readme.txt " kept
                      "3=data.cab,0,1\r\n"
                      "4=,1\r\n"                        // no name: skipped, but counted
                      "5=a^,b.ex_,T,Y\r\n"              // a caret keeps the comma in the name
                      "6=$nothing$x.dll,n,1\r\n"        // an unknown macro expands to nothing
                      "8=after.gap\r\n"                 // never read: key 7 is missing
                      "exec=setup.exe /s\r\n"
                      "shell=readme.txt\r\n",
                      "app");
    EXPECT_EQ(m.count, 6);
    EXPECT_EQ(m.unnamedKeys, std::vector<int>{4});
    struct Expected {
        int key;
        const char* name;
        bool compressed, fromParent;
        const char* source;
    } expected[] = {
        {1, "setup.exe", true, false, "setup.exz"},
        {2, "readme.txt ", true, false, "readme.txtz"},   // the kept blank is what turns into z
        {3, "data.cab", false, true, "..\\data.cab"},
        {5, "a,b.ex_", true, true, "..\\a,b.exz"},
        {6, "x.dll", false, true, "..\\x.dll"},
    };
    ASSERT_EQ(m.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ManifestEntry& e = m.entries[i];
        EXPECT_EQ(e.key, expected[i].key);
        EXPECT_EQ(e.name, expected[i].name) << e.key;
        EXPECT_EQ(e.compressed, expected[i].compressed) << e.key;
        EXPECT_EQ(e.fromParent, expected[i].fromParent) << e.key;
        EXPECT_EQ(e.source, expected[i].source) << e.key;
    }
    EXPECT_EQ(m.exec, "setup.exe /s");
    EXPECT_EQ(m.shell, "readme.txt");
}

TEST_F(ManifestTest, MissingSectionOrFileHasNoEntries)
{
    Manifest m = read("[app]\r\n1=a.exe\r\n", "none");
    EXPECT_EQ(m.count, 0);
    EXPECT_TRUE(m.exec.empty());
    EXPECT_EQ(readManifest("E:\\missing.ini", "app").count, 0);
}

TEST(SourcePathTest, BesideTheLoaderOrOneUp)
{
    struct Case {
        const char* loader;
        const char* name;
        bool compressed, fromParent;
        const char* path;
    } cases[] = {
        {"E:\\enu\\set1\\Disk1", "setup.exe", true, false, "E:\\enu\\set1\\Disk1\\setup.exz"},
        {"E:\\enu\\set1\\Disk1", "data.cab", false, true, "E:\\enu\\set1\\data.cab"},
        {"E:", "a", true, false, "E:\\z"},
        {"E:", "data.cab", false, true, "E:\\data.cab"},   // a drive has no parent
    };
    for (const Case& c : cases) {
        ManifestEntry entry;
        entry.name = c.name;
        entry.compressed = c.compressed;
        entry.fromParent = c.fromParent;
        EXPECT_EQ(sourceDosPath(c.loader, entry), c.path) << c.loader << " " << c.name;
    }
}
