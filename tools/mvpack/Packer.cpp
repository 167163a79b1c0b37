/*
 * Packer.cpp -- see Packer.h. compress2 works on the whole file at once: CD files are read into
 * memory anyway, and one call gives exactly one complete stream.
 */
#include "Packer.h"

#include <zlib.h>

#include "HostFiles.h"
#include "PackedStream.h"

namespace mv::mvpack {

namespace {

// zlib's strongest compression: packing happens once, expansion on every install.
constexpr int PackLevel = 9;

} // namespace

bool compressBytes(const std::string& bytes, std::string& packed)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    packed.resize(size);
    int code = compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                         reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), PackLevel);
    if (code != Z_OK)
        return false;
    packed.resize(size);
    return true;
}

bool packFile(const std::filesystem::path& input, const std::filesystem::path& output, std::string& error)
{
    std::string bytes;
    // A file larger than a CD holds has no place on one.
    if (!readHostFile(input, bytes, error, DiscCapacity))
        return false;
    std::string packed;
    if (!compressBytes(bytes, packed)) {
        error = "cannot compress " + input.string() + ": out of memory";
        return false;
    }
    return writeFileAtomically(output, packed, input, error);
}

} // namespace mv::mvpack
