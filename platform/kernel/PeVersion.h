/*
 * PeVersion.h -- what a Windows executable (an MZ file with a PE header) says about itself in its
 * version resource. The suite's Windows builds carry one that names the product and the module
 * (cmake/VersionInfo.rc.in), which is how the platform recognises its own programs on a CD whatever
 * the file is called.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mv::kernel {

struct PeVersionStrings {
    std::string productName;
    std::string internalName;
};

// ProductName and InternalName of the first string table of the version resource of a PE file;
// nullopt for a file without a PE header or a readable version resource. Only ASCII survives the
// conversion from UTF-16: other characters become '?', which no name of ours contains.
std::optional<PeVersionStrings> readPeVersionStrings(const std::filesystem::path& file);

} // namespace mv::kernel
