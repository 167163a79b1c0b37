/*
 * Statement.h -- one prepared SQLite statement, finalized when it goes out of scope, with bound
 * parameters only: no statement of the registry is ever built from text it is given.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace mv::registry {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { status_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return status_ == SQLITE_OK && stmt_; }
    int prepareStatus() const { return status_; }

    void bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    void bind(int index, std::string_view text)
    {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : status_; }

    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const
    {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        int length = sqlite3_column_bytes(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int status_;
};

} // namespace mv::registry
