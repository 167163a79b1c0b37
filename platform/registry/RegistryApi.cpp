/*
 * RegistryApi.cpp -- the registration database calls of the Windows interface (RegOpenKey,
 * RegCreateKey, RegCloseKey, RegDeleteKey, RegQueryValue, RegSetValue, RegEnumKey) on the
 * machine's SQLite store.
 *
 * Every key holds one text value. Texts handed back are always terminated and never longer than
 * the caller's buffer: a longer value or name is cut there. A key is created only with a name the
 * Windows 3.1 database could hold (KeyPath.h); any other is ERROR_BADKEY, as an invalid path is.
 */
#include <windows.h>

#include "registry/KeyPath.h"
#include "registry/OpenKeys.h"
#include "core/BufferText.h"

using mv::registry::KeyId;
using mv::registry::OpenKey;
using mv::registry::Status;
using mv::registry::windowsError;

namespace {

// Copies text into a caller buffer of size bytes, cut to size - 1 characters; the bytes written,
// terminator included.
size_t copyOut(const std::string& text, LPSTR out, size_t size) { return mv::core::copyCut(text, out, size) + 1; }

// The key hKey stands for and the names of subKey below it.
LONG resolvePath(HKEY hKey, LPCSTR subKey, OpenKey& key, mv::registry::KeyNames& names)
{
    auto split = mv::registry::splitKeyPath(subKey);
    if (!split)
        return ERROR_BADKEY;
    Status status;
    if (!mv::registry::resolveKey(hKey, key, status))
        return windowsError(status);
    names = std::move(*split);
    return ERROR_SUCCESS;
}

// The key that subKey names below hKey: found, or created with every missing level.
LONG locate(HKEY hKey, LPCSTR subKey, bool create, OpenKey& key)
{
    mv::registry::KeyNames names;
    if (LONG error = resolvePath(hKey, subKey, key, names); error != ERROR_SUCCESS)
        return error;
    KeyId id = 0;
    Status status = create ? key.store->create(key.id, names, id) : key.store->find(key.id, names, id);
    if (status != Status::Ok)
        return windowsError(status);
    key.id = id;
    return ERROR_SUCCESS;
}

LONG openHandle(HKEY hKey, LPCSTR subKey, PHKEY result, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey key;
    if (LONG error = locate(hKey, subKey, create, key); error != ERROR_SUCCESS)
        return error;
    HKEY handle = mv::registry::addKey(std::move(key));
    if (!handle)
        return ERROR_OUTOFMEMORY;
    *result = handle;
    return ERROR_SUCCESS;
}

} // namespace

LONG WINAPI RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) { return openHandle(hKey, lpSubKey, phkResult, false); }

LONG WINAPI RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) { return openHandle(hKey, lpSubKey, phkResult, true); }

LONG WINAPI RegCloseKey(HKEY hKey) { return mv::registry::closeKey(hKey) ? ERROR_SUCCESS : ERROR_BADKEY; }

LONG WINAPI RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    OpenKey key;
    if (LONG error = locate(hKey, lpSubKey, false, key); error != ERROR_SUCCESS)
        return error;
    if (key.id == mv::registry::RootKey)
        return ERROR_ACCESS_DENIED;
    return windowsError(key.store->remove(key.id));
}

LONG WINAPI RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpValue, LONG* lpcbValue)
{
    if (!lpcbValue)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (LONG error = locate(hKey, lpSubKey, false, key); error != ERROR_SUCCESS)
        return error;
    std::string text;
    if (Status status = key.store->value(key.id, text); status != Status::Ok)
        return windowsError(status);
    // Without a buffer the caller learns the size the value needs.
    if (!lpValue) {
        *lpcbValue = static_cast<LONG>(text.size() + 1);
        return ERROR_SUCCESS;
    }
    if (*lpcbValue <= 0)
        return ERROR_INVALID_PARAMETER;
    *lpcbValue = static_cast<LONG>(copyOut(text, lpValue, static_cast<size_t>(*lpcbValue)));
    return ERROR_SUCCESS;
}

LONG WINAPI RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData)
{
    if (dwType != REG_SZ || !lpData)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    mv::registry::KeyNames names;
    if (LONG error = resolvePath(hKey, lpSubKey, key, names); error != ERROR_SUCCESS)
        return error;
    // The value is the text up to its terminator; the byte count callers pass is its length.
    return windowsError(key.store->setValue(key.id, names, lpData));
}

LONG WINAPI RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    if (!lpName || cchName == 0)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    Status status;
    if (!mv::registry::resolveKey(hKey, key, status))
        return windowsError(status);
    std::string name;
    if (status = key.store->subkey(key.id, dwIndex, name); status != Status::Ok)
        return windowsError(status);
    copyOut(name, lpName, cchName);
    return ERROR_SUCCESS;
}
