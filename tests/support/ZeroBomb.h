/*
 * ZeroBomb.h -- a small packed file that expands far beyond its size, for the tests of the tools
 * that must check such a file with bounded memory.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// The start of a zlib stream that goes on expanding to zeros for at least size bytes, without its
// end (the check must stop before it). Each megabyte of zeros is deflated after a full flush, so
// every megabyte after the first packs to the same bytes, which are then repeated.
inline std::string zeroBomb(uint64_t size)
{
    constexpr size_t Piece = 1 << 20;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string zeros(Piece, '\0');
    std::vector<unsigned char> out(1 << 16);
    auto deflatePiece = [&] {
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(zeros.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FULL_FLUSH);
        return std::string(reinterpret_cast<char*>(out.data()), out.size() - stream.avail_out);
    };
    std::string packed = deflatePiece(), repeated = deflatePiece();
    deflateEnd(&stream);
    for (uint64_t done = 2 * Piece; done < size + Piece; done += Piece)
        packed += repeated;
    return packed + repeated;
}
