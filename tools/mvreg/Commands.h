/*
 * Commands.h -- the commands of mvreg, each on the Reg* calls of the platform layer against the
 * current machine's registration database.
 *
 * Each returns the exit status: 0 done, 2 a user mistake (no such key, a malformed file), 1 the
 * database could not be used. The reason of a failure is one line on the error stream.
 */
#pragma once

#include <iosfwd>
#include <string>

namespace mv::mvreg {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

int listKeys(const std::string& key, std::ostream& out, std::ostream& err);
int getValue(const std::string& key, std::ostream& out, std::ostream& err);
int setValue(const std::string& key, const std::string& value, std::ostream& err);
int deleteKey(const std::string& key, std::ostream& err);
int exportKeys(const std::string& key, std::ostream& out, std::ostream& err);
int importFile(const std::string& hostFile, std::ostream& err);
// Checks the database fully, as its open does for small ones only.
int checkDatabase(std::ostream& err);
// Puts the backup of the database's last good state in its place.
int restoreBackup(std::ostream& err);

} // namespace mv::mvreg
