// The smallest networks on which the whole layer's link checks once went wrong, with their dates
// worked out by hand on the Monday-Friday calendar (January 2024: Mon 1, 8, 15, 22, 29; February:
// Thu 1, Mon 5, 12).

#include "document/bars/value_services.h"
#include "document/commands/plan_commands.h"
#include "document/plan/loading_error.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_checks_held.h"
#include "document/support/link_test_fixture.h"

#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace
{

const QString kFrameText =
    QString::fromUtf8("Der Projektzeitrahmen wird überschritten, die Aktion wird Rückgängig gemacht !!!");

// The fixture's calendar with the frame from Monday 1 January 2024 to the end of 2049.
class LinkDemandsTest : public LinkFixture
{
protected:
    LinkDemandsTest() { m_document.BuildDayList(EncodeDate(2024, 1, 1), EncodeDate(2049, 12, 31)); }

    static TDateTime Jan(int day, int hour) { return EncodeDateTime(2024, 1, day, hour, 0, 0); }
    static TDateTime Feb(int day, int hour) { return EncodeDateTime(2024, 2, day, hour, 0, 0); }

    struct Planned {
        TKX_BarNode *bar;
        TDateTime start;
        TDateTime end;
    };
    void ExpectDates(const std::vector<Planned> &expected) const
    {
        for (const Planned &planned : expected) {
            EXPECT_DOUBLE_EQ(planned.bar->StartDate, planned.start) << "row " << planned.bar->Row;
            EXPECT_DOUBLE_EQ(planned.bar->EndDate, planned.end) << "row " << planned.bar->Row;
        }
    }
    std::vector<std::string> Told() const
    {
        std::vector<std::string> texts;
        for (const auto &entry : m_prompt.Log())
            texts.push_back(entry.text.toStdString());
        return texts;
    }

    // Links as a plan file gives them: made without moving a bar, their waiting times stored.
    void ReadLink(TKX_BarNode *from, TKX_BarNode *to, TKX_LinkType type, int wait)
    {
        TKX_LinkChecksHeld held(m_document);
        TKX_LinkNode *link = TKX_LinkNode::Create(from, to, type, 0, true);
        ASSERT_NE(link, nullptr);
        link->WaitTime = wait;
    }
};

// Rows A, C, D, B; end-start links A->B 2, A->C 3, B->C 4, A->D 4, B->D 0. Each bar stands at
// the latest start its links demand: B on the third working day after A's end, C and D after B.
struct FiveLinks {
    TKX_BarNode *a, *c, *d, *b;
};

class FiveLinksTest : public LinkDemandsTest
{
protected:
    FiveLinks Read()
    {
        FiveLinks plan{NewBar(Jan(1, 8), 2), NewBar(Jan(4, 8), 5), NewBar(Jan(19, 8), 4), NewBar(Feb(1, 8), 5)};
        ReadLink(plan.a, plan.b, ltEndStart, 2);
        ReadLink(plan.a, plan.c, ltEndStart, 3);
        ReadLink(plan.b, plan.c, ltEndStart, 4);
        ReadLink(plan.a, plan.d, ltEndStart, 4);
        ReadLink(plan.b, plan.d, ltEndStart, 0);
        return plan;
    }
    void ExpectPlaced(const FiveLinks &plan) const
    {
        ExpectDates({{plan.a, Jan(1, 8), Jan(2, 17)},
                     {plan.b, Jan(5, 8), Jan(11, 17)},
                     {plan.c, Jan(18, 8), Jan(24, 17)},
                     {plan.d, Jan(12, 8), Jan(17, 17)}});
        // The float: the free working days beyond the waiting time (A->C: 11 days between 2 and
        // 18 January, wait 3; A->D: 7 between 2 and 12 January, wait 4).
        const auto bufferOf = [](const TKX_BarNode *from, const TKX_BarNode *to) {
            for (const TKX_LinkNode *link : from->OutLinks)
                if (link->ToBar == to)
                    return link->Buffer;
            return -1;
        };
        EXPECT_EQ(bufferOf(plan.a, plan.b), 0);
        EXPECT_EQ(bufferOf(plan.a, plan.c), 8);
        EXPECT_EQ(bufferOf(plan.b, plan.c), 0);
        EXPECT_EQ(bufferOf(plan.a, plan.d), 3);
        EXPECT_EQ(bufferOf(plan.b, plan.d), 0);
    }
};

TEST_F(FiveLinksTest, TheLayersChecksPlaceEveryBar)
{
    const FiveLinks plan = Read();
    EXPECT_EQ(TKX_ValueServices::CheckAllLinks(m_document), TKX_ScheduleResult::Done());
    ExpectPlaced(plan);
    EXPECT_TRUE(Told().empty());
}

TEST_F(FiveLinksTest, ChainingTwoOtherBarsPlacesEveryBar)
{
    const FiveLinks plan = Read();
    TKX_BarNode *e = NewBar(Start(3, 4), 1);
    TKX_BarNode *f = NewBar(Start(3, 4), 1);
    const plan_commands::Result result = plan_commands::ChainBars(m_document, {e, f}, ltEndStart, true);
    EXPECT_FALSE(result.Refused);
    EXPECT_TRUE(result.Changed);
    ExpectPlaced(plan);
    ExpectDates({{e, Start(3, 4), End(3, 4)}, {f, Start(3, 5), End(3, 5)}});
    EXPECT_TRUE(Told().empty());
}

// A end-end wait 3 into C, B start-end wait 3 into C: C ends on the third working day after A's
// end (Monday 12 February), later than B asks (Friday 12 January), and keeps its five days.
TEST_F(LinkDemandsTest, ABarStandsAtTheLatestDemandOfItsEndSideLinks)
{
    for (const bool endEndFirst : {true, false}) {
        SCOPED_TRACE(endEndFirst);
        StartAfresh();
        TKX_BarNode *a = NewBar(Feb(2, 8), 4);
        TKX_BarNode *b = NewBar(Jan(10, 8), 5);
        TKX_BarNode *c = NewBar(Feb(5, 8), 5);
        if (endEndFirst) {
            ReadLink(a, c, ltEndEnd, 3);
            ReadLink(b, c, ltStartEnd, 3);
        } else {
            ReadLink(b, c, ltStartEnd, 3);
            ReadLink(a, c, ltEndEnd, 3);
        }
        m_prompt.ClearLog();
        EXPECT_EQ(TKX_ValueServices::CheckAllLinks(m_document), TKX_ScheduleResult::Done());
        ExpectDates({{a, Feb(2, 8), Feb(7, 17)}, {b, Jan(10, 8), Jan(16, 17)}, {c, Feb(6, 8), Feb(12, 17)}});
        for (const TKX_LinkNode *link : c->InLinks)
            EXPECT_EQ(link->WaitTime, 3);
        EXPECT_FALSE(m_document.LinkConflict);
        EXPECT_TRUE(Told().empty());
    }
}

// The same links made one by one as the chart makes them and given their waiting times.
TEST_F(LinkDemandsTest, LinksMadeOneByOneKeepTheLatestDemandAndTheirWaits)
{
    for (const bool endEndFirst : {true, false}) {
        SCOPED_TRACE(endEndFirst);
        StartAfresh();
        TKX_BarNode *a = NewBar(Feb(2, 8), 4);
        TKX_BarNode *b = NewBar(Jan(10, 8), 5);
        TKX_BarNode *c = NewBar(Feb(5, 8), 5);
        m_prompt.ClearLog();
        const auto make = [&](TKX_BarNode *from, TKX_LinkType type) {
            TKX_LinkNode *link = TKX_LinkNode::Create(from, c, type, 0, false);
            ASSERT_NE(link, nullptr);
            link->SetWaitTime(3);
        };
        if (endEndFirst) {
            make(a, ltEndEnd);
            make(b, ltStartEnd);
        } else {
            make(b, ltStartEnd);
            make(a, ltEndEnd);
        }
        ExpectDates({{a, Feb(2, 8), Feb(7, 17)}, {b, Jan(10, 8), Jan(16, 17)}, {c, Feb(6, 8), Feb(12, 17)}});
        for (const TKX_LinkNode *link : c->InLinks)
            EXPECT_EQ(link->WaitTime, 3);
        EXPECT_FALSE(m_document.LinkConflict);
        EXPECT_TRUE(Told().empty());
    }
}

// A start-end link whose demanded end lies before the frame's first day is refused for the
// frame, not reported as a conflict between links.
TEST_F(LinkDemandsTest, AStartEndLinkDemandingAnEndBeforeTheFrameIsRefusedForTheFrame)
{
    TKX_BarNode *a = NewBar(Jan(1, 8), 2);
    TKX_BarNode *b = NewBar(Jan(10, 8), 3);
    ReadLink(a, b, ltStartEnd, 0);
    m_prompt.ClearLog();
    EXPECT_EQ(TKX_ValueServices::CheckAllLinks(m_document),
              TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
    EXPECT_EQ(Told(), std::vector<std::string>{kFrameText.toStdString()});
    EXPECT_FALSE(m_document.LinkConflict);
}

// A network read in whose links push a bar past the frame's end (28 June 2024: B after A's end
// on 18 June and three days between from 24 June, C from 27 June for ten days): chaining two
// other bars places the whole layer, which is refused. The user is told once, and the command
// takes back all it did: no bar stays pushed, no link stays made, no step stays in the history.
class RefusedChainTest : public LinkFixture
{
protected:
    QTemporaryDir m_undo;
};

TEST_F(RefusedChainTest, APlacingPastTheFrameIsToldOnceAndTakenBackWhole)
{
    TKX_BarNode *a = NewBar(Start(6, 17), 2);
    TKX_BarNode *b = NewBar(Start(6, 3), 3);
    TKX_BarNode *c = NewBar(Start(3, 11), 10);
    TKX_BarNode *d = NewBar(Start(3, 18), 2);
    TKX_BarNode *e = NewBar(Start(4, 1), 2);
    TKX_BarNode *f = NewBar(Start(4, 8), 1);
    {
        TKX_LinkChecksHeld held(m_document);
        TKX_LinkNode::Create(a, b, ltEndStart, 0, true)->WaitTime = 3;
        TKX_LinkNode::Create(b, c, ltEndStart, 0, true)->WaitTime = 3;
        TKX_LinkNode::Create(a, d, ltStartStart, 0, true)->WaitTime = 1;
    }
    m_document.SetUndoFolder(m_undo.filePath(QStringLiteral("temp")));
    m_document.EnableUndo();
    const auto state = [this] {
        std::vector<double> values;
        for (const auto &bar : Bars()) {
            values.push_back(bar->StartDate);
            values.push_back(bar->EndDate);
            values.push_back(bar->Duration);
            values.push_back(double(bar->OutLinks.size()));
            for (const TKX_LinkNode *link : bar->OutLinks) {
                values.push_back(link->WaitTime);
                values.push_back(std::max(0, link->Buffer)); // the float as it reads
            }
        }
        return values;
    };
    const std::vector<double> before = state();
    const int steps = m_document.UndoPosition();
    m_prompt.ClearLog();
    const plan_commands::Result result = plan_commands::ChainBars(m_document, {e, f}, ltEndStart, true);
    EXPECT_TRUE(result.Refused);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.Message, kFrameText);
    ASSERT_EQ(m_prompt.Log().size(), 1U);
    EXPECT_EQ(m_prompt.Log().front().text, kFrameText);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(m_document.UndoPosition(), steps);
    EXPECT_EQ(m_document.RedoCount(), 0);
    EXPECT_EQ(m_document.LoadingErrors().Count(), 0);
    EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
}

} // namespace
