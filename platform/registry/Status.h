/*
 * Status.h -- what a registration database operation came to, and how SQLite's result codes map
 * onto it.
 */
#pragma once

#include <sqlite3.h>

namespace mv::registry {

enum class Status {
    Ok,
    BadDb,       // the file is not a sound registration database, or a statement failed
    CantOpen,    // the file cannot be opened or created
    BadKey,      // no such key, or a name a key cannot have
    NoMoreItems, // enumeration past the last subkey
};

inline Status fromSqlite(int code)
{
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return Status::Ok;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return Status::CantOpen;
    default:
        return Status::BadDb;
    }
}

} // namespace mv::registry
