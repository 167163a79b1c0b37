/*
 * HostFiles.h -- reading a whole host file, and writing one so that it is either complete or
 * absent: the bytes go to a temporary file beside the target, which is renamed over the target
 * only when everything was written and flushed.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mv::mvpack {

// The size of path when it is a regular file; nullopt with a one-line reason otherwise (missing,
// a folder, a pipe or a device such as /dev/zero, whose reading might never end).
std::optional<uint64_t> regularFileSize(const std::filesystem::path& path, std::string& error);

// The whole content of path, a regular file of at most limit bytes. False with a one-line reason
// when it cannot be read or is larger, so that no input makes a tool run out of memory.
bool readHostFile(const std::filesystem::path& path, std::string& bytes, std::string& error, uint64_t limit);

// A count of bytes as people read it: 737,280,000.
std::string withThousands(uint64_t n);

// Writes bytes to target and gives it the modification time of timeSource (when not empty). False
// with a one-line reason on any host error; the target is then unchanged and no temporary file is
// left behind.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const std::filesystem::path& timeSource, std::string& error);

} // namespace mv::mvpack
