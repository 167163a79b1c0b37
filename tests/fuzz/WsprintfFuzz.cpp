/*
 * WsprintfFuzz.cpp -- wsprintf with the formats the programs use and arbitrary %s arguments of any
 * length (the format itself always comes from the program, never from outside).
 *
 * Checked: at most 1024 bytes are written, terminator included, the result is the length of the
 * terminated text, and the text is what the C library's formatting gives, cut to 1023 characters
 * (these formats mean the same in both).
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "GuardedBuffer.h"

namespace {

constexpr size_t OutputLimit = 1024;   // wsprintf's own output limit, terminator included

// Formats with two text arguments and one number, as the programs' messages and paths have them.
const char* const formats[] = {
    "%s",          "%s%s",          "%s\\%s",        "%s %d %s",   "%-20s|%s",       "%.5s%s",
    "%300s%s",     "%-.3s%10.2s",   "%s=%lu,%s",     "%%%s%%%s",   "%s%c%s",         "%#x%s%s",
};

// The C library's text for the same call, whole.
template <typename... Args>
std::string reference(const char* format, Args... args)
{
    int length = std::snprintf(nullptr, 0, format, args...);
    std::vector<char> text(size_t(length) + 1);
    std::snprintf(text.data(), text.size(), format, args...);
    return std::string(text.data(), size_t(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const char* format = formats[in.byte() % (sizeof formats / sizeof formats[0])];
    std::string first = FuzzInput::cString(in.text(255));
    std::string second = FuzzInput::cString(in.rest());
    // Repeat the first text so arguments far beyond the output limit occur.
    for (unsigned times = in.byte() % 8; times > 0 && first.size() < 4096; --times)
        first += first;

    GuardedBuffer out(OutputLimit);
    int r;
    std::string expected;
    if (std::strstr(format, "%d")) {
        r = wsprintf(out.data(), format, first.c_str(), 42, second.c_str());
        expected = reference(format, first.c_str(), 42, second.c_str());
    } else if (std::strstr(format, "%lu")) {
        r = wsprintf(out.data(), format, first.c_str(), 4000000000UL, second.c_str());
        expected = reference(format, first.c_str(), 4000000000UL, second.c_str());
    } else if (std::strstr(format, "%c")) {
        r = wsprintf(out.data(), format, first.c_str(), 'c', second.c_str());
        expected = reference(format, first.c_str(), 'c', second.c_str());
    } else if (std::strstr(format, "%#x")) {
        r = wsprintf(out.data(), format, 0xbeefu, first.c_str(), second.c_str());
        expected = reference(format, 0xbeefu, first.c_str(), second.c_str());
    } else {
        r = wsprintf(out.data(), format, first.c_str(), second.c_str());
        expected = reference(format, first.c_str(), second.c_str());
    }
    FUZZ_CHECK(r >= 0 && size_t(r) < OutputLimit);
    FUZZ_CHECK(std::strlen(out.data()) == size_t(r));
    FUZZ_CHECK(out.data() == expected.substr(0, OutputLimit - 1));
    return 0;
}
