/*
 * BoundsTest.cpp -- random texts of up to thousands of characters, full of the characters that
 * matter (blanks, commas, carets, dollar signs, delimiters), through field extraction, the
 * tokenizer and the path helpers, with every output buffer and every input text ending at an
 * inaccessible page: any write or read past a buffer faults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "GuardedBuffer.h"
#include "TempMachine.h"
#include "mvcommon.h"

namespace {

// Lookups that expand to the longest value a macro may have.
LPSTR longLookup(LPVOID, LPCSTR name, LPSTR out, int size)
{
    // A name starting with 'L' fills the buffer exactly: size - 1 letters and the terminator, so
    // size must be at least 1. A name starting with 's' gives a value that itself holds a comma, a
    // dollar sign and a caret. Any other name leaves out unwritten.
    if (name[0] == 'L') {
        std::memset(out, 'v', static_cast<size_t>(size - 1));
        out[size - 1] = '\0';
    } else if (name[0] == 's') {
        lstrcpyn(out, "a,b$c^", size);
    }
    return out;
}

// Both ends of the length range are drawn too, so a text may be empty or exactly longest
// characters. A character repeated in alphabet comes up more often: '$' fills 3 of the 15 places
// in the ExtractField test.
std::string randomText(std::mt19937& random, const std::string& alphabet, size_t longest)
{
    std::uniform_int_distribution<size_t> length(0, longest);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text(length(random), ' ');
    for (auto& c : text)
        c = alphabet[pick(random)];
    return text;
}

TEST(Bounds, ExtractFieldStaysInsideItsBuffers)
{
    // A fixed seed repeats the same texts with the same standard library, so a failing round can
    // be run again.
    std::mt19937 random(20260401);
    const std::string alphabet = "ab ,,^^$$$\tLs\x80\xFF";
    for (int round = 0; round < 3000; round++) {
        std::string text = randomText(random, alphabet, round % 10 == 0 ? 5000 : 300);
        // Size 1 leaves room for the terminator alone; n also takes the negative index -1, and
        // flags every combination of the three low bits.
        int size = std::uniform_int_distribution<int>(1, 600)(random);
        int n = std::uniform_int_distribution<int>(-1, 6)(random);
        WORD flags = static_cast<WORD>(std::uniform_int_distribution<int>(0, 7)(random));
        GuardedBuffer input(text.size() + 1);
        GuardedBuffer output(static_cast<size_t>(size));
        LPCSTR guardedText = input.holdText(text);
        ExtractField(nullptr, guardedText, n, output.data(), size, flags, longLookup);
        // strnlen returns size when it finds no terminator, so "less than" proves the text is
        // ended, and strlen below may then run. The limit of 519 says more than the buffer does
        // only for sizes above 520.
        ASSERT_LT(strnlen(output.data(), static_cast<size_t>(size)), static_cast<size_t>(size)) << text;
        ASSERT_LE(std::strlen(output.data()), 519u);
    }
}

TEST(Bounds, NextTokenStaysInsideTheText)
{
    std::mt19937 random(7);
    const std::string alphabet = "ab-/=\x80-/\xA7 ";
    for (int round = 0; round < 3000; round++) {
        std::string text = randomText(random, alphabet, round % 10 == 0 ? 4000 : 100);
        GuardedBuffer buffer(text.size() + 1);
        LPSTR guarded = buffer.holdText(text);
        LPSTR outer = nullptr;
        size_t total = 0;
        // The inner loop splits each token at "=" with a cursor of its own, so the outer position
        // survives it.
        for (LPSTR token = NextToken(guarded, "-/\xA7", &outer); token; token = NextToken(nullptr, "-/\xA7", &outer)) {
            LPSTR inner = nullptr;
            for (LPSTR part = NextToken(token, "=", &inner); part; part = NextToken(nullptr, "=", &inner))
                total += std::strlen(part);
            ASSERT_LE(outer, guarded + text.size());
        }
        // The outer cursor must stop on the terminator itself, also for an empty text or one of
        // delimiters only.
        ASSERT_EQ(outer, guarded + text.size());
        ASSERT_LE(total, text.size());
    }
}

TEST(Bounds, PathHelpersStayInsideTheirBuffers)
{
    std::mt19937 random(99);
    const std::string alphabet = "C:\\\\/.ab";
    for (int round = 0; round < 3000; round++) {
        std::string source = randomText(random, alphabet, round % 10 == 0 ? 3000 : 300);
        int size = std::uniform_int_distribution<int>(1, 300)(random);
        GuardedBuffer input(source.size() + 1);
        GuardedBuffer output(static_cast<size_t>(size));
        LPCSTR guardedSource = input.holdText(source);

        output.data()[0] = '\0';
        WORD flags = static_cast<WORD>(std::uniform_int_distribution<int>(0, 0x7F)(random));
        BuildPathFromParts(guardedSource, output.data(), size, flags);
        ASSERT_LT(strnlen(output.data(), static_cast<size_t>(size)), static_cast<size_t>(size));

        // These calls go on with whatever string the previous one left in the same buffer, so its
        // terminator is checked before they start.
        AppendBounded(output.data(), size, guardedSource, 0);
        AppendBackslash(output.data(), size);
        ASSERT_LT(strnlen(output.data(), static_cast<size_t>(size)), static_cast<size_t>(size));
        ParentDirectory(output.data());
        AppendChar(output.data(), size, 'x');
        ASSERT_LT(strnlen(output.data(), static_cast<size_t>(size)), static_cast<size_t>(size));
    }
}

// The callback receives no context pointer, so the maximum lives here and is reset before each
// scan.
size_t longestSwitchValue = 0;
void measureSwitch(char, LPSTR value) { longestSwitchValue = std::max(longestSwitchValue, std::strlen(value)); }

TEST(Bounds, SwitchScanningStaysInsideItsWorkBuffer)
{
    TempMachine machine;
    std::mt19937 random(260);
    const std::string alphabet = "ab -/=v\t\x80";
    for (int round = 0; round < 400; round++) {
        std::string line = randomText(random, alphabet, round % 10 == 0 ? 5000 : 400);
        // Drawn independently of the line: -1, 0 and sizes far beyond a short line all occur.
        int size = std::uniform_int_distribution<int>(-1, 1000)(random);
        GuardedBuffer input(line.size() + 1);
        longestSwitchValue = 0;
        ScanSwitches(input.holdText(line), size, measureSwitch);
        ASSERT_LT(longestSwitchValue, 259u);
    }
}

} // namespace
