/*
 * Integrity.h -- the checks a registration database passes before anything reads or writes it.
 *
 * A file can be damaged by a failing disk, a half-finished copy, an editor, or another program
 * writing its own tables into it. SQLite's own checks find broken pages; the layout check finds a
 * file that is a sound SQLite database but not one this registry wrote, and the tree check finds
 * keys that no path reaches or a root that is no longer a root.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "registry/Statement.h"

namespace mv::registry {

// The table of keys exactly as the registry creates it, as SQLite keeps it in its schema. Keys hold
// their name as first written; COLLATE NOCASE folds the letters a to z only, which is how Windows
// compares key names.
inline constexpr const char* KeysTableSql =
    "CREATE TABLE keys (  id INTEGER PRIMARY KEY,  parent INTEGER,  name TEXT NOT NULL COLLATE NOCASE,"
    "  value TEXT NOT NULL DEFAULT '',  UNIQUE (parent, name))";

// Databases up to this size (some 700 keys) get the full check at every open: it reads every page
// and walks every key, about 2.5 ms per 1,000 keys, so a machine's usual database of a few dozen
// keys opens in well under a millisecond. Larger ones get SQLite's quick check of the pages and the
// checks of the layout and the root, about 0.25 ms per 1,000 keys (the full check of 100,000 keys
// would take a quarter of a second at every program start); mvreg's restore always checks fully.
// Figures from bench_registry.
inline constexpr std::int64_t FullCheckLimitBytes = 64 * 1024;

enum class CheckDepth { Quick, Full };

// What is wrong with the open database, in a few words for a message to the user; empty when it
// is sound.
std::string findDamage(StatementCache& statements, CheckDepth depth);
// The check a database of its size gets at open; its size counts what still lies in the WAL file.
CheckDepth checkDepthFor(StatementCache& statements);

// Opens a database file and checks it fully, writing nothing into it; empty when it is sound.
std::string fullDamageOfFile(const std::filesystem::path& file);

// What a statement's failure with this SQLite result code says about the file, in the same words.
std::string describeFailure(int code);

} // namespace mv::registry
