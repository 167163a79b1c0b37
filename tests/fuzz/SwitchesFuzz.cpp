/*
 * SwitchesFuzz.cpp -- NextToken over arbitrary text and delimiters, and the switch scanning of the
 * loader and the menu (ScanSwitches, with its v switch that stores string variables) over arbitrary
 * command lines and work-buffer sizes.
 *
 * Checked: tokens lie inside the text, hold no delimiter and are never empty; the continuation
 * stays inside the text; the switches handed to the program are exactly the tokens of the command
 * line without its blanks, cut to the work buffer, at every "-" and "/", less those of the v switch.
 */
#include <algorithm>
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

std::vector<std::string> handled;   // letter and value of each switch the program was given

void fuzzHandler(char letter, LPSTR value)
{
    FUZZ_CHECK(value);
    FUZZ_CHECK(std::strlen(value) < WorkLimit);
    handled.push_back(letter + std::string(value));
}

// The tokens ScanSwitches must see, worked out the plain way.
std::vector<std::string> expectedTokens(const std::string& commandLine, int workSize)
{
    std::vector<std::string> tokens;
    if (workSize <= 0)
        return tokens;
    std::string work;
    for (char c : commandLine)
        if (c != ' ')
            work += c;
    work = work.substr(0, size_t(std::min<int>(workSize, int(WorkLimit))) - 1);
    std::string token;
    for (char c : work + "-") {
        if (c == '-' || c == '/') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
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
    handled.clear();
    int count = ScanSwitches(text.c_str(), workSize, fuzzHandler);
    std::vector<std::string> tokens = expectedTokens(text, workSize), given;
    for (const std::string& token : tokens)
        if (token[0] != 'v')
            given.push_back(token);
    FUZZ_CHECK(count == int(tokens.size()));
    FUZZ_CHECK(handled == given);
    return 0;
}
