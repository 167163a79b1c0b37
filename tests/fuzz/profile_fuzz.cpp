/*
 * profile_fuzz.cpp -- GetPrivateProfileString and GetPrivateProfileInt over arbitrary file bytes:
 * values, key lists and section lists, into buffers of every small size.
 *
 * Input: buffer size, mode, section, key and default texts, then the file's bytes. Checked: nothing
 * is written past the buffer, the result is the terminated length (lists: two NULs at the end), and a
 * value read into a small buffer is the start of the value read into a large one.
 */
#include <cstring>
#include <string>

#include <windows.h>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "GuardedBuffer.h"
#include "ProfileStore.h"

namespace {

constexpr int LargeSize = 4096;    // holds every value of a file the fuzzer makes
constexpr const char* File = "C:\\FUZZ.INI";

// A name list ends in two NULs: the last name's and the list's own (or both cut into the last two
// bytes); the result counts everything before the list's final NUL.
void checkList(const GuardedBuffer& buffer, int result)
{
    int size = int(buffer.size());
    const char* list = buffer.data();
    FUZZ_CHECK(result >= 0 && result < size && list[result] == '\0');
    if (size >= 2)
        FUZZ_CHECK((result > 0 && list[result - 1] == '\0') || (result + 1 < size && list[result + 1] == '\0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    int bufferSize = int(in.below(300)) + 1;
    unsigned mode = in.byte() % 3;
    std::string section = FuzzInput::cString(in.text(12));
    std::string key = FuzzInput::cString(in.text(12));
    std::string fallback = FuzzInput::cString(in.text(300));
    fuzzMachine().writeFile(File, in.rest());
    mv::profile::flushProfileCache();

    GuardedBuffer small{size_t(bufferSize)}, large{size_t(LargeSize)};
    switch (mode) {
    case 0: {
        int r = GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), small.data(), bufferSize, File);
        int full = GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), large.data(), LargeSize, File);
        FUZZ_CHECK(r >= 0 && r <= bufferSize - 1 && int(std::strlen(small.data())) == r);
        FUZZ_CHECK(full >= 0 && full < LargeSize && int(std::strlen(large.data())) == full);
        FUZZ_CHECK(r == (full < bufferSize - 1 ? full : bufferSize - 1));
        FUZZ_CHECK(std::memcmp(small.data(), large.data(), size_t(r)) == 0);
        UINT number = GetPrivateProfileInt(section.c_str(), key.c_str(), 7, File);
        (void)number;
        break;
    }
    case 1:
        checkList(small, GetPrivateProfileString(section.c_str(), nullptr, fallback.c_str(), small.data(), bufferSize, File));
        break;
    default:
        checkList(small, GetPrivateProfileString(nullptr, nullptr, fallback.c_str(), small.data(), bufferSize, File));
        break;
    }
    return 0;
}
