// The link checks of the whole layer run each bar after its predecessors: on generated networks
// (all four link types, waiting times down to negative ones, groups, rows in another order than
// the links, a cycle) they must leave every bar where checking the rows' main bars last row
// first leaves it, refuse what that refuses and ask what that asks.

#include "document/bars/value_services.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_checks_held.h"
#include "document/support/link_test_fixture.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace
{

struct OrderedBar {
    int row;
    int startDay; // working day from the first of the plan
    int duration;
    int group; // index of the group bar it belongs to, or -1
    bool isGroup;
};

struct OrderedLink {
    int from;
    int to;
    TKX_LinkType type;
    int wait;
};

struct OrderedNetwork {
    std::vector<OrderedBar> bars;
    std::vector<OrderedLink> links;
};

// Bars in a shuffled row order, each linked from one or two of the `reach` bars before it (so
// that the links run against the rows as often as along them); every tenth bar a group over the
// two plain bars after it. With `cycle`, a link from the last bar back to the fourth would close
// one.
OrderedNetwork GenerateOrdered(unsigned seed, int count, int reach, int leastWait, bool cycle, int types = 4,
                               bool groups = true)
{
    std::mt19937 random(seed);
    const auto draw = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    OrderedNetwork network;
    std::vector<int> rows(static_cast<size_t>(count));
    std::iota(rows.begin(), rows.end(), 1);
    std::shuffle(rows.begin(), rows.end(), random);
    for (int i = 0; i < count; ++i)
        network.bars.push_back({rows[size_t(i)], draw(0, 15), draw(1, 5), -1, false});
    for (int i = 0; groups && i + 2 < count; i += 10) {
        network.bars[size_t(i)].isGroup = true;
        network.bars[size_t(i + 1)].group = i;
        network.bars[size_t(i + 2)].group = i;
    }
    constexpr TKX_LinkType kTypes[] = {ltEndStart, ltStartStart, ltEndEnd, ltStartEnd};
    for (int to = 1; to < count; ++to) {
        const int links = draw(1, 2);
        for (int k = 0; k < links; ++k) {
            const int from = std::max(0, to - draw(1, reach));
            if (network.bars[size_t(from)].isGroup != network.bars[size_t(to)].isGroup)
                continue; // a group is linked only with groups here
            if (network.bars[size_t(to)].group == from || network.bars[size_t(from)].group == to)
                continue;
            if (std::any_of(network.links.begin(), network.links.end(), [from, to](const OrderedLink &link) {
                    return link.from == from && link.to == to;
                }))
                continue;
            network.links.push_back({from, to, kTypes[draw(0, types - 1)], draw(leastWait, 4)});
        }
    }
    if (cycle) {
        network.links.push_back({3, count - 2, ltEndStart, 0});
        network.links.push_back({count - 2, count - 1, ltEndStart, 1});
        network.links.push_back({count - 1, 3, ltEndStart, 2});
    }
    return network;
}

// A plan of four years on the link fixture's calendar, the network's links read in while the
// checks were held (so that nothing placed the bars yet).
struct OrderedPlan {
    std::unique_ptr<TKX_BarDocument> document = std::make_unique<TKX_BarDocument>();
    std::vector<TKX_BarNode *> bars;
    std::vector<TDateTime> workingDays;

    explicit OrderedPlan(const OrderedNetwork &network, TDateTime frameEnd = EncodeDate(2027, 12, 31))
    {
        document->Calendar().SetWeekend(71);
        document->BuildDayList(EncodeDate(2024, 1, 1), frameEnd);
        document->LinkScheduler().InstallServices();
        for (TDateTime day = EncodeDate(2024, 1, 1); workingDays.size() < 40; day += 1)
            if (document->DayList()->IsWorkingDay(day))
                workingDays.push_back(day + 8.0 / 24);
        TKX_LinkChecksHeld held(*document);
        TKX_BarNodeItems &items = document->Layers().GetItem(0)->Bars();
        for (const OrderedBar &generated : network.bars) {
            TKX_BarNode *bar = items.AddBar();
            bar->SetRow(generated.row);
            bar->Duration = generated.duration;
            bar->SetStartDate(workingDays[size_t(generated.startDay)]);
            if (generated.isGroup)
                bar->SetBarStyle(bkGroup);
            bars.push_back(bar);
        }
        for (size_t i = 0; i < bars.size(); ++i)
            if (network.bars[i].group >= 0)
                bars[i]->SetParentBar(bars[size_t(network.bars[i].group)]);
        for (const OrderedLink &link : network.links)
            if (TKX_LinkNode *made =
                    TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)], link.type, 0, true))
                made->WaitTime = link.wait;
    }

    // What the layer's checks leave: every bar's dates, the answer, the conflict flag.
    struct Outcome {
        std::vector<std::pair<TDateTime, TDateTime>> dates;
        TKX_ScheduleResult result;
        bool conflict;
        std::vector<std::string> told;
    };
    Outcome Take(TKX_ScheduleResult result, const TKX_ScriptedPrompt &prompt) const
    {
        Outcome outcome{{}, result, document->LinkConflict, {}};
        for (const TKX_BarNode *bar : bars)
            outcome.dates.emplace_back(bar->StartDate, bar->EndDate);
        for (const TKX_ScriptedPrompt::Entry &entry : prompt.Log())
            outcome.told.push_back(entry.text.toStdString());
        return outcome;
    }
};

class LinkOrderTest : public LinkFixture
{
protected:
    // The checks as they ran before: the main bar of every row, last row first, each check
    // carrying the bars it moves along at once.
    OrderedPlan::Outcome RowByRow(const OrderedNetwork &network,
                                  TDateTime frameEnd = EncodeDate(2027, 12, 31))
    {
        OrderedPlan plan(network, frameEnd);
        m_prompt.ClearLog();
        TKX_CalendarLayer &layer = *plan.document->Layers().GetItem(0);
        for (int row = layer.GetRowCount(); row >= 1; --row)
            if (TKX_CalendarRow *calendarRow = layer.GetRow(row))
                if (TKX_BarNode *main = calendarRow->GetMainBar())
                    CheckLinks(*main);
        return plan.Take(plan.document->LinkScheduler().Result(), m_prompt);
    }

    OrderedPlan::Outcome InLinkOrder(const OrderedNetwork &network,
                                     TDateTime frameEnd = EncodeDate(2027, 12, 31))
    {
        OrderedPlan plan(network, frameEnd);
        m_prompt.ClearLog();
        const TKX_ScheduleResult result = TKX_ValueServices::CheckAllLinks(*plan.document);
        return plan.Take(result, m_prompt);
    }
};

TEST_F(LinkOrderTest, TheLayersChecksLeaveWhatCheckingRowByRowLeaves)
{
    const TDateTime wide = EncodeDate(2027, 12, 31);
    struct Case {
        unsigned seed;
        int count;
        int reach;     // how many bars back a link reaches at most
        int types;     // end-start, start-start, end-end, start-end: how many of them are drawn
        int leastWait; // the least waiting time drawn
        bool groups;
        bool cycle; // a link that would close a cycle is refused
        TDateTime frameEnd;
    } cases[] = {
        // Links that push later only: the bars go in the links' order.
        {1, 30, 3, 1, 0, false, false, wide},
        {2, 60, 12, 2, 0, false, false, wide},
        {3, 120, 40, 2, 0, false, false, wide},
        {4, 60, 12, 1, 0, false, true, wide},
        {5, 80, 25, 2, 0, false, true, wide},
        // Negative waits, links onto ends, groups: the rows' order.
        {6, 60, 12, 1, -2, false, false, wide},
        {7, 60, 12, 4, 0, false, false, wide},
        {8, 60, 12, 2, 0, true, false, wide},
        {9, 80, 25, 4, -3, true, true, wide},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        const OrderedNetwork network =
            GenerateOrdered(c.seed, c.count, c.reach, c.leastWait, c.cycle, c.types, c.groups);
        const OrderedPlan::Outcome before = RowByRow(network, c.frameEnd);
        const OrderedPlan::Outcome after = InLinkOrder(network, c.frameEnd);
        EXPECT_EQ(after.result, before.result);
        EXPECT_EQ(after.conflict, before.conflict);
        EXPECT_EQ(after.told, before.told);
        ASSERT_EQ(after.dates.size(), before.dates.size());
        for (size_t i = 0; i < after.dates.size(); ++i) {
            EXPECT_DOUBLE_EQ(after.dates[i].first, before.dates[i].first) << i;
            EXPECT_DOUBLE_EQ(after.dates[i].second, before.dates[i].second) << i;
        }
        const OrderedPlan unchecked(network, c.frameEnd);
        const TKX_BarLinks &closing = unchecked.bars.back()->OutLinks;
        EXPECT_EQ(std::count_if(
                      closing.begin(), closing.end(),
                      [&unchecked](const TKX_LinkNode *link) { return link->ToBar == unchecked.bars[3]; }),
                  0);
        // The checks placed bars: the networks are not settled from the start.
        int moved = 0;
        for (size_t i = 0; i < after.dates.size(); ++i)
            moved += after.dates[i].first != unchecked.bars[i]->StartDate ? 1 : 0;
        EXPECT_GT(moved, c.count / 10);
    }
}

// A network pushed past the frame end is refused with the same message in either order (which
// bars were pushed before the refusal stopped the checks depends on the order).
TEST_F(LinkOrderTest, ANetworkPushedPastTheFrameIsRefusedAsRowByRow)
{
    for (unsigned seed : {2U, 3U, 4U}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const OrderedNetwork network = GenerateOrdered(seed, 60, 12, 0, false, 2, false);
        const OrderedPlan::Outcome before = RowByRow(network, EncodeDate(2024, 3, 15));
        const OrderedPlan::Outcome after = InLinkOrder(network, EncodeDate(2024, 3, 15));
        EXPECT_EQ(before.result, TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
        EXPECT_EQ(after.result, before.result);
        EXPECT_EQ(after.told, before.told);
    }
}

} // namespace
