/*
 * TokenTest.cpp -- the in-place tokenizer: delimiters skipped and overwritten, the continuation
 * pointer, delimiters above 0x7F, and two scans interleaved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvcommon.h"

namespace {

std::vector<std::string> allTokens(std::string& text, const char* delimiters)
{
    std::vector<std::string> tokens;
    LPSTR continuation = nullptr;
    for (LPSTR t = NextToken(text.data(), delimiters, &continuation); t; t = NextToken(nullptr, delimiters, &continuation))
        tokens.emplace_back(t);
    return tokens;
}

TEST(NextToken, SplitsAtEveryDelimiter)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {"--h1", "-/", {"h1"}},                          // consecutive delimiters give no empty token
        {"a=b=c", "=", {"a", "b", "c"}},
        {"-happ/vA=B-x", "-/", {"happ", "vA=B", "x"}},
        {"happ", "-/", {"happ"}},                        // text before the first delimiter is a token
        {"?-a-i", "-/", {"?", "a", "i"}},
        {"", "-/", {}},
        {"-/-/", "-/", {}},
        {"x\xA7y\xFF" "z", "\xA7\xFF", {"x", "y", "z"}}, // the set is indexed by the unsigned value
        {"a b", "", {"a b"}},                            // no delimiters: the whole text
        {"a-b", nullptr, {"a-b"}},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(allTokens(text, c.delimiters), c.tokens) << c.text;
    }
}

TEST(NextToken, ContinuationEndsAtTheTerminatorAndStaysThere)
{
    char text[] = "-a-b-";
    LPSTR continuation = nullptr;
    EXPECT_STREQ(NextToken(text, "-", &continuation), "a");
    EXPECT_EQ(continuation, text + 3);
    EXPECT_STREQ(NextToken(nullptr, "-", &continuation), "b");
    EXPECT_EQ(continuation, text + 5);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(NextToken(nullptr, "-", &continuation), nullptr);
        EXPECT_EQ(continuation, text + 5);
    }
    EXPECT_EQ(std::string(text, 5), std::string("-a\0b\0", 5));   // each ending delimiter became NUL

    LPSTR fresh = nullptr;
    EXPECT_EQ(NextToken(nullptr, "-", &fresh), nullptr);   // no scan recorded
    EXPECT_EQ(NextToken(text, "-", nullptr), nullptr);     // nowhere to record one
}

TEST(NextToken, InterleavedScansDoNotDisturbEachOther)
{
    char switches[] = "-vA=1-vB=2=3";
    LPSTR outer = nullptr;
    std::vector<std::string> seen;
    for (LPSTR token = NextToken(switches, "-", &outer); token; token = NextToken(nullptr, "-", &outer)) {
        LPSTR inner = nullptr;
        for (LPSTR part = NextToken(token + 1, "=", &inner); part; part = NextToken(nullptr, "=", &inner))
            seen.emplace_back(part);
        seen.emplace_back("|");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "1", "|", "B", "2", "3", "|"}));
}

} // namespace
