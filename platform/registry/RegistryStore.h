/*
 * RegistryStore.h -- the registration database of one machine, kept in an SQLite file
 * (<machine folder>/registry.db).
 *
 * The database is a tree of keys under one root; each key has a name (unique among its siblings
 * without regard to case) and one text value. Several processes of a run may use the file at
 * once: it runs in WAL mode where the file system allows it, every connection waits for a busy
 * database instead of failing, and every change that touches more than one row is one
 * transaction. Every statement takes its names and values as bound parameters.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv::registry {

using KeyId = int64_t;
inline constexpr KeyId RootKey = 1;   // HKEY_CLASSES_ROOT

enum class Status {
    Ok,
    BadDb,       // the file is not a registration database, or a statement failed
    CantOpen,    // the file cannot be opened or created
    BadKey,      // no such key
    NoMoreItems, // enumeration past the last subkey
};

class RegistryStore {
public:
    // Opens (and on first use creates) the database file; null with status on failure.
    static std::shared_ptr<RegistryStore> open(const std::filesystem::path& file, Status& status);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // The key below parent that names lead to (names empty: parent itself, if it still exists).
    Status find(KeyId parent, const std::vector<std::string>& names, KeyId& key);
    // The same, creating every missing level.
    Status create(KeyId parent, const std::vector<std::string>& names, KeyId& key);
    Status value(KeyId key, std::string& text);
    Status setValue(KeyId key, std::string_view text);
    // Deletes the key with its whole subtree (never the root).
    Status remove(KeyId key);
    // The name of the index-th subkey, in case-insensitive name order.
    Status subkey(KeyId key, uint32_t index, std::string& name);

private:
    RegistryStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    Status prepareSchema();
    Status exists(KeyId key);
    Status findChild(KeyId parent, const std::string& name, KeyId& child);
    Status execute(const char* sql);

    sqlite3* db_;
    std::filesystem::path file_;
};

} // namespace mv::registry
