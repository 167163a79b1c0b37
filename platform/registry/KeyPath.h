/*
 * KeyPath.h -- key paths of the registration database: backslash-separated names, compared
 * without regard to case (the letters a to z only).
 *
 * A leading backslash is ignored, and so is one trailing backslash; an empty name between two
 * backslashes makes the path invalid.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::registry {

// The longest name a key can be given. The Windows 3.1 database keeps a name in a 256-byte field,
// and the programs read names into buffers of that size, so a longer one could not be handed back
// whole.
inline constexpr size_t MaxKeyName = 255;

// The names of a key path, outermost first: views into the path, which must outlive them.
using KeyNames = std::vector<std::string_view>;

// The names of a key path; an empty or null path gives no names (the key itself). nullopt for an
// invalid path.
std::optional<KeyNames> splitKeyPath(const char* path);

// The names joined back with backslashes.
std::string joinKeyPath(const KeyNames& names);

// Why a new key cannot take this name, or null when it can: the name must be 1 to MaxKeyName
// characters without control characters (a line break or a tab in a name cannot be written in a
// line of an exported file, nor typed by a user of the database).
const char* keyNameFault(std::string_view name);

} // namespace mv::registry
