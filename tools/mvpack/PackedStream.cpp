/*
 * PackedStream.cpp -- see PackedStream.h. The whole input is handed to inflate at once and the
 * output grows in pieces; the result codes are read the way the loader reads them, so what passes
 * here expands on the CD.
 */
#include "PackedStream.h"

#include <zlib.h>

#include <limits>

namespace mv::mvpack {

namespace {

// Output grows by this much per inflate call.
constexpr size_t OutputPiece = 65536;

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

} // namespace

Expansion expandStream(const std::string& packed)
{
    Expansion result;
    if (packed.empty()) {
        result.problem = "the file is empty, not a zlib stream";
        return result;
    }
    if (packed.size() > std::numeric_limits<uInt>::max()) {
        result.problem = "the file is too large for one zlib stream";
        return result;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        result.problem = "out of memory";
        return result;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int code = Z_OK;
    while (code == Z_OK) {
        size_t before = result.bytes.size();
        result.bytes.resize(before + OutputPiece);
        stream.next_out = reinterpret_cast<Bytef*>(result.bytes.data() + before);
        stream.avail_out = static_cast<uInt>(OutputPiece);
        code = inflate(&stream, Z_FINISH);
        result.bytes.resize(before + OutputPiece - stream.avail_out);
        // Z_BUF_ERROR with output room left means the input ran out before the stream's end.
        if (code == Z_BUF_ERROR && stream.avail_out == 0)
            code = Z_OK;
    }
    result.ok = code == Z_STREAM_END;
    if (!result.ok)
        result.problem = describe(code, stream);
    inflateEnd(&stream);
    return result;
}

} // namespace mv::mvpack
