/*
 * HostFiles.h -- reading a whole host file, and writing one so that it is either complete or
 * absent: the bytes go to a temporary file beside the target, which is renamed over the target
 * only when everything was written and flushed.
 */
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mv::mvpack {

// The whole content of path. False with a one-line reason when it cannot be read.
bool readHostFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Writes bytes to target and gives it the modification time of timeSource (when not empty). False
// with a one-line reason on any host error; the target is then unchanged and no temporary file is
// left behind.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const std::filesystem::path& timeSource, std::string& error);

} // namespace mv::mvpack
