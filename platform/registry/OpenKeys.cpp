/*
 * OpenKeys.cpp -- key handles and the current machine's database connection (see OpenKeys.h).
 *
 * The connection is opened on first use and kept; it is opened again when the current machine's
 * database file is another one than before (a new machine, or the file was replaced). A file that
 * fails its checks is reported once, in one line on stderr, and is not tried again until it
 * changes.
 */
#include "registry/OpenKeys.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>

#include "registry/Backup.h"
#include "core/HandleTable.h"
#include "kernel/Machine.h"

namespace mv::registry {

namespace {

// The file name of the database inside the machine folder.
constexpr const char* DatabaseFileName = "registry.db";

// Which file a connection or a failed open was about: a file replaced or rewritten is another one.
struct FileIdentity {
    std::filesystem::path file;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;
    bool present = false;

    static FileIdentity of(const std::filesystem::path& file)
    {
        FileIdentity id;
        id.file = file;
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0) {
            id.present = true;
            id.device = info.st_dev;
            id.inode = info.st_ino;
            id.size = info.st_size;
            id.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        }
        return id;
    }
    bool sameFile(const FileIdentity& other) const
    {
        return present && other.present && file == other.file && device == other.device && inode == other.inode;
    }
    bool unchanged(const FileIdentity& other) const
    {
        return file == other.file && present == other.present && device == other.device && inode == other.inode &&
               size == other.size && modified == other.modified;
    }
};

struct Connection {
    std::shared_ptr<RegistryStore> store;
    FileIdentity identity;
};

// The last open that failed its checks, so it is neither repeated nor reported again.
struct Refusal {
    FileIdentity identity;
    Status status = Status::Ok;
};

bool reportedDamage = false;

std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

core::HandleTable<OpenKey>& handles()
{
    static core::HandleTable<OpenKey> table(core::handle_range::RegistryKeyFirst, core::handle_range::RegistryKeyLast);
    return table;
}

void reportDamage(const std::filesystem::path& file, const std::string& damage)
{
    std::error_code ec;
    if (std::filesystem::exists(backupFileOf(file), ec))
        std::fprintf(stderr,
                     "mv: the registration database %s is damaged (%s); put back its last good copy with: "
                     "mvreg --machine '%s' restore\n",
                     file.c_str(), damage.c_str(), file.parent_path().c_str());
    else
        std::fprintf(stderr,
                     "mv: the registration database %s is damaged (%s) and has no backup; move it aside to start "
                     "with an empty one\n",
                     file.c_str(), damage.c_str());
    reportedDamage = true;
}

// The database of the current machine; null with status when it cannot be used.
std::shared_ptr<RegistryStore> currentStore(Status& status)
{
    static Connection connection;
    static Refusal refusal;
    std::filesystem::path file = currentDatabaseFile();
    FileIdentity now = FileIdentity::of(file);
    if (connection.store && connection.identity.sameFile(now)) {
        status = Status::Ok;
        return connection.store;
    }
    if (refusal.status != Status::Ok && refusal.identity.unchanged(now)) {
        status = refusal.status;
        return nullptr;
    }
    connection = Connection{};
    refusal = Refusal{};
    std::string damage;
    auto store = RegistryStore::open(file, status, damage);
    if (!store) {
        refusal = Refusal{FileIdentity::of(file), status};
        if (!damage.empty())
            reportDamage(file, damage);
        return nullptr;
    }
    refreshBackup(store->connection(), file);
    connection = Connection{store, FileIdentity::of(file)};
    return store;
}

} // namespace

LONG windowsError(Status status)
{
    switch (status) {
    case Status::Ok:
        return ERROR_SUCCESS;
    case Status::CantOpen:
        return ERROR_CANTOPEN;
    case Status::BadKey:
        return ERROR_BADKEY;
    case Status::NoMoreItems:
        return ERROR_NO_MORE_ITEMS;
    case Status::BadDb:
        break;
    }
    return ERROR_BADDB;
}

std::filesystem::path currentDatabaseFile() { return kernel::Machine::current().folder() / DatabaseFileName; }

bool damageWasReported()
{
    std::lock_guard guard(lock());
    return reportedDamage;
}

bool resolveKey(HKEY handle, OpenKey& key, Status& status)
{
    std::lock_guard guard(lock());
    if (handle == HKEY_CLASSES_ROOT) {
        key.store = currentStore(status);
        key.id = RootKey;
        return key.store != nullptr;
    }
    OpenKey* open = handles().get(core::fromHandle(handle));
    if (!open) {
        status = Status::BadKey;
        return false;
    }
    key = *open;
    status = Status::Ok;
    return true;
}

HKEY addKey(OpenKey key)
{
    std::lock_guard guard(lock());
    uint16_t value = handles().add(std::make_shared<OpenKey>(std::move(key)));
    return value ? core::toHandle<HKEY>(value) : nullptr;
}

bool closeKey(HKEY handle)
{
    if (handle == HKEY_CLASSES_ROOT)
        return true;
    std::lock_guard guard(lock());
    return handles().remove(core::fromHandle(handle)) != nullptr;
}

} // namespace mv::registry
