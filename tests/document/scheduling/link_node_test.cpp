#include "document/support/link_test_fixture.h"

#include "document/scheduling/link_checks_held.h"
#include "document/support/fake_chart_host.h"

#include "document/plan/loading_error.h"
#include "document/scheduling/bar_links.h"

#include <functional>
#include <vector>

namespace
{

class LinkNodeTest : public LinkFixture
{
public:
    using LinkFixture::NewBar;
    using LinkFixture::Settled;
};

TEST_F(LinkNodeTest, RefusalsAreReportedAsMessagesOrLoadingErrors)
{
    struct Case {
        const char *what;
        // Builds the bars and answers (from, to, type).
        std::function<std::tuple<TKX_BarNode *, TKX_BarNode *, TKX_LinkType>(LinkNodeTest &)> setUp;
        int code;
        const char *text;
    } cases[] = {
        {"to itself",
         [](LinkNodeTest &t) {
             TKX_BarNode *a = t.NewBar(Start(3, 4), 2);
             return std::make_tuple(a, a, ltEndStart);
         },
         0, "Verknüpfung zum selben Balken nicht möglich !!!"},
        {"to its own group",
         [](LinkNodeTest &t) {
             TKX_BarNode *group = t.NewBar(Start(3, 4), 3);
             group->SetBarStyle(bkGroup);
             TKX_BarNode *child = t.NewBar(Start(3, 4), 2);
             child->SetParentBar(group);
             return std::make_tuple(child, group, ltEndStart);
         },
         1, "Verknüpfung zum eigenen Sammelbalken nicht möglich !!!"},
        {"twice",
         [](LinkNodeTest &t) {
             TKX_BarNode *a = t.NewBar(Start(3, 4), 2);
             TKX_BarNode *b = t.NewBar(Start(3, 6), 2);
             EXPECT_TRUE(t.Settled(a, b));
             return std::make_tuple(a, b, ltEndStart);
         },
         2, "Verknüpfung bereits vorhanden !!!"},
        {"back into its own chain",
         [](LinkNodeTest &t) {
             TKX_BarNode *a = t.NewBar(Start(3, 4), 2);
             TKX_BarNode *b = t.NewBar(Start(3, 6), 2);
             TKX_BarNode *c = t.NewBar(Start(3, 8), 2);
             EXPECT_TRUE(t.Settled(a, b));
             EXPECT_TRUE(t.Settled(b, c));
             return std::make_tuple(c, a, ltEndStart);
         },
         3, "Rekursive Verknüpfung nicht möglich !!!"},
        {"to a multi bar",
         [](LinkNodeTest &t) {
             TKX_BarNode *a = t.NewBar(Start(3, 4), 2);
             TKX_BarNode *multi = t.NewBar(Start(3, 6), 2);
             multi->SetBarStyle(bkMulti);
             return std::make_tuple(a, multi, ltEndStart);
         },
         4, "Verknüpfung von oder zu einem Multibalken nicht möglich !!!"},
        {"to a target a negative link holds",
         [](LinkNodeTest &t) {
             TKX_BarNode *holder = t.NewBar(Start(3, 4), 2);
             TKX_BarNode *held = t.NewBar(Start(3, 6), 2);
             TKX_LinkNode *negative = t.Settled(holder, held);
             negative->WaitTime = -1;
             // Ends on the held bar's start day: the link would have to move it.
             TKX_BarNode *a = t.NewBar(Start(3, 5), 2);
             return std::make_tuple(a, held, ltEndStart);
         },
         17, "Verknüpfung von Vorgang Nr. :"},
    };
    for (bool loading : {false, true}) {
        for (const Case &c : cases) {
            auto [from, to, type] = c.setUp(*this);
            m_prompt.ClearLog();
            m_document.LoadingErrors().ClearErrors();
            const int linksBefore = m_document.Links().Count();
            m_document.SetUpdating(loading);
            TKX_LinkNode *link = TKX_LinkNode::Create(from, to, type, 0, true);
            m_document.SetUpdating(false);
            EXPECT_EQ(link, nullptr) << c.what;
            EXPECT_EQ(m_document.Links().Count(), linksBefore) << c.what;
            const QString expected = QString::fromUtf8(c.text);
            if (loading) {
                ASSERT_EQ(m_document.LoadingErrors().Count(), 1) << c.what;
                const TKX_LoadingError *error = m_document.LoadingErrors().GetItem(0);
                EXPECT_EQ(error->Code, c.code) << c.what;
                EXPECT_TRUE(error->Text.startsWith(QStringLiteral("LINK;") + expected)) << c.what;
                EXPECT_TRUE(m_prompt.Log().empty()) << c.what;
            } else {
                ASSERT_EQ(m_prompt.Log().size(), 1u) << c.what;
                EXPECT_TRUE(m_prompt.Log().front().text.startsWith(expected)) << c.what;
                EXPECT_EQ(m_document.LoadingErrors().Count(), 0) << c.what;
            }
        }
    }
    // The rows stand in the texts.
    TKX_BarNode *a = NewBar(Start(3, 4), 2);
    m_prompt.ClearLog();
    TKX_LinkNode::Create(a, a, ltEndStart, 0, true);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().text,
              QString::fromUtf8("Verknüpfung zum selben Balken nicht möglich !!! <von Pos. %1 nach %1>")
                  .arg(a->Row));
}

TEST_F(LinkNodeTest, GapsAcrossWeekendsByType)
{
    constexpr TKX_DurationType W = TKX_DurationType::WorkingDays;
    constexpr TKX_DurationType K = TKX_DurationType::CalendarDays;
    struct Case {
        const char *what;
        TKX_LinkType type;
        TKX_DurationType dayType;
        TDateTime fromStart;
        int fromDuration;
        TDateTime toStart;
        int toDuration;
        int gap;
        int freeGap;
    } cases[] = {
        {"end-start Friday to Monday", ltEndStart, W, Start(3, 6), 3, Start(3, 11), 2, 0, 0},
        {"end-start on the same day", ltEndStart, W, Start(3, 6), 3, Start(3, 8), 2, -1, -1},
        {"end-start one working day between", ltEndStart, W, Start(3, 6), 3, Start(3, 12), 2, 1, 1},
        {"end-start Thursday to Monday", ltEndStart, W, Start(3, 5), 3, Start(3, 11), 2, 1, 1},
        {"end-start a day earlier", ltEndStart, W, Start(3, 6), 3, Start(3, 7), 2, -2, -2},
        {"end-start in calendar days over the weekend", ltEndStart, K, Start(3, 6), 3, Start(3, 11), 2, 2, 2},
        {"start-start on the same day", ltStartStart, W, Start(3, 4), 2, Start(3, 4), 3, 0, 0},
        {"start-start the next working day", ltStartStart, W, Start(3, 8), 2, Start(3, 11), 3, 1, 1},
        {"start-start a week later", ltStartStart, W, Start(3, 4), 2, Start(3, 11), 3, 5, 5},
        {"end-end on the same day", ltEndEnd, W, Start(3, 6), 3, Start(3, 7), 2, 0, 0},
        {"end-end the next working day", ltEndEnd, W, Start(3, 6), 3, Start(3, 8), 2, 1, 1},
        {"start-end across the weekend", ltStartEnd, W, Start(3, 11), 2, Start(3, 7), 2, 0, 0},
        {"start-end one day overlap", ltStartEnd, W, Start(3, 11), 2, Start(3, 6), 2, -1, -1},
    };
    for (const Case &c : cases) {
        TKX_BarNode *from = NewBar(c.fromStart, c.fromDuration);
        TKX_BarNode *to = NewBar(c.toStart, c.toDuration);
        TKX_LinkNode *link = Settled(from, to, c.type);
        ASSERT_TRUE(link) << c.what;
        link->DurationType = c.dayType;
        EXPECT_EQ(link->GetGap(), c.gap) << c.what;
        EXPECT_EQ(link->GetFreeGap(), c.freeGap) << c.what;
    }
}

TEST_F(LinkNodeTest, OverlappingEndStartLinkPushesTheSuccessor)
{
    TKX_BarNode *from = NewBar(Start(3, 4), 3); // Monday to Wednesday
    TKX_BarNode *to = NewBar(Start(3, 5), 3);   // Tuesday to Thursday
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, ltEndStart, 0, false);
    ASSERT_TRUE(link);
    EXPECT_DOUBLE_EQ(to->StartDate, Start(3, 7));
    EXPECT_DOUBLE_EQ(to->EndDate, End(3, 11));
    EXPECT_EQ(to->Duration, 3);
    EXPECT_EQ(link->GetGap(), 0);
    EXPECT_EQ(link->GetBuffer(), 0);
    EXPECT_EQ(m_document.Links().Current(), link);
    EXPECT_EQ(from->OutLinks, std::vector<TKX_LinkNode *>{link});
    EXPECT_EQ(to->InLinks, std::vector<TKX_LinkNode *>{link});
    EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
}

TEST_F(LinkNodeTest, OverlapStoppedByAFixedMilestoneMovesThePredecessor)
{
    // The successor leads straight to a fixed milestone: the predecessor goes earlier instead.
    TKX_BarNode *from = NewBar(Start(3, 11), 3); // Monday to Wednesday
    TKX_BarNode *to = NewBar(Start(3, 12), 1);   // Tuesday
    TKX_BarNode *milestone = NewMilestone(Start(3, 13), true);
    ASSERT_TRUE(Settled(to, milestone));
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, ltEndStart, 0, true);
    ASSERT_TRUE(link);
    // The successor stays; the predecessor ends the day before it (Thursday to Monday).
    EXPECT_DOUBLE_EQ(to->StartDate, Start(3, 12));
    EXPECT_DOUBLE_EQ(from->StartDate, Start(3, 7));
    EXPECT_DOUBLE_EQ(from->EndDate, End(3, 11));
    EXPECT_EQ(link->GetGap(), 0);
}

TEST_F(LinkNodeTest, OverlapBeyondTheFrameIsRefused)
{
    // Both ends are stopped: the successor by a fixed milestone, the predecessor by the frame.
    TKX_BarNode *from = NewBar(Start(3, 1), 3);
    TKX_BarNode *to = NewBar(Start(3, 4), 1);
    TKX_BarNode *milestone = NewMilestone(Start(3, 5), true);
    ASSERT_TRUE(Settled(to, milestone));
    m_prompt.ClearLog();
    EXPECT_EQ(TKX_LinkNode::Create(from, to, ltEndStart, 0, false), nullptr);
    ASSERT_FALSE(m_prompt.Log().empty());
    EXPECT_TRUE(
        m_prompt.Log().back().text.contains(QString::fromUtf8("da der Startvorgang die Projektzeitgrenzen")));
    EXPECT_EQ(from->PendingQuestion, 0);
    EXPECT_EQ(to->PendingQuestion, 0);
    EXPECT_TRUE(from->OutLinks.empty());
    // Nothing moved for the refused link.
    EXPECT_DOUBLE_EQ(from->StartDate, Start(3, 1));
    EXPECT_DOUBLE_EQ(to->StartDate, Start(3, 4));
}

TEST_F(LinkNodeTest, NegativeWaitingTimeHoldsTheSuccessor)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 3); // Monday to Wednesday
    TKX_BarNode *b = NewBar(Start(3, 7), 2); // Thursday and Friday
    TKX_LinkNode *negative = TKX_LinkNode::Create(a, b, ltEndStart, 0, false);
    ASSERT_TRUE(negative);
    negative->SetWaitTime(-1);
    // Both on the same day.
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 6));
    EXPECT_EQ(negative->GetWaitTime(), -1);
    EXPECT_EQ(negative->GetBuffer(), 0);
    EXPECT_TRUE(HasFixingInLink(*b));

    // Another predecessor does not move the held bar.
    TKX_BarNode *c = NewBar(Start(3, 4), 1);
    ASSERT_TRUE(TKX_LinkNode::Create(c, b, ltEndStart, 0, false));
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 6));
    c->MoveWithSuccessors({.Date = Start(3, 7)});
    EXPECT_DOUBLE_EQ(c->StartDate, Start(3, 7));
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 6));

    // The negative link itself keeps its offset: its successor moves along.
    a->MoveWithSuccessors({.Date = Start(3, 5)});
    EXPECT_DOUBLE_EQ(a->EndDate, End(3, 7));
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 7));
    EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
}

TEST_F(LinkNodeTest, AutomaticBufferCutsTheWaitingTimeBackToTheGap)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *milestone = NewMilestone(Start(3, 7), true); // Thursday: two days between
    TKX_LinkNode *link = Settled(a, milestone);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetBuffer(), 2);
    link->AutoBuffer = true;
    link->SetWaitTime(4);
    EXPECT_EQ(link->GetWaitTime(), 2);
    EXPECT_EQ(link->GetBuffer(), 0);
    EXPECT_DOUBLE_EQ(milestone->StartDate, Start(3, 7));
}

TEST_F(LinkNodeTest, WaitingTimeTypeIsRecountedOverTheWeekend)
{
    TKX_BarNode *a = NewBar(Start(3, 5), 3); // Tuesday to Thursday
    TKX_BarNode *b = NewBar(Start(3, 8), 2);
    TKX_LinkNode *link = TKX_LinkNode::Create(a, b, ltEndStart, 0, false);
    ASSERT_TRUE(link);
    link->SetWaitTime(3); // Friday, Monday, Tuesday between: starts Wednesday
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 13));
    link->SetWaitTimeType(TKX_DurationType::CalendarDays);
    EXPECT_EQ(link->DurationType, TKX_DurationType::CalendarDays);
    EXPECT_EQ(link->GetWaitTime(), 5); // Friday to Tuesday in calendar days
    EXPECT_EQ(link->GetBuffer(), 0);
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 13));
}

TEST_F(LinkNodeTest, MouseLinkTypesAndConnectionPositions)
{
    auto at = [](const TKX_BarNode *bar, double percent) {
        return bar->StartDate + (bar->EndDate - bar->StartDate) * percent / 100.0;
    };
    struct Case {
        const char *what;
        TDateTime fromStart, toStart;
        double fromPercent, toPercent;
        TKX_LinkType type;
        int fromPosition, toPosition;
    } cases[] = {
        {"right half to left half", Start(3, 4), Start(3, 11), 90, 40, ltEndStart, 0, 50},
        {"both left halves", Start(3, 11), Start(3, 11), 20, 30, ltStartStart, 25, 25},
        {"both right halves", Start(3, 11), Start(3, 11), 70, 60, ltEndEnd, 75, 50},
        {"left half to right half", Start(3, 18), Start(3, 11), 0, 90, ltStartEnd, 0, 0},
    };
    for (const Case &c : cases) {
        TKX_BarNode *from = NewBar(c.fromStart, 5);
        TKX_BarNode *to = NewBar(c.toStart, 5);
        TKX_LinkNode *link =
            m_document.Links().CreateLinkAtPoints(from, to, 0, at(to, c.toPercent), at(from, c.fromPercent));
        ASSERT_TRUE(link) << c.what;
        EXPECT_EQ(link->LinkType, c.type) << c.what;
        EXPECT_EQ(link->BarConTypeFrom, 2) << c.what;
        EXPECT_EQ(link->BarConTypeTo, 2) << c.what;
        EXPECT_EQ(link->BarConValueFrom, c.fromPosition) << c.what;
        EXPECT_EQ(link->BarConValueTo, c.toPosition) << c.what;
        EXPECT_FALSE(link->Invalid) << c.what;
        EXPECT_FALSE(from->InGroupMove) << c.what;
    }
    // A fixed-milestone successor gets no connection.
    TKX_BarNode *from = NewBar(Start(3, 4), 5);
    TKX_BarNode *milestone = NewMilestone(Start(3, 11), true);
    TKX_LinkNode *link =
        m_document.Links().CreateLinkAtPoints(from, milestone, 0, milestone->StartDate, at(from, 90));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->BarConTypeTo, 0);
    EXPECT_EQ(link->BarConValueTo, 0);
}

// Links made in one instant take the instant, then step on by 1, 2, 3 ... times 0.000005 days;
// a serial given up is taken again by the next link of that instant.
TEST_F(LinkNodeTest, SerialsAreUniqueInTheList)
{
    std::vector<TKX_BarNode *> bars;
    for (int i = 0; i < 6; ++i)
        bars.push_back(NewBar(Start(3, 4 + i), 1));
    std::vector<TKX_LinkNode *> links;
    for (int i = 0; i < 4; ++i)
        links.push_back(Settled(bars[size_t(i)], bars[size_t(i + 1)]));
    ASSERT_TRUE(links[0] && links[1] && links[2] && links[3]);
    const double now = m_clock.Now();
    const double expected[] = {now, now + 0.000005, now + 0.000015, now + 0.00003};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(links[i]->Serial, expected[i]) << i;
        EXPECT_EQ(m_document.Links().FindBySerial(links[i]->Serial), links[i]) << i;
    }
    EXPECT_EQ(m_document.Links().FindBySerial(1.5), nullptr);

    const double freed = links[1]->Serial;
    links[1]->Delete();
    EXPECT_EQ(m_document.Links().FindBySerial(freed), nullptr);
    TKX_LinkNode *again = Settled(bars[4], bars[5]);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Serial, freed);
    EXPECT_EQ(m_document.Links().FindBySerial(freed), again);
}

TEST_F(LinkNodeTest, DeleteUnhooksBothBarsAndClearsTheCurrentLink)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 5), 1);
    TKX_LinkNode *link = Settled(a, b);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Delete(true), nullptr);
    EXPECT_TRUE(a->OutLinks.empty());
    EXPECT_TRUE(b->InLinks.empty());
    EXPECT_EQ(m_document.Links().Count(), 0);
    EXPECT_EQ(m_document.Links().Current(), nullptr);

    // A bar that goes takes its links along.
    TKX_BarNode *c = NewBar(Start(3, 6), 1);
    ASSERT_TRUE(Settled(a, c));
    ASSERT_TRUE(Settled(c, b));
    Bars().DeleteBar(c);
    EXPECT_TRUE(a->OutLinks.empty());
    EXPECT_TRUE(b->InLinks.empty());
    EXPECT_EQ(m_document.Links().Count(), 0);
}

TEST_F(LinkNodeTest, CopyTakesTheSourceValues)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 2);
    TKX_BarNode *b = NewBar(Start(3, 6), 2);
    TKX_LinkNode *source = TKX_LinkNode::Create(a, b, ltEndStart, 255, false);
    ASSERT_TRUE(source);
    source->SetWaitTime(2);
    source->CriticalMark = true;
    TKX_BarNode *c = NewBar(Start(3, 4), 2);
    TKX_BarNode *d = NewBar(Start(3, 6), 2);
    TKX_LinkNode *copy = m_document.Links().CreateCopy(*source, c, d);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetWaitTime(), 2);
    EXPECT_EQ(copy->Color, 255);
    EXPECT_TRUE(copy->CriticalMark);
    EXPECT_DOUBLE_EQ(d->StartDate, b->StartDate);
}

// A waiting time that would carry the successor past either end of the day list fails the
// operation; it never loops, and both bars keep their dates.
TEST_F(LinkNodeTest, WaitingTimeBeyondTheDayListFails)
{
    struct Case {
        TKX_LinkType type;
        int wait;
    } cases[] = {
        {ltEndStart, 400}, {ltStartStart, 400}, {ltEndEnd, 400}, {ltEndStart, -400}, {ltStartStart, -400}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.wait);
        TKX_BarNode *a = NewBar(Start(6, 17), 1);
        TKX_BarNode *b = NewBar(Start(6, 18), 1);
        TKX_LinkNode *link = Settled(a, b, c.type);
        ASSERT_NE(link, nullptr);
        link->SetWaitTime(c.wait);
        EXPECT_EQ(m_document.LinkScheduler().Result(),
                  TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
        EXPECT_DOUBLE_EQ(a->StartDate, Start(6, 17));
        EXPECT_DOUBLE_EQ(a->EndDate, End(6, 17));
        EXPECT_DOUBLE_EQ(b->StartDate, Start(6, 18));
        EXPECT_DOUBLE_EQ(b->EndDate, End(6, 18));
        m_document.LinkScheduler().ClearRefusal();
    }
}

} // namespace

// A history copy of a layer carries the links between its bars, with their values, and moves
// nothing.
TEST_F(LinkNodeTest, HistoryCopyDrawsTheLinksBetweenTheCopies)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 2);
    TKX_BarNode *b = NewBar(Start(3, 11), 3);
    TKX_BarNode *c = NewBar(Start(3, 18), 1);
    TKX_LinkNode *ab = Settled(a, b);
    Settled(b, c, ltStartStart);
    ASSERT_NE(ab, nullptr);
    const int linksBefore = m_document.Links().Count();

    const int index = m_document.Layers().AddCopyLayer(0, latHistoryLayer, true);
    TKX_CalendarLayer *copy = m_document.Layers().GetItem(index);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(m_document.Links().Count(), linksBefore + 2);

    TKX_BarNode *a2 = copy->GetRow(a->Row)->Bars().front();
    TKX_BarNode *b2 = copy->GetRow(b->Row)->Bars().front();
    TKX_BarNode *c2 = copy->GetRow(c->Row)->Bars().front();
    ASSERT_TRUE(HasOutLinkTo(*a2, b2));
    ASSERT_TRUE(HasOutLinkTo(*b2, c2));
    ASSERT_EQ(c2->InLinks.size(), 1u);
    EXPECT_EQ(c2->InLinks.front()->LinkType, ltStartStart);
    EXPECT_EQ(b2->InLinks.front()->Buffer, ab->Buffer);
    EXPECT_DOUBLE_EQ(b2->StartDate, b->StartDate);
    EXPECT_DOUBLE_EQ(c2->StartDate, c->StartDate);
    EXPECT_TRUE(m_document.LinkValidation());
}

// A link that would close a circle is refused however long the chain it closes.
TEST_F(LinkNodeTest, CircleThroughALongChainIsRefused)
{
    const TKX_LinkChecksHeld held(m_document);
    std::vector<TKX_BarNode *> chain;
    for (int i = 0; i < 1500; ++i) {
        TKX_BarNode *bar = NewBar(Start(3, 4), 1);
        chain.push_back(bar);
        if (i > 0) {
            ASSERT_NE(Settled(chain[i - 1], bar), nullptr) << i;
        }
    }
    EXPECT_TRUE(IsReachedFrom(*chain.back(), chain.front()));
    EXPECT_FALSE(IsReachedFrom(*chain.front(), chain.back()));
    const int links = m_document.Links().Count();
    TKX_LinkNode *closing = TKX_LinkNode::Create(chain.back(), chain.front(), ltEndStart, 0, true);
    EXPECT_TRUE(closing == nullptr || closing->Invalid);
    EXPECT_EQ(m_document.Links().Count(), links);
}

// An end that cannot be extended as far as wanted is asked about with the reason in words, but
// only where a user can answer: with a chart that is not moving a bar itself.
TEST_F(LinkNodeTest, LimitedEndNamesTheReason)
{
    struct Case {
        const char *what;
        bool chart;
        TKX_ChartEditMode mode;
        bool wantAsked;
    } cases[] = {
        {"chart at rest", true, TKX_ChartEditMode::Idle, true},
        {"chart moving a bar", true, TKX_ChartEditMode::MovingBar, false},
        {"no chart", false, TKX_ChartEditMode::Idle, false},
    };
    for (const Case &c : cases) {
        FakeChartHost chart;
        chart.editMode = c.mode;
        m_document.SetChart(c.chart ? &chart : nullptr);
        TKX_BarNode *bar = NewBar(Start(3, 4), 2);            // Monday to Tuesday
        TKX_BarNode *fixed = NewMilestone(Start(3, 7), true); // Thursday
        ASSERT_NE(Settled(bar, fixed), nullptr);
        m_prompt.ClearLog();
        bar->SetEndDate(End(3, 8));
        int asked = 0;
        for (const auto &entry : m_prompt.Log())
            if (entry.buttons != 0 && entry.text.contains(QString::fromUtf8("verlängert"))) {
                ++asked;
                EXPECT_TRUE(entry.text.contains(QString::fromUtf8("fixierter Meilenstein"))) << c.what;
            }
        EXPECT_EQ(asked, c.wantAsked ? 1 : 0) << c.what;
        if (c.wantAsked) {
            EXPECT_DOUBLE_EQ(bar->EndDate, End(3, 6)) << c.what;
        }
        m_document.SetChart(nullptr);
        m_document.LinkScheduler().ClearRefusal();
    }
}

// A silent start before the frame lands on the frame's first day and leaves its frame code: the
// layer reports that bar as failed until the codes are cleared.
TEST_F(LinkNodeTest, FrameCodeMarksAFailedBarUntilCleared)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 2);
    EXPECT_FALSE(Layer().HasFailedBars());
    bar->SetStartDate(Start(2, 26));
    EXPECT_EQ(bar->PendingQuestion, fqBeforeStart);
    EXPECT_TRUE(Layer().HasFailedBars());
    EXPECT_TRUE(Layer().ClearFailedBars());
    EXPECT_EQ(bar->PendingQuestion, fqNone);
    EXPECT_FALSE(Layer().HasFailedBars());
}

namespace
{

// b follows a1 (Monday) on Tuesday; a second predecessor a2 (Monday to Wednesday) is linked to b
// end-start. However the link is made, b moves to Thursday and both links keep their waiting
// time: the older link does not pull b back.
TEST_F(LinkNodeTest, ANewLinkHoldsWhateverRoadCreatesIt)
{
    enum Road { Direct, ListCreate, Copy, Mouse };
    struct Case {
        const char *what;
        Road road;
    } cases[] = {{"direct", Direct}, {"list", ListCreate}, {"copy", Copy}, {"mouse", Mouse}};
    for (const Case &c : cases) {
        TKX_BarNode *a1 = NewBar(Start(3, 4), 1);
        TKX_BarNode *b = NewBar(Start(3, 5), 1);
        TKX_BarNode *a2 = NewBar(Start(3, 4), 3);
        TKX_LinkNode *older = Settled(a1, b);
        ASSERT_TRUE(older) << c.what;
        TKX_LinkNode *added = nullptr;
        switch (c.road) {
        case Direct:
            added = TKX_LinkNode::Create(a2, b, ltEndStart, 0, false);
            break;
        case ListCreate:
            added = m_document.Links().CreateLink(a2, b, ltEndStart, 0);
            break;
        case Copy:
            added = m_document.Links().CreateCopy(*older, a2, b);
            break;
        case Mouse:
            added = m_document.Links().CreateLinkAtPoints(a2, b, 0, b->StartDate, a2->EndDate - 0.1);
            break;
        }
        ASSERT_TRUE(added) << c.what;
        EXPECT_FALSE(added->Invalid) << c.what;
        EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 7)) << c.what;
        EXPECT_DOUBLE_EQ(b->EndDate, End(3, 7)) << c.what;
        EXPECT_EQ(added->GetGap(), 0) << c.what;
        EXPECT_EQ(older->GetGap(), 2) << c.what;
        EXPECT_EQ(older->WaitTime, 0) << c.what;
        EXPECT_FALSE(m_document.LinkScheduler().IsRefused()) << c.what;
        ASSERT_EQ(b->InLinks.size(), 2u) << c.what;
        EXPECT_EQ(b->InLinks[1], added) << c.what;
    }
}

// The successor keeps to the latest start its start-side links demand, also when the link that
// demands it is a start-start link from a longer bar.
TEST_F(LinkNodeTest, ASuccessorKeepsTheLatestStartItsPredecessorsDemand)
{
    TKX_BarNode *early = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 5), 3); // Tuesday to Thursday
    TKX_BarNode *late = NewBar(Start(3, 11), 2);
    TKX_LinkNode *older = Settled(early, b);
    ASSERT_TRUE(older);
    // b must start with late (Monday 11 March).
    TKX_LinkNode *added = m_document.Links().CreateLink(late, b, ltStartStart, 0);
    ASSERT_TRUE(added);
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 11));
    EXPECT_DOUBLE_EQ(b->EndDate, End(3, 13));
    EXPECT_EQ(added->GetGap(), 0);
    EXPECT_EQ(older->WaitTime, 0);
    EXPECT_EQ(older->GetGap(), 4); // Tuesday 5 to Friday 8 March
}

// A start-start link that demands an earlier start than another start-start link already holds
// leaves the successor at the later start (it used to move it back to its own demand whenever the
// other demand was less than the successor's length later, breaking the other link silently).
TEST_F(LinkNodeTest, AnEarlierStartStartDemandDoesNotBreakALaterOne)
{
    TKX_BarNode *late = NewBar(Start(3, 11), 2);
    TKX_BarNode *early = NewBar(Start(3, 5), 1);
    TKX_BarNode *b = NewBar(Start(3, 4), 3);
    TKX_LinkNode *first = m_document.Links().CreateLink(late, b, ltStartStart, 0);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 11));
    TKX_LinkNode *second = m_document.Links().CreateLink(early, b, ltStartStart, 0);
    ASSERT_TRUE(second);
    second->SetWaitTime(3); // demands Friday 8 March, a day less than b lasts before Monday
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 11));
    EXPECT_DOUBLE_EQ(b->EndDate, End(3, 13));
    EXPECT_EQ(first->GetGap(), 0);
    EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
}

// A link leaves a milestone at its start side, so an end-start link from a milestone places the
// successor on the milestone's day, wherever the successor stood before (it used to land a day
// later whenever it had to move: the target date counted with the stored end-start type).
TEST_F(LinkNodeTest, AnEndStartLinkFromAMilestonePlacesTheSuccessorWhereverItStood)
{
    for (int day : {4, 5, 6, 7, 8, 11}) {
        SCOPED_TRACE(day);
        StartAfresh();
        TKX_BarNode *milestone = NewMilestone(Start(3, 6), true);
        TKX_BarNode *b = NewBar(Start(3, day), 2);
        TKX_LinkNode *link = m_document.Links().CreateLink(milestone, b, ltEndStart, 0);
        ASSERT_TRUE(link);
        EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 6));
        EXPECT_DOUBLE_EQ(b->EndDate, End(3, 7));
        EXPECT_EQ(link->GetGap(), 0);
        EXPECT_EQ(link->WaitTime, 0);
        EXPECT_DOUBLE_EQ(link->GetTargetDate(), Start(3, 6));
        // A waiting time counts on from the milestone's day.
        link->SetWaitTime(2);
        EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 8));
        EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
    }
}

} // namespace
