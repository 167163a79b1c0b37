/*
 * DamageTest.cpp -- damaged registration databases, through mvreg and the Reg* calls: every kind
 * of damage is found when the file is opened (or, in a large file, by mvreg check), told in one line
 * that names the file and what to do, nothing reads from it or writes into it, and mvreg restore
 * puts back the last good state.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>

#include "MvregTool.h"
#include "TempMachine.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void overwrite(const fs::path& file, std::streamoff at, const std::string& bytes)
{
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(at);
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs statements on the file as another program would, with SQLite's schema protection off.
void execute(const fs::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string noise(size_t size)
{
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

struct Damage {
    const char* what;
    void (*apply)(const fs::path& file);
};

const Damage damages[] = {
    {"text in place of the database",
     [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << std::string(8192, 'x'); }},
    {"header zeroed", [](const fs::path& f) { overwrite(f, 0, std::string(100, '\0')); }},
    {"a page of the tree overwritten with noise", [](const fs::path& f) { overwrite(f, 4096, noise(4096)); }},
    {"cut to its first page", [](const fs::path& f) { fs::resize_file(f, 4096); }},
    {"cut to nothing", [](const fs::path& f) { fs::resize_file(f, 0); }},
    {"deleted", [](const fs::path& f) { fs::remove(f); }},
    {"another program's table added", [](const fs::path& f) { execute(f, "CREATE TABLE other (x)"); }},
    {"a trigger added",
     [](const fs::path& f) {
         execute(f, "CREATE TRIGGER wipe AFTER UPDATE ON keys BEGIN DELETE FROM keys WHERE id > 1; END");
     }},
    {"a column added", [](const fs::path& f) { execute(f, "ALTER TABLE keys ADD COLUMN extra TEXT"); }},
    {"the table of keys renamed", [](const fs::path& f) { execute(f, "ALTER TABLE keys RENAME TO old_keys"); }},
    {"the root key deleted", [](const fs::path& f) { execute(f, "DELETE FROM keys WHERE id = 1"); }},
    {"the root key given a parent",
     [](const fs::path& f) { execute(f, "UPDATE keys SET parent = (SELECT max(id) FROM keys) WHERE id = 1"); }},
    {"a key whose parent is missing",
     [](const fs::path& f) { execute(f, "INSERT INTO keys (parent, name) VALUES (9999, 'Lost')"); }},
    {"two keys each other's parent",
     [](const fs::path& f) {
         execute(f, "INSERT INTO keys (id, parent, name) VALUES (500, 501, 'A'); "
                    "INSERT INTO keys (id, parent, name) VALUES (501, 500, 'B')");
     }},
    {"a value that is not text",
     [](const fs::path& f) { execute(f, "UPDATE keys SET value = x'00ff' WHERE name = 'InstallState'"); }},
};

constexpr const char* InstallState = "'SOFTWARE\\Morvane\\Install\\InstallState'";

TEST(DamagedDatabase, IsToldInOneLineNeverUsedAndRestoredFromItsBackup)
{
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        TempMachine machine;
        fs::path file = machine.folder() / "registry.db", backup = machine.folder() / "registry.db.bak";
        ASSERT_EQ(mvreg(machine, std::string("set ") + InstallState + " 1").status, 0);
        ASSERT_EQ(mvreg(machine, "set 'SOFTWARE\\Other' x").status, 0);
        // The next open finds the database sound and changed, and keeps a copy of it.
        ASSERT_EQ(mvreg(machine, std::string("get ") + InstallState).out, "1\n");
        ASSERT_TRUE(fs::exists(backup));

        damage.apply(file);
        std::string damaged = bytesOf(file), kept = bytesOf(backup);

        ProgramRun get = mvreg(machine, std::string("get ") + InstallState);
        EXPECT_EQ(get.status, 1);
        EXPECT_EQ(get.out, "");
        EXPECT_EQ(std::count(get.err.begin(), get.err.end(), '\n'), 1) << get.err;
        EXPECT_NE(get.err.find(file.string() + " is damaged"), std::string::npos) << get.err;
        EXPECT_NE(get.err.find("mvreg --machine '" + machine.folder().string() + "' restore"), std::string::npos)
            << get.err;

        ProgramRun check = mvreg(machine, "check");
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(std::count(check.err.begin(), check.err.end(), '\n'), 1) << check.err;

        // Neither the tool nor a program writes into it.
        EXPECT_EQ(mvreg(machine, "set 'SOFTWARE\\New' y").status, 1);
        EXPECT_EQ(mvreg(machine, "import /dev/null").status, 2);
        char value[16];
        LONG size = sizeof value;
        EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "SOFTWARE\\Other", value, &size), ERROR_BADDB);
        EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "SOFTWARE\\New", REG_SZ, "y", 1), ERROR_BADDB);
        EXPECT_TRUE(bytesOf(file) == damaged) << "the damaged file was written to";
        EXPECT_TRUE(bytesOf(backup) == kept) << "the backup was replaced by a damaged state";

        ProgramRun restore = mvreg(machine, "restore");
        EXPECT_EQ(restore.status, 0) << restore.err;
        EXPECT_EQ(mvreg(machine, std::string("get ") + InstallState).out, "1\n");
        EXPECT_EQ(mvreg(machine, "list SOFTWARE").out, "Morvane\nOther\n");
        size = sizeof value;
        EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "SOFTWARE\\Other", value, &size), ERROR_SUCCESS);
    }
}

// A large database gets only the quick check at open, which passes over keys outside the tree;
// mvreg check runs the full one.
TEST(DamagedDatabase, CheckFindsWhatTheQuickCheckOfALargeOnePassesOver)
{
    TempMachine machine;
    std::string text = "REGEDIT4\n\n";
    for (int i = 0; i < 3000; i++)
        text += "[HKEY_CLASSES_ROOT\\Many\\Key" + std::to_string(i) + "]\n@=\"value " + std::to_string(i) + "\"\n\n";
    fs::path file = machine.folder() / "many.reg";
    std::ofstream(file) << text;
    ASSERT_EQ(mvreg(machine, "import " + shellQuote(file.string())).status, 0);
    ProgramRun sound = mvreg(machine, "check");
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.err, "");

    execute(machine.folder() / "registry.db", "INSERT INTO keys (parent, name) VALUES (99999, 'Lost')");
    EXPECT_EQ(mvreg(machine, "get 'Many\\Key7'").out, "value 7\n");
    ProgramRun check = mvreg(machine, "check");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, "mvreg: the registration database " + (machine.folder() / "registry.db").string() +
                             " is damaged (some keys lie outside the tree of keys)\n");
}

TEST(DamagedDatabase, WithoutBackupTheLineSaysHowToStartAfresh)
{
    TempMachine machine;
    fs::path file = machine.folder() / "registry.db";
    ASSERT_EQ(mvreg(machine, "set A x").status, 0);
    fs::remove(machine.folder() / "registry.db.bak");
    overwrite(file, 0, std::string(100, '\0'));
    ProgramRun get = mvreg(machine, "get A");
    EXPECT_EQ(get.status, 1);
    EXPECT_EQ(std::count(get.err.begin(), get.err.end(), '\n'), 1) << get.err;
    EXPECT_NE(get.err.find("has no backup; move it aside"), std::string::npos) << get.err;
    ProgramRun restore = mvreg(machine, "restore");
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.err, "mvreg: there is no backup of " + file.string() + "\n");

    // Moved aside, the machine starts with an empty database.
    fs::rename(file, machine.folder() / "damaged.db");
    EXPECT_EQ(mvreg(machine, "set A y").status, 0);
    EXPECT_EQ(mvreg(machine, "get A").out, "y\n");
}

// The copy is made again only after a change: a program that only reads costs no copy.
TEST(Backup, FollowsChangesOnly)
{
    TempMachine machine;
    fs::path backup = machine.folder() / "registry.db.bak";
    ASSERT_EQ(mvreg(machine, "set A 1").status, 0);
    ASSERT_EQ(mvreg(machine, "get A").status, 0);
    struct stat first {};
    ASSERT_EQ(::stat(backup.c_str(), &first), 0);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(mvreg(machine, "get A").out, "1\n");
    struct stat again {};
    ASSERT_EQ(::stat(backup.c_str(), &again), 0);
    EXPECT_TRUE(again.st_ino == first.st_ino && again.st_mtim.tv_nsec == first.st_mtim.tv_nsec &&
                again.st_mtim.tv_sec == first.st_mtim.tv_sec)
        << "a read made a new copy";

    ASSERT_EQ(mvreg(machine, "set A 2").status, 0);
    ASSERT_EQ(mvreg(machine, "get A").status, 0);
    ASSERT_EQ(::stat(backup.c_str(), &again), 0);
    // The copy holds the change: the database restored from it has it.
    ASSERT_EQ(mvreg(machine, "restore").status, 0);
    EXPECT_EQ(mvreg(machine, "get A").out, "2\n");
}

// A copy cut short by a kill is left under a name with its process's id; the next copy clears it
// away, and leaves alone the one a live process is writing.
TEST(Backup, ClearsCopiesOfKilledProcesses)
{
    TempMachine machine;
    pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    fs::path left = machine.folder() / ("registry.db.bak.new-" + std::to_string(gone));
    fs::path live = machine.folder() / ("registry.db.bak.new-" + std::to_string(::getpid()));
    std::ofstream(left) << "half a copy";
    std::ofstream(live) << "being written";
    ASSERT_EQ(mvreg(machine, "set A 1").status, 0);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(live));
}

TEST(DamagedDatabase, ADamagedBackupIsNotRestored)
{
    TempMachine machine;
    fs::path file = machine.folder() / "registry.db";
    ASSERT_EQ(mvreg(machine, "set A x").status, 0);
    ASSERT_EQ(mvreg(machine, "get A").status, 0);
    overwrite(machine.folder() / "registry.db.bak", 0, std::string(100, '\0'));
    std::string sound = bytesOf(file);
    ProgramRun restore = mvreg(machine, "restore");
    EXPECT_EQ(restore.status, 1);
    EXPECT_NE(restore.err.find("is damaged too"), std::string::npos) << restore.err;
    EXPECT_TRUE(bytesOf(file) == sound);
}

} // namespace
