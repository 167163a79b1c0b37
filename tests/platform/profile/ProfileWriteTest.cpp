/*
 * ProfileWriteTest.cpp -- writing profile files: the exact text of creates, replaces, inserts and
 * deletes, refused names and values, files that cannot be written, and writers in several processes.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

#include "TempMachine.h"

namespace {

namespace fs = std::filesystem;

// Changes profile files through WritePrivateProfileString and WriteProfileString, then compares
// the raw bytes of the file or reads the entries back through the matching read calls. The table
// tests cover single edits and refused input; further ones cover targets that cannot be written
// and a symbolic link. The last two fork child processes that write to one shared file, first side
// by side and then killed in the middle of their work. They check that the file stays whole, that
// no key is lost and that no helper files stay in the folder.
struct EditCase {
    const char* original;   // null: no file
    const char* section;
    const char* key;        // null: delete the section
    const char* value;      // null: delete the key
    const char* expected;   // null: still no file
    const char* why;
};

TEST(ProfileWrite, EditsKeepEveryOtherLine)
{
    // Edits act on all blocks of a section. Deleting k from [a] removes k=1 and k=2 there and k=4
    // under [A], but keeps the header [A] although nothing is left below it.
    const EditCase cases[] = {
        {nullptr, "Setup", "location", "cdrom", "[Setup]\r\nlocation=cdrom\r\n", "creates file and section"},
        {"[S]\r\n; note\r\nKey=old\r\nother=1\r\n", "s", "KEY", "new", "[S]\r\n; note\r\nKey=new\r\nother=1\r\n",
         "replaces in place; key keeps its spelling, comment stays"},
        {"[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "z", "3", "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n",
         "a new key follows the last key of its section"},
        {"[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n", "a new key in an empty section"},
        {"[a]\r\nx=1", "b", "k", "v", "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n",
         "a new section is set off by a blank line; the last line gets its CR LF"},
        {"junk\x01\xff\r\n[a]\nk=1\n", "a", "k", "2", "junk\x01\xff\r\n[a]\r\nk=2\r\n",
         "LF lines come back as CR LF, foreign bytes unchanged"},
        {"[a]\r\nk=1\r\nk=2\r\nj=3\r\n[A]\r\nk=4\r\n", "a", "k", nullptr, "[a]\r\nj=3\r\n[A]\r\n",
         "deleting a key removes every entry of it"},
        {"; top\r\n[a]\r\nk=1\r\n; in a\r\n[b]\r\nj=2\r\n[A]\r\nm=3\r\n", "A", nullptr, nullptr,
         "; top\r\n[b]\r\nj=2\r\n", "deleting a section removes all its blocks and their lines"},
        {"[a]\r\nk=1\r\n", "a", "missing", nullptr, "[a]\r\nk=1\r\n", "deleting a missing key changes nothing"},
        {nullptr, "a", "k", nullptr, nullptr, "deleting from a missing file does not create it"},
        {nullptr, "a", nullptr, nullptr, nullptr, "deleting a section of a missing file does not create it"},
        {"[a]\r\n k = v \r\n", " a ", " k ", " v ", "[a]\r\nk= v \r\n", "names trimmed, the value kept as given"},
    };
    for (const EditCase& c : cases) {
        // A new machine for each case, so that a null original really means there is no file.
        TempMachine machine;
        if (c.original)
            machine.writeFile("C:\\EDIT.INI", c.original);
        // Deleting what is not there succeeds too, even when the file itself is missing.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "C:\\EDIT.INI")) << c.why;
        if (c.expected)
            EXPECT_EQ(machine.readFile("C:\\EDIT.INI"), c.expected) << c.why;
        else
            EXPECT_FALSE(machine.exists("C:\\EDIT.INI")) << c.why;
        // Looks for helper files whose names start with a dot and the profile's own name, which a
        // finished write must not leave beside it.
        for (const auto& entry : fs::directory_iterator(machine.hostPath("C:\\")))
            EXPECT_EQ(entry.path().filename().string().find(".EDIT.INI."), std::string::npos)
                << "left over: " << entry.path();
    }
}

TEST(ProfileWrite, WrittenValuesReadBack)
{
    TempMachine machine;
    ASSERT_TRUE(WritePrivateProfileString("strings", "0", "E:\\ENU\\SET1", "C:\\TEMP\\VARS.MVI"));
    // Other spelling of the same section: the entry must join the existing block and not open a
    // second one.
    ASSERT_TRUE(WritePrivateProfileString("Strings", "lang", "enu", "C:\\TEMP\\VARS.MVI"));
    // Replaces the first value, so key 0 keeps its place ahead of lang in the list read below.
    ASSERT_TRUE(WritePrivateProfileString("STRINGS", "0", "C:\\KODALO", "C:\\TEMP\\VARS.MVI"));
    char buffer[260];
    EXPECT_EQ(GetPrivateProfileString("strings", "0", "", buffer, sizeof buffer, "C:\\TEMP\\VARS.MVI"), 9);
    EXPECT_STREQ(buffer, "C:\\KODALO");
    // "0" and "lang" with one NUL each make 2 + 5 = 7. The comparison below takes 8 bytes to
    // include the NUL that ends the list.
    EXPECT_EQ(GetPrivateProfileString("strings", nullptr, "", buffer, sizeof buffer, "C:\\TEMP\\VARS.MVI"), 7);
    EXPECT_EQ(std::string(buffer, 8), std::string("0\0lang\0\0", 8));

    ASSERT_TRUE(WriteProfileString("intl", "sLanguage", "deu"));
    EXPECT_EQ(GetProfileString("Intl", "slanguage", "", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "deu");
    // The key and line end are checked in the raw file, since reading through the calls ignores
    // case and would not show a changed spelling.
    EXPECT_NE(machine.readFile("C:\\WINDOWS\\WIN.INI").find("sLanguage=deu\r\n"), std::string::npos);
    // With section, key and value all null there is nothing to change, and the call still reports
    // success.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "WIN.INI")) << "flush only";
}

TEST(ProfileWrite, RefusesWhatCouldNotBeReadBack)
{
    // Each row has a key and a value, and only the section may be null, so only the section needs
    // a substitute in the failure message.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"a", "k", "v\r\n[evil]\r\nk=w"},   // a line break would add lines of its own
        {"a", "k", "v\n"},
        {"a", "k=x", "v"},                // would read back as key k
        {"a", ";k", "v"},                 // would read back as a comment
        {"a", "[k", "v"},                 // would read back as a header
        {"a\r\n[b", "k", "v"},
        {"a]b", "k", "v"},
        {"", "k", "v"},
        {"a", "  ", "v"},
        {nullptr, "k", "v"},
    };
    // One file serves all rows: a refused write must leave it untouched, so a single comparison at
    // the end covers them all.
    TempMachine machine;
    machine.writeFile("C:\\KEEP.INI", "[a]\r\nk=1\r\n");
    for (const auto& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "C:\\KEEP.INI"))
            << (c.section ? c.section : "(null)") << " / " << c.key << " / " << c.value;
    EXPECT_EQ(machine.readFile("C:\\KEEP.INI"), "[a]\r\nk=1\r\n");
}

TEST(ProfileWrite, FailsWhereTheFileCannotBeWritten)
{
    TempMachine machine;
    machine.writeFile("C:\\RO.INI", "[a]\r\nk=1\r\n");
    // Replacing a file by renaming another over it needs rights on the folder only, so a writer
    // working that way has to respect the mode of the file itself.
    fs::permissions(machine.hostPath("C:\\RO.INI"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "2", "C:\\RO.INI")) << "read-only file";
    EXPECT_EQ(machine.readFile("C:\\RO.INI"), "[a]\r\nk=1\r\n");
    // A write creates a missing file, but a missing directory makes it fail.
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "2", "C:\\NODIR\\X.INI")) << "missing directory";
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "2", "Q:\\X.INI")) << "unknown drive";
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "2", nullptr));
    // The name exists but is a directory, so there is no file to read or replace.
    fs::create_directories(machine.hostPath("C:\\ADIR.INI"));
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "2", "C:\\ADIR.INI")) << "a directory";
}

TEST(ProfileWrite, ALinkedFileIsWrittenWhereTheLinkPoints)
{
    TempMachine machine;
    machine.writeFile("C:\\REAL.INI", "[a]\r\nk=1\r\n");
    fs::create_symlink(machine.hostPath("C:\\REAL.INI"), machine.hostPath("C:\\") / "LINK.INI");
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "2", "C:\\LINK.INI"));
    // Renaming a new file onto the link's own name would turn the link into a plain file and leave
    // REAL.INI with k=1.
    EXPECT_TRUE(fs::is_symlink(machine.hostPath("C:\\") / "LINK.INI"));
    EXPECT_EQ(machine.readFile("C:\\REAL.INI"), "[a]\r\nk=2\r\n");
}

// Two processes write 150 keys each into one file while a third keeps reading a key that was there
// from the start: no key may be lost and no read may see a half-written file.
TEST(ProfileWrite, ConcurrentWritersLoseNothing)
{
    TempMachine machine;
    constexpr int kKeysPerWriter = 150;
    // Written before the fork, so the reader finds the file and the key from its first round on.
    ASSERT_TRUE(WritePrivateProfileString("s", "anchor", "here", "C:\\SHARED.INI"));

    // Runs body in a child and makes its return value the exit status. _exit skips destructors and
    // exit handlers, so the child does not tear down the TempMachine it shares with the parent or
    // go on with the test run.
    auto spawn = [](auto body) {
        pid_t pid = fork();
        if (pid == 0)
            _exit(body());
        return pid;
    };
    pid_t writers[2];
    for (int w = 0; w < 2; ++w)
        writers[w] = spawn([w] {
            for (int i = 0; i < kKeysPerWriter; ++i) {
                // The writers use separate keys, w0_0 to w0_149 and w1_0 to w1_149, so a missing
                // key means that one writer overwrote the work of the other. The value equals the
                // key, which makes the check at the end simple.
                std::string key = "w" + std::to_string(w) + "_" + std::to_string(i);
                if (!WritePrivateProfileString("s", key.c_str(), key.c_str(), "C:\\SHARED.INI"))
                    return 1;
            }
            return 0;
        });
    // The reader runs until the parent writes "done" after both writers have ended.
    pid_t reader = spawn([] {
        // The bound keeps the reader from running forever if "done" never shows up; it then ends
        // with 2, while 1 means that the anchor was not read correctly.
        for (long round = 0; round < 1'000'000; ++round) {
            char buffer[16];
            GetPrivateProfileString("s", "anchor", "", buffer, sizeof buffer, "C:\\SHARED.INI");
            if (std::string(buffer) != "here")
                return 1;
            if (GetPrivateProfileInt("s", "done", 0, "C:\\SHARED.INI") == 1)
                return 0;
        }
        return 2;
    });
    // Both writers must have ended before "done" is written, or the reader would stop while the
    // file is still being changed.
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << pid;
    }
    ASSERT_TRUE(WritePrivateProfileString("s", "done", "1", "C:\\SHARED.INI"));
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader saw a broken file";
    int found = 0;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kKeysPerWriter; ++i) {
            std::string key = "w" + std::to_string(w) + "_" + std::to_string(i);
            char buffer[32];
            GetPrivateProfileString("s", key.c_str(), "", buffer, sizeof buffer, "C:\\SHARED.INI");
            // Adds 1 when the stored value equals the key; a lost key reads as the empty default
            // and adds 0.
            found += key == buffer;
        }
    // 2 writers with 150 keys each make 300.
    EXPECT_EQ(found, 2 * kKeysPerWriter);
}

// Writers killed at random moments leave the file whole, and the next write clears what killed
// writers left in the folder (temporary names, and the lock files of earlier versions) without
// touching anything else there.
TEST(ProfileWrite, KilledWritersLeaveNoDebrisBehind)
{
    TempMachine machine;
    // A short loop for every test run; make soak runs it at the attack's length.
    const char* soak = std::getenv("MV_SOAK_KILLS");
    const int kKills = soak ? std::atoi(soak) : 25;
    // 2000 entries make each rewrite longer, which gives the kill a better chance to fall inside
    // one. The last entry, key1999, shows at the end whether the tail of the file survived.
    std::string original = "[s]\r\n";
    for (int i = 0; i < 2000; ++i)
        original += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    machine.writeFile("C:\\KILL.INI", original);
    for (int round = 0; round < kKills; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            // Has no way out: the child writes until the parent kills it, and so never returns
            // into the test.
            for (int i = 0;; ++i)
                WritePrivateProfileString("s", "round", std::to_string(i).c_str(), "C:\\KILL.INI");
        }
        // The pause grows by 150 microseconds a round, from 500 in round 0 to 4100 in round 24, so
        // the kills fall at different points of the writing.
        usleep(static_cast<useconds_t>(500 + round * 150));
        kill(pid, SIGKILL);
        // Waits until the child is gone, so there is one writer at a time and none is alive when
        // the leftovers are checked.
        waitpid(pid, nullptr, 0);
    }
    // The two kinds of leftovers to be cleared: the profile's name between dots with six more
    // characters, and the same with lock.
    const char* debris[] = {".KILL.INI.a8Zq0x", ".KILL.INI.lock"};
    // Near misses that must stay: endings of five characters, the name of another profile, and a
    // name without the leading dot.
    const char* foreign[] = {".KILL.INI.notes", ".KILL.INI.a8Zq0", ".OTHER.INI.a8Zq0x", "KILL.INI.a8Zq0x"};
    for (const char* name : debris)
        machine.writeFile(std::string("C:\\") + name, "left");
    for (const char* name : foreign)
        machine.writeFile(std::string("C:\\") + name, "mine");

    // This one write must do both: store its key and clear the leftovers, those planted above and
    // those of the killed writers.
    ASSERT_TRUE(WritePrivateProfileString("s", "after", "1", "C:\\KILL.INI"));
    for (const char* name : debris)
        EXPECT_FALSE(machine.exists(std::string("C:\\") + name)) << name;
    for (const char* name : foreign)
        EXPECT_EQ(machine.readFile(std::string("C:\\") + name), "mine") << name;
    // The endings chosen by the killed writers are not known, so the folder is searched for the
    // pattern instead of for names.
    for (const auto& entry : fs::directory_iterator(machine.hostPath("C:\\"))) {
        std::string name = entry.path().filename().string();
        // The prefix has 10 characters and the ending 6, so 16 in all. The planted .KILL.INI.notes
        // has 15 and is not counted.
        bool ours = name.rfind(".KILL.INI.", 0) == 0 && name.size() == std::string(".KILL.INI.a8Zq0x").size();
        EXPECT_FALSE(ours) << "left over: " << name;
    }
    char value[32];
    // Asks for the last of the original entries, which a file cut short would have lost first.
    GetPrivateProfileString("s", "key1999", "", value, sizeof value, "C:\\KILL.INI");
    EXPECT_STREQ(value, "value 1999");
    EXPECT_EQ(GetPrivateProfileInt("s", "after", 0, "C:\\KILL.INI"), 1u);
}

} // namespace
