/*
 * HandleTableTest.cpp -- handle numbers: given in turn through the whole range (a freed number is
 * not given again until the others have been), 0 once the range is full, and nothing outside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/HandleTable.h"

using mv::core::HandleTable;

TEST(HandleTable, NumbersGoRoundTheWholeRangeAndStopWhenFull)
{
    HandleTable<int> table(0x10, 0x13);
    std::vector<uint16_t> given;
    for (int i = 0; i < 4; ++i)
        given.push_back(table.add(std::make_shared<int>(i)));
    EXPECT_EQ(given, (std::vector<uint16_t>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(table.add(std::make_shared<int>(9)), 0);

    ASSERT_TRUE(table.remove(0x11));
    ASSERT_TRUE(table.remove(0x13));
    EXPECT_EQ(table.add(std::make_shared<int>(5)), 0x11);   // from where the last one was given, round the end
    EXPECT_EQ(table.add(std::make_shared<int>(6)), 0x13);
    EXPECT_EQ(*table.get(0x13), 6);
    for (uintptr_t outside : {0x0F, 0x14, 0})
        EXPECT_EQ(table.get(outside), nullptr) << outside;
}

TEST(HandleTable, AFreedNumberWaitsForTheUnusedOnes)
{
    HandleTable<int> table(0x100, 0x1FF);
    uint16_t first = table.add(std::make_shared<int>(1));
    table.remove(first);
    EXPECT_EQ(table.add(std::make_shared<int>(2)), first + 1);
    EXPECT_EQ(table.get(first), nullptr);
    EXPECT_EQ(table.get(first + 2), nullptr);   // never given: not there
}
