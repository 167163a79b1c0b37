/*
 * MemoryTextTest.cpp -- global memory blocks (limits, lock counts, reallocation) and the string
 * calls, with wsprintf's directives and its 1024-byte limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

TEST(GlobalMemory, SizesThatNoSixteenBitProgramGetsAreRefused)
{
    // The rows run along the edges: 0 bytes still gives a handle, 16 MB (16u << 20) is accepted
    // and one byte more is refused. 0xFFFF8000 is what a 16-bit -32768 becomes when it is
    // sign-extended to a DWORD.
    struct Case {
        DWORD bytes;
        bool allocates;
    } cases[] = {
        {0, true}, {1, true}, {32010, true}, {0x10000, true}, {16u << 20, true},
        {(16u << 20) + 1, false}, {0xFFFF8000u, false}, {0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.bytes);
        EXPECT_EQ(h != nullptr, c.allocates) << c.bytes;
        if (!h)
            continue;
        EXPECT_LT(reinterpret_cast<uintptr_t>(h), 0x10000u);   // fits a WORD
        EXPECT_EQ(GlobalSize(h), c.bytes);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::count(p, p + c.bytes, 0), static_cast<long>(c.bytes));
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), nullptr);
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_EQ(GlobalReAlloc(h, 0xFFFF8000u, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(h), 16u);   // a refused reallocation leaves the block as it was
    GlobalFree(h);
}

TEST(GlobalMemory, LockCountsAndStaleHandles)
{
    HGLOBAL h = GlobalAlloc(GHND, 64);
    ASSERT_NE(h, nullptr);
    // The lock count reaches 2 with the next line, both locks giving one address. GlobalUnlock
    // returns nonzero while locks remain, so the first call goes from 2 to 1 and gives true, and
    // the second reaches 0 and gives false.
    void* first = GlobalLock(h);
    EXPECT_EQ(GlobalLock(h), first);
    EXPECT_TRUE(GlobalUnlock(h));    // still locked once
    EXPECT_FALSE(GlobalUnlock(h));   // now unlocked
    EXPECT_FALSE(GlobalUnlock(h));   // and stays so
    HGLOBAL other = GlobalAlloc(GPTR, 8);
    EXPECT_NE(other, h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(h), h);     // a freed handle names nothing
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalReAlloc(h, 10, 0), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    GlobalFree(other);
}

TEST(GlobalMemory, ReallocationKeepsContentsAndZeroFillsGrowth)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    auto* p = static_cast<char*>(GlobalLock(h));
    std::memcpy(p, "abcd", 4);
    GlobalUnlock(h);
    // Shrinking to 2 bytes drops "cd"; growing to 100000 with GMEM_ZEROINIT must then give zeros
    // from byte 2 on, 100000 - 2 = 99998 of them. The handle stays the same but the address may
    // change, so p is fetched anew.
    ASSERT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h);
    ASSERT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 100000u);
    p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::string(p, 2), "ab");
    EXPECT_EQ(std::count(p + 2, p + 100000, 0), 99998);   // the cut-off "cd" does not come back
    // A locked block does not move unless the caller allows it.
    EXPECT_EQ(GlobalReAlloc(h, 1000000, 0), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 50, 0), h);                // shrinking stays in place
    // This second lock raises the count to 2, hence the two unlocks before the free.
    EXPECT_EQ(GlobalLock(h), p);
    GlobalUnlock(h);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(StringCalls, CopyCompareAndFold)
{
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen("abc"), 3);
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    // The size counts the terminator: 4 leaves room for "abc", and 1 for an empty string.
    struct Cut {
        const char* source;
        int size;
        const char* expected;
    } cuts[] = {
        {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"abc", 1, ""}, {"", 5, ""},
    };
    for (const auto& c : cuts) {
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(lstrcpyn(buf, c.source, c.size), buf);
        EXPECT_STREQ(buf, c.expected) << c.source << " " << c.size;
        EXPECT_EQ(buf[c.size], 'x');   // nothing past the size
    }
    std::memset(buf, 'x', sizeof buf);
    // With size 0 nothing is written, not even a terminator.
    lstrcpyn(buf, "abc", 0);
    EXPECT_EQ(buf[0], 'x');
    lstrcpy(buf, "ab");
    lstrcat(buf, "cd");
    EXPECT_STREQ(buf, "abcd");

    // The results are exactly -1, 0 or 1, which lets the swapped call be checked by negation.
    // Bytes compare as unsigned: 0xE9 is 233 and sorts after "e" at 101, where a signed char would
    // sort before it.
    struct Order {
        const char* a;
        const char* b;
        int exact, folded;
    } orders[] = {
        {"abc", "abc", 0, 0}, {"ABC", "abc", -1, 0}, {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},
        {"MIRABE.INI", "mirabe.ini", -1, 0}, {"b", "A", 1, 1}, {"", "", 0, 0}, {"\xe9", "e", 1, 1},
    };
    for (const auto& o : orders) {
        EXPECT_EQ(lstrcmp(o.a, o.b), o.exact) << o.a << " " << o.b;
        EXPECT_EQ(lstrcmp(o.b, o.a), -o.exact) << o.a << " " << o.b;
        EXPECT_EQ(lstrcmpi(o.a, o.b), o.folded) << o.a << " " << o.b;
        EXPECT_EQ(lstrcmpi(o.b, o.a), -o.folded) << o.a << " " << o.b;
    }
    char text[] = "Setup.EXE 1a";
    EXPECT_STREQ(AnsiUpper(text), "SETUP.EXE 1A");
    EXPECT_STREQ(AnsiLower(text), "setup.exe 1a");
    // One character in the low word of the pointer comes back converted the same way.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('q')))), uintptr_t('Q'));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t('Q')))), uintptr_t('q'));
}

TEST(WsPrintf, Directives)
{
    char out[1100];
    struct Case {
        std::string got;
        const char* expected;
    };
    // The buffer is refilled for each row so that the text ends where wsprintf put its terminator,
    // not at one left by an earlier row. The result is returned as a copy because all rows share
    // out.
    auto fmt = [&](auto... args) {
        std::memset(out, 'x', sizeof out);
        int n = wsprintf(out, args...);
        EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
        return std::string(out);
    };
    // The h size keeps the low 16 bits: 0x12345 becomes 0x2345, which is 9029. The "-" flag wins
    // over "0". An unknown directive prints its letter and takes no argument, so in "%q%d" the 5
    // goes to %d; a % at the very end prints nothing.
    Case cases[] = {
        {fmt("%3u%%", 0u), "  0%"},
        {fmt("%3u%%", 100u), "100%"},
        {fmt("%.19s %s\n", "Wed Jan 02 02:03:55 1980", "x"), "Wed Jan 02 02:03:55 x\n"},
        {fmt("%d|%i|%d", 42, -7, 0), "42|-7|0"},
        {fmt("%ld|%lu|%lx|%lX", LONG(-2147483647 - 1), DWORD(4000000000u), DWORD(0xBEEF), DWORD(0xBEEF)),
         "-2147483648|4000000000|beef|BEEF"},
        {fmt("%x|%X|%#x|%#X|%#x", 255u, 255u, 255u, 255u, 0u), "ff|FF|0xff|0XFF|0"},
        {fmt("[%5d][%-5d][%05d][%-05d]", 42, 42, 42, 42), "[   42][42   ][00042][42   ]"},
        {fmt("[%05d][%.3d][%6.3d]", -42, 7, -7), "[-0042][007][  -007]"},
        {fmt("[%c][%3c][%-3c]", 'a', 'b', 'c'), "[a][  b][c  ]"},
        {fmt("[%s][%6s][%-6s][%.2s][%5.1s]", "abc", "abc", "abc", "abc", "abc"), "[abc][   abc][abc   ][ab][    a]"},
        {fmt("[%s]", static_cast<const char*>(nullptr)), "[(null)]"},
        {fmt("%hd|%hu|%hx", 0x12345, 0x1FFFF, 0x12345), "9029|65535|2345"},
        {fmt("%08lX", DWORD(0x1A2B)), "00001A2B"},
        {fmt("100%"), "100"},
        {fmt("%q%d", 5), "q5"},
        {fmt("no directives"), "no directives"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(WsPrintf, NeverWritesPastTheLimit)
{
    // 2100 bytes have room for what the first two formats would give without a limit (1504 and
    // 2001 characters), so an overrun there would show as a changed byte at 1024 and not damage
    // other memory.
    std::vector<char> out(2100, 'x');
    std::string big(1500, 'a');
    // The limit of 1024 bytes includes the terminator: 1023 characters at 0 to 1022, then the zero
    // at 1023.
    EXPECT_EQ(wsprintf(out.data(), "%s%s", big.c_str(), "tail"), 1023);
    EXPECT_EQ(out[1023], '\0');
    EXPECT_EQ(out[1024], 'x');
    std::fill(out.begin(), out.end(), 'x');
    EXPECT_EQ(wsprintf(out.data(), "%2000d|", 1), 1023);   // a width beyond the limit
    EXPECT_EQ(out[1024], 'x');
    std::fill(out.begin(), out.end(), 'x');
    EXPECT_EQ(wsprintf(out.data(), "%.99999999999d", 1), 1023);   // a precision that overflows int
    EXPECT_EQ(out[1024], 'x');
}
