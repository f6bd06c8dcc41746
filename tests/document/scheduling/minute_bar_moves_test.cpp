#include "document/support/link_test_fixture.h"

namespace
{

// A bar that does not cover whole working days: Monday 4 March 2024 08:15 for 1,440 working
// minutes (three working days), so it ends on Thursday at 08:15 and touches four days.
class MinuteBarMovesTest : public LinkFixture
{
protected:
    TKX_BarNode *QuarterPastBar()
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(++m_rows);
        bar->Duration = 4;
        bar->SetStartDate(Day(3, 4, 8, 15));
        EXPECT_DOUBLE_EQ(bar->EndDate, Day(3, 7, 8, 15));
        EXPECT_EQ(bar->DurationMinutes, 1440);
        EXPECT_EQ(bar->Duration, 4);
        return bar;
    }
};

// Moved to a day without time the bar starts at the working start and keeps its minutes: it
// ends at Wednesday's working end and touches three days, not the four it touched before.
TEST_F(MinuteBarMovesTest, AMoveToAWorkingStartKeepsTheMinutesAndCountsTheDays)
{
    TKX_BarNode *bar = QuarterPastBar();
    ASSERT_TRUE(bar->MoveWithSuccessors({.Date = Day(3, 11)}).Result.IsDone());
    EXPECT_DOUBLE_EQ(bar->StartDate, Start(3, 11));
    EXPECT_DOUBLE_EQ(bar->EndDate, End(3, 13));
    EXPECT_EQ(bar->DurationMinutes, 1440);
    EXPECT_EQ(bar->Duration, 3);
}

// A start-end link with a waiting time moves the bar by its end; the start is counted back by
// the bar's minutes, and the days are those the new dates touch.
TEST_F(MinuteBarMovesTest, AnEndMoveCountsTheStartFromTheKeptMinutes)
{
    TKX_BarNode *bar = QuarterPastBar();
    TKX_BarNode *from = NewBar(Start(3, 11), 2);
    TKX_LinkNode *link = TKX_LinkNode::Create(from, bar, ltStartEnd, 0, true);
    ASSERT_TRUE(link);
    link->SetWaitTime(4);
    EXPECT_DOUBLE_EQ(bar->StartDate, Start(3, 12));
    EXPECT_DOUBLE_EQ(bar->EndDate, End(3, 14));
    EXPECT_EQ(bar->DurationMinutes, 1440);
    EXPECT_EQ(bar->Duration, 3);
    EXPECT_EQ(m_document.DayList()->CountWorkMinutes(bar->DurationType, bar->StartDate, bar->EndDate),
              bar->DurationMinutes);
}

} // namespace
