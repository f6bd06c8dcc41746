/*
 * Checks a table of row heights that answers both ways: from a row to its top, and from an offset
 * to the row there. The tests build a table, change, move or resize its rows, and compare the
 * answers with sums worked out separately.
 */
#include "platform/grid_row_offsets.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{

TKX_GridRowOffsets Rows(const std::vector<int> &heights)
{
    TKX_GridRowOffsets rows;
    rows.Resize(int(heights.size()), 0);
    for (size_t i = 0; i < heights.size(); ++i)
        rows.SetHeight(int(i), heights[i]);
    return rows;
}

TEST(GridRowOffsets, TopsAreRunningSums)
{
    const std::vector<int> heights{22, 0, 17, 5, 0, 0, 31, 1};
    const TKX_GridRowOffsets rows = Rows(heights);
    int64_t sum = 0;
    for (int i = 0; i <= int(heights.size()); ++i) {
        EXPECT_EQ(rows.Top(i), sum) << i;
        if (i < int(heights.size()))
            sum += heights[size_t(i)];
    }
    EXPECT_EQ(rows.Total(), 76);
}

TEST(GridRowOffsets, RowAtSkipsHiddenRows)
{
    const TKX_GridRowOffsets rows = Rows({22, 0, 17, 5, 0, 0, 31, 1});
    // Row 1 has no height, so offset 22 is already row 2, and 44 passes over rows 4 and 5 to reach
    // 6. Offsets below zero give row 0; from the total of 76 on the answer is 8, the row count.
    const std::vector<std::pair<int64_t, int>> cases{{-5, 0}, {0, 0},  {21, 0}, {22, 2}, {38, 2}, {39, 3},
                                                     {43, 3}, {44, 6}, {74, 6}, {75, 7}, {76, 8}, {500, 8}};
    for (const auto &[offset, row] : cases)
        EXPECT_EQ(rows.RowAt(offset), row) << offset;
}

TEST(GridRowOffsets, HeightChangesShiftLaterRows)
{
    TKX_GridRowOffsets rows;
    rows.Resize(100000, 20);
    EXPECT_EQ(rows.Total(), 2000000);
    rows.SetHeight(10, 45);
    EXPECT_EQ(rows.Top(11), 10 * 20 + 45);
    // Row 10 grew by 25, from 20 to 45, which moves the later tops down by as much.
    EXPECT_EQ(rows.Top(99999), 99999 * 20 + 25);
    EXPECT_EQ(rows.RowAt(10 * 20 + 44), 10);
    EXPECT_EQ(rows.RowAt(10 * 20 + 45), 11);
    rows.Resize(12, 20);
    EXPECT_EQ(rows.Total(), 11 * 20 + 45);
}

TEST(GridRowOffsets, MoveKeepsHeightsWithTheirRows)
{
    TKX_GridRowOffsets rows = Rows({1, 2, 3, 4, 5});
    rows.Move(0, 3);
    EXPECT_EQ(rows.Height(0), 2);
    EXPECT_EQ(rows.Height(3), 1);
    EXPECT_EQ(rows.Top(4), 2 + 3 + 4 + 1);
    rows.Move(3, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows.Height(i), i + 1);
}

} // namespace
