/*
 * RegistryStore.cpp -- the SQLite file behind the registration database (see RegistryStore.h).
 */
#include "registry/RegistryStore.h"

#include "registry/Statement.h"

namespace mv::registry {

namespace {

// How long a connection waits for another process's write before it gives up. Writes are tiny,
// so a few seconds covers any number of programs of one run starting together.
constexpr int BusyTimeoutMs = 10000;

// Keys hold their name as first written; COLLATE NOCASE folds the letters a to z only, which is
// how Windows compares key names.
constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS keys ("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  value TEXT NOT NULL DEFAULT '',"
    "  UNIQUE (parent, name));"
    "INSERT OR IGNORE INTO keys (id, parent, name) VALUES (1, NULL, '');";

Status fromSqlite(int code)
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

// BEGIN IMMEDIATE ... COMMIT, rolled back when the scope ends without commit().
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { status_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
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

} // namespace

std::shared_ptr<RegistryStore> RegistryStore::open(const std::filesystem::path& file, Status& status)
{
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close(db);
        status = Status::CantOpen;
        return nullptr;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    std::shared_ptr<RegistryStore> store(new RegistryStore(db, file));
    status = store->prepareSchema();
    if (status != Status::Ok)
        return nullptr;
    return store;
}

RegistryStore::~RegistryStore() { sqlite3_close(db_); }

Status RegistryStore::execute(const char* sql) { return fromSqlite(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

Status RegistryStore::prepareSchema()
{
    // WAL lets readers go on while another process writes. Some file systems cannot hold its
    // shared-memory file; the database then keeps its rollback journal, which the busy timeout
    // makes just as safe, only slower.
    {
        // Its own scope: a statement still holding its row would keep the schema from committing.
        Statement journal(db_, "PRAGMA journal_mode = WAL");
        if (!journal.ok())
            return fromSqlite(journal.prepareStatus()) == Status::CantOpen ? Status::CantOpen : Status::BadDb;
        int code = journal.step();
        if (code != SQLITE_ROW && code != SQLITE_DONE && (code & 0xFF) != SQLITE_BUSY)
            return fromSqlite(code);
    }

    Transaction transaction(db_);
    if (transaction.begun() != Status::Ok)
        return transaction.begun();
    if (Status status = execute(SchemaSql); status != Status::Ok)
        return status;
    return transaction.commit();
}

Status RegistryStore::exists(KeyId key)
{
    Statement query(db_, "SELECT 1 FROM keys WHERE id = ?1");
    query.bind(1, key);
    int code = query.step();
    if (code == SQLITE_ROW)
        return Status::Ok;
    return code == SQLITE_DONE ? Status::BadKey : fromSqlite(code);
}

Status RegistryStore::findChild(KeyId parent, const std::string& name, KeyId& child)
{
    Statement query(db_, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
    query.bind(1, parent);
    query.bind(2, name);
    int code = query.step();
    if (code == SQLITE_ROW) {
        child = query.integer(0);
        return Status::Ok;
    }
    return code == SQLITE_DONE ? Status::BadKey : fromSqlite(code);
}

Status RegistryStore::find(KeyId parent, const std::vector<std::string>& names, KeyId& key)
{
    if (names.empty()) {
        Status status = exists(parent);
        if (status == Status::Ok)
            key = parent;
        return status;
    }
    KeyId current = parent;
    for (const auto& name : names)
        if (Status status = findChild(current, name, current); status != Status::Ok)
            return status;
    key = current;
    return Status::Ok;
}

Status RegistryStore::create(KeyId parent, const std::vector<std::string>& names, KeyId& key)
{
    Transaction transaction(db_);
    if (transaction.begun() != Status::Ok)
        return transaction.begun();
    if (Status status = exists(parent); status != Status::Ok)
        return status;

    KeyId current = parent;
    for (const auto& name : names) {
        Status status = findChild(current, name, current);
        if (status == Status::BadKey) {
            Statement insert(db_, "INSERT INTO keys (parent, name) VALUES (?1, ?2)");
            insert.bind(1, current);
            insert.bind(2, name);
            if (int code = insert.step(); code != SQLITE_DONE)
                return fromSqlite(code);
            current = sqlite3_last_insert_rowid(db_);
        } else if (status != Status::Ok) {
            return status;
        }
    }
    if (Status status = transaction.commit(); status != Status::Ok)
        return status;
    key = current;
    return Status::Ok;
}

Status RegistryStore::value(KeyId key, std::string& text)
{
    Statement query(db_, "SELECT value FROM keys WHERE id = ?1");
    query.bind(1, key);
    int code = query.step();
    if (code == SQLITE_ROW) {
        text = query.text(0);
        return Status::Ok;
    }
    return code == SQLITE_DONE ? Status::BadKey : fromSqlite(code);
}

Status RegistryStore::setValue(KeyId key, std::string_view text)
{
    Statement update(db_, "UPDATE keys SET value = ?2 WHERE id = ?1");
    update.bind(1, key);
    update.bind(2, text);
    if (int code = update.step(); code != SQLITE_DONE)
        return fromSqlite(code);
    return sqlite3_changes(db_) == 1 ? Status::Ok : Status::BadKey;
}

Status RegistryStore::remove(KeyId key)
{
    if (key == RootKey)
        return Status::BadKey;
    Statement erase(db_,
                    "WITH RECURSIVE subtree(id) AS ("
                    "  SELECT id FROM keys WHERE id = ?1"
                    "  UNION ALL SELECT keys.id FROM keys JOIN subtree ON keys.parent = subtree.id)"
                    " DELETE FROM keys WHERE id IN (SELECT id FROM subtree)");
    erase.bind(1, key);
    if (int code = erase.step(); code != SQLITE_DONE)
        return fromSqlite(code);
    return sqlite3_changes(db_) > 0 ? Status::Ok : Status::BadKey;
}

Status RegistryStore::subkey(KeyId key, uint32_t index, std::string& name)
{
    if (Status status = exists(key); status != Status::Ok)
        return status;
    Statement query(db_, "SELECT name FROM keys WHERE parent = ?1 ORDER BY name, id LIMIT 1 OFFSET ?2");
    query.bind(1, key);
    query.bind(2, static_cast<int64_t>(index));
    int code = query.step();
    if (code == SQLITE_ROW) {
        name = query.text(0);
        return Status::Ok;
    }
    return code == SQLITE_DONE ? Status::NoMoreItems : fromSqlite(code);
}

} // namespace mv::registry
