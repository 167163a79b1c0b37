/*
 * ExpandFuzz.cpp -- the loader's expansion of zlib streams (ExpandFile) on arbitrary source files,
 * against zlib's own one-call decoder.
 *
 * Input: a selector byte, then bytes. Selector 0: the bytes are the source file as they stand.
 * Selector 1: the source is the bytes compressed, so the expansion must succeed and give them back.
 * Selector 2: the same stream cut short, which must fail. Checked: ExpandFile succeeds exactly when
 * the source holds a complete stream, and then the target holds what the stream holds.
 */
#include <string>
#include <vector>

#include <zlib.h>

#include <windows.h>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "kodalo.h"

namespace {

constexpr const char* Source = "C:\\FUZZ.BIZ";
constexpr const char* Target = "C:\\TEMP\\FUZZ.BIN";
constexpr uLong MaxExpanded = 16u << 20;   // above the 4 MiB that a 4 KiB input expands to at most

// What zlib's one-call decoder makes of the stream, or nothing when it is not a complete stream.
// The room starts small and grows while the decoder reports that the output did not fit.
bool referenceExpand(const std::string& source, std::string& out)
{
    for (uLong room = 1u << 16; room <= MaxExpanded; room *= 4) {
        std::vector<Bytef> buffer(room);
        uLongf length = room;
        uLong used = uLong(source.size());
        int code = uncompress2(buffer.data(), &length, reinterpret_cast<const Bytef*>(source.data()), &used);
        if (code == Z_OK) {
            out.assign(reinterpret_cast<const char*>(buffer.data()), length);
            return true;
        }
        if (code != Z_BUF_ERROR || length < room)
            return false;   // bad data, or a stream cut short (the output had room left)
    }
    return false;
}

std::string compressed(const std::string& bytes)
{
    uLongf length = compressBound(uLong(bytes.size()));
    std::vector<Bytef> buffer(length);
    if (compress(buffer.data(), &length, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size())) != Z_OK)
        std::abort();
    return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TempMachine& machine = fuzzMachine();
    FuzzInput in(data, size);
    unsigned form = in.byte() % 3;
    unsigned cut = in.below(65536);
    std::string source = in.rest();
    if (form >= 1)
        source = compressed(source);
    if (form == 2)
        source.resize(cut % source.size());
    machine.writeFile(Source, source);

    std::string expected;
    bool complete = referenceExpand(source, expected);
    int result = ExpandFile(Source, Target, 0);
    FUZZ_CHECK(result == (complete ? 1 : 0));
    if (complete)
        FUZZ_CHECK(machine.readFile(Target) == expected);
    if (form == 1)
        FUZZ_CHECK(result == 1);
    if (form == 2)
        FUZZ_CHECK(result == 0);
    return 0;
}
