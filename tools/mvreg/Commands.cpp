/*
 * Commands.cpp -- the commands of mvreg (see Commands.h).
 */
#include "Commands.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include <windows.h>

#include "RegFile.h"

namespace mv::mvreg {

namespace {

// Room for any key name the tool enumerates; longer names do not occur in practice.
constexpr DWORD NameBuffer = 1024;

// Reports a Reg* error on err; the exit status that goes with it.
int report(LONG error, const std::string& key, std::ostream& err)
{
    switch (error) {
    case ERROR_BADKEY:
        err << "mvreg: no such key: " << (key.empty() ? RootName : key) << "\n";
        return ExitUsage;
    case ERROR_ACCESS_DENIED:
        err << "mvreg: the root key cannot be deleted\n";
        return ExitUsage;
    case ERROR_CANTOPEN:
        err << "mvreg: the registration database cannot be opened\n";
        return ExitFailure;
    default:
        err << "mvreg: the registration database is damaged or unreadable (error " << error << ")\n";
        return ExitFailure;
    }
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

LONG exportTree(const std::string& key, std::ostream& out)
{
    std::string value;
    if (LONG error = readValue(key, value); error != ERROR_SUCCESS)
        return error;
    std::vector<std::string> names;
    if (LONG error = readSubkeys(key, names); error != ERROR_SUCCESS)
        return error;
    // Every key below the root has its section, so that keys without a value survive a round
    // trip; the root's section is written only for a value of its own.
    if (!key.empty() || !value.empty())
        out << formatSection(key, value);
    for (const auto& name : names)
        if (LONG error = exportTree(key.empty() ? name : key + "\\" + name, out); error != ERROR_SUCCESS)
            return error;
    return ERROR_SUCCESS;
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
    std::ostringstream text;
    text << FileHeader << "\n\n";
    if (LONG error = exportTree(path, text); error != ERROR_SUCCESS)
        return report(error, path, err);
    out << text.str();
    return ExitOk;
}

int importFile(const std::string& hostFile, std::ostream& err)
{
    std::ifstream in(hostFile, std::ios::binary);
    if (!in) {
        err << "mvreg: cannot read " << hostFile << "\n";
        return ExitUsage;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto entries = parseRegFile(text.str(), error);
    if (!entries) {
        err << "mvreg: " << hostFile << ": " << error << "\n";
        return ExitUsage;
    }
    // The whole file has been read without a mistake before anything is changed.
    for (const auto& entry : *entries) {
        LONG result = ERROR_SUCCESS;
        switch (entry.kind) {
        case RegEntry::Kind::Key: {
            HKEY handle = nullptr;
            result = RegCreateKey(HKEY_CLASSES_ROOT, entry.key.c_str(), &handle);
            if (result == ERROR_SUCCESS)
                RegCloseKey(handle);
            break;
        }
        case RegEntry::Kind::Value:
            result = RegSetValue(HKEY_CLASSES_ROOT, entry.key.c_str(), REG_SZ, entry.value.c_str(),
                                 static_cast<DWORD>(entry.value.size()));
            break;
        case RegEntry::Kind::Delete:
            result = RegDeleteKey(HKEY_CLASSES_ROOT, entry.key.c_str());
            if (result == ERROR_BADKEY)
                result = ERROR_SUCCESS;   // deleting what is not there leaves the wanted state
            break;
        }
        if (result != ERROR_SUCCESS)
            return report(result, entry.key, err);
    }
    return ExitOk;
}

} // namespace mv::mvreg
