#include "document/scheduling/critical_chain.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/address_table.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace
{

constexpr int S = TKX_CriticalChain::kFixedReached;

int Combine(int v, int x)
{
    return (v == S || x == S) ? S : std::max(v, x);
}

bool IsFixed(const TKX_BarNode *bar)
{
    return bar->FixedMilestone;
}

} // namespace

// ---- ways ---------------------------------------------------------------------------------------

void TKX_Way::Assign(const TKX_Way &way)
{
    Bars.insert(Bars.end(), way.Bars.begin(), way.Bars.end());
    FloatSum = way.FloatSum;
}

double TKX_Way::GetAverage() const
{
    if (LinkCount <= 0)
        return 0;
    return double(FloatSum) / double(LinkCount);
}

bool TKX_Way::Contains(const TKX_BarNode *bar) const
{
    return std::find(Bars.begin(), Bars.end(), bar) != Bars.end();
}

void TKX_CriticalChain::PartitionSort(int low, int high, const std::function<int(int, int)> &compare,
                                      const std::function<void(int, int)> &exchange)
{
    if (low >= high)
        return;
    int i = 0;
    do {
        i = low;
        int j = high;
        int p = (low + high) / 2;
        do {
            while (compare(i, p) < 0)
                ++i;
            while (compare(j, p) > 0)
                --j;
            if (i <= j) {
                exchange(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j)
            PartitionSort(low, j, compare, exchange);
        low = i;
    } while (i < high);
}

int TKX_CriticalChain::CompareWays(const std::vector<TKX_Way *> &ways, int a, int b)
{
    const double x = ways[size_t(a)]->GetAverage();
    const double y = ways[size_t(b)]->GetAverage();
    if (x == y)
        return 0;
    return y > x ? -1 : 1;
}

void TKX_CriticalChain::SortWays(std::vector<TKX_Way *> &ways, int low, int high)
{
    PartitionSort(
        low, high, [&](int a, int b) { return CompareWays(ways, a, b); },
        [&](int a, int b) { std::swap(ways[size_t(a)], ways[size_t(b)]); });
}

bool TKX_CriticalChain::IsInAnyWay(const TKX_BarNode *bar, const std::vector<TKX_Way *> &ways)
{
    return std::any_of(ways.begin(), ways.end(), [bar](const TKX_Way *way) { return way->Contains(bar); });
}

int TKX_CriticalChain::LinkFloat(TKX_LinkNode &link) const
{
    return link.GetBuffer();
}

// ---- critical chain -----------------------------------------------------------------------------

void TKX_CriticalChain::MarkCriticalChain(bool on)
{
    CriticalChainShown = on;
    TKX_BarDocument *document = m_layer.GetDocument();
    std::vector<TKX_BarNode *> fixed;
    TDateTime latest = 0;
    for (TKX_BarNode *bar : ScheduleDays::BarsOf(m_layer.Bars())) {
        bar->CriticalMark = false;
        if (!on)
            continue;
        if (bar->Kind == bkMilestone && bar->FixedMilestone)
            fixed.push_back(bar);
        latest = std::max(latest, bar->EndDate);
    }
    if (document)
        for (const auto &link : document->Links())
            link->CriticalMark = false;

    if (on) {
        // Each bar is expanded once: 1 visited without mark, 2 marked.
        TKX_AddressTable<char> state;
        struct Frame {
            TKX_BarNode *bar;
            size_t next; // next incoming link to look at
        };
        std::vector<Frame> stack;
        auto anyOutMarked = [](const TKX_BarNode *bar) {
            return std::any_of(bar->OutLinks.begin(), bar->OutLinks.end(),
                               [](const TKX_LinkNode *link) { return link->CriticalMark; });
        };
        // Marks from a bar backwards (the mark of a bar, its zero-float incoming links and their
        // sources, its group when it is marked).
        auto markFrom = [&](TKX_BarNode *start) {
            std::vector<TKX_BarNode *> pending{start};
            // Marks a bar as done and critical; its group follows.
            auto settle = [&pending, &state](TKX_BarNode *marked) {
                marked->CriticalMark = true;
                state.At(marked) = 2;
                if (marked->ParentBar)
                    pending.push_back(marked->ParentBar);
            };
            while (!pending.empty()) {
                TKX_BarNode *bar = pending.back();
                pending.pop_back();
                const char s = state.Get(bar);
                if (s == 2)
                    continue;
                if (s == 1) {
                    // Reached again: only its out-links may have been marked since.
                    if (anyOutMarked(bar))
                        settle(bar);
                    continue;
                }
                state.At(bar) = 1;
                stack.push_back({bar, 0});
                while (!stack.empty()) {
                    Frame &frame = stack.back();
                    TKX_BarNode *current = frame.bar;
                    bool descended = false;
                    while (frame.next < current->InLinks.size()) {
                        TKX_LinkNode *link = current->InLinks[frame.next++];
                        if (LinkFloat(*link) != 0)
                            continue;
                        current->CriticalMark = true;
                        state.At(current) = 2;
                        link->CriticalMark = true;
                        TKX_BarNode *source = link->FromBar;
                        if (!source)
                            continue;
                        const char sourceState = state.Get(source);
                        if (sourceState == 2)
                            continue;
                        if (sourceState == 1) {
                            // The link just marked leaves the source: no scan of its out-links
                            // (a wide fan would make that quadratic).
                            settle(source);
                            continue;
                        }
                        state.At(source) = 1;
                        stack.push_back({source, 0});
                        descended = true;
                        break;
                    }
                    if (descended)
                        continue;
                    // All incoming links done.
                    if (!current->CriticalMark && anyOutMarked(current)) {
                        current->CriticalMark = true;
                        state.At(current) = 2;
                    }
                    if (current->CriticalMark && current->ParentBar)
                        pending.push_back(current->ParentBar);
                    stack.pop_back();
                }
            }
        };

        if (fixed.empty()) {
            for (TKX_BarNode *bar : ScheduleDays::BarsOf(m_layer.Bars())) {
                if (bar->EndDate != latest)
                    continue;
                for (TKX_LinkNode *link : std::vector<TKX_LinkNode *>(bar->InLinks)) {
                    if (LinkFloat(*link) != 0)
                        continue;
                    link->CriticalMark = true;
                    bar->CriticalMark = true;
                    if (link->FromBar)
                        markFrom(link->FromBar);
                }
            }
        } else {
            for (TKX_BarNode *milestone : fixed) {
                for (TKX_LinkNode *link : std::vector<TKX_LinkNode *>(milestone->InLinks)) {
                    if (LinkFloat(*link) != 0)
                        continue;
                    link->CriticalMark = true;
                    if (link->FromBar)
                        markFrom(link->FromBar);
                }
            }
        }
    }
    if (document)
        document->Chart().Canvas().Repaint();
}

// ---- groups -------------------------------------------------------------------------------------

void TKX_CriticalChain::CollectGroupOuterLinks(TKX_BarNode *group, std::vector<TKX_LinkNode *> &list) const
{
    if (!group)
        return;
    const std::vector<TKX_BarNode *> children = ScheduleDays::Children(m_layer.Bars(), group, 1);
    const std::unordered_set<TKX_BarNode *> inside(children.begin(), children.end());
    for (TKX_BarNode *child : children)
        for (TKX_LinkNode *link : child->InLinks)
            if (!inside.count(link->FromBar))
                list.push_back(link);
}

int TKX_CriticalChain::CollectGroupOutLinks(TKX_BarNode *group, std::vector<TKX_LinkNode *> &list,
                                            TKX_BarNode *&bestBar, int &best, int sum) const
{
    if (!group || WalkVisits(*group) > kWalkVisits)
        return 0;
    const std::vector<TKX_BarNode *> children = ScheduleDays::Children(m_layer.Bars(), group, 1);
    const std::unordered_set<TKX_BarNode *> inside(children.begin(), children.end());
    int result = 0;
    for (TKX_BarNode *child : children) {
        if (IsFixed(child) && sum > 0) {
            result = S;
            if (best < sum) {
                best = sum;
                bestBar = child;
            }
        }
        for (TKX_LinkNode *link : child->OutLinks)
            if (!inside.count(link->ToBar))
                list.push_back(link);
    }
    return result;
}

// ---- path walk ----------------------------------------------------------------------------------

int TKX_CriticalChain::WalkWay(const TKX_WalkRecord &record, int &best, TKX_BarNode *&bestBar, bool findFixed,
                               bool enterGroups, TKX_BarNode *&latest)
{
    // The recursive walk of the definition, run on a stack of frames. A frame calls a nested
    // walk by pushing a frame and resumes at its phase with the nested result.
    enum Phase {
        Enter,
        NextLink,
        GroupTargetLinks,
        TargetCalled,
        ParentStep,
        ParentCalled,
        OwnGroupLinks,
        Finish
    };
    struct Frame {
        TKX_WalkRecord r;
        bool enterGroups = true;
        Phase phase = Enter;
        int s = 0;
        int u = 0;
        int w = 0;
        size_t linkIndex = 0;
        TKX_LinkNode *link = nullptr;
        std::vector<TKX_LinkNode *> groupLinks;
        size_t groupIndex = 0;
        bool awaiting = false; // a nested walk runs; its result arrives in 'result'
    };
    // Each walk counts its own entries of the bars.
    m_walkVisits.Clear();
    std::deque<Frame> stack;
    auto call = [&](TKX_BarNode *bar, TKX_BarNode *from, const Frame &parent, int sum, bool groups) {
        Frame frame;
        frame.r = {parent.r.Origin, bar, from, parent.r.Limit, sum};
        frame.enterGroups = groups;
        stack.push_back(std::move(frame));
    };
    {
        Frame root;
        root.r = record;
        root.enterGroups = enterGroups;
        stack.push_back(std::move(root));
    }
    int result = 0;
    bool hasResult = false;
    while (!stack.empty()) {
        Frame &f = stack.back();
        TKX_BarNode *b = f.r.Bar;
        if (hasResult && f.awaiting) {
            f.awaiting = false;
            hasResult = false;
            const int v = result;
            switch (f.phase) {
            case GroupTargetLinks:
                f.w = Combine(v, f.w);
                ++f.groupIndex;
                break;
            case TargetCalled:
                f.u = Combine(v, f.u);
                f.u = Combine(f.w, f.u);
                ++f.linkIndex;
                f.phase = NextLink;
                break;
            case ParentCalled:
                f.u = Combine(v, f.u);
                f.phase = OwnGroupLinks;
                f.groupLinks.clear();
                f.groupIndex = 0;
                f.w = 0;
                if (f.enterGroups && b && (b->Kind == bkGroup || b->Kind == bkMulti)) {
                    if (CollectGroupOutLinks(b, f.groupLinks, bestBar, best, f.s) <= S)
                        f.groupLinks.clear();
                }
                break;
            case OwnGroupLinks:
                f.w = Combine(v, f.w);
                ++f.groupIndex;
                break;
            default:
                break;
            }
            continue;
        }
        switch (f.phase) {
        case Enter: {
            f.s = f.r.Sum;
            if (!b || ++m_walkVisits.At(b) > kWalkVisits) {
                result = f.s;
                hasResult = true;
                stack.pop_back();
                continue;
            }
            if (findFixed && IsFixed(b) && f.s <= f.r.Limit && f.s > S) {
                if (f.s > best) {
                    best = f.s;
                    bestBar = b;
                }
                f.s = S;
            }
            if (!latest || latest->EndDate < b->EndDate)
                latest = b;
            f.u = 0;
            f.phase = f.s >= 0 ? NextLink : Finish;
            break;
        }
        case NextLink: {
            if (f.linkIndex >= b->OutLinks.size()) {
                f.phase = ParentStep;
                break;
            }
            f.link = b->OutLinks[f.linkIndex];
            f.w = 0;
            f.groupLinks.clear();
            f.groupIndex = 0;
            TKX_BarNode *t = f.link->ToBar;
            if (t && t->Kind == bkGroup) {
                if (CollectGroupOutLinks(t, f.groupLinks, bestBar, best, f.s) <= S)
                    f.groupLinks.clear();
            }
            f.phase = GroupTargetLinks;
            break;
        }
        case GroupTargetLinks: {
            if (f.groupIndex < f.groupLinks.size()) {
                TKX_LinkNode *m = f.groupLinks[f.groupIndex];
                f.awaiting = true;
                const int sum = f.s + LinkFloat(*m);
                call(m->ToBar, m->FromBar, stack.back(), sum, true);
                break;
            }
            f.phase = TargetCalled;
            f.awaiting = true;
            const int sum = f.s + LinkFloat(*f.link);
            call(f.link->ToBar, b, stack.back(), sum, true);
            break;
        }
        case ParentStep: {
            TKX_BarNode *parent = b->ParentBar;
            f.phase = ParentCalled;
            if (parent && f.u != S && f.s < f.r.Limit) {
                const TDateTime childrenEnd = m_layer.Bars().ChildrenEnd(parent);
                int extra = 0;
                TKX_DayList *days = b->GetDayList();
                const int count =
                    days && !days->IsEmpty() ? days->CountDays(b->DurationType, b->EndDate, childrenEnd) : 0;
                if (count >= 0 && b->EndDate != childrenEnd)
                    extra = b == ScheduleDays::LastEndingChild(m_layer.Bars(), parent)
                                ? 0
                                : m_layer.GetGroupChildBuffer(parent, b);
                f.awaiting = true;
                call(parent, b, stack.back(), f.s + extra, false);
                break;
            }
            // No nested walk: continue as if it had returned nothing new.
            f.awaiting = true;
            result = 0;
            hasResult = true;
            break;
        }
        case OwnGroupLinks: {
            if (f.groupIndex < f.groupLinks.size()) {
                TKX_LinkNode *m = f.groupLinks[f.groupIndex];
                f.awaiting = true;
                const int sum = f.s + LinkFloat(*m);
                call(m->ToBar, m->FromBar, stack.back(), sum, true);
                break;
            }
            f.u = Combine(f.w, f.u);
            f.phase = Finish;
            break;
        }
        case Finish: {
            result = (f.s == S || f.u == S) ? S : std::max(f.s, f.u);
            hasResult = true;
            stack.pop_back();
            break;
        }
        default:
            stack.pop_back();
            break;
        }
    }
    return result;
}

// ---- longest ways -------------------------------------------------------------------------------

namespace
{

// The ways of one MarkLongestWays, kept as shared lists of bars: a way is its newest node, and
// a way made from another shares the other's nodes as they stood then. Nodes point only to older
// nodes, so a stretch of a list is bounded by the index of the node before it.
//
// A way that comes back to a bar already walked from takes over what that walk added to its own
// way (the bar's tail: the bars, links and floats behind the bar along its first links) as one
// splice node, instead of walking the bar again: every way runs back as far as it would, and
// every bar is walked once per fixed bar, so the walk stays linear.
struct WayNode {
    TKX_BarNode *bar; // null for a splice
    int next;         // the node added before, -1 at the end
    int nextFixed;    // the nearest node from here on that is a fixed milestone or a splice
                      // holding one, -1 when none
    int tail = -1;    // the tail a splice node stands for
};

struct TailRec {
    int head = -1; // the newest node of the tail
    int stop = -1; // the bar's own node: the tail is the stretch after it
    int linkCount = 0;
    int floatSum = 0;
    bool hasFixed = false;
    bool done = false;
};

struct WayRec {
    int head = -1;
    int linkCount = 0;
    int floatSum = 0;
};

class WayBuilder
{
public:
    explicit WayBuilder(const TKX_CalendarLayer &layer) : m_layer(layer) {}

    std::vector<WayNode> nodes;
    std::vector<WayRec> ways;
    std::vector<TailRec> tails;
    TKX_AddressTable<bool> inAnyWay;

    // Forgets the ways of the last marking; the room stays for the next.
    void Reset()
    {
        nodes.clear();
        ways.clear();
        tails.clear();
        inAnyWay.Clear();
        m_expanded.Clear();
        m_visitedGroups.Clear();
        m_walk = 0;
    }

    int NewWay(TKX_BarNode *first)
    {
        ways.push_back({});
        const int index = int(ways.size()) - 1;
        Append(index, first);
        return index;
    }

    void Append(int way, TKX_BarNode *bar)
    {
        const int previous = ways[size_t(way)].head;
        const int nextFixed = bar->FixedMilestone ? int(nodes.size())
                                                  : (previous >= 0 ? nodes[size_t(previous)].nextFixed : -1);
        nodes.push_back({bar, previous, nextFixed});
        ways[size_t(way)].head = int(nodes.size()) - 1;
        inAnyWay.At(bar) = true;
    }

    void AppendTail(int way, int tail)
    {
        const TailRec &rec = tails[size_t(tail)];
        const int previous = ways[size_t(way)].head;
        const int nextFixed =
            rec.hasFixed ? int(nodes.size()) : (previous >= 0 ? nodes[size_t(previous)].nextFixed : -1);
        nodes.push_back({nullptr, previous, nextFixed, tail});
        WayRec &target = ways[size_t(way)];
        target.head = int(nodes.size()) - 1;
        target.linkCount += rec.linkCount;
        target.floatSum += rec.floatSum;
    }

    // Calls visit for every bar of the way (only the fixed milestones with fixedOnly), splices
    // followed.
    template <typename Visit> void ForEachBar(int way, bool fixedOnly, Visit visit)
    {
        // The next node to look at from node on; none once the stretch is left.
        auto from = [&](int node, int stop) {
            if (node <= stop)
                return -1;
            return fixedOnly ? nodes[size_t(node)].nextFixed : node;
        };
        std::vector<std::pair<int, int>> &stretches = m_stretches;
        stretches.assign(1, {ways[size_t(way)].head, -1});
        while (!stretches.empty()) {
            const auto [head, stop] = stretches.back();
            stretches.pop_back();
            for (int node = from(head, stop); node > stop; node = from(nodes[size_t(node)].next, stop)) {
                const WayNode &n = nodes[size_t(node)];
                if (n.bar) {
                    visit(n.bar);
                } else {
                    const TailRec &t = tails[size_t(n.tail)];
                    stretches.emplace_back(t.head, t.stop);
                }
            }
        }
    }

    // A new way holding first and the bars of way as they stand now, with way's float sum.
    int Branch(int way, TKX_BarNode *first)
    {
        ways.push_back({});
        const int index = int(ways.size()) - 1;
        WayRec &rec = ways[size_t(index)];
        rec.head = ways[size_t(way)].head;
        rec.floatSum = ways[size_t(way)].floatSum;
        Append(index, first);
        return index;
    }

    void AddFloat(int way, TKX_LinkNode &link, const TKX_BarNode *standingOn)
    {
        if (standingOn->FixedMilestone)
            return;
        int value = link.GetBuffer();
        if (link.MinuteFlag) {
            const TKX_DayList *days = standingOn->GetDayList();
            int quarters = 0;
            if (days && !days->IsEmpty())
                if (const TKX_DayNode *node = days->GetDay(days->IndexOfDate(standingOn->EndDate)))
                    quarters = days->WorkUnitsPerDay(*node, tuQuarterHour);
            value = quarters > 0 ? value / (15 * quarters) : 0;
        }
        WayRec &rec = ways[size_t(way)];
        ++rec.linkCount;
        rec.floatSum += value;
    }

    // The walk back from one fixed bar.
    void Build(TKX_BarNode *start, int way)
    {
        // The marks of this walk carry its number, so that no table is cleared between walks.
        ++m_walk;
        std::vector<Task> &tasks = m_tasks;
        tasks.assign(1, {BuildBar, start, nullptr, way, -1, true, false});
        auto farEnd = [](TKX_LinkNode *link) { return link->FromBar; };
        // A walk into the group (its children in order of start), unless this walk was in it.
        auto walkInto = [&](TKX_BarNode *group, int into) {
            if (!VisitGroup(group))
                return;
            const std::vector<TKX_BarNode *> children = ScheduleDays::Children(m_layer.Bars(), group, 0);
            for (size_t i = children.size(); i-- > 0;)
                tasks.push_back({ChildOfGroup, children[i], nullptr, into});
        };
        while (!tasks.empty()) {
            const Task task = tasks.back();
            tasks.pop_back();
            TKX_BarNode *bar = task.bar;
            if (!bar)
                continue;
            switch (task.kind) {
            case BuildBar: {
                // Each bar is walked from once per walk; a way that meets it again takes over
                // its tail (a way that meets a bar whose walk still runs ends there).
                if (const int known = ExpandedTail(bar); known >= 0) {
                    if (tails[size_t(known)].done)
                        AppendTail(task.way, known);
                    if (task.groupStep)
                        tasks.push_back({GroupStep, bar, nullptr, task.way});
                    break;
                }
                const WayRec &rec = ways[size_t(task.way)];
                tails.push_back({-1, rec.head, rec.linkCount, rec.floatSum, false, false});
                const int tail = int(tails.size()) - 1;
                m_expanded.At(bar) = {m_walk, tail};
                const TKX_BarLinks &links = bar->InLinks;
                const size_t n = links.size();
                // Pushed in reverse order of execution: the links but the first branch off, the
                // first link continues the way, then the bar's own group, its parent, the end of
                // its tail and the step into the group of the bar (when a link led here).
                tasks.push_back({GroupOfBar, bar, nullptr, task.way, tail, task.continueUp, task.groupStep});
                if (n >= 1) {
                    tasks.push_back({BuildBar, farEnd(links[0]), nullptr, task.way, -1, true, true});
                    tasks.push_back({FirstLink, bar, links[0], task.way});
                }
                for (size_t i = n; i-- > 1;)
                    tasks.push_back({BranchLink, bar, links[i], task.way});
                break;
            }
            case BranchLink: {
                TKX_BarNode *f = farEnd(task.link);
                if (!f)
                    break;
                const int w = Branch(task.way, f);
                AddFloat(w, *task.link, bar);
                tasks.push_back({BuildBar, f, nullptr, w, -1, true, true});
                break;
            }
            case FirstLink: {
                TKX_BarNode *f = farEnd(task.link);
                if (!f)
                    break;
                AddFloat(task.way, *task.link, bar);
                Append(task.way, f);
                break;
            }
            // The steps after a bar's links, one task that moves on to the next step before a
            // walk into a group it starts.
            case GroupOfBar:
                tasks.push_back({ParentStep, bar, nullptr, task.way, task.tail, task.continueUp, task.groupStep});
                if (task.continueUp && bar->Kind == bkGroup)
                    walkInto(bar, task.way);
                break;
            case ParentStep:
                tasks.push_back({EndTail, bar, nullptr, task.way, task.tail, false, task.groupStep});
                if (task.continueUp && bar->ParentBar && !VisitedGroup(bar->ParentBar))
                    tasks.push_back({BuildBar, bar->ParentBar, nullptr, task.way, -1, false, false});
                break;
            case EndTail: {
                TailRec &tail = tails[size_t(task.tail)];
                const WayRec &rec = ways[size_t(task.way)];
                tail.head = rec.head;
                tail.linkCount = rec.linkCount - tail.linkCount;
                tail.floatSum = rec.floatSum - tail.floatSum;
                tail.hasFixed = tail.head > tail.stop && nodes[size_t(tail.head)].nextFixed > tail.stop;
                tail.done = true;
                if (task.groupStep)
                    tasks.push_back({GroupStep, bar, nullptr, task.way});
                break;
            }
            case GroupStep:
                if (bar->Kind == bkGroup)
                    walkInto(bar, task.way);
                break;
            case ChildOfGroup: {
                Append(task.way, bar);
                const int w = Branch(task.way, bar);
                ways[size_t(w)].floatSum = 0;
                tasks.push_back({BuildBar, bar, nullptr, w, -1, false, false});
                break;
            }
            }
        }
    }

    double Average(int way) const
    {
        const WayRec &rec = ways[size_t(way)];
        return rec.linkCount <= 0 ? 0 : double(rec.floatSum) / double(rec.linkCount);
    }

private:
    enum Kind : unsigned char { BuildBar, BranchLink, FirstLink, GroupOfBar, ParentStep, EndTail, GroupStep, ChildOfGroup };
    struct Task {
        Kind kind;
        TKX_BarNode *bar;
        TKX_LinkNode *link = nullptr;
        int way;
        int tail = -1;
        bool continueUp = false;
        // After the bar's walk, the step into it when it is a group (a link led to it).
        bool groupStep = false;
    };
    // A mark of one walk: the walk's number and a value.
    struct WalkMark {
        int walk = 0;
        int value = 0;
    };

    // The tail of the bar when this walk walked from it, else -1.
    int ExpandedTail(const TKX_BarNode *bar) const
    {
        const WalkMark mark = m_expanded.Get(bar);
        return mark.walk == m_walk ? mark.value : -1;
    }
    bool VisitedGroup(const TKX_BarNode *group) const { return m_visitedGroups.Get(group).walk == m_walk; }
    // Marks the group as walked into by this walk; false when it was already.
    bool VisitGroup(const TKX_BarNode *group)
    {
        WalkMark &mark = m_visitedGroups.At(group);
        if (mark.walk == m_walk)
            return false;
        mark.walk = m_walk;
        return true;
    }

    const TKX_CalendarLayer &m_layer;
    // The scratch of the walks, kept for the next marking.
    int m_walk = 0;
    TKX_AddressTable<WalkMark> m_expanded;
    TKX_AddressTable<WalkMark> m_visitedGroups;
    std::vector<Task> m_tasks;
    std::vector<std::pair<int, int>> m_stretches;
};

} // namespace

// The room of the longest ways, kept by the analysis between markings: a marking of the same
// plan again allocates and touches no fresh memory.
struct TKX_CriticalChain::WayRoom {
    explicit WayRoom(const TKX_CalendarLayer &layer) : builder(layer) {}
    WayBuilder builder;
    std::vector<int> order;
    std::vector<double> averages;
};

TKX_CriticalChain::TKX_CriticalChain(TKX_CalendarLayer &layer) : m_layer(layer) {}

TKX_CriticalChain::~TKX_CriticalChain() = default;

void TKX_CriticalChain::MarkLongestWays(bool on)
{
    LongestWaysShown = on;
    std::vector<TKX_BarNode *> fixed;
    for (TKX_BarNode *bar : ScheduleDays::BarsOf(m_layer.Bars())) {
        bar->WayMark = false;
        if (on && bar->FixedMilestone)
            fixed.push_back(bar);
    }
    if (on && !fixed.empty()) {
        if (!m_wayRoom)
            m_wayRoom = std::make_unique<WayRoom>(m_layer);
        WayBuilder &builder = m_wayRoom->builder;
        builder.Reset();
        for (TKX_BarNode *milestone : fixed) {
            if (builder.inAnyWay.Get(milestone))
                continue;
            const int way = builder.NewWay(milestone);
            builder.Build(milestone, way);
        }
        std::vector<int> &order = m_wayRoom->order;
        order.resize(builder.ways.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        if (!order.empty()) {
            std::vector<double> &averages = m_wayRoom->averages;
            averages.resize(order.size());
            for (size_t i = 0; i < order.size(); ++i)
                averages[i] = builder.Average(int(i));
            PartitionSort(
                0, int(order.size()) - 1,
                [&](int a, int b) {
                    const double x = averages[size_t(order[size_t(a)])];
                    const double y = averages[size_t(order[size_t(b)])];
                    if (x == y)
                        return 0;
                    return y > x ? -1 : 1;
                },
                [&](int a, int b) { std::swap(order[size_t(a)], order[size_t(b)]); });
        }
        // For each fixed bar the first way in sorted order that holds it.
        std::unordered_map<const TKX_BarNode *, int> chosen;
        for (int way : order) {
            if (chosen.size() == fixed.size())
                break;
            builder.ForEachBar(way, true, [&](const TKX_BarNode *bar) { chosen.emplace(bar, way); });
        }
        std::unordered_set<int> marked;
        for (TKX_BarNode *milestone : fixed) {
            auto it = chosen.find(milestone);
            if (it == chosen.end() || !marked.insert(it->second).second)
                continue;
            builder.ForEachBar(it->second, false, [](TKX_BarNode *bar) {
                if (!bar->FixedMilestone)
                    bar->WayMark = true;
            });
        }
    }
    TKX_BarDocument *document = m_layer.GetDocument();
    if (document)
        document->Chart().Canvas().Repaint();
}
