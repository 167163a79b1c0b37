/*
 * Packer.h -- packing one host file into the zlib stream that the loader expands: the whole file
 * compressed at the strongest level, written complete or not at all, carrying the original's
 * modification time so that the installed copy gets it back from the loader.
 */
#pragma once

#include <filesystem>
#include <string>

namespace mv::mvpack {

// The zlib stream (RFC 1950) of bytes at level 9. False only when zlib refuses (no memory).
bool compressBytes(const std::string& bytes, std::string& packed);

// Packs input into output. False with a one-line reason on a host or zlib error; output is then
// unchanged.
bool packFile(const std::filesystem::path& input, const std::filesystem::path& output, std::string& error);

} // namespace mv::mvpack
