/*
 * Commands.cpp -- the commands of mvreg (see Commands.h).
 */
#include "Commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include <windows.h>

#include "RegFile.h"
#include "registry/Backup.h"
#include "registry/Integrity.h"
#include "registry/KeyBatch.h"
#include "registry/KeyPath.h"
#include "registry/OpenKeys.h"

namespace mv::mvreg {

namespace {

namespace fs = std::filesystem;
using registry::Status;

// Room for any key name a key can be created with, and its terminator.
constexpr DWORD NameBuffer = registry::MaxKeyName + 1;

// The largest file import reads. A registration database of a hundred thousand keys exports to
// about 6 MB; a file ten times that is not an export, and reading an endless one (a device, a pipe)
// whole would only exhaust memory.
constexpr std::streamsize ImportLimitBytes = 64 * 1024 * 1024;

// Reports a Reg* error on err; the exit status that goes with it.
int report(LONG error, const std::string& key, std::ostream& err)
{
    switch (error) {
    case ERROR_BADKEY:
        err << "mvreg: no such key: " << (key.empty() ? RootName : printableName(key)) << "\n";
        return ExitUsage;
    case ERROR_ACCESS_DENIED:
        err << "mvreg: the root key cannot be deleted\n";
        return ExitUsage;
    case ERROR_CANTOPEN:
        err << "mvreg: the registration database cannot be opened\n";
        return ExitFailure;
    default:
        // A damaged database has been reported in one line already, with what to do about it.
        if (!registry::damageWasReported())
            err << "mvreg: the registration database " << registry::currentDatabaseFile().string()
                << " cannot be read or written (error " << error << ")\n";
        return ExitFailure;
    }
}

int report(Status status, const std::string& key, std::ostream& err)
{
    return report(registry::windowsError(status), key, err);
}

LONG readValue(const std::string& key, std::string& value)
{
    LONG size = 0;
    if (LONG error = RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), nullptr, &size); error != ERROR_SUCCESS)
        return error;
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    size = static_cast<LONG>(buffer.size());
    if (LONG error = RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buffer.data(), &size); error != ERROR_SUCCESS)
        return error;
    value.assign(buffer.data());
    return ERROR_SUCCESS;
}

LONG readSubkeys(const std::string& key, std::vector<std::string>& names)
{
    HKEY handle = nullptr;
    if (LONG error = RegOpenKey(HKEY_CLASSES_ROOT, key.c_str(), &handle); error != ERROR_SUCCESS)
        return error;
    char name[NameBuffer];
    LONG error = ERROR_SUCCESS;
    for (DWORD index = 0;; ++index) {
        error = RegEnumKey(handle, index, name, sizeof name);
        if (error != ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    RegCloseKey(handle);
    return error == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : error;
}

// The current machine's database and the key a path names in it.
Status locate(const std::string& path, registry::OpenKey& key)
{
    auto names = registry::splitKeyPath(path.c_str());
    if (!names)
        return Status::BadKey;
    Status status;
    if (!registry::resolveKey(HKEY_CLASSES_ROOT, key, status))
        return status;
    return key.store->find(registry::RootKey, *names, key.id);
}

// The whole file, or nullopt with a one-line reason.
std::optional<std::string> readImportFile(const std::string& hostFile, std::string& reason)
{
    std::ifstream in(hostFile, std::ios::binary);
    if (!in) {
        reason = "cannot read " + hostFile;
        return std::nullopt;
    }
    std::string text;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<size_t>(in.gcount()));
        if (static_cast<std::streamsize>(text.size()) > ImportLimitBytes) {
            reason = hostFile + " is larger than the " + std::to_string(ImportLimitBytes >> 20) + " MB an import reads";
            return std::nullopt;
        }
    }
    return text;
}

Status apply(registry::KeyBatch& batch, const RegEntry& entry)
{
    auto names = registry::splitKeyPath(entry.key.c_str());
    if (!names)
        return Status::BadKey;
    switch (entry.kind) {
    case RegEntry::Kind::Key:
        return batch.create(*names);
    case RegEntry::Kind::Value:
        return batch.setValue(*names, entry.value);
    case RegEntry::Kind::Delete: {
        Status status = batch.remove(*names);
        return status == Status::BadKey ? Status::Ok : status;   // deleting what is not there leaves the wanted state
    }
    }
    return Status::BadKey;
}

} // namespace

int listKeys(const std::string& key, std::ostream& out, std::ostream& err)
{
    std::string path = stripRootName(key);
    std::vector<std::string> names;
    if (LONG error = readSubkeys(path, names); error != ERROR_SUCCESS)
        return report(error, path, err);
    for (const auto& name : names)
        out << name << "\n";
    return ExitOk;
}

int getValue(const std::string& key, std::ostream& out, std::ostream& err)
{
    std::string path = stripRootName(key);
    std::string value;
    if (LONG error = readValue(path, value); error != ERROR_SUCCESS)
        return report(error, path, err);
    out << value << "\n";
    return ExitOk;
}

int setValue(const std::string& key, const std::string& value, std::ostream& err)
{
    std::string path = stripRootName(key);
    if (std::string fault = keyPathFault(path); !fault.empty()) {
        err << "mvreg: cannot set " << printableName(path) << ": " << fault << "\n";
        return ExitUsage;
    }
    LONG error = RegSetValue(HKEY_CLASSES_ROOT, path.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
    return error == ERROR_SUCCESS ? ExitOk : report(error, path, err);
}

int deleteKey(const std::string& key, std::ostream& err)
{
    std::string path = stripRootName(key);
    LONG error = RegDeleteKey(HKEY_CLASSES_ROOT, path.c_str());
    return error == ERROR_SUCCESS ? ExitOk : report(error, path, err);
}

int exportKeys(const std::string& key, std::ostream& out, std::ostream& err)
{
    std::string path = stripRootName(key);
    registry::OpenKey top;
    if (Status status = locate(path, top); status != Status::Ok)
        return report(status, path, err);
    std::string text = std::string(FileHeader) + "\n\n";
    std::string unwritable;
    auto names = registry::splitKeyPath(path.c_str());
    Status status = top.store->walk(top.id, registry::joinKeyPath(*names),
                                    [&](std::string_view keyPath, std::string_view name, std::string_view value) {
                                        // A name from before names were checked that a file cannot carry.
                                        if (!name.empty() && registry::keyNameFault(name)) {
                                            unwritable = std::string(keyPath);
                                            return Status::BadKey;
                                        }
                                        // Every key below the root has its section, so that keys
                                        // without a value survive a round trip; the root's section
                                        // is written only for a value of its own.
                                        if (!keyPath.empty() || !value.empty())
                                            text += formatSection(std::string(keyPath), std::string(value));
                                        return Status::Ok;
                                    });
    if (!unwritable.empty()) {
        err << "mvreg: the key " << printableName(unwritable) << " has a name an exported file cannot hold ("
            << keyPathFault(unwritable) << "); delete it first\n";
        return ExitUsage;
    }
    if (status != Status::Ok)
        return report(status, path, err);
    out << text;
    return ExitOk;
}

int importFile(const std::string& hostFile, std::ostream& err)
{
    std::string reason;
    auto text = readImportFile(hostFile, reason);
    if (!text) {
        err << "mvreg: " << reason << "\n";
        return ExitUsage;
    }
    std::string error;
    auto entries = parseRegFile(*text, error);
    if (!entries) {
        err << "mvreg: " << hostFile << ": " << error << "\n";
        return ExitUsage;
    }
    text.reset();
    // The whole file has been read without a mistake before anything is changed, and it is applied
    // as one transaction: a failure or a kill half-way leaves the database as it was.
    registry::OpenKey root;
    Status status;
    if (!registry::resolveKey(HKEY_CLASSES_ROOT, root, status))
        return report(status, "", err);
    registry::KeyBatch batch(*root.store);
    if (status = batch.begun(); status != Status::Ok)
        return report(status, "", err);
    for (const auto& entry : *entries)
        if (status = apply(batch, entry); status != Status::Ok)
            return report(status, entry.key, err);
    if (status = batch.commit(); status != Status::Ok)
        return report(status, "", err);
    return ExitOk;
}

int checkDatabase(std::ostream& err)
{
    fs::path file = registry::currentDatabaseFile();
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        err << "mvreg: there is no registration database " << file.string() << " yet\n";
        return ExitFailure;
    }
    if (std::string damage = registry::fullDamageOfFile(file); !damage.empty()) {
        err << "mvreg: the registration database " << file.string() << " is damaged (" << damage << ")\n";
        return ExitFailure;
    }
    return ExitOk;
}

int restoreBackup(std::ostream& err)
{
    std::string reason;
    if (!registry::restoreBackup(registry::currentDatabaseFile(), reason)) {
        err << "mvreg: " << reason << "\n";
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace mv::mvreg
