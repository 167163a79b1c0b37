/*
 * RegFile.h -- the text form of a registry subtree that mvreg exports and imports:
 *
 *   REGEDIT4
 *
 *   [HKEY_CLASSES_ROOT\SOFTWARE\Morvane]
 *   @="text value"
 *
 *   [-HKEY_CLASSES_ROOT\SOFTWARE\Old]      ; deletes the key with its subtree
 *
 * Values are quoted; a backslash escapes a backslash, a quote, and n or r for a line feed or a
 * carriage return. Lines starting with ";" are comments.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::mvreg {

inline constexpr const char* RootName = "HKEY_CLASSES_ROOT";
inline constexpr const char* FileHeader = "REGEDIT4";

struct RegEntry {
    enum class Kind { Key, Value, Delete } kind = Kind::Key;
    std::string key;     // path below the root, without the root's name
    std::string value;   // for Kind::Value
};

// One key section of an export: the section header, then the value line when there is a value.
std::string formatSection(const std::string& key, const std::string& value);
std::string quoteValue(const std::string& value);

// Parses a whole file; nullopt with "LINE: reason" in error for a malformed one.
std::optional<std::vector<RegEntry>> parseRegFile(const std::string& text, std::string& error);

// Why a key path cannot be written to the database (an empty name, a name too long or holding a
// control character), in words for the user; empty when it can.
std::string keyPathFault(const std::string& key);
// A name as one line of a message can show it: control characters escaped, a long name cut.
std::string printableName(std::string_view name);

// A key as the user writes it, with or without the root's name in front; the path below the root.
std::string stripRootName(const std::string& key);

} // namespace mv::mvreg
