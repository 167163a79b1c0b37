/*
 * RegistryStore.cpp -- the SQLite file behind the registration database (see RegistryStore.h).
 */
#include "registry/RegistryStore.h"

#include "registry/Backup.h"
#include "registry/Integrity.h"
#include "registry/KeyPath.h"
#include "registry/Statement.h"
#include "registry/Transaction.h"

namespace mv::registry {

namespace {

// How long a connection waits for another process's write before it gives up. Writes are tiny,
// so a few seconds covers any number of programs of one run starting together.
constexpr int BusyTimeoutMs = 10000;

// HKEY_CLASSES_ROOT: row 1, without parent or name.
constexpr const char* RootRowSql = "INSERT INTO keys (id, parent, name) VALUES (1, NULL, '')";

} // namespace

std::shared_ptr<RegistryStore> RegistryStore::open(const std::filesystem::path& file, Status& status, std::string& damage)
{
    damage.clear();
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close(db);
        status = Status::CantOpen;
        return nullptr;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    std::shared_ptr<RegistryStore> store(new RegistryStore(db, file));
    status = store->prepare(damage);
    if (status != Status::Ok)
        return nullptr;
    return store;
}

// The statements hold the connection open until they are finalized, after this body.
RegistryStore::~RegistryStore() { sqlite3_close_v2(db_); }

// How many tables and indexes the file holds; SQLite's result code.
int RegistryStore::countSchemaObjects(int64_t& objects)
{
    Statement count(statements_, "SELECT count(*) FROM sqlite_schema");
    int code = count.step();
    if (code == SQLITE_ROW)
        objects = count.integer(0);
    return code;
}

// A file without any table is new and gets the schema; any other must pass the checks before
// anything is written into it, the journal mode included.
Status RegistryStore::prepare(std::string& damage)
{
    int64_t objects = 0;
    int code = countSchemaObjects(objects);
    if (code == SQLITE_ROW && objects == 0) {
        // Counted again under the write lock: another process may be making the schema right now.
        Transaction transaction(db_, Transaction::Kind::Write);
        if (transaction.begun() != Status::Ok)
            return transaction.begun();
        code = countSchemaObjects(objects);
        if (code == SQLITE_ROW && objects == 0) {
            // An empty file beside the backup of a full one has lost its keys; starting afresh
            // would hide that.
            std::error_code ec;
            if (std::filesystem::exists(backupFileOf(file_), ec)) {
                damage = "it holds no keys, though a backup of it does";
                return Status::BadDb;
            }
            for (const char* sql : {KeysTableSql, RootRowSql})
                if (int made = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); made != SQLITE_OK)
                    return fromSqlite(made);
            if (Status status = transaction.commit(); status != Status::Ok)
                return status;
        }
    }
    if (fromSqlite(code) == Status::CantOpen)
        return Status::CantOpen;
    if (code != SQLITE_ROW) {
        damage = describeFailure(code);
        return Status::BadDb;
    }
    {
        // One read of the file for all the checks, instead of one per statement.
        Transaction reading(db_, Transaction::Kind::Read);
        if (damage = findDamage(statements_, checkDepthFor(statements_)); !damage.empty())
            return Status::BadDb;
    }

    // WAL lets readers go on while another process writes. Some file systems cannot hold its
    // shared-memory file; the database then keeps its rollback journal, which the busy timeout
    // makes just as safe, only slower.
    Statement journal(statements_, "PRAGMA journal_mode = WAL");
    code = journal.step();
    if (code != SQLITE_ROW && code != SQLITE_DONE && (code & 0xFF) != SQLITE_BUSY)
        return fromSqlite(code);
    return Status::Ok;
}

Status RegistryStore::exists(KeyId key)
{
    Statement query(statements_, "SELECT 1 FROM keys WHERE id = ?1");
    query.bind(1, key);
    int code = query.step();
    if (code == SQLITE_ROW)
        return Status::Ok;
    return code == SQLITE_DONE ? Status::BadKey : fromSqlite(code);
}

Status RegistryStore::child(KeyId parent, std::string_view name, bool create, KeyId& found)
{
    {
        Statement query(statements_, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
        query.bind(1, parent);
        query.bind(2, name);
        int code = query.step();
        if (code == SQLITE_ROW) {
            found = query.integer(0);
            return Status::Ok;
        }
        if (code != SQLITE_DONE)
            return fromSqlite(code);
    }
    if (!create || keyNameFault(name))
        return Status::BadKey;
    Statement insert(statements_, "INSERT INTO keys (parent, name) VALUES (?1, ?2)");
    insert.bind(1, parent);
    insert.bind(2, name);
    if (int code = insert.step(); code != SQLITE_DONE)
        return fromSqlite(code);
    found = sqlite3_last_insert_rowid(db_);
    return Status::Ok;
}

Status RegistryStore::find(KeyId parent, const KeyNames& names, KeyId& key)
{
    if (names.empty()) {
        Status status = exists(parent);
        if (status == Status::Ok)
            key = parent;
        return status;
    }
    KeyId current = parent;
    for (const auto& name : names)
        if (Status status = child(current, name, false, current); status != Status::Ok)
            return status;
    key = current;
    return Status::Ok;
}

// Inside a write transaction: every level of names below parent, made where missing.
Status RegistryStore::createBelow(KeyId parent, const KeyNames& names, KeyId& key)
{
    if (Status status = exists(parent); status != Status::Ok)
        return status;
    KeyId current = parent;
    for (const auto& name : names)
        if (Status status = child(current, name, true, current); status != Status::Ok)
            return status;
    key = current;
    return Status::Ok;
}

// One write transaction: the key that names lead to, made where missing, and its value when text
// is given.
Status RegistryStore::createKey(KeyId parent, const KeyNames& names,
                                std::optional<std::string_view> text, KeyId& key)
{
    Transaction transaction(db_, Transaction::Kind::Write);
    if (transaction.begun() != Status::Ok)
        return transaction.begun();
    KeyId made = 0;
    if (Status status = createBelow(parent, names, made); status != Status::Ok)
        return status;
    if (text)
        if (Status status = setValueOf(made, *text); status != Status::Ok)
            return status;
    if (Status status = transaction.commit(); status != Status::Ok)
        return status;
    key = made;
    return Status::Ok;
}

Status RegistryStore::create(KeyId parent, const KeyNames& names, KeyId& key)
{
    return createKey(parent, names, std::nullopt, key);
}

Status RegistryStore::value(KeyId key, std::string& text)
{
    Statement query(statements_, "SELECT value FROM keys WHERE id = ?1");
    query.bind(1, key);
    int code = query.step();
    if (code == SQLITE_ROW) {
        text = query.text(0);
        return Status::Ok;
    }
    return code == SQLITE_DONE ? Status::BadKey : fromSqlite(code);
}

Status RegistryStore::setValueOf(KeyId key, std::string_view text)
{
    Statement update(statements_, "UPDATE keys SET value = ?2 WHERE id = ?1");
    update.bind(1, key);
    update.bind(2, text);
    if (int code = update.step(); code != SQLITE_DONE)
        return fromSqlite(code);
    return sqlite3_changes(db_) == 1 ? Status::Ok : Status::BadKey;
}

Status RegistryStore::setValue(KeyId parent, const KeyNames& names, std::string_view text)
{
    KeyId key = 0;
    return createKey(parent, names, text, key);
}

Status RegistryStore::remove(KeyId key)
{
    if (key == RootKey)
        return Status::BadKey;
    Statement erase(statements_,
                    "WITH RECURSIVE subtree(id) AS ("
                    "  SELECT id FROM keys WHERE id = ?1"
                    "  UNION ALL SELECT keys.id FROM keys JOIN subtree ON keys.parent = subtree.id)"
                    " DELETE FROM keys WHERE id IN (SELECT id FROM subtree)");
    erase.bind(1, key);
    if (int code = erase.step(); code != SQLITE_DONE)
        return fromSqlite(code);
    return sqlite3_changes(db_) > 0 ? Status::Ok : Status::BadKey;
}

bool RegistryStore::changedSinceCursor()
{
    Statement version(statements_, "PRAGMA data_version");
    int64_t dataVersion = version.step() == SQLITE_ROW ? version.integer(0) : -2;
    int64_t ownChanges = sqlite3_total_changes64(db_);
    bool changed = dataVersion != cursor_.dataVersion || ownChanges != cursor_.ownChanges;
    cursor_.dataVersion = dataVersion;
    cursor_.ownChanges = ownChanges;
    return changed;
}

Status RegistryStore::subkey(KeyId key, uint32_t index, std::string& name)
{
    if (Status status = exists(key); status != Status::Ok)
        return status;
    bool next = !changedSinceCursor() && cursor_.key == key && index > 0 && cursor_.index == index - 1;
    Statement query(statements_, next ? "SELECT name FROM keys WHERE parent = ?1 AND name > ?2 ORDER BY name LIMIT 1"
                                      : "SELECT name FROM keys WHERE parent = ?1 ORDER BY name LIMIT 1 OFFSET ?2");
    query.bind(1, key);
    if (next)
        query.bind(2, cursor_.name);
    else
        query.bind(2, static_cast<int64_t>(index));
    int code = query.step();
    if (code == SQLITE_ROW) {
        name = query.text(0);
        cursor_.key = key;
        cursor_.index = index;
        cursor_.name = name;
        return Status::Ok;
    }
    cursor_.key = 0;
    return code == SQLITE_DONE ? Status::NoMoreItems : fromSqlite(code);
}

Status RegistryStore::walk(KeyId top, const std::string& path, const KeyVisitor& visit)
{
    Transaction transaction(db_, Transaction::Kind::Read);
    if (transaction.begun() != Status::Ok)
        return transaction.begun();
    std::string topValue;
    if (Status status = value(top, topValue); status != Status::Ok)
        return status;

    // Keys still to visit, the next one last; each remembers how deep it lies, so the path is cut
    // back to its parent's before its name is added.
    struct Pending {
        KeyId id;
        size_t depth;
        std::string name, value;
    };
    std::vector<Pending> pending{{top, 0, "", std::move(topValue)}};
    std::vector<size_t> pathLength;   // length of the path at each depth
    std::string current;
    while (!pending.empty()) {
        Pending key = std::move(pending.back());
        pending.pop_back();
        if (key.depth == 0) {
            current = path;
        } else {
            current.resize(pathLength[key.depth - 1]);
            if (!current.empty())
                current += '\\';
            current += key.name;
        }
        pathLength.resize(key.depth);
        pathLength.push_back(current.size());
        if (Status status = visit(current, key.name, key.value); status != Status::Ok)
            return status;

        Statement children(statements_, "SELECT id, name, value FROM keys WHERE parent = ?1 ORDER BY name DESC");
        children.bind(1, key.id);
        int code;
        while ((code = children.step()) == SQLITE_ROW)
            pending.push_back({children.integer(0), key.depth + 1, children.text(1), children.text(2)});
        if (code != SQLITE_DONE)
            return fromSqlite(code);
    }
    return transaction.commit();
}

} // namespace mv::registry
