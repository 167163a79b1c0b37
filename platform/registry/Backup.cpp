/*
 * Backup.cpp -- the backup of a registration database (see Backup.h).
 */
#include "registry/Backup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "registry/Integrity.h"

namespace mv::registry {

namespace fs = std::filesystem;

namespace {

// The file beside the database that takes a copy before it is renamed into place; the process id
// keeps two programs starting at once from writing into each other's copy, and tells a copy left by
// a killed process from one still being written.
fs::path temporaryBeside(const fs::path& file, const char* purpose, pid_t pid = ::getpid())
{
    return file.string() + "." + purpose + "-" + std::to_string(pid);
}

// Removes the copies that processes killed while copying have left beside file.
void removeLeftCopies(const fs::path& file, const char* purpose)
{
    std::string prefix = temporaryBeside(file, purpose, 0).filename().string();
    prefix.pop_back();   // the "0"
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        pid_t owner = static_cast<pid_t>(std::stol(digits));
        if (::kill(owner, 0) != 0 && errno == ESRCH)
            fs::remove(entry.path(), ec);
    }
}

// Modification time in nanoseconds, or -1 for a missing or empty file.
long long modified(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || info.st_size == 0)
        return -1;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

bool syncFile(const fs::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Writes the whole database of db into file as a plain rollback-journal database. The copy is a
// temporary file until renamed, so it needs no journal of its own; one fsync at the end makes it
// durable before the rename.
bool copyDatabase(sqlite3* db, const fs::path& file)
{
    sqlite3* copy = nullptr;
    bool done = sqlite3_open_v2(file.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                sqlite3_exec(copy, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) ==
                    SQLITE_OK;
    if (done) {
        sqlite3_backup* job = sqlite3_backup_init(copy, "main", db, "main");
        done = job && sqlite3_backup_step(job, -1) == SQLITE_DONE;
        done = sqlite3_backup_finish(job) == SQLITE_OK && done;
    }
    done = done && sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    done = sqlite3_close(copy) == SQLITE_OK && done;
    return done && syncFile(file);
}

} // namespace

fs::path backupFileOf(const fs::path& database) { return database.string() + ".bak"; }

void refreshBackup(sqlite3* db, const fs::path& database)
{
    fs::path backup = backupFileOf(database);
    long long copied = modified(backup);
    // A change lies in the WAL file until it is checkpointed into the database. Every open makes
    // an empty WAL file, which is no change.
    long long changed = std::max(modified(database), modified(database.string() + "-wal"));
    // File times are coarse (a few milliseconds), so a change in the same tick as the copy counts
    // as newer.
    if (copied >= 0 && changed < copied)
        return;
    removeLeftCopies(backup, "new");
    fs::path temporary = temporaryBeside(backup, "new");
    if (!copyDatabase(db, temporary) || ::rename(temporary.c_str(), backup.c_str()) != 0)
        ::unlink(temporary.c_str());
}

bool restoreBackup(const fs::path& database, std::string& reason)
{
    fs::path backup = backupFileOf(database);
    std::error_code ec;
    if (!fs::is_regular_file(backup, ec)) {
        reason = "there is no backup of " + database.string();
        return false;
    }
    if (std::string damage = fullDamageOfFile(backup); !damage.empty()) {
        reason = "the backup " + backup.string() + " is damaged too: " + damage;
        return false;
    }
    removeLeftCopies(database, "restore");
    fs::path temporary = temporaryBeside(database, "restore");
    if (!fs::copy_file(backup, temporary, fs::copy_options::overwrite_existing, ec) || !syncFile(temporary)) {
        ::unlink(temporary.c_str());
        reason = "cannot copy " + backup.string() + " beside " + database.string();
        return false;
    }
    // The old file's journal must not be replayed into the restored one.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::unlink((database.string() + suffix).c_str());
    if (::rename(temporary.c_str(), database.c_str()) != 0) {
        ::unlink(temporary.c_str());
        reason = "cannot put the backup in place of " + database.string();
        return false;
    }
    return true;
}

} // namespace mv::registry
