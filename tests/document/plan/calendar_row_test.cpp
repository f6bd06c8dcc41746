#include "document/support/bar_test_fixture.h"

#include "document/plan/calendar_row.h"

#include <vector>

namespace
{

class CalendarRowTest : public BarFixture
{
protected:
    std::vector<TKX_BarNode *> BarsOfRow(int row) const { return Layer().GetRow(row)->Bars(); }
};

// A plan holds a row per document row in every layer, so the row stays small: with one bar or
// none the list needs no block of its own, and the rarely used lists cost a pointer each.
TEST_F(CalendarRowTest, ARowStaysSmallAndKeepsItsSingleBarInside)
{
    static_assert(sizeof(void *) != 8 || sizeof(TKX_CalendarRow) <= 96);
    TKX_BarNode *bar = NewBar(Day(3, 4), 1);
    const TKX_CalendarRow &row = *Layer().GetRow(bar->Row);
    EXPECT_TRUE(row.Bars().IsInline());
    EXPECT_TRUE(row.Shapes.empty());
    EXPECT_TRUE(row.ForeignKeys.empty());
}

// The list grows beyond the one bar it holds inside and keeps its order while bars come and go.
TEST_F(CalendarRowTest, BarListGrowsBeyondOneBarAndShrinksBackInOrder)
{
    std::vector<TKX_BarNode *> bars;
    for (int i = 0; i < 5; ++i) {
        bars.push_back(Bars().AddBar());
        bars.back()->SetRow(2);
    }
    TKX_CalendarRow &row = *Layer().GetRow(2);
    EXPECT_EQ(BarsOfRow(2), bars);
    EXPECT_FALSE(row.Bars().IsInline());
    EXPECT_EQ(row.IndexOfBar(bars[3]), 3);
    EXPECT_EQ(row.BarAt(4), bars[4]);
    EXPECT_EQ(row.BarAt(5), nullptr);
    row.AddBar(bars[1]); // listed already
    EXPECT_EQ(row.BarCount(), 5);

    bars[1]->SetRow(3);
    Bars().DeleteBar(bars[3]);
    EXPECT_EQ(BarsOfRow(2), (std::vector<TKX_BarNode *>{bars[0], bars[2], bars[4]}));
    EXPECT_EQ(BarsOfRow(3), std::vector<TKX_BarNode *>{bars[1]});
    EXPECT_FALSE(row.RemoveBar(bars[1]));
    EXPECT_TRUE(row.RemoveBar(bars[0]));
    EXPECT_TRUE(row.RemoveBar(bars[4]));
    EXPECT_EQ(BarsOfRow(2), std::vector<TKX_BarNode *>{bars[2]});
    row.AddBar(bars[0]);
    EXPECT_EQ(BarsOfRow(2), (std::vector<TKX_BarNode *>{bars[2], bars[0]}));
    EXPECT_EQ(row.GetMainBar(), bars[2]);
}

} // namespace
