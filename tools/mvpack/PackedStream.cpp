/*
 * PackedStream.cpp -- see PackedStream.h. One inflate loop serves both forms: input comes from a
 * source in pieces, output goes to a receiver in pieces of at most OutputPiece bytes. The result
 * codes are read the way the loader reads them, so what passes here expands on the CD.
 */
#include "PackedStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <limits>
#include <vector>

#include "HostFiles.h"

namespace mv::mvpack {

namespace {

// Output and input move through buffers of this size.
constexpr size_t OutputPiece = 65536;
constexpr size_t InputPiece = 65536;

// Hands the next piece of input; an empty piece at the end. False on a read error.
using InputSource = std::function<bool(std::string_view& piece)>;

std::string describe(int code, const z_stream& stream)
{
    switch (code) {
    case Z_NEED_DICT:
        return "the stream asks for a preset dictionary";
    case Z_DATA_ERROR:
        return stream.msg ? std::string("not a valid zlib stream (") + stream.msg + ")" : "not a valid zlib stream";
    case Z_MEM_ERROR:
        return "out of memory";
    default:
        return "the stream is cut short";
    }
}

Expansion expand(const InputSource& source, uint64_t limit, const ExpandedPiece& receive)
{
    Expansion result;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        result.problem = "out of memory";
        return result;
    }
    std::vector<unsigned char> output(OutputPiece);
    bool sawInput = false, inputEnded = false;
    int code = Z_OK;
    while (code == Z_OK) {
        if (stream.avail_in == 0 && !inputEnded) {
            std::string_view piece;
            if (!source(piece)) {
                result.problem = "the file cannot be read";
                inflateEnd(&stream);
                return result;
            }
            inputEnded = piece.empty();
            sawInput = sawInput || !piece.empty();
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            stream.avail_in = static_cast<uInt>(piece.size());
        }
        if (!sawInput) {
            result.problem = "the file is empty, not a zlib stream";
            break;
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        code = inflate(&stream, inputEnded ? Z_FINISH : Z_NO_FLUSH);
        size_t produced = output.size() - stream.avail_out;
        result.size += produced;
        if (result.size > limit) {
            result.pastLimit = true;
            result.problem = "expands past " + withThousands(limit) + " bytes";
            break;
        }
        if (produced && !receive(std::string_view(reinterpret_cast<char*>(output.data()), produced), result.problem))
            break;
        // Z_BUF_ERROR means no progress was possible: more room or more input may still help.
        if (code == Z_BUF_ERROR && (stream.avail_out == 0 || !inputEnded))
            code = Z_OK;
    }
    result.ok = code == Z_STREAM_END && result.problem.empty();
    if (!result.ok && result.problem.empty())
        result.problem = describe(code, stream);
    inflateEnd(&stream);
    return result;
}

} // namespace

Expansion expandStream(const std::string& packed)
{
    size_t handed = 0;
    std::string bytes;
    Expansion result = expand(
        [&](std::string_view& piece) {
            // zlib counts input in uInt, so a longer text goes in several pieces.
            size_t size = std::min<size_t>(packed.size() - handed, std::numeric_limits<uInt>::max());
            piece = std::string_view(packed).substr(handed, size);
            handed += size;
            return true;
        },
        std::numeric_limits<uint64_t>::max(),
        [&](std::string_view piece, std::string&) {
            bytes.append(piece);
            return true;
        });
    result.bytes = std::move(bytes);
    return result;
}

Expansion expandFile(FILE* packed, uint64_t limit, const ExpandedPiece& receive)
{
    std::vector<char> buffer(InputPiece);
    return expand(
        [&](std::string_view& piece) {
            size_t n = std::fread(buffer.data(), 1, buffer.size(), packed);
            if (n == 0 && std::ferror(packed))
                return false;
            piece = std::string_view(buffer.data(), n);
            return true;
        },
        limit, receive);
}

Expansion expandFile(const std::filesystem::path& packed, uint64_t limit, const ExpandedPiece& receive)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(packed.c_str(), "rb"), std::fclose);
    if (!file) {
        Expansion result;
        result.problem = "the file cannot be read";
        return result;
    }
    return expandFile(file.get(), limit, receive);
}

} // namespace mv::mvpack
