#include "document/support/link_test_fixture.h"

#include "document/bars/value_services.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_services.h"
#include "document/scheduling/recording_bar_list.h"
#include "document/scheduling/recording_link_list.h"

namespace
{

class BarMovesTest : public LinkFixture
{
protected:
    // A chain of up to five bars of one day each, Monday 4 March onwards, linked end-start
    // without gaps.
    std::vector<TKX_BarNode *> Chain(int count)
    {
        std::vector<TKX_BarNode *> bars;
        for (int i = 0; i < count; ++i)
            bars.push_back(NewBar(Start(3, 4 + i), 1));
        // From the end, so that every recursion test finds no predecessor.
        for (int i = count - 2; i >= 0; --i)
            EXPECT_TRUE(Settled(bars[size_t(i)], bars[size_t(i + 1)]));
        return bars;
    }
};

TEST_F(BarMovesTest, SuccessorsFollowAMove)
{
    std::vector<TKX_BarNode *> chain = Chain(4);
    const TKX_MoveResult moved = chain[0]->MoveWithSuccessors({.Date = Start(3, 5)});
    EXPECT_TRUE(moved.Result.IsDone());
    EXPECT_EQ(moved.Missed, 0);
    // Tuesday to Friday.
    const TDateTime expected[] = {Start(3, 5), Start(3, 6), Start(3, 7), Start(3, 8)};
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_DOUBLE_EQ(chain[i]->StartDate, expected[i]) << i;
        EXPECT_EQ(chain[i]->Duration, 1) << i;
    }
    // And back.
    EXPECT_TRUE(chain[0]
                    ->MoveWithSuccessors({.Date = Start(3, 4), .Direction = TKX_MoveDirection::Earlier})
                    .Result.IsDone());
    EXPECT_DOUBLE_EQ(chain[3]->StartDate, Start(3, 7));
}

TEST_F(BarMovesTest, MovedBarsEndWithTheRectanglesAndDayRegistrationsOfTheirDates)
{
    std::vector<TKX_BarNode *> chain = Chain(4);
    // A bar on Monday with two days of float before the last of the chain, and a bar on
    // Wednesday that nothing moves.
    TKX_BarNode *early = NewBar(Start(3, 4), 1);
    ASSERT_TRUE(Settled(early, chain[3]));
    ASSERT_EQ(GetBuffer(*early), 2);
    TKX_BarNode *resting = NewBar(Start(3, 6), 1);
    ASSERT_TRUE(chain[0]->MoveWithSuccessors({.Date = Start(3, 5)}).Result.IsDone());
    const TDateTime starts[] = {Start(3, 5), Start(3, 6), Start(3, 7), Start(3, 8)};
    for (size_t i = 0; i < chain.size(); ++i) {
        TKX_BarNode *bar = chain[i];
        ASSERT_DOUBLE_EQ(bar->StartDate, starts[i]) << i;
        EXPECT_EQ(bar->Geometry.BarRect.left(), Days().DateToPixel(false, bar->StartDate)) << i;
        EXPECT_EQ(bar->Geometry.BarRect.right(), Days().DateToPixel(true, bar->EndDate)) << i;
        // The rectangles are those the bar's values give now: working them out again changes none.
        const TKX_BarGeometry kept = bar->Geometry;
        bar->UpdateBounds();
        EXPECT_EQ(bar->Geometry.BarRect, kept.BarRect) << i;
        EXPECT_EQ(bar->Geometry.BufferRect, kept.BufferRect) << i;
        EXPECT_EQ(bar->Geometry.CornerLeft, kept.CornerLeft) << i;
        EXPECT_EQ(bar->Geometry.CornerRight, kept.CornerRight) << i;
    }
    // The bar that stayed has a day more of float (Tuesday to Thursday), and its rectangle shows it.
    EXPECT_DOUBLE_EQ(early->StartDate, Start(3, 4));
    EXPECT_EQ(GetBuffer(*early), 3);
    EXPECT_EQ(early->Geometry.BufferRect.right(), Days().DateToPixel(true, End(3, 7)) + 1);
    // Every day lists the bars that stand on it; one that came later comes after the others.
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 4)), (std::vector<TKX_BarNode *>{early}));
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 5)), (std::vector<TKX_BarNode *>{chain[0]}));
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 6)), (std::vector<TKX_BarNode *>{resting, chain[1]}));
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 7)), (std::vector<TKX_BarNode *>{chain[2]}));
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 8)), (std::vector<TKX_BarNode *>{chain[3]}));
}

TEST_F(BarMovesTest, ALongChainFollowsWithoutLimit)
{
    // Deeper than any recursion may go, and moved more often than any visit counter allows.
    std::vector<TKX_BarNode *> chain;
    for (int i = 0; i < 60; ++i)
        chain.push_back(NewBar(Start(3, 4), 1));
    for (int i = int(chain.size()) - 2; i >= 0; --i)
        ASSERT_TRUE(Settled(chain[size_t(i)], chain[size_t(i + 1)], ltStartStart));
    for (int round = 0; round < 120; ++round) {
        const TDateTime target = round % 2 == 0 ? Start(3, 5) : Start(3, 4);
        const TKX_MoveResult moved = chain.front()->MoveWithSuccessors(
            {.Date = target,
             .Direction = round % 2 == 0 ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier});
        ASSERT_TRUE(moved.Result.IsDone()) << round;
        ASSERT_DOUBLE_EQ(chain.back()->StartDate, target) << round;
    }

    std::vector<TKX_BarNode *> longChain;
    for (int i = 0; i < 1500; ++i)
        longChain.push_back(NewBar(Start(3, 11), 1));
    for (int i = int(longChain.size()) - 2; i >= 0; --i)
        ASSERT_TRUE(Settled(longChain[size_t(i)], longChain[size_t(i + 1)], ltStartStart));
    EXPECT_TRUE(longChain.front()->MoveWithSuccessors({.Days = 1}).Result.IsDone());
    EXPECT_DOUBLE_EQ(longChain.back()->StartDate, Start(3, 12));
}

TEST_F(BarMovesTest, NonInteractiveMovePastTheFrameIsRefused)
{
    TKX_BarNode *bar = NewBar(Start(6, 24), 3);
    const TKX_MoveResult refused = bar->MoveWithSuccessors({.Date = Start(6, 29)});
    EXPECT_EQ(refused.Result, TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
    EXPECT_EQ(refused.Result.Message(),
              QString::fromUtf8("Der Projektzeitrahmen wird überschritten, die Aktion wird Rückgängig gemacht !!!"));
    EXPECT_EQ(bar->PendingQuestion, fqBeforeStart);
    EXPECT_DOUBLE_EQ(bar->StartDate, Start(6, 24));
    // The user was told once; the refusal stands until the next operation.
    EXPECT_EQ(m_prompt.Log().back().text, refused.Result.Message());
    EXPECT_EQ(m_document.LinkScheduler().Result(), refused.Result);

    // The next move starts afresh: an earlier refusal does not stop it.
    const TKX_MoveResult next = bar->MoveWithSuccessors({.Date = Start(6, 25)});
    EXPECT_TRUE(next.Result.IsDone());
    EXPECT_DOUBLE_EQ(bar->StartDate, Start(6, 25));
    EXPECT_TRUE(m_document.LinkScheduler().Result().IsDone());
}

TEST_F(BarMovesTest, AllLinksCheckedAfterAHoldMoveSuccessorsOrAnswerTheStandingRefusal)
{
    // Linked as read from a file while the checks were held, the successor stays on the
    // predecessor's Wednesday, also when the hold ends (it moved no bar).
    TKX_BarNode *first = nullptr;
    TKX_BarNode *second = nullptr;
    {
        const TKX_LinkChecksHeld held(m_document);
        first = NewBar(Start(3, 4), 3); // Monday to Wednesday
        second = NewBar(Start(3, 6), 2);
        Settled(first, second);
    }
    ASSERT_TRUE(m_document.LinkValidation());
    ASSERT_DOUBLE_EQ(second->StartDate, Start(3, 6));

    const TKX_ScheduleResult checked = TKX_ValueServices::CheckAllLinks(m_document);
    EXPECT_TRUE(checked.IsDone());
    EXPECT_DOUBLE_EQ(second->StartDate, Start(3, 7));
    EXPECT_DOUBLE_EQ(second->EndDate, End(3, 8));

    // While a refusal stands, nothing is checked and the refusal is the answer.
    TKX_BarNode *late = NewBar(Start(6, 24), 3);
    ASSERT_TRUE(late->MoveWithSuccessors({.Date = Start(6, 29)}).Result.IsRefused());
    const TKX_ScheduleResult refused = TKX_ValueServices::CheckAllLinks(m_document);
    EXPECT_EQ(refused, TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
    EXPECT_TRUE(m_document.LinkValidation());
}

TEST_F(BarMovesTest, InteractiveMoveOntoAFreeFrameEndLandsOnTheLastWorkingDay)
{
    // The frame ends on a Sunday here.
    m_document.BuildDayList(Day(3, 1), Day(6, 30));
    TKX_BarNode *bar = NewBar(Start(6, 24), 1);
    m_prompt.Queue(prYes);
    const TKX_MoveResult moved =
        bar->MoveWithSuccessors({.Date = Start(7, 3), .Mode = TKX_MoveMode::Interactive});
    EXPECT_TRUE(moved.Result.IsDone());
    EXPECT_DOUBLE_EQ(bar->StartDate, Start(6, 28));
}

TEST_F(BarMovesTest, InteractiveMoveBeyondTheFloatAsks)
{
    struct Case {
        TKX_PromptResult answer;
        TDateTime wantStart;
    } cases[] = {{prNo, Start(3, 4)}, {prYes, Start(3, 6)}};
    for (const Case &c : cases) {
        TKX_BarNode *a = NewBar(Start(3, 4), 1);
        TKX_BarNode *milestone = NewMilestone(Start(3, 7), true); // float 2
        ASSERT_TRUE(Settled(a, milestone));
        m_prompt.ClearLog();
        m_prompt.Queue(c.answer);
        const TKX_MoveResult moved =
            a->MoveWithSuccessors({.Date = Start(3, 11), .Mode = TKX_MoveMode::Interactive});
        EXPECT_TRUE(moved.Result.IsDone());
        ASSERT_EQ(QuestionsAsked(), 1);
        const QString text = m_prompt.Log().front().text;
        EXPECT_TRUE(
            text.startsWith(QString::fromUtf8("Der Vorgang konnte leider nicht auf den gewünschten Termin "
                                              "verschoben werden,\r\nweil ein fixierter Meilenstein")));
        EXPECT_TRUE(text.contains(QStringLiteral("<06.03.2024>"))) << text.toStdString();
        EXPECT_DOUBLE_EQ(a->StartDate, c.wantStart);
        EXPECT_DOUBLE_EQ(milestone->StartDate, Start(3, 7));
    }
}

TEST_F(BarMovesTest, GroupMoveCarriesItsChildren)
{
    TKX_BarNode *group = NewBar(Start(3, 4), 3);
    TKX_BarNode *first = NewBar(Start(3, 4), 3);  // Monday to Wednesday
    TKX_BarNode *second = NewBar(Start(3, 6), 2); // Wednesday, Thursday
    group->SetBarStyle(bkGroup);
    first->SetParentBar(group);
    second->SetParentBar(group);
    ASSERT_DOUBLE_EQ(group->StartDate, Start(3, 4));
    ASSERT_DOUBLE_EQ(group->EndDate, End(3, 7));

    // Two working days later.
    EXPECT_TRUE(group->MoveWithSuccessors({.Date = Start(3, 6)}).Result.IsDone());
    EXPECT_DOUBLE_EQ(first->StartDate, Start(3, 6));
    EXPECT_DOUBLE_EQ(first->EndDate, End(3, 8));
    EXPECT_DOUBLE_EQ(second->StartDate, Start(3, 8));
    EXPECT_DOUBLE_EQ(second->EndDate, End(3, 11));
    EXPECT_DOUBLE_EQ(group->StartDate, Start(3, 6));
    EXPECT_DOUBLE_EQ(group->EndDate, End(3, 11));
}

TEST_F(BarMovesTest, GroupMoveIsTakenBackWhenAChildCannotMove)
{
    TKX_BarNode *group = NewBar(Start(3, 4), 3);
    TKX_BarNode *child = NewBar(Start(3, 4), 3);
    TKX_BarNode *milestone = NewMilestone(Start(3, 6), true);
    group->SetBarStyle(bkGroup);
    child->SetParentBar(group);
    milestone->SetParentBar(group);
    const TDateTime groupStart = group->StartDate;
    const TDateTime groupEnd = group->EndDate;
    m_prompt.ClearLog();
    m_prompt.Queue(prNo); // the fixed milestone stays
    group->MoveWithSuccessors({.Date = Start(3, 6)});
    EXPECT_EQ(QuestionsAsked(), 1);
    EXPECT_DOUBLE_EQ(milestone->StartDate, Start(3, 6));
    EXPECT_DOUBLE_EQ(child->StartDate, Start(3, 4));
    EXPECT_DOUBLE_EQ(child->EndDate, End(3, 6));
    EXPECT_DOUBLE_EQ(group->StartDate, groupStart);
    EXPECT_DOUBLE_EQ(group->EndDate, groupEnd);
}

TEST_F(BarMovesTest, RefusedInteractiveMoveRestoresEverythingItTouched)
{
    std::vector<TKX_BarNode *> chain = Chain(3);
    TKX_LinkNode *link = chain[0]->OutLinks.front();
    const int wait = link->WaitTime;
    const int buffer = link->Buffer;
    std::vector<std::pair<TDateTime, TDateTime>> before;
    for (const TKX_BarNode *bar : chain)
        before.emplace_back(bar->StartDate, bar->EndDate);
    // Something refuses the change of the last bar.
    TKX_BarNode *last = chain.back();
    m_document.OnBarChange = [&](TKX_BarNode *bar, int) {
        if (bar == last)
            m_document.LinkScheduler().Refuse(TKX_ScheduleRefusal::FrameExceeded);
    };
    const TKX_MoveResult moved =
        chain.front()->MoveWithSuccessors({.Date = Start(3, 6), .Mode = TKX_MoveMode::Interactive});
    m_document.OnBarChange = nullptr;
    EXPECT_EQ(moved.Result, TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_DOUBLE_EQ(chain[i]->StartDate, before[i].first) << i;
        EXPECT_DOUBLE_EQ(chain[i]->EndDate, before[i].second) << i;
    }
    EXPECT_EQ(link->WaitTime, wait);
    EXPECT_EQ(link->Buffer, buffer);
    // Every bar of the chain and both links were recorded.
    EXPECT_EQ(Layer().Recording().Count(), 3);
    EXPECT_EQ(m_document.RecordingLinks().Count(), 2);
    m_document.LinkScheduler().ClearRefusal();
}

TEST_F(BarMovesTest, RecordingKeepsOneSnapshotPerBar)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 2);
    TKX_RecordingBarList &recording = Layer().Recording();
    recording.Clear();
    recording.Add(*bar);
    bar->Duration = 5;
    recording.Add(*bar);
    EXPECT_EQ(recording.Count(), 1);
    EXPECT_TRUE(recording.HasChanged(*bar));
    recording.Restore();
    EXPECT_EQ(bar->Duration, 2);
    EXPECT_FALSE(recording.HasChanged(*bar));
    recording.Clear();
    EXPECT_EQ(recording.Find(*bar), nullptr);
}

TEST_F(BarMovesTest, PushBackToTheFrameStartFails)
{
    // b is held by a negative link from a; c pushes b on, and the push-back would have to move a
    // before the frame.
    TKX_BarNode *a = NewBar(Start(3, 1), 1);
    TKX_BarNode *b = NewBar(Start(3, 4), 1);
    TKX_LinkNode *negative = Settled(a, b);
    ASSERT_TRUE(negative);
    negative->WaitTime = -1;
    TKX_BarNode *c = NewBar(Start(3, 1), 1);
    ASSERT_TRUE(Settled(c, b));
    Layer().Recording().Clear();
    Layer().Recording().Add(*a);
    a->StartDate = Start(3, 4); // a moved, as a drag would have done
    a->EndDate = End(3, 4);
    EXPECT_EQ(a->Links().PushBack(*a, 2, ltEndStart), TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
}

} // namespace

namespace
{

// s is held in place by a negative link from h; p, recorded before a drag moved it onto s's day,
// now overlaps s by a day. Whichever run reaches s (its own, or that of a predecessor x of s),
// s pushes p back to the day before it.
TEST_F(BarMovesTest, ABarHeldByANegativeLinkPushesItsPredecessorsBack)
{
    struct Case {
        const char *what;
        bool fromPredecessor;
    } cases[] = {{"the held bar's own run", false}, {"a predecessor's run", true}};
    for (const Case &c : cases) {
        TKX_BarNode *h = NewBar(Start(3, 4), 1);
        TKX_BarNode *s = NewBar(Start(3, 6), 1); // Wednesday
        TKX_BarNode *x = NewBar(Start(3, 5), 1); // Tuesday, no float before s
        TKX_BarNode *p = NewBar(Start(3, 4), 1);
        TKX_LinkNode *holding = Settled(h, s);
        ASSERT_TRUE(holding) << c.what;
        holding->WaitTime = -1;
        ASSERT_TRUE(Settled(x, s)) << c.what;
        TKX_LinkNode *pushing = Settled(p, s);
        ASSERT_TRUE(pushing) << c.what;
        Layer().Recording().Clear();
        Layer().Recording().Add(*p);
        p->StartDate = Start(3, 6); // where a drag left it
        p->EndDate = End(3, 6);
        pushing->Buffer = 0;
        ASSERT_EQ(pushing->GetGap(), -1) << c.what;

        TKX_BarNode *runner = c.fromPredecessor ? x : s;
        EXPECT_TRUE(runner->Links().PushBackForFixedLinks(*runner).IsDone()) << c.what;
        EXPECT_DOUBLE_EQ(p->StartDate, Start(3, 5)) << c.what;
        EXPECT_DOUBLE_EQ(p->EndDate, End(3, 5)) << c.what;
        EXPECT_EQ(pushing->GetGap(), 0) << c.what;
        EXPECT_DOUBLE_EQ(s->StartDate, Start(3, 6)) << c.what;
        EXPECT_DOUBLE_EQ(x->StartDate, Start(3, 5)) << c.what;
    }
}

// A child pushed by a new link moves its group's start later; the group's own links are checked
// then, so that its start-side successors follow (the move in progress used to keep the group
// from checking them, leaving the links broken).
TEST_F(BarMovesTest, AGroupsStartSideSuccessorsFollowWhenAChildIsPushed)
{
    const struct {
        TKX_LinkType type;
        TDateTime start;
        TDateTime end;
    } cases[] = {
        {ltStartStart, Start(3, 6), End(3, 6)}, // with the group's new start, Wednesday
        {ltStartEnd, Start(3, 5), End(3, 5)},   // ending the day before it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        StartAfresh();
        TKX_BarNode *group = NewBar(Start(3, 4), 1);
        TKX_BarNode *first = NewBar(Start(3, 4), 1);
        TKX_BarNode *second = NewBar(Start(3, 6), 1);
        group->SetBarStyle(bkGroup);
        first->SetParentBar(group);
        second->SetParentBar(group);
        TKX_BarNode *successor = NewBar(Start(3, 11), 1);
        TKX_BarNode *predecessor = NewBar(Start(3, 4), 2); // Monday and Tuesday
        TKX_LinkNode *fromGroup = m_document.Links().CreateLink(group, successor, c.type, 0);
        ASSERT_TRUE(fromGroup);
        ASSERT_TRUE(m_document.Links().CreateLink(predecessor, first, ltEndStart, 0));
        EXPECT_DOUBLE_EQ(first->StartDate, Start(3, 6));
        EXPECT_DOUBLE_EQ(group->StartDate, Start(3, 6));
        EXPECT_DOUBLE_EQ(successor->StartDate, c.start);
        EXPECT_DOUBLE_EQ(successor->EndDate, c.end);
        EXPECT_EQ(fromGroup->GetGap(), 0);
        EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
    }
}

} // namespace
