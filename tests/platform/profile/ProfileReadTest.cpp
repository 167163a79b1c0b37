/*
 * ProfileReadTest.cpp -- reading profile files: values, defaults, cuts, name matching, key and
 * section lists, numbers, files of arbitrary bytes, and noticing files that changed.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <windows.h>

#include "TempMachine.h"

namespace {

// Reads profile files with chosen contents through the GetProfile and GetPrivateProfile calls and
// compares the returned length and the bytes in the buffer. Each test builds its own TempMachine,
// so no file passes from one test to another. The table tests fill the buffer with 'Z' before a
// call and look at the byte just past the size they passed, which shows a write beyond it. The
// others cover missing files, the Windows directory, large or odd contents, and files rewritten
// between two reads.
const char kSample[] =
    "; settings of a test\r\n"
    "stray=before any section\r\n"
    "[Setup]\r\n"
    "location = cdrom  \r\n"
    "  Count=3\r\n"
    "; a comment that looks like a key\r\n"
    ";hidden=1\r\n"
    "Empty=\r\n"
    "dup=first\r\n"
    "dup=second\r\n"
    "novalue\r\n"
    "quoted = \" in quotes \"\r\n"
    "single='it''s'\r\n"
    "mixed=\"half'\r\n"
    "lone=\"\r\n"
    "inner=a \"b\" c\r\n"
    "[ Languages ] trailing text\r\n"
    "1=enu\r\n"
    "[setup]\r\n"
    "late=merged\r\n"
    "[Unclosed\n"
    "x=lf only";

struct ReadCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    // Passed to the call as the buffer size; it must not exceed 260, as the test's buffer has only
    // one byte more.
    int size;
    const char* expected;
    // Characters copied, without the terminator. An uncut value gives its length, a cut one size -
    // 1.
    int result;
    const char* why;
};

TEST(ProfileRead, ValuesDefaultsAndCuts)
{
    TempMachine machine;
    machine.writeFile("C:\\TEST.INI", kSample);
    // The lengths follow from the sample text. For quoted, trimming the blanks leaves 13
    // characters, and dropping the outer pair of quotes leaves 11, the inner blanks included.
    const ReadCase cases[] = {
        {"Setup", "location", "x", 260, "cdrom", 5, "blanks round key and value trimmed"},
        {"SETUP", "LOCATION", "x", 260, "cdrom", 5, "names match without regard to case"},
        {" setup ", " location ", "x", 260, "cdrom", 5, "requested names are trimmed too"},
        {"Setup", "Count", "", 260, "3", 1, "blanks before a key"},
        {"Setup", "hidden", "d", 260, "d", 1, "a ';' line is a comment"},
        {"Setup", ";hidden", "d", 260, "d", 1, "a comment is no key even asked for by name"},
        {"Setup", "Empty", "d", 260, "", 0, "an empty value is a value"},
        {"Setup", "dup", "", 260, "first", 5, "the first entry of a key wins"},
        {"Setup", "novalue", "d", 260, "d", 1, "a line without '=' is no entry"},
        {"Setup", "late", "", 260, "merged", 6, "a section written twice reads as one"},
        {"Setup", "stray", "d", 260, "d", 1, "entries before the first section belong to none"},
        {"Languages", "1", "", 260, "enu", 3, "header trimmed, text after ']' ignored"},
        {"Unclosed", "x", "", 260, "lf only", 7, "LF line ends, no ']' and no final newline"},
        {"Setup", "location", "", 4, "cdr", 3, "a value longer than size - 1 is cut"},
        {"Setup", "location", "", 1, "", 0, "size 1 leaves room for the terminator only"},
        {"Setup", "missing", "fallback", 260, "fallback", 8, "missing key gives the default"},
        {"Nope", "location", "fallback", 5, "fall", 4, "the default is cut like a value"},
        {"Setup", "missing", nullptr, 260, "", 0, "a null default reads as empty"},
        {"Setup", "quoted", "", 260, " in quotes ", 11, "double quotes are dropped, blanks inside kept"},
        {"Setup", "single", "", 260, "it''s", 5, "single quotes likewise, only the outer pair"},
        {"Setup", "mixed", "", 260, "\"half'", 6, "quotes that do not pair stay"},
        {"Setup", "lone", "", 260, "\"", 1, "one quote alone is no pair"},
        {"Setup", "inner", "", 260, "a \"b\" c", 7, "quotes inside a value stay"},
        {"Setup", "missing", "fallback  \t ", 260, "fallback", 8, "trailing blanks of a default are removed"},
        {"Setup", "missing", "  lead", 260, "  lead", 6, "leading blanks of a default stay"},
        {"Setup", "missing", "   ", 260, "", 0, "a default of blanks reads as empty"},
    };
    for (const ReadCase& c : cases) {
        // One byte more than the largest size, so that buffer[c.size] exists for the cases with
        // 260 too.
        char buffer[261];
        memset(buffer, 'Z', sizeof buffer);
        int n = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, "C:\\TEST.INI");
        EXPECT_EQ(n, c.result) << c.why;
        EXPECT_STREQ(buffer, c.expected) << c.why;
        // With size 4, "cdr" and its terminator take bytes 0 to 3, so byte 4 must still be 'Z'.
        EXPECT_EQ(buffer[c.size], 'Z') << c.why << ": wrote past the size";
    }
}

TEST(ProfileRead, MissingFileReadsAsEmpty)
{
    TempMachine machine;
    // Starts with other text, so a call that left the buffer alone would be noticed.
    char buffer[16] = "junk";
    EXPECT_EQ(GetPrivateProfileString("Setup", "location", "cdrom", buffer, sizeof buffer, "C:\\NONE.INI"), 5);
    EXPECT_STREQ(buffer, "cdrom");
    // A null key asks for the list of keys. For a missing file the list is empty, which still
    // means two NULs; the second overwrites the 'd' of "cdrom" from the call before.
    EXPECT_EQ(GetPrivateProfileString("Setup", nullptr, "", buffer, sizeof buffer, "C:\\NONE.INI"), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
    EXPECT_EQ(GetPrivateProfileInt("Setup", "Count", 7, "C:\\NONE.INI"), 7u);
    // A drive the machine lacks reads like a missing file: the default is returned and there is no
    // error.
    EXPECT_EQ(GetPrivateProfileString("Setup", "k", "d", buffer, sizeof buffer, "Q:\\NODRIVE.INI"), 1);
    EXPECT_FALSE(machine.exists("C:\\NONE.INI")) << "reading never creates the file";
}

// One request for a list of names. The expected bytes are a std::string because the names are
// separated by NULs, which would end a C string early.
struct ListCase {
    const char* section;   // null: the list of sections
    int size;
    std::string expected;  // the bytes up to the result plus the ending NULs
    // Counts each name with its own NUL but not the extra NUL that ends the list: a, bb, ccc and d
    // give 2 + 3 + 4 + 2 = 11.
    int result;
};

TEST(ProfileRead, KeyAndSectionListsAndTheirCut)
{
    TempMachine machine;
    // Key a comes back as A, and the section Keys as keys further down, so the lists must join
    // both blocks and drop names that differ only in case.
    machine.writeFile("C:\\LIST.INI", "[Keys]\r\na=1\r\nbb=2\r\nA=3\r\nccc=4\r\n[Other]\r\n[keys]\r\nd=5\r\n");
    using namespace std::string_literals;
    // A list that does not fit keeps its first size - 2 bytes and then gets two NULs. With size 8
    // these are a, NUL, b, b, NUL and c, so the result is 6 and the last name is cut short.
    const ListCase cases[] = {
        {"Keys", 260, "a\0bb\0ccc\0d\0\0"s, 11},   // file order, each key once, both blocks
        {"Keys", 12, "a\0bb\0ccc\0d\0\0"s, 11},    // exactly fits: size = result + 1
        {"Keys", 11, "a\0bb\0ccc\0\0\0"s, 9},      // one byte short: cut, result size - 2
        {"Keys", 6, "a\0bb\0\0"s, 4},               // the cut falls right after a name's NUL
        {"Keys", 8, "a\0bb\0c\0\0"s, 6},           // cut inside a name
        {"Keys", 2, "\0\0"s, 0},
        {"Other", 260, "\0\0"s, 0},                // a section without keys
        {"Nope", 260, "\0\0"s, 0},
        {nullptr, 260, "Keys\0Other\0\0"s, 11},    // the sections, each once
        {nullptr, 8, "Keys\0O\0\0"s, 6},
    };
    for (const ListCase& c : cases) {
        char buffer[300];
        memset(buffer, 'Z', sizeof buffer);
        // The default plays no part in a list: for a section that is missing or has no keys, the
        // expected result is an empty list and not "default".
        int n = GetPrivateProfileString(c.section, nullptr, "default", buffer, c.size, "C:\\LIST.INI");
        EXPECT_EQ(n, c.result) << (c.section ? c.section : "(sections)") << " size " << c.size;
        // Compares by length instead of as a C string, so the separating and ending NULs are
        // checked too.
        EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], 'Z') << "wrote past the size " << c.size;
    }
}

TEST(ProfileRead, Numbers)
{
    TempMachine machine;
    // Digits are read up to the first character that is not one, so 12abc gives 12 and 0x10 gives
    // 0. An entry without digits gives 0; the default 99 is for a missing key only.
    machine.writeFile("C:\\NUM.INI",
                      "[n]\r\nplain=42\r\nblank=   17\r\nneg=-7\r\nplus=+5\r\ntail=12abc\r\nword=abc\r\nempty=\r\n"
                      "huge=99999999999999999999\r\nhex=0x10\r\nover=4294967301\r\nhalf=2147483648\r\n"
                      "under=-4294967295\r\n");
    const struct {
        const char* key;
        // Numbers wrap modulo 2^32: 4294967301 is 2^32 + 5 and gives 5, and -4294967295 is 1 -
        // 2^32 and gives 1.
        int expected;
    } cases[] = {
        {"plain", 42}, {"blank", 17}, {"neg", -7}, {"plus", 5},         {"tail", 12},
        {"word", 0},   {"empty", 0},  {"missing", 99}, {"hex", 0},
        // Past the integer range the number wraps in 32 bits instead of stopping at the limit.
        {"huge", 1661992959}, {"over", 5}, {"half", INT32_MIN}, {"under", 1},
    };
    // The call returns an unsigned number; the cast turns it back into the signed value, such as
    // -7.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("N", c.key, 99, "C:\\NUM.INI")), c.expected) << c.key;
}

TEST(ProfileRead, WinIniAndBareNamesLieInTheWindowsDirectory)
{
    TempMachine machine;
    char buffer[260];
    // The test has written nothing yet: these entries come with the WIN.INI of a new TempMachine.
    EXPECT_EQ(GetProfileString("intl", "sLanguage", "", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "enu");
    EXPECT_EQ(GetProfileInt("Intl", "iCountry", 0), 1u);

    // The name is later given without drive or directory, and must be found here.
    machine.writeFile("C:\\WINDOWS\\BARE.INI", "[s]\r\nk=windows dir\r\n");
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, "bare.ini"), 11);
    EXPECT_STREQ(buffer, "windows dir");
}

TEST(ProfileRead, FilesOfAnyBytes)
{
    TempMachine machine;
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string junk(1 << 20, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    // The key after the 3 MiB line is the one asked for, so the long line must be passed over
    // without losing what follows.
    std::string longLine = "[big]\r\nkey=" + std::string(3 << 20, 'v') + "\r\nafter=1";
    // The length 22 keeps the text behind the NUL. The value ends at the NUL and reads as "ab",
    // while the next line must still be found.
    std::string withNul = std::string("[s]\r\nk=ab\0cd\r\nnext=2\r\n", 22);
    const struct {
        std::string contents;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {junk, "none", "none", "d"},
        {longLine, "big", "after", "1"},
        {withNul, "s", "k", "ab"},
        {withNul, "s", "next", "2"},
        {std::string(1 << 20, '['), "[", "x", "d"},
        {std::string(1 << 20, '='), "s", "", "d"},
        {"", "s", "k", "d"},
    };
    for (const auto& c : cases) {
        machine.writeFile("C:\\JUNK.INI", c.contents);
        char buffer[260];
        GetPrivateProfileString(c.section, c.key, "d", buffer, sizeof buffer, "C:\\JUNK.INI");
        EXPECT_STREQ(buffer, c.expected) << c.section << "/" << c.key;
        // Twice as long as the size passed below, so list[32] can be looked at.
        char list[64];
        memset(list, 'Z', sizeof list);
        GetPrivateProfileString(nullptr, nullptr, "", list, 32, "C:\\JUNK.INI");
        EXPECT_EQ(list[32], 'Z');
    }
    machine.writeFile("C:\\JUNK.INI", longLine);
    char buffer[260];
    // 259 is the buffer's 260 bytes less the terminator.
    EXPECT_EQ(GetPrivateProfileString("big", "key", "", buffer, sizeof buffer, "C:\\JUNK.INI"), 259)
        << "a megabyte value is cut to the buffer";
}

TEST(ProfileRead, SeesEveryChangeOfTheFile)
{
    TempMachine machine;
    char buffer[16];
    // Each step rewrites the file in place at once; same size, so only the file's times tell.
    for (const char* value : {"1", "2", "3"}) {
        machine.writeFile("C:\\CHANGE.INI", std::string("[s]\r\nk=") + value + "\r\n");
        // Reading in each round matters: it gives the reader contents it might keep, which the
        // next round must not get back.
        GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, "C:\\CHANGE.INI");
        EXPECT_STREQ(buffer, value);
    }
    std::filesystem::remove(machine.hostPath("C:\\CHANGE.INI"));
    // A removed file must be noticed as well: the default comes back, not the last value 3.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "gone", buffer, sizeof buffer, "C:\\CHANGE.INI"), 4);
}

} // namespace
