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

// The names of a key path, outermost first; an empty or null path gives no names (the key itself).
// nullopt for an invalid path.
std::optional<std::vector<std::string>> splitKeyPath(const char* path);

// The names joined back with backslashes.
std::string joinKeyPath(const std::vector<std::string>& names);

} // namespace mv::registry
