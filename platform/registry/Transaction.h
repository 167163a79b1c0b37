/*
 * Transaction.h -- one SQLite transaction on a connection, rolled back when its scope ends without
 * commit().
 *
 * A write transaction takes the write lock at once (BEGIN IMMEDIATE): one that began as a reader
 * and then wrote could find the database changed by another process meanwhile and fail instead of
 * waiting. A read transaction (BEGIN) sees one state of the database from its first read to its end,
 * whatever other processes commit meanwhile.
 */
#pragma once

#include <sqlite3.h>

#include "registry/Status.h"

namespace mv::registry {

class Transaction {
public:
    enum class Kind { Read, Write };
    Transaction(sqlite3* db, Kind kind) : db_(db)
    {
        status_ = sqlite3_exec(db, kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    }
    ~Transaction()
    {
        if (status_ == SQLITE_OK && !committed_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Status begun() const { return fromSqlite(status_); }
    Status commit()
    {
        int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        committed_ = code == SQLITE_OK;
        return fromSqlite(code);
    }

private:
    sqlite3* db_;
    int status_;
    bool committed_ = false;
};

} // namespace mv::registry
