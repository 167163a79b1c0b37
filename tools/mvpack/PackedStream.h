/*
 * PackedStream.h -- expanding a packed file the way the loader does, to check it: the first zlib
 * stream of the file is expanded and must reach its end; bytes after it are ignored. A file is
 * read and expanded piece by piece, so checking it takes the same little memory whatever it holds.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace mv::mvpack {

// What an 80-minute CD-ROM holds (360,000 sectors of 2,048 bytes): a stream that expands past it
// cannot have been made from a file of the disc, and the loader would fill the user's disk.
inline constexpr uint64_t DiscCapacity = 737'280'000;

struct Expansion {
    bool ok = false;
    std::string bytes;    // what the stream yielded, as far as it went (expandStream only)
    uint64_t size = 0;    // how many bytes the stream yielded, up to one piece past a limit
    bool pastLimit = false;   // stopped because the stream yields more than the limit
    std::string problem;  // when not ok: why the loader would fail ("not a zlib stream", ...)
};

// Receives each piece of the expansion in order; false stops it (the expansion is then not ok,
// and the receiver says why in problem).
using ExpandedPiece = std::function<bool(std::string_view piece, std::string& problem)>;

// Expands a packed file held in memory.
Expansion expandStream(const std::string& packed);

// Expands the packed host file piece by piece into receive. A stream that yields more than limit
// bytes stops there, not ok and pastLimit.
Expansion expandFile(const std::filesystem::path& packed, uint64_t limit, const ExpandedPiece& receive);
// The same from an open stream, read from where it stands.
Expansion expandFile(FILE* packed, uint64_t limit, const ExpandedPiece& receive);

} // namespace mv::mvpack
