/*
 * Statement.h -- prepared SQLite statements of one connection, with bound parameters only: no
 * statement of the registry is ever built from text it is given.
 *
 * A connection prepares each of its statements once and keeps it (StatementCache): an import or an
 * export runs the same few statements a hundred thousand times, and preparing one costs more than
 * running it. A Statement borrows the cached one for its scope and hands it back reset; when the
 * same statement is already borrowed (one query still open while another runs), it prepares a
 * private copy instead.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mv::registry {

class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : db_(db) {}
    ~StatementCache()
    {
        for (auto& [sql, entry] : entries_)
            sqlite3_finalize(entry.stmt);
    }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3* db() const { return db_; }

private:
    friend class Statement;
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        bool borrowed = false;
    };
    sqlite3* db_;
    std::unordered_map<std::string, Entry> entries_;
};

class Statement {
public:
    Statement(StatementCache& cache, const char* sql)
    {
        auto& entry = cache.entries_[sql];
        if (!entry.stmt)
            status_ = sqlite3_prepare_v3(cache.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &entry.stmt, nullptr);
        if (entry.stmt && !entry.borrowed) {
            entry.borrowed = true;
            entry_ = &entry;
            stmt_ = entry.stmt;
        } else if (status_ == SQLITE_OK) {
            status_ = sqlite3_prepare_v2(cache.db_, sql, -1, &stmt_, nullptr);
        }
    }
    ~Statement()
    {
        if (!entry_) {
            sqlite3_finalize(stmt_);
            return;
        }
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        entry_->borrowed = false;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return status_ == SQLITE_OK && stmt_; }
    int prepareStatus() const { return status_; }

    void bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    // An empty view may have no data; SQLite would take a null pointer for SQL NULL.
    void bind(int index, std::string_view text)
    {
        sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : status_; }

    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const
    {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        int length = sqlite3_column_bytes(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)) : std::string();
    }

private:
    StatementCache::Entry* entry_ = nullptr;   // the cached statement borrowed, or null for a private one
    sqlite3_stmt* stmt_ = nullptr;
    int status_ = SQLITE_OK;
};

} // namespace mv::registry
