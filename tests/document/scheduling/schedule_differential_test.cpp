// Random networks scheduled by the engine, compared date by date with a plain forward pass over
// working-day numbers written here: a few hundred activities, every link type, negative and
// positive waiting times, fixed milestones and groups. The links are created one by one in
// shuffled order, so that pushes run through chains already linked; and the same networks, given
// as a plan file gives them, are recalculated as a whole.

#include "document/support/wide_frame_fixture.h"

#include "document/plan/calendar_layer.h"
#include "document/scheduling/selection_move.h"
#include "foundation/date_format.h"


#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

enum class Kind { Activity, FixedMilestone, Group };

struct Activity {
    Kind kind = Kind::Activity;
    int first = 0;     // working day the bar stands on before scheduling
    int duration = 1;  // working days
    int group = -1;    // index of its group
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
};

// Activities come in an order in which every link goes forward; a group comes after its children.
// A bar follows one predecessor by a link of any type with a waiting time from -3 to 3, or up to
// three by start-side links (end-start, start-start) with waiting times from 0 to 3: a link
// applied moves its successor to what it demands and then to the latest demand of the other
// start-side links, but a negative waiting time keeps the successor at its own link's demand
// and end-side demands are not weighed, so only such bars have the latest demand of all their
// links. Fixed milestones stand where they are, among the first days of the others or up to
// about a year after them, and links leave them (at their start side) but join none; groups span
// their children, and links leave them but join none.
Network RandomNetwork(unsigned seed, int count)
{
    std::mt19937 random(seed);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    Network network;
    std::vector<int> free; // activities not yet in a group
    for (int i = 0; i < count; ++i) {
        Activity activity;
        activity.first = 40 + below(6);
        activity.duration = 1 + below(5);
        const int roll = below(100);
        if (roll < 6) {
            activity.kind = Kind::FixedMilestone;
            activity.duration = 1;
            // Among the others or far after them: a link from one may push its successors' chain
            // a long way.
            activity.first = 40 + below(200);
        } else if (roll < 14 && free.size() >= 3) {
            activity.kind = Kind::Group;
            for (int c = 0, n = 2 + below(3); c < n && !free.empty(); ++c) {
                activity.children.push_back(free.back());
                network.activities[size_t(free.back())].group = i;
                free.pop_back();
            }
        }
        network.activities.push_back(activity);
        if (activity.kind != Kind::Activity || i == 0)
            continue;
        free.push_back(i);
        auto predecessor = [&] { return std::max(0, i - 1 - below(std::min(i, 25))); };
        if (below(10) < 2)
            continue; // no predecessor
        const int wanted = below(10) < 6 ? 1 : 2 + below(2);
        std::vector<int> from;
        for (int attempt = 0; attempt < 3 * wanted && int(from.size()) < wanted; ++attempt) {
            const int candidate = predecessor();
            if (std::find(from.begin(), from.end(), candidate) == from.end())
                from.push_back(candidate);
        }
        if (from.size() == 1) {
            const TKX_LinkType types[] = {ltEndStart, ltStartStart, ltEndEnd, ltStartEnd};
            network.links.push_back({from.front(), i, types[below(4)], below(7) - 3});
            continue;
        }
        for (int predecessorIndex : from)
            network.links.push_back({predecessorIndex, i, below(2) == 0 ? ltEndStart : ltStartStart, below(4)});
    }
    return network;
}

// The plain forward pass: the first and last working day of every activity.
struct Span {
    int start;
    int end;
};

// A link leaves a milestone at its start side: an end-start link from it counts as start-start,
// an end-end link as start-end.
TKX_LinkType EffectiveType(const Network &network, const Link &link)
{
    if (network.activities[size_t(link.from)].kind != Kind::FixedMilestone)
        return link.type;
    if (link.type == ltEndStart)
        return ltStartStart;
    if (link.type == ltEndEnd)
        return ltStartEnd;
    return link.type;
}

std::vector<Span> ForwardPass(const Network &network)
{
    const size_t n = network.activities.size();
    std::vector<std::vector<const Link *>> incoming(n);
    for (const Link &link : network.links)
        incoming[size_t(link.to)].push_back(&link);
    std::vector<Span> spans(n);
    for (size_t i = 0; i < n; ++i) {
        const Activity &activity = network.activities[i];
        if (activity.kind == Kind::Group) {
            spans[i] = spans[size_t(activity.children.front())];
            for (int child : activity.children) {
                spans[i].start = std::min(spans[i].start, spans[size_t(child)].start);
                spans[i].end = std::max(spans[i].end, spans[size_t(child)].end);
            }
            continue;
        }
        int start = activity.first;
        bool first = true;
        if (activity.kind == Kind::FixedMilestone) {
            spans[i] = {activity.first, activity.first};
            continue;
        }
        for (const Link *link : incoming[i]) {
            const Span &from = spans[size_t(link->from)];
            const TKX_LinkType type = EffectiveType(network, *link);
            int demanded = 0;
            switch (type) {
            case ltEndStart:
                demanded = from.end + 1 + link->wait;
                break;
            case ltStartStart:
                demanded = from.start + link->wait;
                break;
            case ltEndEnd:
                demanded = from.end + link->wait - activity.duration + 1;
                break;
            default: // start-end: the end the day before the predecessor's start, plus the wait
                demanded = from.start - 1 + link->wait - activity.duration + 1;
                break;
            }
            start = first ? demanded : std::max(start, demanded);
            first = false;
        }
        spans[i] = {start, start + activity.duration - 1};
    }
    return spans;
}

class ScheduleDifferentialTest : public WideFrameFixture
{
protected:
    // The bars of the network in rows (a group above its children), at their first days.
    std::vector<TKX_BarNode *> AddBars(const Network &network)
    {
        std::vector<TKX_BarNode *> bars(network.activities.size(), nullptr);
        auto add = [&](int index) {
            const Activity &activity = network.activities[size_t(index)];
            TKX_BarNode *bar = NewBar(WorkingDay(activity.first) + 8.0 / 24, activity.duration);
            if (activity.kind == Kind::FixedMilestone) {
                bar->SetBarStyle(bkMilestone);
                bar->FixedMilestone = true;
            }
            bars[size_t(index)] = bar;
        };
        for (size_t i = 0; i < network.activities.size(); ++i) {
            const Activity &activity = network.activities[i];
            if (activity.group >= 0)
                continue;
            add(int(i));
            if (activity.kind != Kind::Group)
                continue;
            bars[i]->SetBarStyle(bkGroup);
            for (int child : activity.children) {
                add(child);
                bars[size_t(child)]->SetParentBar(bars[i]);
            }
        }
        return bars;
    }

    // The links into an activity with their predecessors' dates, for a failure's message.
    static std::string Incoming(const Network &network, const std::vector<TKX_BarNode *> &bars, size_t to)
    {
        std::string text;
        for (const Link &link : network.links)
            if (size_t(link.to) == to) {
                const TKX_BarNode *from = bars[size_t(link.from)];
                text += "\n  from " + std::to_string(link.from) + " (kind " + std::to_string(from->Kind) + ", " +
                        DateToStr(std::floor(from->StartDate)).toStdString() + " - " +
                        DateToStr(std::floor(from->EndDate)).toStdString() + ") type " +
                        std::to_string(int(link.type)) + " wait " + std::to_string(link.wait);
            }
        return text;
    }

    void ExpectDates(const Network &network, const std::vector<TKX_BarNode *> &bars, const char *how)
    {
        const std::vector<Span> spans = ForwardPass(network);
        int wrong = 0;
        for (size_t i = 0; i < bars.size() && wrong < 5; ++i) {
            const double start = std::floor(bars[i]->StartDate);
            const double end = std::floor(bars[i]->EndDate);
            if (start == WorkingDay(spans[i].start) && end == WorkingDay(spans[i].end))
                continue;
            ++wrong;
            ADD_FAILURE() << how << ": activity " << i << " (row " << bars[i]->Row << ") stands "
                          << DateToStr(start).toStdString() << " - " << DateToStr(end).toStdString()
                          << ", the forward pass gives " << DateToStr(WorkingDay(spans[i].start)).toStdString()
                          << " - " << DateToStr(WorkingDay(spans[i].end)).toStdString() << Incoming(network, bars, i);
        }
        EXPECT_FALSE(m_document.LinkScheduler().IsRefused()) << how;
        EXPECT_EQ(m_document.Links().Count(), int(network.links.size())) << how;
    }
};

constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5, 6};
constexpr int kActivities = 300;

TEST_F(ScheduleDifferentialTest, CreatingLinksOneByOneGivesTheForwardPass)
{
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(seed);
        StartAfresh();
        Network network = RandomNetwork(seed, kActivities);
        const std::vector<TKX_BarNode *> bars = AddBars(network);
        std::vector<Link> order = network.links;
        std::shuffle(order.begin(), order.end(), std::mt19937(seed * 31));
        ASSERT_TRUE(m_document.LinkValidation());
        for (const Link &link : order) {
            TKX_LinkNode *made =
                TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)], link.type, 0, false);
            ASSERT_NE(made, nullptr) << link.from << " -> " << link.to;
            made->SetWaitTime(link.wait);
        }
        ExpectDates(network, bars, "created");
        // A settled plan recalculated as a whole stays as it is.
        m_document.Recalculate(false);
        ExpectDates(network, bars, "created and recalculated");
    }
}

// The whole recalculation re-applies the stored dates with link validation off: it moves no bar
// along its links (a plan whose dates break its links keeps them broken), so only a plan whose
// dates the links already settle can be compared with the forward pass. It is given as a file
// reader gives it: the bars at the forward pass's days but at times of day off the working
// hours, the groups at stale dates, the links made without being applied and their waiting
// times stored. The recalculation puts every bar on whole working days and every group over
// its children, which is the forward pass; every link then keeps at least its waiting time.
TEST_F(ScheduleDifferentialTest, RecalculatingALoadedPlanGivesTheForwardPass)
{
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(seed);
        StartAfresh();
        Network network = RandomNetwork(seed, kActivities);
        const std::vector<Span> spans = ForwardPass(network);
        const std::vector<TKX_BarNode *> bars = AddBars(network);
        m_document.SetUpdating(true);
        for (size_t i = 0; i < bars.size(); ++i) {
            const bool group = network.activities[i].kind == Kind::Group;
            bars[i]->StartDate = WorkingDay(group ? 0 : spans[i].start) + 10.0 / 24;
            bars[i]->EndDate = WorkingDay(group ? 1 : spans[i].end) + 15.0 / 24;
        }
        std::vector<TKX_LinkNode *> made;
        for (const Link &link : network.links) {
            made.push_back(
                TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)], link.type, 0, true));
            ASSERT_NE(made.back(), nullptr) << link.from << " -> " << link.to;
            made.back()->WaitTime = link.wait;
        }
        m_document.SetUpdating(false);
        m_document.Recalculate(false);
        ExpectDates(network, bars, "recalculated");
        // On whole working days: from 8:00 on the first to 17:00 on the last.
        for (size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i]->StartDate, WorkingDay(spans[i].start) + 8.0 / 24, 1e-9) << i;
            EXPECT_NEAR(bars[i]->EndDate, WorkingDay(spans[i].end) + 17.0 / 24, 1e-9) << i;
        }
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_GE(made[i]->GetGap(), network.links[i].wait)
                << network.links[i].from << " -> " << network.links[i].to;
    }
}

} // namespace

// The first activity moved three working days later and back, as the chart moves the selected
// bars and by the bar's own move: every bar stands again where its links put it, each group over
// its members. (A group that took its span after each member moved could keep an end its
// members no longer gave it, and its successors stayed three days late.)
TEST_F(ScheduleDifferentialTest, MovingTheFirstActivityLaterAndBackGivesTheForwardPass)
{
    for (const bool selected : {true, false}) {
        for (unsigned seed : kSeeds) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (selected ? ", selected" : ", own move"));
            StartAfresh();
            const Network network = RandomNetwork(seed, kActivities);
            const std::vector<TKX_BarNode *> bars = AddBars(network);
            for (const Link &link : network.links)
                TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)], link.type, 0, false)
                    ->SetWaitTime(link.wait);
            TKX_BarNode &head = *bars.front();
            TKX_CalendarLayer &layer = *head.GetLayer();
            const TDateTime home = head.StartDate;
            const TDateTime later = WorkingDay(network.activities.front().first + 3);
            head.SetSelected(selected);
            for (const auto &[date, direction] :
                 {std::pair{later, TKX_MoveDirection::Later}, std::pair{home, TKX_MoveDirection::Earlier}}) {
                if (selected)
                    ASSERT_NE(MoveSelectionTo(layer, date), 0);
                else
                    head.MoveWithSuccessors({.Date = date, .Direction = direction});
                ASSERT_EQ(std::floor(head.StartDate), std::floor(date));
            }
            ExpectDates(network, bars, "later and back");
        }
    }
}
