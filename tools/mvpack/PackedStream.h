/*
 * PackedStream.h -- expanding a packed file the way the loader does, to check it: the first zlib
 * stream of the file is expanded and must reach its end; bytes after it are ignored.
 */
#pragma once

#include <string>

namespace mv::mvpack {

struct Expansion {
    bool ok = false;
    std::string bytes;    // what the stream yielded, as far as it went
    std::string problem;  // when not ok: why the loader would fail ("not a zlib stream", ...)
};

Expansion expandStream(const std::string& packed);

} // namespace mv::mvpack
