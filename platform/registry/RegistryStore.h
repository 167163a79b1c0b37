/*
 * RegistryStore.h -- the registration database of one machine, kept in an SQLite file
 * (<machine folder>/registry.db).
 *
 * The database is a tree of keys under one root; each key has a name (unique among its siblings
 * without regard to case) and one text value. Several processes of a run may use the file at
 * once: it runs in WAL mode where the file system allows it, every connection waits for a busy
 * database instead of failing, and every change that touches more than one row is one
 * transaction. Every statement takes its names and values as bound parameters. A store is used by
 * one thread at a time.
 *
 * A file is checked before it is used (Integrity.h): a damaged one is not opened, so nothing
 * answers from it and nothing is written into it.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registry/KeyPath.h"
#include "registry/Statement.h"
#include "registry/Status.h"

namespace mv::registry {

using KeyId = int64_t;
inline constexpr KeyId RootKey = 1;   // HKEY_CLASSES_ROOT

// One key of a walk: its path below the root, its own name and its value.
using KeyVisitor = std::function<Status(std::string_view path, std::string_view name, std::string_view value)>;

class RegistryStore {
public:
    // Opens (and on first use creates) the database file after checking it; null with status on
    // failure, and for a damaged file (BadDb) what is wrong with it in damage.
    static std::shared_ptr<RegistryStore> open(const std::filesystem::path& file, Status& status, std::string& damage);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    sqlite3* connection() const { return db_; }

    // The key below parent that names lead to (names empty: parent itself, if it still exists).
    Status find(KeyId parent, const KeyNames& names, KeyId& key);
    // The same, creating every missing level; a missing level whose name breaks the rules of
    // keyNameFault is BadKey and nothing is created.
    Status create(KeyId parent, const KeyNames& names, KeyId& key);
    Status value(KeyId key, std::string& text);
    // Sets the value of the key that names lead to, creating it as create() does, in one
    // transaction: another process deleting a level meanwhile cannot make it fail half-way.
    Status setValue(KeyId parent, const KeyNames& names, std::string_view text);
    // Deletes the key with its whole subtree (never the root).
    Status remove(KeyId key);
    // The name of the index-th subkey, in case-insensitive name order.
    Status subkey(KeyId key, uint32_t index, std::string& name);
    // Visits top (as path) and every key below it, depth first, each key's subkeys in name order,
    // in one read transaction; a visitor's failure ends the walk with its status.
    Status walk(KeyId top, const std::string& path, const KeyVisitor& visit);

private:
    friend class KeyBatch;
    RegistryStore(sqlite3* db, std::filesystem::path file) : db_(db), statements_(db), file_(std::move(file)) {}
    Status prepare(std::string& damage);
    int countSchemaObjects(int64_t& objects);
    Status exists(KeyId key);
    // The child of parent with that name; with create, made when missing.
    Status child(KeyId parent, std::string_view name, bool create, KeyId& found);
    Status createBelow(KeyId parent, const KeyNames& names, KeyId& key);
    Status createKey(KeyId parent, const KeyNames& names, std::optional<std::string_view> text,
                     KeyId& key);
    Status setValueOf(KeyId key, std::string_view text);
    // A change made by any connection since the enumeration cursor was taken.
    bool changedSinceCursor();

    sqlite3* db_;
    StatementCache statements_;
    std::filesystem::path file_;

    // The subkey last handed out by subkey(): asking for the next index goes on from its name
    // instead of counting from the first again, while nothing has changed in between.
    struct Cursor {
        KeyId key = 0;
        uint32_t index = 0;
        std::string name;
        int64_t ownChanges = -1;
        int64_t dataVersion = -1;
    } cursor_;
};

} // namespace mv::registry
