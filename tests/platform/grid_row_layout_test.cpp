#include "platform/grid_row_layout.h"
#include "platform/ui/string_grid.h"

#include <gtest/gtest.h>

#include <vector>

// One layout read by two views: heights, one offset, the rows in view, and the views told.
TEST(GridRowLayout, TheOffsetAndTheRowsInViewFollowTheHeights)
{
    TKX_GridRowLayout layout;
    layout.SetFixedRows(1);
    layout.Resize(11, 20); // a header row and ten rows of 20 pixels
    layout.SetHeight(3, 0); // a hidden row
    layout.SetHeight(5, 45);
    layout.SetViewHeight(&layout, 70);
    EXPECT_EQ(layout.ScrollingHeight(), 9 * 20 - 20 + 45);
    EXPECT_EQ(layout.MaxOffset(), layout.ScrollingHeight() - 70);
    struct Case {
        int64_t offset;
        int topRow;
        int fit; // rows from the top row whose bottoms are in view
    };
    const Case cases[] = {{0, 1, 4}, {19, 1, 4}, {20, 2, 3}, {40, 4, 2}, {95, 5, 4}, {1000, 7, 4}};
    for (const Case &c : cases) {
        layout.SetOffset(c.offset);
        EXPECT_EQ(layout.TopRow(), c.topRow) << c.offset;
        EXPECT_EQ(layout.RowsThatFit(), c.fit) << c.offset;
        EXPECT_EQ(layout.ViewY(layout.TopRow()), layout.ScrollTop(layout.TopRow()) - layout.Offset());
    }
    EXPECT_EQ(layout.Offset(), layout.MaxOffset()) << "the offset stops at the last row";
    layout.ScrollInView(2);
    EXPECT_EQ(layout.Offset(), 20);
    layout.ScrollInView(4);
    EXPECT_EQ(layout.Offset(), 20) << "a row in view moves nothing";
    layout.ScrollInView(8);
    EXPECT_EQ(layout.ScrollTop(9), layout.Offset() + 70);
    // The smaller of two views decides how far the rows scroll.
    const int other = 0;
    layout.SetViewHeight(&other, 50);
    EXPECT_EQ(layout.ViewHeight(), 50);
    layout.SetViewHeight(&other, 0);
    EXPECT_EQ(layout.ViewHeight(), 70);
}

TEST(GridRowLayout, WatchersAreToldOnceAfterAnUpdate)
{
    TKX_GridRowLayout layout;
    layout.Resize(5, 10);
    layout.SetViewHeight(&layout, 15);
    std::vector<TKX_GridRowLayout::Change> told;
    const int key = layout.Watch([&](TKX_GridRowLayout::Change change) { told.push_back(change); });
    layout.BeginUpdate();
    layout.SetHeight(1, 30);
    layout.SetHeight(2, 30);
    layout.SetOffset(12);
    EXPECT_TRUE(told.empty());
    layout.EndUpdate();
    EXPECT_EQ(told, (std::vector{TKX_GridRowLayout::Change::Heights, TKX_GridRowLayout::Change::Offset}));
    layout.Unwatch(key);
    layout.SetOffset(0);
    EXPECT_EQ(told.size(), 2u);
}

// Two grids on one layout draw every row at the same pixels, whichever of them scrolled.
TEST(GridRowLayout, GridsOnOneLayoutShowTheSameRows)
{
    TKX_StringGrid left;
    TKX_StringGrid right;
    for (TKX_StringGrid *grid : {&left, &right}) {
        grid->resize(200, 150);
        grid->SetRowCount(40);
    }
    TKX_GridRowLayout layout;
    left.SetRowLayout(&layout);
    right.SetRowLayout(&layout);
    for (int row = 1; row < 40; row += 3)
        left.SetRowHeights(row, 37);
    EXPECT_EQ(right.RowHeights(4), 37);
    right.SetTopRow(13);
    EXPECT_EQ(left.TopRow(), 13);
    left.ScrollInView(1, 30);
    for (int row = 1; row < 40; ++row)
        EXPECT_EQ(left.CellRect(1, row).top(), right.CellRect(1, row).top()) << row;
    EXPECT_EQ(left.VisibleRowCount(), right.VisibleRowCount());
    right.SetRowLayout(nullptr);
    EXPECT_EQ(right.RowHeights(4), 37) << "a grid leaving the layout keeps its rows' heights";
    left.SetRowLayout(nullptr);
}
