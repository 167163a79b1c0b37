/*
 * CodePageTest.cpp -- window names between cp1252 and the encodings X uses.
 */
#include <gtest/gtest.h>

#include "core/CodePage.h"

using namespace mv::core;

TEST(CodePage, WindowsTextToUtf8AndBack)
{
    struct Case {
        std::string windows;
        std::string utf8;
    } cases[] = {
        {"RichWin 97", "RichWin 97"},
        {"Caf\xE9", "Caf\xC3\xA9"},                 // Latin-1 range
        {"\x80 5", "\xE2\x82\xAC 5"},               // euro sign of the 0x80-0x9F block
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mv::core::windowsToUtf8(c.windows), c.utf8) << c.windows;
        EXPECT_EQ(mv::core::utf8ToWindows(c.utf8), c.windows) << c.windows;
    }
}

TEST(CodePage, ForeignTextThatCp1252CannotHoldBecomesQuestionMarks)
{
    struct Case {
        std::string utf8;
        std::string windows;
    } cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87 Star", "?? Star"},   // Chinese characters
        {"\xF0\x9F\x98\x80", "?"},                        // outside the basic plane
        {"a\xC3", "a?"},                                  // sequence cut at the end
        {"\xC3(", "?("},                                  // broken continuation
        {"\xFF", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mv::core::utf8ToWindows(c.utf8), c.windows) << c.utf8;
}

TEST(CodePage, Latin1CommonReplacesOnlyTheBlockWhereTheyDiffer)
{
    EXPECT_EQ(mv::core::latin1Common("A\x80" "B\xE9\x9F"), "A?B\xE9?");
}
