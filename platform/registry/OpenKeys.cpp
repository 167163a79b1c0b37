/*
 * OpenKeys.cpp -- key handles and the current machine's database connection (see OpenKeys.h).
 *
 * The connection is opened on first use and kept; it is opened again when the current machine's
 * database file is another one than before (a new machine, or the file was replaced).
 */
#include "registry/OpenKeys.h"

#include <sys/stat.h>

#include <mutex>

#include "core/HandleTable.h"
#include "kernel/Machine.h"

namespace mv::registry {

namespace {

// The file name of the database inside the machine folder.
constexpr const char* DatabaseFileName = "registry.db";

struct Connection {
    std::shared_ptr<RegistryStore> store;
    dev_t device = 0;
    ino_t inode = 0;
};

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

// The database of the current machine; null with status when it cannot be used.
std::shared_ptr<RegistryStore> currentStore(Status& status)
{
    static Connection connection;
    std::filesystem::path file = kernel::Machine::current().folder() / DatabaseFileName;
    struct stat info {};
    bool present = ::stat(file.c_str(), &info) == 0;
    if (connection.store && present && connection.store->file() == file && connection.device == info.st_dev &&
        connection.inode == info.st_ino) {
        status = Status::Ok;
        return connection.store;
    }
    connection = Connection{};
    auto store = RegistryStore::open(file, status);
    if (!store)
        return nullptr;
    if (::stat(file.c_str(), &info) == 0) {
        connection.device = info.st_dev;
        connection.inode = info.st_ino;
    }
    connection.store = store;
    return store;
}

} // namespace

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
