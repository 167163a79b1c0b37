/*
 * RegistryText.h -- the registration database as a map of keys to their text values, read from
 * the machine (through mvreg's export) or from a file that Wine's regedit exported, and the
 * differences between two such maps written as mvreg's text form or as a file Wine's regedit
 * imports. Windows 3.1 programs keep one text value per key, so the map holds each key's default
 * value; named values and other types that Win32 programs may write under Wine have no place in the
 * machine's database and are left out.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

namespace mv::mvwine {

struct KeyValue {
    std::string spelling;   // the key's path below HKEY_CLASSES_ROOT as written
    std::string value;      // "" for a key without a value
};

// Keys by their path in upper case (a to z only, as the database compares them).
using KeyMap = std::map<std::string, KeyValue>;

std::string keyOfPath(const std::string& path);

// The keys of mvreg's text form; nullopt for a malformed text.
std::optional<KeyMap> keysOfMvregText(const std::string& text);

// The keys under HKEY_CLASSES_ROOT of a file that Wine's regedit /E wrote (UTF-16 with a byte
// order mark, or ANSI); text outside the Windows code page becomes '?'.
KeyMap keysOfWineExport(const std::string& bytes);

// What turns `before` into `after`: deleted keys first, then every key created or changed, with an
// explicit value so that a value emptied on one side is emptied on the other.
struct KeyChanges {
    std::map<std::string, std::string> deleted;   // key -> spelling
    KeyMap set;
    bool empty() const { return deleted.empty() && set.empty(); }
    size_t size() const { return deleted.size() + set.size(); }
};
KeyChanges changesBetween(const KeyMap& before, const KeyMap& after);

// The changes as sections of a .reg file under HKEY_CLASSES_ROOT (mvreg and Wine read the same
// form: [-KEY] deletes, [KEY] with @="..." sets).
std::string regSections(const KeyChanges& changes);
std::string quoted(const std::string& value);

} // namespace mv::mvwine
