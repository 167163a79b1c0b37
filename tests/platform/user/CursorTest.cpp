/*
 * CursorTest.cpp -- .cur files read into masks (hot spot, row order, colours, broken files) and the
 * cursor calls: system cursors, resource cursors, the current cursor and the display count.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "user/Cursor.h"
#include "resources/ResourceTable.h"

using mv::core::CursorShape;
using mv::user::parseCursorFile;

namespace {

// Low byte first, the order in which .cur files store numbers; put32 builds on it and writes the
// low half first.
void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 1-bit 32 x 32 .cur file. Pixels are given top row first, as 'X' black, '.' white, ' '
// transparent, '~' inverted; the file stores both masks bottom row first.
std::vector<uint8_t> makeCursor(int hotX, int hotY, const std::vector<std::string>& rows, bool swapPalette = false)
{
    // The parts follow in file order: 6 bytes of header, a 16-byte directory entry, 40 bytes of
    // bitmap header, 8 of palette and two masks of 128, together 326. BrokenFilesAreRefused
    // changes bytes by their offset, so the layout must not shift.
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 2);
    put16(out, 1);
    out.insert(out.end(), {32, 32, 2, 0});
    put16(out, static_cast<unsigned>(hotX));
    put16(out, static_cast<unsigned>(hotY));
    // The image size: bitmap header, two palette entries, and two masks of 32 rows with 4 bytes
    // each.
    put32(out, 40 + 8 + 128 + 128);
    // The image starts right after the header and the directory entry, 6 + 16 bytes in.
    put32(out, 22);
    put32(out, 40);
    put32(out, 32);
    // The height counts both masks, one stacked on the other, so it is twice 32.
    put32(out, 64);
    put16(out, 1);
    put16(out, 1);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    uint32_t black = 0x000000, white = 0xFFFFFF;
    put32(out, swapPalette ? white : black);
    put32(out, swapPalette ? black : white);
    // An XOR bit of 0 with an AND bit of 1 is transparent, so short rows and rows not given need
    // no further work.
    std::vector<uint32_t> xorRows(32, 0), andRows(32, 0xFFFFFFFF);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            // The leftmost pixel is the highest bit: column 0 is bit 31 and column 4 is bit 27.
            uint32_t bit = 1u << (31 - x);
            char c = rows[y][x];
            if (c == 'X' || c == '.')
                andRows[y] &= ~bit;
            if (c == '.' || c == '~')
                xorRows[y] |= bit;
        }
    auto bitmap = [&](const std::vector<uint32_t>& masks, bool colourIndex) {
        for (int y = 31; y >= 0; --y) {
            uint32_t v = masks[static_cast<size_t>(y)];
            if (colourIndex && swapPalette)
                v = ~v;   // index 0 is white in a swapped palette
            // Highest byte first, so the leftmost pixels come first in the file. A row of 32
            // pixels fills four bytes exactly and needs no padding.
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<uint8_t>(v >> shift));
        }
    };
    bitmap(xorRows, true);
    // The AND mask holds plain bits and no palette indexes, so a swapped palette does not invert
    // it.
    bitmap(andRows, false);
    return out;
}

const std::vector<std::string> kPicture = {"X.~ ", "", "", "    X"};

TEST(CursorFile, MasksHotSpotAndRowOrder)
{
    // Both files show the same picture, so the masks must come out equal; a reader that took index
    // 1 for white without looking at the palette would fail the second round.
    for (bool swapped : {false, true}) {
        auto file = makeCursor(6, 3, kPicture, swapped);
        auto shape = parseCursorFile(file.data(), file.size());
        ASSERT_TRUE(shape) << swapped;
        EXPECT_EQ(shape->hotX, 6);
        EXPECT_EQ(shape->hotY, 3);
        // Row 0: black, white, inverted, transparent; the rest of the row transparent.
        EXPECT_EQ(shape->andMask[0], 0x3FFFFFFFu);
        // For "X.~ " the XOR bits are 0, 1, 1, 0, which makes the top digit 6; the AND bits 0, 0,
        // 1, 1 make the 3 checked above.
        EXPECT_EQ(shape->xorMask[0] & 0xF0000000u, 0x60000000u) << "swapped palette " << swapped;
        EXPECT_EQ(shape->andMask[3], ~(1u << 27)) << "rows are stored bottom first";
        EXPECT_EQ(shape->andMask[31], 0xFFFFFFFFu);
    }
}

TEST(CursorFile, BrokenFilesAreRefused)
{
    auto good = makeCursor(0, 0, kPicture);
    // A length other than 0 cuts the file to that many bytes; otherwise the byte at the given
    // offset is replaced. The value 0x40 at 21 lands in the highest byte of the image offset and
    // makes it huge.
    struct Case {
        const char* why;
        size_t at;
        uint8_t value;
        size_t length;
    } cases[] = {
        {"icon, not cursor", 2, 1, 0},
        {"no images", 4, 0, 0},
        {"image offset beyond the file", 21, 0x40, 0},
        {"image size beyond the file", 16, 0xFF, 0},
        {"unsupported bit count", 22 + 14, 3, 0},
        {"compressed", 22 + 16, 1, 0},
        {"too wide", 22 + 4, 64, 0},
        {"truncated masks", 0, 0, 22 + 40 + 8 + 200},
        {"truncated directory", 0, 0, 10},
    };
    for (const auto& c : cases) {
        // A fresh copy each time, so that each case has exactly one defect.
        auto file = good;
        if (c.length)
            file.resize(c.length);
        else
            file[c.at] = c.value;
        EXPECT_FALSE(parseCursorFile(file.data(), file.size())) << c.why;
    }
    EXPECT_FALSE(parseCursorFile(nullptr, 0));
}

TEST(CursorCalls, SystemCursorsCurrentCursorAndDisplayCount)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), wait) << "a system cursor has one handle";
    for (LPCSTR id : {IDC_IBEAM, IDC_CROSS, IDC_UPARROW}) {
        HCURSOR h = LoadCursor(nullptr, id);
        ASSERT_NE(mv::user::cursorShape(h), nullptr);
        EXPECT_NE(mv::user::cursorShape(h)->andMask, mv::user::cursorShape(arrow)->andMask);
    }
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(mv::user::cursorShape(wait)->system, mv::core::SystemCursor::Wait);

    int notified = 0;
    mv::user::setCursorObserver([&] { ++notified; });
    SetCursor(arrow);
    // Setting the arrow only gives a known start, so whether that call notified is left out of the
    // count.
    notified = 0;
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(mv::user::currentCursor(), wait);
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x1234)), wait) << "not a cursor: nothing changes";
    EXPECT_EQ(mv::user::currentCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    // One for the change to wait and one for the change back; the rejected handle in between must
    // not notify.
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(DestroyCursor(arrow)) << "system cursors cannot be destroyed";

    // The checks are relative to the count found here and do not assume a starting value.
    int start = mv::user::cursorDisplayCount();
    EXPECT_EQ(ShowCursor(TRUE), start + 1);
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(mv::user::cursorVisible(), start - 1 >= 0);
    EXPECT_EQ(ShowCursor(TRUE), start);
    // The observer refers to the local counter, so it has to be removed before the test returns.
    mv::user::setCursorObserver(nullptr);
}

TEST(CursorCalls, ResourceCursorLoadedOnceAndDestroyedAsOftenAsLoaded)
{
    // Static, because the resource entries hold bare pointers to these bytes and are registered
    // for longer than this test runs.
    static const std::vector<uint8_t> file = makeCursor(5, 9, kPicture);
    static const uint8_t broken[] = {0, 0, 2, 0};
    static const mv::resources::ResourceEntry entries[] = {
        {1, 1617, nullptr, file.data(), file.size()},
        {1, 1618, nullptr, broken, sizeof broken},
    };
    mv::resources::registerResources(entries, 2);
    // Any value but null: a null instance asks for the system cursors instead.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x10);

    HCURSOR first = LoadCursor(instance, MAKEINTRESOURCE(1617));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mv::user::cursorShape(first)->hotX, 5);
    EXPECT_EQ(mv::user::cursorShape(first)->hotY, 9);
    // Gives the same handle but counts as a second load, so it takes two DestroyCursor calls to
    // free the cursor.
    EXPECT_EQ(LoadCursor(instance, MAKEINTRESOURCE(1617)), first);
    EXPECT_EQ(LoadCursor(instance, MAKEINTRESOURCE(1618)), nullptr) << "malformed file";
    EXPECT_EQ(LoadCursor(instance, MAKEINTRESOURCE(1619)), nullptr) << "missing resource";

    // Made current so that the final destroy can be seen to clear the current cursor.
    SetCursor(first);
    EXPECT_TRUE(DestroyCursor(first));
    EXPECT_NE(mv::user::cursorShape(first), nullptr) << "still loaded once";
    EXPECT_TRUE(DestroyCursor(first));
    EXPECT_EQ(mv::user::cursorShape(first), nullptr);
    EXPECT_EQ(mv::user::currentCursor(), nullptr) << "a destroyed cursor is no longer current";
    // One destroy more than there were loads has to fail.
    EXPECT_FALSE(DestroyCursor(first));
}

} // namespace
