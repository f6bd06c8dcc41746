// A link that has to push a chain of successors far: a fixed milestone placed long after a chain
// is linked to the chain's head, in a frame wide enough for the pushed chain; and the end of a
// group (or coordination bar) over a chain member when a change that moved it is taken back.

#include "document/support/wide_frame_fixture.h"

#include <vector>

namespace
{

// A change that touches links is taken back while a link of the layer is broken: a link whose
// dates give it less than its waiting time.
TKX_LinkNode *BrokenLink(TKX_LinkNode *link)
{
    link->WaitTime = link->GetGap() + 3;
    return link;
}

class FarPushTest : public WideFrameFixture
{
protected:
    TDateTime FirstHour(int workingDay) const { return WorkingDay(workingDay) + 8.0 / 24; }
    TDateTime LastHour(int workingDay) const { return WorkingDay(workingDay) + 17.0 / 24; }
};

// The chain's last activity lies in a group that has a successor of its own, so that the path
// evaluation of the chain's head weighs the group's days up to the frame end. A change taken back
// before the link (the chain pushed one day while another link of the layer was broken) must
// leave the group spanning its child, or the group is taken to end before the frame starts and
// the link is refused as if the pushed chain passed the frame end.
TEST_F(FarPushTest, ALinkFromAFarMilestonePushesTheWholeChain)
{
    struct Case {
        int milestone;       // working day of the fixed milestone
        int length;          // activities in the chain, from working day 40
        int duration;        // working days of each
        bool takenBackFirst; // a change of the chain was taken back before the link
    } cases[] = {
        {60, 1, 1, false},  {60, 2, 1, true},   {200, 3, 2, false}, {200, 3, 2, true},
        {200, 10, 3, true}, {500, 4, 5, true},  {900, 8, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.milestone << " " << c.length << " " << c.duration << " "
                                        << c.takenBackFirst);
        StartAfresh();
        ASSERT_TRUE(m_document.LinkValidation());
        TKX_BarNode *milestone = NewMilestone(FirstHour(c.milestone), true);
        TKX_BarNode *group = NewBar(FirstHour(40), 1);
        group->SetBarStyle(bkGroup);
        std::vector<TKX_BarNode *> chain;
        for (int i = 0; i < c.length; ++i) {
            chain.push_back(NewBar(FirstHour(40 + i * c.duration), c.duration));
            if (i > 0) {
                ASSERT_TRUE(m_document.Links().CreateLink(chain[size_t(i - 1)], chain.back(), ltEndStart, 0));
            }
        }
        chain.back()->SetParentBar(group);
        const int chainEnd = 40 + c.length * c.duration - 1;
        TKX_BarNode *after = NewBar(FirstHour(chainEnd + 1), 2);
        ASSERT_TRUE(m_document.Links().CreateLink(group, after, ltEndStart, 0));
        ASSERT_DOUBLE_EQ(group->EndDate, LastHour(chainEnd));

        if (c.takenBackFirst) {
            TKX_LinkNode *broken = BrokenLink(Settled(NewBar(FirstHour(40), 1), NewBar(FirstHour(41), 1)));
            chain.front()->SetEndDate(LastHour(40 + c.duration));
            EXPECT_DOUBLE_EQ(chain.front()->EndDate, LastHour(40 + c.duration - 1));
            EXPECT_DOUBLE_EQ(group->EndDate, LastHour(chainEnd));
            broken->Delete(true);
        }
        m_prompt.ClearLog();
        TKX_LinkNode *link = m_document.Links().CreateLink(milestone, chain.front(), ltEndStart, 0);
        ASSERT_TRUE(link);
        EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
        EXPECT_TRUE(m_prompt.Log().empty());
        // The chain starts on the milestone's day, each activity the day after the one before;
        // the group spans its child and its successor follows it.
        for (int i = 0; i < c.length; ++i) {
            const int first = c.milestone + i * c.duration;
            EXPECT_DOUBLE_EQ(chain[size_t(i)]->StartDate, FirstHour(first)) << i;
            EXPECT_DOUBLE_EQ(chain[size_t(i)]->EndDate, LastHour(first + c.duration - 1)) << i;
        }
        const int pushedEnd = c.milestone + c.length * c.duration - 1;
        EXPECT_DOUBLE_EQ(group->StartDate, FirstHour(pushedEnd - c.duration + 1));
        EXPECT_DOUBLE_EQ(group->EndDate, LastHour(pushedEnd));
        EXPECT_DOUBLE_EQ(after->StartDate, FirstHour(pushedEnd + 1));
        EXPECT_DOUBLE_EQ(milestone->StartDate, FirstHour(c.milestone));
        EXPECT_EQ(link->GetGap(), 0);
    }
}

class GroupEndTest : public LinkFixture
{
};

// The bar over a moved one clears its end before it takes its members' end again; a change taken
// back afterwards gives it the end it had before the change, not the cleared one.
TEST_F(GroupEndTest, AChangeTakenBackGivesTheBarAboveItsEnd)
{
    for (const bool coordination : {false, true}) {
        SCOPED_TRACE(coordination);
        StartAfresh();
        TKX_BarNode *a = NewBar(Start(3, 4), 2); // Monday, Tuesday
        TKX_BarNode *above = NewBar(Start(3, 6), 2);
        TKX_BarNode *member = NewBar(Start(3, 6), 2); // Wednesday, Thursday
        if (coordination) {
            above->SetBarStyle(bkCoordination);
            member->SetCoordinationBar(above);
        } else {
            above->SetBarStyle(bkGroup);
            member->SetParentBar(above);
        }
        ASSERT_TRUE(Settled(a, member));
        BrokenLink(Settled(NewBar(Start(3, 4), 1), NewBar(Start(3, 5), 1)));
        ASSERT_TRUE(m_document.LinkValidation());
        ASSERT_DOUBLE_EQ(above->StartDate, Start(3, 6));
        ASSERT_DOUBLE_EQ(above->EndDate, End(3, 7));

        // Pushes the member and with it the end above, then is taken back for the broken link.
        a->SetEndDate(End(3, 6));
        EXPECT_DOUBLE_EQ(a->EndDate, End(3, 5));
        EXPECT_DOUBLE_EQ(member->StartDate, Start(3, 6));
        EXPECT_DOUBLE_EQ(member->EndDate, End(3, 7));
        EXPECT_DOUBLE_EQ(above->StartDate, Start(3, 6));
        EXPECT_DOUBLE_EQ(above->EndDate, End(3, 7));
        EXPECT_EQ(above->Duration, 2);
    }
}

} // namespace
