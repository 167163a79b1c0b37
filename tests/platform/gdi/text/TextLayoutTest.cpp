/*
 * TextLayoutTest.cpp -- DrawText's line layout with made-up widths: line breaks, word wrap at
 * blanks and after '-', long words, '&' prefixes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/text/TextLayout.h"

using mv::gdi::text::LayoutRules;
using mv::gdi::text::layoutText;

namespace {

// Every character one pixel wide, 'W' three: widths small enough to count by eye.
int narrow(unsigned char byte, int) { return byte == 'W' ? 3 : 1; }

// Drops the marks and keeps the text of each line, so a whole layout compares as a plain list of
// strings.
std::vector<std::string> textsOf(const std::string& text, LayoutRules rules)
{
    std::vector<std::string> out;
    for (const auto& line : layoutText(text, rules, narrow))
        out.push_back(line.text);
    return out;
}

// Leaves the other rules at their defaults. With wordBreak on, a width of 0 is a real limit and
// not "no limit": "ab" then gives "a" and "b".
LayoutRules wrapping(int width)
{
    LayoutRules r;
    r.wordBreak = true;
    r.maxWidth = width;
    return r;
}

} // namespace

TEST(TextLayout, BreaksAndWraps)
{
    LayoutRules plain;
    LayoutRules single;
    single.singleLine = true;
    // Widths can be counted by hand. "well-known" is 10 wide against 7, so it breaks after "well-"
    // (5). "WWW" at 7 fits two characters (6), as a third would make 9. "aa bbbbbb" at 4 first
    // ends the line after "aa", then cuts the long word into "bbbb" and "bb".
    struct Case {
        const char* why;
        std::string text;
        LayoutRules rules;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits on one line", "aaa bbb", wrapping(7), {"aaa bbb"}},
        {"breaks at the blank before the word that does not fit", "aaa bbb", wrapping(5), {"aaa", "bbb"}},
        {"blanks at a break are dropped", "aaa   bbb", wrapping(4), {"aaa", "bbb"}},
        {"blanks never force a break", "aaa   ", wrapping(3), {"aaa   "}},
        {"breaks after a hyphen", "well-known", wrapping(7), {"well-", "known"}},
        {"a word longer than the line is cut by characters", "aaaaaaaa", wrapping(3), {"aaa", "aaa", "aa"}},
        {"a long word after a break starts a line of its own", "aa bbbbbb", wrapping(4), {"aa", "bbbb", "bb"}},
        {"wide characters count by their width", "WWW", wrapping(7), {"WW", "W"}},
        {"a line narrower than a character still advances", "ab", wrapping(0), {"a", "b"}},
        {"leading blanks stay", "  ab", wrapping(10), {"  ab"}},
        {"CR LF, LF and lone CR end lines", "a\r\nb\nc\rd", plain, {"a", "b", "c", "d"}},
        {"an empty line between breaks is kept", "a\n\nb", plain, {"a", "", "b"}},
        {"without word wrap long lines stay whole", "aaaa bbbb", plain, {"aaaa bbbb"}},
        {"a single line ignores line breaks", "a\r\nb", single, {"a\r\nb"}},
        {"wrap happens in each paragraph", "aa bb\ncc dd", wrapping(3), {"aa", "bb", "cc", "dd"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(c.text, c.rules), c.lines) << c.why;
}

// marks runs parallel to the shown text, with 1 at a character that followed a single '&'. In
// "&&&x" the first two make one literal '&' with mark 0 and the third marks the x, giving {0, 1}.
// A lone '&' at the end vanishes without a mark.
TEST(TextLayout, PrefixesMarkTheNextCharacter)
{
    LayoutRules rules;
    LayoutRules noPrefix;
    // Prefixes are on by default, so this has to be switched off for '&' to stay as text.
    noPrefix.prefixes = false;
    struct Case {
        std::string text;
        LayoutRules rules;
        std::string shown;
        std::vector<uint8_t> marks;
    } cases[] = {
        {"&File", rules, "File", {1, 0, 0, 0}},
        {"Sa&ve", rules, "Save", {0, 0, 1, 0}},
        {"A&&B", rules, "A&B", {0, 0, 0}},
        {"&&&x", rules, "&x", {0, 1}},
        {"end&", rules, "end", {0, 0, 0}},
        {"&File", noPrefix, "&File", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto lines = layoutText(c.text, c.rules, narrow);
        // Must stop the test here, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].text, c.shown) << c.text;
        EXPECT_EQ(lines[0].marks, c.marks) << c.text;
    }
}

TEST(TextLayout, PrefixesDoNotCountTowardsTheWidth)
{
    // "&aaa &bbb" shows "aaa bbb": seven pixels fit on one line.
    auto lines = layoutText("&aaa &bbb", wrapping(7), narrow);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "aaa bbb");
    // Marks count shown characters, not source ones: the first b is at index 4 of "aaa bbb",
    // although it is at index 6 of the source.
    EXPECT_EQ(lines[0].marks, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0}));
}
