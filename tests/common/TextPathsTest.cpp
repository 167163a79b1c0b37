/*
 * TextPathsTest.cpp -- the text and path helpers of the support library: bounded appends,
 * yes/no values, character replacement, trailing backslashes, parent directories, paths
 * rebuilt from their parts and paths joined all or nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "mvcommon.h"

namespace {

// Checks helpers that edit text and paths inside buffers owned by the caller, mostly through
// tables whose rows give the input, the expected text and often the reason. Rows that are changed
// in place are first copied into a local buffer, so no row sees the result of another. Many sizes
// are picked so that one character more or less changes the outcome, which fixes where the
// terminator must go. The tests share no state and do not depend on their order.
struct PathCase {
    const char* source;
    WORD flags;
    const char* expected;
    const char* why;
};

TEST(BuildPathFromParts, ChoosesPartsByFlags)
{
    // Rows with the same source show what the flag values add up to: 0x11 gives the drive, 0x13
    // adds the directory with its final backslash, 0x33 takes that backslash off, and 0x51 puts
    // one after the drive.
    const PathCase cases[] = {
        {"C:\\WIN\\SYSTEM\\KODALO.EXE", 0x33, "C:\\WIN\\SYSTEM", "directory of a file, no trailing backslash"},
        {"C:\\WIN\\SYSTEM\\KODALO.EXE", 0x51, "C:\\", "root of the file's drive"},
        {"C:\\WIN\\SYSTEM\\KODALO.EXE", 0x11, "C:", "drive alone"},
        {"C:\\WIN\\SYSTEM\\KODALO.EXE", 0x32, "\\WIN\\SYSTEM", "directory without drive"},
        {"C:\\WIN\\SYSTEM\\KODALO.EXE", 0x13, "C:\\WIN\\SYSTEM\\", "drive and directory keep the backslash"},
        {"C:\\WIN\\SYSTEM\\KODALO.EXE", PATH_RESET | PATH_NAME, "KODALO", "base name"},
        {"C:\\WIN\\SYSTEM\\KODALO.EXE", PATH_RESET | PATH_EXT, ".EXE", "extension keeps its dot"},
        {"DIR\\FILE", 0x11, "", "no drive part without a colon"},
        {"DIR\\FILE", 0x13, "DIR\\", "a relative directory"},
        {"C:\\FILE.EXE", 0x32, "", "a directory of one backslash loses it"},
        {"ARCHIVE.TAR.GZ", PATH_RESET | PATH_NAME, "ARCHIVE.TAR", "the last dot starts the extension"},
        {"ARCHIVE.TAR.GZ", PATH_RESET | PATH_EXT, ".GZ", "the last dot starts the extension"},
        {"C:\\DIR.X\\FILE", PATH_RESET | PATH_EXT, "", "a dot in the directory is no extension"},
        {"C:\\DIR.X\\FILE", PATH_RESET | PATH_NAME, "FILE", "a dot in the directory is no extension"},
        {"C:/WIN/FILE.TXT", 0x33, "C:/WIN/", "a slash separates too; only a backslash is stripped"},
        {"C:", 0x51, "C:\\", "a bare drive"},
        {"", 0x51, "\\", "an empty source gives a lone backslash"},
    };
    for (const auto& c : cases) {
        // The old text must be gone from each result, including those rows whose result is empty.
        char out[260] = "garbage";
        BuildPathFromParts(c.source, out, sizeof out, c.flags);
        EXPECT_STREQ(out, c.expected) << c.source << " flags " << std::hex << c.flags << ": " << c.why;
    }
}

TEST(JoinPath, JoinsWithOneBackslashOrLeavesNothing)
{
    // The size counts the terminator: C:\TEMP\AB has 10 characters and fits in 11 bytes, while ABC
    // would need 12. In the last row the directory and its terminator already take all 8 bytes.
    struct Case {
        const char* directory;
        const char* name;
        int size;
        const char* expected;   // nullptr: the join fails and leaves the buffer empty
        const char* why;
    };
    const Case cases[] = {
        {"C:\\TEMP", "SETUP.EXE", 32, "C:\\TEMP\\SETUP.EXE", "a backslash goes between"},
        {"C:\\", "SETUP.EXE", 32, "C:\\SETUP.EXE", "a directory ending in one gets no second"},
        {"", "SETUP.EXE", 32, "\\SETUP.EXE", "an empty directory is the root"},
        {"C:\\TEMP", "AB", 11, "C:\\TEMP\\AB", "exactly fills the buffer with its terminator"},
        {"C:\\TEMP", "ABC", 11, nullptr, "one character over: nothing rather than a cut name"},
        {"C:\\TEMP", "", 8, nullptr, "the backslash alone does not fit"},
    };
    for (const auto& c : cases) {
        char out[64] = "garbage";
        int joined = JoinPath(out, c.size, c.directory, c.name);
        // The comparison with a bool allows just 1 for success and 0 for failure, not some other
        // nonzero value.
        EXPECT_EQ(joined, c.expected != nullptr) << c.why;
        EXPECT_STREQ(out, c.expected ? c.expected : "") << c.why;
    }
    char out[8] = "x";
    // One character plus six and the terminator make exactly 8 bytes.
    EXPECT_EQ(AppendWhole(out, sizeof out, "123456"), 1) << "fills the buffer";
    EXPECT_EQ(AppendWhole(out, sizeof out, "7"), 0) << "one more does not fit";
    EXPECT_STREQ(out, "x123456") << "a refused append leaves the text as it was";
}

TEST(DecimalPrefix, ReadsTheLeadingNumberAndStopsAtTheLimit)
{
    // Every row is read with a limit of 100, which holds for both signs. The run of twenty nines
    // would not fit even in a 64-bit long, so reading must stop growing the number before it
    // overflows.
    struct Case {
        const char* text;
        long expected;
        const char* why;
    };
    const Case cases[] = {
        {"12", 12, "digits"},
        {" \t7 slots", 7, "blanks before, text after"},
        {"-3", -3, "a sign"},
        {"+4", 4, "a plus sign"},
        {"x5", 0, "no digit first"},
        {"", 0, "empty"},
        {"99999999999999999999", 100, "a run of digits stops at the limit instead of overflowing"},
        {"-500", -100, "so does a negative one"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalPrefix(c.text, 100), c.expected) << c.why;
    // Null text counts as text without a number.
    EXPECT_EQ(DecimalPrefix(nullptr, 100), 0);
}

TEST(BuildPathFromParts, AppendsWithoutResetAndWorksInPlace)
{
    // Without PATH_RESET the "X:" already in the buffer stays, and the chosen parts are added
    // behind it. The source's own drive and extension are left out because their flags are not
    // given.
    char out[260] = "X:";
    BuildPathFromParts("C:\\DIR\\NAME.EXT", out, sizeof out, PATH_DIR | PATH_NAME);
    EXPECT_STREQ(out, "X:\\DIR\\NAME");

    // Source and output are the same buffer here, so the parts have to be taken from the source
    // before the output is cleared. The returned pointer is the output buffer.
    char same[260] = "E:\\ENU\\SET1\\DISK1\\MIRABE.EXE";
    EXPECT_EQ(BuildPathFromParts(same, same, sizeof same, 0x33), same);
    EXPECT_STREQ(same, "E:\\ENU\\SET1\\DISK1");
}

TEST(BuildPathFromParts, CutsLongPartsAndNeverOverruns)
{
    // A directory part above 255 characters is cut there; a small output is cut at its size.
    std::string longPath = "C:\\" + std::string(255, 'D') + "\\";
    char out[260];
    BuildPathFromParts(longPath.c_str(), out, sizeof out, PATH_RESET | PATH_DIR);
    // The directory part is 257 characters long: a backslash, 255 letters and a closing backslash.
    // The first 255 are one backslash and 254 letters, so the closing backslash is lost as well.
    EXPECT_EQ(std::string(out), "\\" + std::string(254, 'D'));

    char small[8];
    BuildPathFromParts("C:\\WINDOWS\\SYSTEM\\X", small, sizeof small, 0x13);
    // Eight bytes hold seven characters and the terminator, so the cut falls in the middle of a
    // directory name.
    EXPECT_STREQ(small, "C:\\WIND");
}

TEST(AppendBounded, KeepsWithinSize)
{
    // A count of 0 means no limit on the characters taken, and size is that of the whole buffer,
    // not the room left. With "abc" in 5 bytes there is room for one more character, hence "abcx".
    struct Case {
        const char* dest;
        int size;
        const char* source;
        int count;
        const char* expected;
    } cases[] = {
        {"abc", 5, "xyz", 0, "abcx"},    // the character that reached the size is dropped
        {"abc", 260, "xyz", 2, "abcxy"}, // count limits the characters taken
        {"abc", 260, "xyz", 0, "abcxyz"},
        {"abc", 4, "xyz", 0, "abc"},     // already full
        {"abc", 260, "xyz", -1, "abc"},  // a negative count appends nothing
        {"", 1, "xyz", 0, ""},
        {"abc", 260, "", 0, "abc"},
    };
    for (const auto& c : cases) {
        // The buffer is larger than the largest size passed, 260, so a helper that keeps to its
        // size stays inside it.
        char buffer[300];
        std::snprintf(buffer, sizeof buffer, "%s", c.dest);
        AppendBounded(buffer, c.size, c.source, c.count);
        EXPECT_STREQ(buffer, c.expected) << c.dest << " + " << c.source << " size " << c.size << " count " << c.count;
    }
}

TEST(AppendBounded, TerminatesAnUnterminatedBufferInsideItsSize)
{
    // None of the six characters is a terminator, so looking for the end of the text without a
    // limit would run out of the array. With size 4 the terminator lands on index 3, replacing
    // 'd', and the new character finds no room.
    char buffer[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    AppendBounded(buffer, 4, "x", 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'e');   // nothing written at or past the size
    EXPECT_EQ(AppendBounded(nullptr, 4, "x", 0), nullptr);
}

TEST(AppendChar, AppendsWhileShorterThanSizeMinusOne)
{
    // Each call returns the length of the text afterwards. The fourth finds three characters and a
    // terminator in four bytes, drops its character and returns 3 again.
    char buffer[4] = "";
    EXPECT_EQ(AppendChar(buffer, sizeof buffer, 'a'), 1);
    EXPECT_EQ(AppendChar(buffer, sizeof buffer, 'b'), 2);
    EXPECT_EQ(AppendChar(buffer, sizeof buffer, 'c'), 3);
    EXPECT_EQ(AppendChar(buffer, sizeof buffer, 'd'), 3);
    EXPECT_STREQ(buffer, "abc");
}

TEST(ParseBool, ReadsTheFirstCharacter)
{
    // Where the first character is recognised, the fallback is the opposite of the expected
    // answer, so a call that merely returned the fallback would fail. "2" is not taken as yes. The
    // bytes 0x80 and 0xFF are negative where char is signed and must still lead to the fallback.
    struct Case {
        const char* text;
        int fallback;
        int expected;
    } cases[] = {
        {"no", 1, 0},     {"yes", 0, 1},   {"2", 1, 1},      {"", 7, 7},     {nullptr, 7, 7},
        {"true", 0, 1},   {"Y", 0, 1},     {"1", 0, 1},      {"t", 0, 1},    {"false", 1, 0},
        {"N", 1, 0},      {"0", 1, 0},     {"f", 1, 0},      {"\x80yes", 5, 5}, {"\xFF", -1, -1},
        {" yes", 3, 3},   // a leading blank is not skipped
    };
    // Null text is replaced in the message because it cannot be streamed as a string.
    for (const auto& c : cases)
        EXPECT_EQ(ParseBool(c.text, c.fallback), c.expected) << (c.text ? c.text : "(null)") << " / " << c.fallback;
}

TEST(ReplaceChar, WalksToTheOriginalEnd)
{
    // An array and not a pointer to a literal, because ReplaceChar writes into the text it is
    // given.
    char line[] = "Wed\n";
    EXPECT_STREQ(ReplaceChar(line, '\n', '\0'), "Wed");

    char several[] = "a,b,c";
    ReplaceChar(several, ',', '\0');
    // The length is given on both sides, since a plain string comparison would end at the first
    // NUL. If the end were not fixed before the walk, the first replacement would stop it and
    // leave "b,c" with its comma.
    EXPECT_EQ(std::string(several, 5), std::string("a\0b\0c", 5));   // the walk does not stop at a new NUL

    char blanks[] = "Series 700 Plus";
    EXPECT_STREQ(ReplaceChar(blanks, ' ', '_'), "Series_700_Plus");
    EXPECT_EQ(ReplaceChar(nullptr, 'a', 'b'), nullptr);
}

TEST(Backslashes, StripOneAndAppendOne)
{
    // Stripping takes off at most one backslash, and appending adds one only if the text does not
    // already end in one; empty text gets one too.
    struct Case {
        const char* text;
        const char* stripped;
        const char* appended;
    } cases[] = {
        {"C:\\DIR\\", "C:\\DIR", "C:\\DIR\\"},
        {"C:\\DIR", "C:\\DIR", "C:\\DIR\\"},
        {"C:\\DIR\\\\", "C:\\DIR\\", "C:\\DIR\\\\"},   // two backslashes: only one goes
        {"", "", "\\"},
        {"\\", "", "\\"},
    };
    for (const auto& c : cases) {
        // Both helpers change their argument, so each works on its own copy of the text.
        char a[260], b[260];
        std::snprintf(a, sizeof a, "%s", c.text);
        std::snprintf(b, sizeof b, "%s", c.text);
        EXPECT_STREQ(StripTrailingBackslash(a), c.stripped) << c.text;
        EXPECT_STREQ(AppendBackslash(b, sizeof b), c.appended) << c.text;
    }
    char full[4] = "abc";
    EXPECT_STREQ(AppendBackslash(full, sizeof full), "abc");   // no room: unchanged, still terminated
}

TEST(ParentDirectory, RemovesTheLastComponent)
{
    struct Case {
        const char* path;
        const char* parent;
    } cases[] = {
        {"C:\\A\\B\\", "C:\\A"}, {"C:\\A\\B", "C:\\A"}, {"C:\\A", "C:"}, {"C:\\", "C:"},
        {"C:", "C:"},            {"AB", "AB"},          {"", ""},        {"ABC", ""},
        {"E:\\enu\\set1\\Disk1\\win95", "E:\\enu\\set1\\Disk1"},
        {"\\DIR", ""},   // the leading backslash is the only one and is stripped at the end
    };
    for (const auto& c : cases) {
        char buffer[260];
        std::snprintf(buffer, sizeof buffer, "%s", c.path);
        EXPECT_STREQ(ParentDirectory(buffer), c.parent) << c.path;
    }
    char root[260] = "E:\\enu\\set1\\Disk1";
    // The calls can be nested because each returns the buffer it has shortened: Disk1 goes first,
    // then set1, then enu, which leaves the bare drive.
    ParentDirectory(ParentDirectory(ParentDirectory(root)));
    EXPECT_STREQ(root, "E:");
}

} // namespace
