/*
 * PackedName.h -- the loader's name rule for compressed files: the file's name with its last
 * character replaced by "z" (setup.exe is packed as setup.exz).
 */
#pragma once

#include <optional>
#include <string>

namespace mv::mvpack {

// The packed name of a host path: its last character becomes 'z' ('Z' when it was an upper-case
// letter, so an upper-case CD keeps its look; the loader's lookups ignore case anyway). nullopt
// when the name is empty, ends in a separator, or already ends in z or Z: packing it would give a
// file the loader reads as the packed form of itself.
std::optional<std::string> packedName(const std::string& path);

} // namespace mv::mvpack
