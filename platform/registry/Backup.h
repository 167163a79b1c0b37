/*
 * Backup.h -- the copy of a registration database's last good state, kept beside it
 * (registry.db.bak) so that a damaged database can be put back as it was.
 *
 * A database is copied when it has just passed its checks at open and has changed since the last
 * copy: the backup is always a state that was found sound, never one that was only written. The
 * copy is made under a temporary name and renamed into place, so a copy cut short by a crash leaves
 * the previous backup as it was.
 */
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace mv::registry {

std::filesystem::path backupFileOf(const std::filesystem::path& database);

// Copies the database open in db to its backup when the backup is missing or older than the
// database's last change. A copy that fails leaves the old backup; it is not an error of the open.
void refreshBackup(sqlite3* db, const std::filesystem::path& database);

// Puts the backup in place of the database after checking it fully; false with a one-line reason.
// Meant for a machine none of whose programs is running: one that still has the old file open
// goes on with it until it opens the database again.
bool restoreBackup(const std::filesystem::path& database, std::string& reason);

} // namespace mv::registry
