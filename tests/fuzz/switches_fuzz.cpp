/*
 * switches_fuzz.cpp -- NextToken over arbitrary text and delimiters, and the switch scanning of the
 * loader and the menu (ScanSwitches, with its v switch that stores string variables) over arbitrary
 * command lines and work-buffer sizes.
 *
 * Checked: tokens lie inside the text, hold no delimiter and are never empty; the continuation
 * stays inside the text; every switch value handed to the program lies inside a 260-byte work
 * buffer's reach and is terminated.
 */
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "mvcommon.h"

namespace {

constexpr size_t WorkLimit = 260;   // the largest work buffer ScanSwitches uses

int handled = 0;

void fuzzHandler(char letter, LPSTR value)
{
    FUZZ_CHECK(value);
    FUZZ_CHECK(std::strlen(value) < WorkLimit);
    ++handled;
}

void scanTokens(const std::string& delimiters, const std::string& text)
{
    std::vector<char> work(text.begin(), text.end());
    work.push_back('\0');
    char* begin = work.data();
    char* end = begin + work.size();
    LPSTR continuation = nullptr;
    for (LPSTR token = NextToken(begin, delimiters.c_str(), &continuation); token;
         token = NextToken(nullptr, delimiters.c_str(), &continuation)) {
        FUZZ_CHECK(token >= begin && token < end);
        FUZZ_CHECK(continuation >= begin && continuation < end);
        FUZZ_CHECK(*token != '\0');
        FUZZ_CHECK(std::strpbrk(token, delimiters.c_str()) == nullptr);
    }
    FUZZ_CHECK(continuation >= begin && continuation < end && *continuation == '\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzMachine();
    FuzzInput in(data, size);
    int workSize = int(in.below(300)) - 20;   // zero and negative sizes too
    std::string delimiters = FuzzInput::cString(in.text(4));
    std::string text = FuzzInput::cString(in.rest());

    scanTokens(delimiters, text);
    handled = 0;
    int count = ScanSwitches(text.c_str(), workSize, fuzzHandler);
    FUZZ_CHECK(count >= handled && count >= 0);
    return 0;
}
