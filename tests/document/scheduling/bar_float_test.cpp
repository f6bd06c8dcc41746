#include "document/scheduling/bar_float.h"
#include "document/scheduling/bar_moves.h"
#include "document/scheduling/link_services.h"
#include "document/support/link_test_fixture.h"

namespace
{

class BarFloatTest : public LinkFixture
{
};

TEST_F(BarFloatTest, PathEvaluation)
{
    // A bar without successors and parent: its days to the frame end (Monday 24 to Friday 28).
    TKX_BarNode *alone = NewBar(Start(6, 17), 5);
    TKX_PathStop reason = TKX_PathStop::None;
    EXPECT_EQ(alone->Links().PathFloat(*alone, nullptr, reason, 3), 5);
    EXPECT_EQ(reason, TKX_PathStop::Frame);

    // A chain with a float of 2 to a fixed milestone stops at it, however far the frame end.
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *milestone = NewMilestone(Start(3, 7), true);
    ASSERT_TRUE(Settled(a, milestone));
    EXPECT_EQ(a->Links().PathFloat(*a, nullptr, reason, 10), 2);
    EXPECT_EQ(reason, TKX_PathStop::FixedMilestone);

    // Two chains with floats 5 (to a fixed milestone) and 3 (to a bar a negative link holds):
    // the second wins with its reason.
    TKX_BarNode *b = NewBar(Start(3, 4), 1);
    TKX_BarNode *far = NewMilestone(Start(3, 12), true);
    TKX_BarNode *held = NewBar(Start(3, 8), 1);
    TKX_BarNode *holder = NewBar(Start(3, 8), 1);
    ASSERT_TRUE(Settled(b, far));
    ASSERT_TRUE(Settled(b, held));
    TKX_LinkNode *negative = Settled(holder, held, ltStartStart);
    ASSERT_TRUE(negative);
    negative->WaitTime = -1;
    EXPECT_EQ(b->Links().PathFloat(*b, nullptr, reason, 10), 3);
    EXPECT_EQ(reason, TKX_PathStop::NegativeLink);

    // A chain whose last bar has no successor adds that bar's days to the frame end.
    TKX_BarNode *c = NewBar(Start(6, 10), 1);
    TKX_BarNode *d = NewBar(Start(6, 13), 1); // float 2 (Tuesday, Wednesday)
    ASSERT_TRUE(Settled(c, d));
    // Friday 14 and the two weeks after Thursday 13 June.
    EXPECT_EQ(c->Links().PathFloat(*c, nullptr, reason, 10), 2 + 11);
    EXPECT_EQ(reason, TKX_PathStop::Frame);
}

TEST_F(BarFloatTest, AMemberWithoutSuccessorsCountsItsGroupsSuccessors)
{
    // A member of a group, nothing leaving either: its days to the frame end (Monday 24 to
    // Friday 28).
    TKX_BarNode *group = NewBar(Start(6, 17), 3);
    TKX_BarNode *member = NewBar(Start(6, 17), 3); // Monday 17 to Wednesday 19
    group->SetBarStyle(bkGroup);
    member->SetParentBar(group);
    TKX_PathStop reason = TKX_PathStop::None;
    EXPECT_EQ(member->Links().PathFloat(*member, nullptr, reason, 3), DaysToFrameEnd(*member));
    EXPECT_EQ(reason, TKX_PathStop::Frame);

    // The group leads to a fixed milestone with a float of 1: the member's float is the days
    // from its end to the group's (none) and the group's float.
    TKX_BarNode *milestone = NewMilestone(Start(6, 21), true);
    ASSERT_TRUE(Settled(group, milestone));
    EXPECT_EQ(member->Links().PathFloat(*member, nullptr, reason, 3), 1);
    EXPECT_EQ(reason, TKX_PathStop::FixedMilestone);
    // Asked for by the group itself, the member does not count the group again.
    EXPECT_EQ(member->Links().PathFloat(*member, group, reason, 3), DaysToFrameEnd(*member));
}

TEST_F(BarFloatTest, PathEvaluationIsSkippedWhileThePlanShifts)
{
    TKX_BarNode *a = NewBar(Start(6, 24), 1);
    TKX_BarNode *milestone = NewMilestone(Start(6, 25), true);
    ASSERT_TRUE(Settled(a, milestone));
    TKX_PathStop reason = TKX_PathStop::None;
    EXPECT_EQ(a->Links().PathFloat(*a, nullptr, reason, 3), 0);
    Layer().PlanShift = true;
    EXPECT_EQ(a->Links().PathFloat(*a, nullptr, reason, 3), 4);
    EXPECT_EQ(reason, TKX_PathStop::Frame);
    Layer().PlanShift = false;
}

TEST_F(BarFloatTest, PathEvaluationOfAnOverlappingNetworkIsLinear)
{
    // A ladder of bars where every other bar has two successors: about 2^39 chains, evaluated
    // at once. The links are made from the end, so that their recursion tests stay short.
    std::vector<TKX_BarNode *> bars;
    for (int i = 0; i < 80; ++i)
        bars.push_back(NewBar(Start(3, 4), 1));
    for (int i = int(bars.size()) - 3; i >= 0; --i) {
        if (i % 2 != 0)
            continue;
        ASSERT_TRUE(Settled(bars[size_t(i + 1)], bars[size_t(i + 2)], ltStartStart));
        ASSERT_TRUE(Settled(bars[size_t(i)], bars[size_t(i + 2)], ltStartStart));
        ASSERT_TRUE(Settled(bars[size_t(i)], bars[size_t(i + 3)], ltStartStart));
    }
    TKX_PathStop reason = TKX_PathStop::None;
    EXPECT_EQ(bars[0]->Links().PathFloat(*bars[0], nullptr, reason, 5), DaysToFrameEnd(*bars.back()));
    EXPECT_EQ(reason, TKX_PathStop::Frame);
}

TEST_F(BarFloatTest, StartFloat)
{
    // The frame starts on Friday 1 March: Friday, Monday and Tuesday lie before Wednesday.
    TKX_BarNode *free = NewBar(Start(3, 6), 2);
    TKX_PathStop reason = TKX_PathStop::None;
    EXPECT_EQ(GetStartFloat(*free, reason), 3);
    EXPECT_EQ(reason, TKX_PathStop::Frame);

    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 7), 1); // two days after a
    ASSERT_TRUE(Settled(a, b));
    EXPECT_EQ(GetStartFloat(*b, reason), 2);
    EXPECT_EQ(reason, TKX_PathStop::IncomingLink);
}

TEST_F(BarFloatTest, MoveRangeWithoutLimit)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TDateTime start = 1;
    TDateTime end = 2;
    // No incoming link on the layer: no limit, nothing touched.
    EXPECT_TRUE(a->Links().TestMoveRange(*a, 3, start, end, false));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
    // A fixed milestone is never limited either.
    TKX_BarNode *b = NewBar(Start(3, 6), 1);
    ASSERT_TRUE(Settled(a, b));
    TKX_BarNode *milestone = NewMilestone(Start(3, 12), true);
    EXPECT_TRUE(milestone->Links().TestMoveRange(*milestone, 3, start, end, false));
    EXPECT_EQ(start, 1);
}

TEST_F(BarFloatTest, MoveRangeStopsAtAFixedMilestone)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *milestone = NewMilestone(Start(3, 7), true); // float 2
    ASSERT_TRUE(Settled(a, milestone));
    TDateTime start = 0;
    TDateTime end = 0;
    EXPECT_FALSE(a->Links().TestMoveRange(*a, 5, start, end, false));
    // The latest dates that keep the milestone's float: Wednesday.
    EXPECT_DOUBLE_EQ(start, Start(3, 6));
    EXPECT_DOUBLE_EQ(end, End(3, 6));
}

TEST_F(BarFloatTest, LimitMoveByTheFloatBeforeABar)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 7), 1); // float 2 on its incoming link
    ASSERT_TRUE(Settled(a, b));
    // Three days earlier is one more than the float allows: the earliest is two days before.
    EXPECT_DOUBLE_EQ(LimitMoveByFloat(*b, -3, Start(3, 4), b->StartDate), Start(3, 5));
    EXPECT_DOUBLE_EQ(LimitMoveByFloat(*b, -2, Start(3, 5), b->StartDate), Start(3, 5));
    EXPECT_EQ(GetInBufferChain(*b), 2);
    EXPECT_TRUE(HasStartLinkInChain(*b));
    EXPECT_FALSE(HasStartLinkInChain(*a));
}

// A drag further than the float of the chain pushes the successors along, unless the float would
// carry the latest-ending bar of the chain past the frame end: then it is cut to the days that bar
// has left before the end.
TEST_F(BarFloatTest, MoveRangeIsCutOnlyAtTheFrameEnd)
{
    struct Case {
        const char *what;
        TDateTime successorStart; // three days, linked end-start from a bar on Monday 10 June
        bool free;
        TDateTime expectedStart;
    } cases[] = {
        {"float 4, the successor ends on 19 June", Start(6, 17), true, 1},
        {"float 9, only 27 and 28 June follow the successor's end", Start(6, 24), false, Start(6, 12)},
    };
    for (const Case &c : cases) {
        TKX_BarNode *a = NewBar(Start(6, 10), 1);
        TKX_BarNode *b = NewBar(c.successorStart, 3);
        ASSERT_TRUE(Settled(a, b));
        TDateTime start = 1;
        TDateTime end = 1;
        EXPECT_EQ(a->Links().TestMoveRange(*a, 20, start, end, false), c.free) << c.what;
        EXPECT_DOUBLE_EQ(start, c.expectedStart) << c.what;
        EXPECT_DOUBLE_EQ(end, c.free ? 1 : c.expectedStart + 9.0 / 24) << c.what;
    }
}

// A drag of exactly the float before a fixed milestone fits; one day more is cut to the float,
// and the latest dates never put the start after the end.
TEST_F(BarFloatTest, MoveRangeOfExactlyTheFloatBeforeAFixedMilestone)
{
    struct Case {
        int days;
        bool free;
    } cases[] = {{2, true}, {3, false}};
    for (const Case &c : cases) {
        TKX_BarNode *a = NewBar(Start(3, 4), 1);
        TKX_BarNode *milestone = NewMilestone(Start(3, 7), true); // float 2
        ASSERT_TRUE(Settled(a, milestone));
        TDateTime start = 0;
        TDateTime end = 0;
        EXPECT_EQ(a->Links().TestMoveRange(*a, c.days, start, end, false), c.free) << c.days;
        if (c.free) {
            EXPECT_DOUBLE_EQ(start, 0) << c.days;
            EXPECT_DOUBLE_EQ(end, 0) << c.days;
        } else {
            EXPECT_DOUBLE_EQ(start, Start(3, 6)) << c.days;
            EXPECT_DOUBLE_EQ(end, End(3, 6)) << c.days;
        }
        EXPECT_LE(start, end) << c.days;
    }
}

} // namespace
