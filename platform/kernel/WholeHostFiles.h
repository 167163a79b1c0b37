/*
 * WholeHostFiles.h -- small host files read and replaced as a whole.
 *
 * A file is replaced by writing the new bytes under a scratch name beside it and renaming that
 * into place, so that a reader (or a program started from it) sees the old file or the new one,
 * never half of one.
 */
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace mv::kernel {

// Appends the file's bytes to `bytes`; false when it cannot be read to its end, or holds more than
// `limit` bytes.
bool readWholeHostFile(const std::string& path, std::string& bytes, size_t limit);

// Puts `bytes` at `path` with permission bits `mode`; false (and nothing changed) on any failure.
bool replaceHostFile(const std::string& path, std::string_view bytes, mode_t mode);

} // namespace mv::kernel
