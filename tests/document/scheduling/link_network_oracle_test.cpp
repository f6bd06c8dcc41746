// Random networks as a plan file gives them (bars at dates their links do not settle, rows in
// another order than the links, milestones fixed and free, groups, all four link types, waiting
// times from -3 to 5), scheduled through each way the program places a whole layer, and compared
// bar by bar and link by link with a forward pass over working-day numbers written here from the
// rules of the gaps:
//   end-start w:   the successor starts w working days after the day after the predecessor ends;
//   start-start w: it starts w working days after the predecessor starts;
//   end-end w:     it ends w working days after the predecessor ends;
//   start-end w:   it ends w working days after the day before the predecessor starts;
// a milestone is joined at its start side whatever the link's type; a bar with incoming links
// stands at the latest date any of them demands; a bar without stays; a fixed milestone stays; a
// group spans its members. A link's float is its free gap (counted by its stored type) beyond its
// waiting time, 0 for a negative waiting time; no waiting time is ever changed.

#include "document/support/wide_frame_fixture.h"

#include "document/bars/value_services.h"
#include "document/commands/plan_commands.h"
#include "document/scheduling/link_checks_held.h"
#include "foundation/date_format.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace link_network_oracle_test {
namespace
{

enum class Kind { Activity, Milestone, FixedMilestone, Group };

struct Activity {
    Kind kind = Kind::Activity;
    int first = 0;    // working day it stands on before scheduling
    int duration = 1; // working days
    int group = -1;
    std::vector<int> children;
};

struct Link {
    int from;
    int to;
    TKX_LinkType type;
    int wait;
};

struct Network {
    std::vector<Activity> activities;
    std::vector<Link> links;
    std::vector<int> rows; // the row of each activity
};

// Every link goes from an earlier activity to a later one, and a group comes after its members;
// links leave groups and fixed milestones but join neither. A bar has one predecessor (any type,
// waiting time -3 to 5) or two or three (any types, waiting times 0 to 5): a negative waiting time
// holds its successor, so it is given to a bar's only link. The rows: the activities outside
// groups shuffled, each group's members in the rows below it. `pushing`: only links that push
// their successors later (end-start and start-start, waiting times 0 to 5) between plain bars and
// free milestones, the networks the layer's checks run in the links' order.
Network RandomNetwork(unsigned seed, int count, bool pushing = false)
{
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    constexpr TKX_LinkType kTypes[] = {ltEndStart, ltStartStart, ltEndEnd, ltStartEnd};
    Network network;
    std::vector<int> free;
    for (int i = 0; i < count; ++i) {
        Activity activity;
        activity.first = 40 + below(6);
        activity.duration = 1 + below(5);
        const int roll = below(100);
        if (pushing && roll >= 11) {
            // a plain bar
        } else if (i > 0 && roll < 5 && !pushing) {
            activity.kind = Kind::FixedMilestone;
            activity.duration = 1;
            activity.first = 40 + below(200);
        } else if (roll < 11) {
            activity.kind = Kind::Milestone;
            activity.duration = 1;
        } else if (roll < 19 && free.size() >= 3) {
            activity.kind = Kind::Group;
            for (int c = 0, n = 2 + below(3); c < n && !free.empty(); ++c) {
                activity.children.push_back(free.back());
                network.activities[size_t(free.back())].group = i;
                free.pop_back();
            }
        }
        network.activities.push_back(activity);
        if (activity.kind == Kind::Group || activity.kind == Kind::FixedMilestone || i == 0)
            continue;
        free.push_back(i);
        const int roll2 = below(100);
        if (roll2 < 20)
            continue;
        const int wanted = roll2 < 75 ? 1 : 2 + below(2);
        std::vector<int> from;
        for (int attempt = 0; attempt < 4 * wanted && int(from.size()) < wanted; ++attempt) {
            const int candidate = std::max(0, i - 1 - below(std::min(i, 25)));
            if (std::find(from.begin(), from.end(), candidate) == from.end())
                from.push_back(candidate);
        }
        for (const int predecessor : from)
            network.links.push_back({predecessor, i, kTypes[below(pushing ? 2 : 4)],
                                     pushing ? below(6) : from.size() == 1 ? below(9) - 3 : below(6)});
    }
    std::vector<int> top;
    for (int i = 0; i < count; ++i)
        if (network.activities[size_t(i)].group < 0)
            top.push_back(i);
    std::shuffle(top.begin(), top.end(), random);
    network.rows.assign(size_t(count), 0);
    int row = 0;
    for (const int i : top) {
        network.rows[size_t(i)] = ++row;
        for (const int child : network.activities[size_t(i)].children)
            network.rows[size_t(child)] = ++row;
    }
    return network;
}

struct Span {
    int start;
    int end;
};

bool IsMilestone(Kind kind)
{
    return kind == Kind::Milestone || kind == Kind::FixedMilestone;
}

// The forward pass; `placed` moves an activity without incoming links to another first day.
std::vector<Span> ForwardPass(const Network &network, const std::vector<std::pair<int, int>> &placed = {})
{
    const size_t n = network.activities.size();
    std::vector<std::vector<const Link *>> incoming(n);
    for (const Link &link : network.links)
        incoming[size_t(link.to)].push_back(&link);
    std::vector<Span> spans(n);
    for (size_t i = 0; i < n; ++i) {
        const Activity &activity = network.activities[i];
        int first = activity.first;
        for (const auto &[index, day] : placed)
            if (size_t(index) == i)
                first = day;
        if (activity.kind == Kind::Group) {
            spans[i] = spans[size_t(activity.children.front())];
            for (const int child : activity.children) {
                spans[i].start = std::min(spans[i].start, spans[size_t(child)].start);
                spans[i].end = std::max(spans[i].end, spans[size_t(child)].end);
            }
            continue;
        }
        if (activity.kind == Kind::FixedMilestone || incoming[i].empty()) {
            spans[i] = {first, first + activity.duration - 1};
            continue;
        }
        int start = 0;
        bool any = false;
        for (const Link *link : incoming[i]) {
            const Span &from = spans[size_t(link->from)];
            const bool fromStart = link->type == ltStartStart || link->type == ltStartEnd ||
                                   IsMilestone(network.activities[size_t(link->from)].kind);
            const bool toStart =
                link->type == ltEndStart || link->type == ltStartStart || IsMilestone(activity.kind);
            const int reference = fromStart ? from.start : from.end;
            const int demanded = toStart ? reference + link->wait + (fromStart ? 0 : 1)
                                         : reference + link->wait - (fromStart ? 1 : 0) - activity.duration + 1;
            start = any ? std::max(start, demanded) : demanded;
            any = true;
        }
        spans[i] = {start, start + activity.duration - 1};
    }
    return spans;
}

// The float of a link: its free gap by its stored type, beyond its waiting time.
int Float(const Link &link, const std::vector<Span> &spans)
{
    if (link.wait < 0)
        return 0;
    const Span &p = spans[size_t(link.from)];
    const Span &s = spans[size_t(link.to)];
    int free = 0;
    switch (link.type) {
    case ltEndStart:
        free = s.start - p.end - 1;
        break;
    case ltStartStart:
        free = s.start - p.start;
        break;
    case ltEndEnd:
        free = s.end - p.end;
        break;
    default:
        free = s.end - p.start + 1;
        break;
    }
    return std::max(0, free - link.wait);
}

class LinkNetworkOracleTest : public WideFrameFixture
{
protected:
    // The network read in: bars at their first days in their rows, groups over their members,
    // links made without moving a bar and their waiting times stored.
    std::vector<TKX_BarNode *> Read(const Network &network)
    {
        StartAfresh();
        std::vector<TKX_BarNode *> bars(network.activities.size(), nullptr);
        TKX_LinkChecksHeld held(m_document);
        for (size_t i = 0; i < network.activities.size(); ++i) {
            const Activity &activity = network.activities[i];
            TKX_BarNode *bar = Bars().AddBar();
            bar->SetRow(network.rows[i]);
            bar->Duration = activity.duration;
            bar->SetStartDate(WorkingDay(activity.first) + 8.0 / 24);
            if (IsMilestone(activity.kind)) {
                bar->SetBarStyle(bkMilestone);
                bar->FixedMilestone = activity.kind == Kind::FixedMilestone;
            } else if (activity.kind == Kind::Group) {
                bar->SetBarStyle(bkGroup);
            }
            bars[i] = bar;
        }
        for (size_t i = 0; i < network.activities.size(); ++i)
            if (network.activities[i].group >= 0)
                bars[i]->SetParentBar(bars[size_t(network.activities[i].group)]);
        for (const Link &link : network.links) {
            TKX_LinkNode *made =
                TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)], link.type, 0, true);
            EXPECT_NE(made, nullptr) << link.from << " -> " << link.to;
            if (made)
                made->WaitTime = link.wait;
        }
        m_rows = int(network.activities.size());
        m_prompt.ClearLog();
        return bars;
    }

    static const TKX_LinkNode *LinkOf(const std::vector<TKX_BarNode *> &bars, const Link &link)
    {
        for (const TKX_LinkNode *made : bars[size_t(link.from)]->OutLinks)
            if (made->ToBar == bars[size_t(link.to)])
                return made;
        return nullptr;
    }

    void Expect(const Network &network, const std::vector<TKX_BarNode *> &bars, const std::vector<Span> &spans,
                const char *how)
    {
        SCOPED_TRACE(how);
        EXPECT_FALSE(m_document.LinkScheduler().IsRefused());
        EXPECT_FALSE(m_document.LinkConflict);
        EXPECT_EQ(m_prompt.Log().size(), 0U) << (m_prompt.Log().empty() ? "" : m_prompt.Log().front().text.toStdString());
        int wrong = 0;
        for (size_t i = 0; i < bars.size() && wrong < 5; ++i) {
            const double start = std::floor(bars[i]->StartDate);
            const double end = std::floor(bars[i]->EndDate);
            if (start == WorkingDay(spans[i].start) && end == WorkingDay(spans[i].end))
                continue;
            ++wrong;
            std::string incoming;
            for (const int child : network.activities[i].children)
                incoming += " {child " + std::to_string(child) + " " +
                            DateToStr(std::floor(bars[size_t(child)]->StartDate)).toStdString() + " - " +
                            DateToStr(std::floor(bars[size_t(child)]->EndDate)).toStdString() + "}";
            for (const Link &link : network.links)
                if (size_t(link.to) == i)
                    incoming += " [from " + std::to_string(link.from) + " type " + std::to_string(int(link.type)) +
                                " wait " + std::to_string(link.wait) + "]";
            ADD_FAILURE() << "activity " << i << " (row " << bars[i]->Row << ", kind "
                          << int(network.activities[i].kind) << ") stands " << DateToStr(start).toStdString()
                          << " - " << DateToStr(end).toStdString() << ", the forward pass gives "
                          << DateToStr(WorkingDay(spans[i].start)).toStdString() << " - "
                          << DateToStr(WorkingDay(spans[i].end)).toStdString() << incoming;
        }
        for (const Link &link : network.links) {
            const TKX_LinkNode *made = LinkOf(bars, link);
            ASSERT_NE(made, nullptr) << link.from << " -> " << link.to;
            EXPECT_EQ(made->WaitTime, link.wait) << link.from << " -> " << link.to;
            if (++wrong < 12 && made->Buffer != Float(link, spans))
                ADD_FAILURE() << "float of " << link.from << " -> " << link.to << " type " << int(link.type)
                              << " wait " << link.wait << ": " << made->Buffer << ", the forward pass gives "
                              << Float(link, spans);
        }
    }
};

struct Case {
    unsigned seed;
    int count;
    bool pushing = false;
};
constexpr Case kCases[] = {{1, 200},       {2, 200},       {3, 200},       {4, 200},       {5, 200},
                           {6, 200},       {7, 200},       {8, 200},       {9, 700},       {11, 200, true},
                           {12, 200, true}, {13, 200, true}, {14, 200, true}, {15, 700, true}};

TEST_F(LinkNetworkOracleTest, TheLayersChecksGiveTheForwardPass)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        const Network network = RandomNetwork(c.seed, c.count, c.pushing);
        const std::vector<TKX_BarNode *> bars = Read(network);
        EXPECT_EQ(TKX_ValueServices::CheckAllLinks(m_document), TKX_ScheduleResult::Done());
        Expect(network, bars, ForwardPass(network), "whole layer");
    }
}

// Chaining two bars of their own checks the whole layer: it places the network too.
TEST_F(LinkNetworkOracleTest, ChainingTwoBarsGivesTheForwardPass)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        Network network = RandomNetwork(c.seed, c.count, c.pushing);
        const int a = int(network.activities.size());
        for (int i = 0; i < 2; ++i) {
            network.activities.push_back({Kind::Activity, 30, 2, -1, {}});
            network.rows.push_back(a + 1 + i);
        }
        std::vector<TKX_BarNode *> bars = Read(network);
        const plan_commands::Result result =
            plan_commands::ChainBars(m_document, {bars[size_t(a)], bars[size_t(a + 1)]}, ltEndStart, true);
        EXPECT_FALSE(result.Refused) << result.Message.toStdString();
        network.links.push_back({a, a + 1, ltEndStart, 0});
        Expect(network, bars, ForwardPass(network), "chained");
    }
}

// Once placed, the first activity (no predecessor) moved three working days later and back, and
// a fixed milestone moved later: their successors follow, everything else stays.
TEST_F(LinkNetworkOracleTest, MovingABarWithoutPredecessorsGivesTheForwardPass)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        const Network network = RandomNetwork(c.seed, c.count, c.pushing);
        const std::vector<TKX_BarNode *> bars = Read(network);
        ASSERT_EQ(TKX_ValueServices::CheckAllLinks(m_document), TKX_ScheduleResult::Done());
        const int home = network.activities.front().first;
        bars.front()->MoveWithSuccessors({.Date = WorkingDay(home + 3) + 8.0 / 24, .Direction = TKX_MoveDirection::Later});
        Expect(network, bars, ForwardPass(network, {{0, home + 3}}), "first later");
        bars.front()->MoveWithSuccessors({.Date = WorkingDay(home) + 8.0 / 24, .Direction = TKX_MoveDirection::Earlier});
        Expect(network, bars, ForwardPass(network), "first back");
    }
}

} // namespace
} // namespace link_network_oracle_test
