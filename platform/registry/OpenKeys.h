/*
 * OpenKeys.h -- the registry key handles of this process, and the database of the current
 * machine they refer to.
 *
 * HKEY_CLASSES_ROOT always stands for the root of the current machine's database; every other
 * key handle comes from a HandleTable range of its own and remembers the database it was opened
 * in, so a handle stays meaningful even after a test switches machines.
 */
#pragma once

#include <filesystem>
#include <memory>

#include <windows.h>

#include "registry/RegistryStore.h"

namespace mv::registry {

// The Windows error code of a status.
LONG windowsError(Status status);

// The database file of the current machine.
std::filesystem::path currentDatabaseFile();
// True once this process has told the user that a database is damaged.
bool damageWasReported();

struct OpenKey {
    std::shared_ptr<RegistryStore> store;
    KeyId id = RootKey;
};

// The key that a handle stands for; false with status BadKey for an unknown handle, or the
// database's error when the current machine's database cannot be used.
bool resolveKey(HKEY handle, OpenKey& key, Status& status);
// A new handle for the key; null when the handle range is used up.
HKEY addKey(OpenKey key);
// Forgets the handle; false for an unknown one. HKEY_CLASSES_ROOT is never closed.
bool closeKey(HKEY handle);

} // namespace mv::registry
