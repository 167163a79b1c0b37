/*
 * FieldsTest.cpp -- field extraction and macro expansion: blanks, escapes, commas, macros and
 * their lookup order, the bounds of every buffer, the built-in date, user, processor and memory
 * macros.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <mvplatform.h>

#include "TempMachine.h"
#include "mvcommon.h"

namespace {

// Feeds the field and macro functions tables of input and expected text, with macro values from
// two sources: testLookup, backed by the map and call counter declared here, and StringVarLookup,
// backed by the variable file of a TempMachine. A test that uses testLookup assigns the map first,
// because it still holds what the previous test put there. The clock and memory tests pass a null
// lookup, so their text has to come from the built-in macros.
std::map<std::string, std::string> variables;
int lookups = 0;

// Returns out on a hit and on a miss alike, so empty text is the one sign that a name is unknown;
// that is how $UserName$ still reaches the built-in macro. The size check fixes that the callback
// gets 260 bytes whatever output size the caller passed.
LPSTR testLookup(LPVOID context, LPCSTR name, LPSTR out, int size)
{
    lookups++;
    EXPECT_EQ(size, 260);
    EXPECT_STREQ(out, "");   // handed over empty
    auto it = variables.find(name);
    if (it != variables.end())
        lstrcpyn(out, it->second.c_str(), size);
    return out;
}

// The start text makes a call that writes nothing show up as "untouched" instead of passing for an
// empty field. A size argument must stay within the 1024 bytes of out; the largest used is 1000.
std::string field(LPCSTR text, int n, int size = 260, WORD flags = FIELD_ALL, MacroLookup lookup = testLookup)
{
    char out[1024] = "untouched";
    ExtractField(nullptr, text, n, out, size, flags, lookup);
    return out;
}

TEST(ExtractField, FieldsBlanksAndEscapes)
{
    // Several entries hold the special characters themselves: "raw" would change if its value were
    // scanned again, and the name "a$b" can be reached only by escaping its dollar sign.
    variables = {{"0", "C:\\CD"}, {"comma", "a,b"}, {"cpu", "Pentium"}, {"raw", "$0$^,"}, {"a$b", "ab"},
                 {"a b,c", "spaced"}};
    // Fields count from 1; zero, negative and too high numbers give empty text. Leading blanks go
    // but trailing ones stay, so field 2 of "a , b ,c" is "b ". In "$a^$b$" the caret keeps the
    // second dollar sign from closing the name, which becomes a$b and expands to "ab".
    struct Case {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"a , b ,c", 1, "a "}, {"a , b ,c", 2, "b "}, {"a , b ,c", 3, "c"}, {"a , b ,c", 4, ""},
        {",x", 1, ""},        {",x", 2, "x"},        {"x,", 2, ""},        {"x", 0, ""},
        {"x", -3, ""},        {"", 1, ""},           {" \t x y ", 1, "x y "},
        {"a^,b", 1, "a,b"},   {"a^", 1, "a"},        {"^ a", 1, " a"},      {"^^", 1, "^"},
        {"$0$\\SETUP.EXE", 1, "C:\\CD\\SETUP.EXE"},
        {"$nothing$x", 1, "x"},                      // unknown macros expand to nothing
        {"$$", 1, ""},        {"^$5", 1, "$5"},      {"$a^$b$", 1, "ab"},   // a caret in a name escapes
        {"$a b,c$", 1, "spaced"},                    // blanks and commas belong to the name
        {"x$0", 1, "xC:\\CD"},                       // a macro open at the end is expanded
        {"x$0^", 1, "x"},                            // ...but not one ending in a caret
        {"$comma$,z", 1, "a,b"}, {"$comma$,z", 2, "z"},   // a value's comma stays in its field
        {"$raw$", 1, "$0$^,"},                       // expanded text is never scanned again
        {"$cpu$", 1, "Pentium"},                     // a variable wins over the built-in
        {"$CPU$", 1, "Unknown processor type"},      // the lookup is exact here; the built-ins ignore case
        {"$UserName$", 1, "Unable to determine username"},
        {" $0$ ,  $0$\\b", 2, "C:\\CD\\b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field(c.text, c.n), c.expected) << c.text << " field " << c.n;
}

TEST(ExtractField, FlagsSwitchTheSpecialCharactersOff)
{
    variables = {{"0", "C:\\CD"}};
    // With a flag missing, its character is plain text. In "a^,b" without FIELD_ESCAPE the caret
    // is kept and the comma still ends the field, giving "a^"; without FIELD_COMMAS the whole text
    // is field 1.
    struct Case {
        const char* text;
        WORD flags;
        const char* expected;
    } cases[] = {
        {"a,b", FIELD_MACROS | FIELD_ESCAPE, "a,b"},
        {",b", FIELD_MACROS | FIELD_ESCAPE, ",b"},
        {"a^,b", FIELD_MACROS | FIELD_COMMAS, "a^"},
        {"^a", FIELD_MACROS | FIELD_COMMAS, "^a"},
        {"$0$", FIELD_ESCAPE | FIELD_COMMAS, "$0$"},
        {"  x", 0, "x"},   // leading blanks are dropped whatever the flags
    };
    for (const auto& c : cases)
        EXPECT_EQ(field(c.text, 1, 260, c.flags), c.expected) << c.text << " flags " << c.flags;
}

TEST(ExtractField, ExpandsEarlierFieldsButNeverLaterOnes)
{
    variables = {{"0", "v"}};
    lookups = 0;
    EXPECT_EQ(field("$0$,$0$,$0$", 2), "v");
    // Field 1 is expanded on the way to field 2, which costs one lookup each; the scan ends before
    // the third macro.
    EXPECT_EQ(lookups, 2);
    lookups = 0;
    EXPECT_EQ(field("a,$0$", 1), "a");
    EXPECT_EQ(lookups, 0);
}

TEST(ExtractField, KeepsEveryBufferBound)
{
    // 259 characters are the most that a 260-byte buffer holds beside its terminator.
    std::string value259(259, 'v');
    variables = {{"long", value259}};

    EXPECT_EQ(field("abcdefgh", 1, 5), "abcd");
    EXPECT_EQ(field("$long$$long$", 1), value259);                    // cut to the caller's size
    EXPECT_EQ(field("$long$xyz", 1), value259);
    // Three values make 777 characters, which would fit in the caller's 1000 bytes, so the cut at
    // 519 comes from the field's own limit and not from the size argument.
    EXPECT_EQ(field("$long$$long$$long$", 1, 1000), std::string(519, 'v'));   // the field holds 519
    EXPECT_EQ(field(std::string(600, 'c').c_str(), 1, 1000), std::string(519, 'c'));
    EXPECT_EQ(field(std::string(3000, 'c').c_str(), 1), std::string(259, 'c'));

    // A name longer than 259 characters is cut to 259 before the lookup.
    variables = {{std::string(259, 'n'), "found"}};
    // The key has exactly 259 characters, so a name cut one character shorter or longer would miss
    // it.
    EXPECT_EQ(field(("$" + std::string(400, 'n') + "$").c_str(), 1), "found");

    char out[4] = "abc";
    ExtractField(nullptr, "x", 1, out, 0, FIELD_ALL, nullptr);
    EXPECT_STREQ(out, "abc");   // size 0: not touched
    ExtractField(nullptr, nullptr, 1, out, 4, FIELD_ALL, nullptr);
    EXPECT_STREQ(out, "abc");   // null text: not touched
    EXPECT_EQ(ExtractField(nullptr, "x", 1, nullptr, 4, FIELD_ALL, nullptr), nullptr);
}

TEST(GetBoolField, ReadsYesNoFields)
{
    // Field 5 is empty, field 6 is no yes/no word and field 8 lies past the end; all three read as
    // 0.
    const char* text = "Yes,1,No,0,,maybe,true";
    const int expected[] = {1, 1, 0, 0, 0, 0, 1, 0};
    for (int n = 1; n <= 8; n++)
        EXPECT_EQ(GetBoolField(nullptr, text, n, nullptr), expected[n - 1]) << "field " << n;
}

// Nothing here derives one member from another, so the weekday has to be kept in step with the
// date by hand. Years count from 1900, months from 0 and weekdays from Sunday as 0.
struct tm clockAt(int hour, int minute, int second)
{
    struct tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 3;   // April
    t.tm_mday = 1;
    t.tm_wday = 3;  // a Wednesday
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(DateMacro, TwelveHourClock)
{
    TempMachine machine;
    // Hour 0 is shown as 12 AM, hour 12 stays 12 but turns PM, and from 13 on 12 is subtracted:
    // 15:20:05 gives 03:20:05 PM.
    struct Case {
        int hour, minute, second;
        const char* text;
    } cases[] = {
        {0, 30, 0, "Wed Apr 01 12:30:00 AM"},
        {12, 30, 9, "Wed Apr 01 12:30:09 PM"},
        {13, 5, 0, "Wed Apr 01 01:05:00 PM"},
        {15, 20, 5, "Wed Apr 01 03:20:05 PM"},
        {11, 59, 59, "Wed Apr 01 11:59:59 AM"},
        {23, 0, 0, "Wed Apr 01 11:00:00 PM"},
    };
    for (const auto& c : cases) {
        struct tm t = clockAt(c.hour, c.minute, c.second);
        MvSetTestClock(&t);
        // DATE and Time name the same full text, in either letter case.
        for (const char* text : {"$DATE$", "$date$", "$Time$"})
            EXPECT_EQ(field(text, 1, 260, FIELD_ALL, nullptr), c.text) << text;
    }
    MvSetTestClock(nullptr);

    struct tm t = clockAt(9, 0, 0);
    MvSetTestClock(&t);
    // Eight bytes leave room for the seven characters of "Wed Apr" and the terminator.
    char small[8];
    EXPECT_STREQ(DateTimeText(small, sizeof small), "Wed Apr");
    MvSetTestClock(nullptr);
}

TEST(RamMacro, SumsBaseAndExtendedMemory)
{
    // The second row adds up to 66175, more than 16 bits can hold, so a sum kept in a WORD would
    // fail it.
    struct Case {
        const char* base;
        const char* extended;
        const char* text;
    } cases[] = {{"640", "15360", "16000"}, {"640", "65535", "66175"}, {"512", "0", "512"}};
    for (const auto& c : cases) {
        TempMachine machine;
        machine.setMachineIni("Memory", "BaseKB", c.base);
        machine.setMachineIni("Memory", "ExtendedKB", c.extended);
        EXPECT_EQ(field("$ram$", 1, 260, FIELD_ALL, nullptr), c.text);
        EXPECT_EQ(std::to_string(CmosMemoryKB()), c.text);
    }
}

TEST(StringVarMacros, VariablesComeBeforeBuiltIns)
{
    TempMachine machine;
    ASSERT_EQ(WriteStringVar("0", "E:\\ENU"), 1);
    char out[260];
    EXPECT_STREQ(GetField(nullptr, "$0$\\SETUP.EXE,1", 1, out, sizeof out, StringVarLookup), "E:\\ENU\\SETUP.EXE");
    ASSERT_EQ(WriteStringVar("date", "fixed date"), 1);
    ASSERT_EQ(WriteStringVar("CPU", "486"), 1);
    // The names were stored as "date" and "CPU" but are asked for in another case: StringVarLookup
    // ignores case, unlike testLookup.
    EXPECT_STREQ(GetField(nullptr, "$Date$ $cpu$", 1, out, sizeof out, StringVarLookup), "fixed date 486");
    // ExpandMacro takes the bare name, without dollar signs. No variable has this name, so the
    // built-in answers; the next name is known to neither and gives empty text.
    EXPECT_STREQ(ExpandMacro(nullptr, "username", out, sizeof out, StringVarLookup), "Unable to determine username");
    EXPECT_STREQ(ExpandMacro(nullptr, "unknown", out, sizeof out, StringVarLookup), "");
}

} // namespace
