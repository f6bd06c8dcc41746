// The scheduler's paths: how far later a chain of successors lets a bar go, and the move-range
// test of a drag.

#include "document/scheduling/link_scheduler.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/bar_float.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/address_table.h"

#include <algorithm>
#include <climits>
#include <optional>

using namespace ScheduleDays;

namespace
{

// A float with the letter of what stopped it; less by float, then by letter.
struct PathResult {
    int days = 0;
    char reason = 'P';
    bool operator<(const PathResult &other) const
    {
        return days < other.days || (days == other.days && reason < other.reason);
    }
};

bool HeldOtherThan(const TKX_BarNode &bar, const TKX_LinkNode *entered)
{
    return std::any_of(bar.InLinks.begin(), bar.InLinks.end(),
                       [entered](const TKX_LinkNode *link) { return link != entered && link->WaitTime < 0; });
}

} // namespace

int TKX_LinkScheduler::PathFloat(TKX_BarNode &bar, TKX_BarNode *caller, TKX_PathStop &reason, int days)
{
    PathResult best{DaysToFrameEnd(bar), 'P'};
    const TKX_CalendarLayer *layer = bar.GetLayer();
    if ((!bar.ParentBar && bar.OutLinks.empty()) || (layer && layer->PlanShift) || !bar.GetDayList()) {
        reason = TKX_PathStop::Frame;
        return best.days;
    }
    // A bar on the walk whose group has successors of its own, which count for it too.
    const auto countsGroupOf = [this, caller](const TKX_BarNode &node) {
        const TKX_BarNode *group = node.ParentBar;
        return group && group->Kind == bkGroup && !group->OutLinks.empty() && group != caller &&
               !(m_operation && m_operation->IsEvaluatingGroup(*group));
    };
    // Nothing leaves the bar (a successor just linked, while a plan is read): the walk would end
    // at once, and only its group's successors could take it further.
    if (bar.OutLinks.empty() && !countsGroupOf(bar)) {
        reason = TKX_PathStop(best.reason);
        return best.days;
    }

    // Every chain from the bar along its outgoing links ends at a fixed milestone (F), at a bar
    // held by a negative link other than the one entered (M), or at a bar without successors
    // (P, with its days to the frame end); the least float sum over the chains is the answer.
    // The chains share their tails, so each bar's least tail is worked out once.
    TKX_AddressTable<std::optional<PathResult>> tail; // least sum from a bar onwards
    TKX_AddressTable<bool> onPath;                    // bars whose tail is being worked out
    std::vector<TKX_BarNode *> order;                 // bars in the order their tail was done
    auto terminal = [](const TKX_BarNode &node, const TKX_LinkNode *entered, PathResult &result) {
        if (node.FixedMilestone) {
            result = {0, 'F'};
            return true;
        }
        if (HeldOtherThan(node, entered)) {
            result = {0, 'M'};
            return true;
        }
        if (node.OutLinks.empty()) {
            result = {DaysToFrameEnd(node), 'P'};
            return true;
        }
        return false;
    };
    struct Frame {
        TKX_BarNode *node;
        size_t next;
        PathResult least;
        bool any;
    };
    std::vector<Frame> stack{{&bar, 0, {}, false}};
    onPath.At(&bar) = true;
    // The bars the walk entered, each once.
    std::vector<const TKX_BarNode *> entered{&bar};
    TKX_AddressTable<bool> isEntered;
    isEntered.At(&bar) = true;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next < frame.node->OutLinks.size()) {
            TKX_LinkNode *link = frame.node->OutLinks[frame.next++];
            TKX_BarNode *target = link->ToBar;
            if (!target)
                continue;
            if (!isEntered.Get(target)) {
                isEntered.At(target) = true;
                entered.push_back(target);
            }
            const int linkFloat = link->GetBuffer();
            PathResult end;
            if (terminal(*target, link, end)) {
                end.days += linkFloat;
                if (!frame.any || end < frame.least)
                    frame.least = end;
                frame.any = true;
                continue;
            }
            if (const std::optional<PathResult> done = tail.Get(target)) {
                PathResult through{done->days + linkFloat, done->reason};
                if (!frame.any || through < frame.least)
                    frame.least = through;
                frame.any = true;
                continue;
            }
            if (onPath.Get(target))
                continue; // a link back into the chain cannot be entered
            onPath.At(target) = true;
            stack.push_back({target, 0, {}, false});
            continue;
        }
        // All outgoing links done: a bar none of whose links could be entered ends its chain
        // with X.
        const PathResult result = frame.any ? frame.least : PathResult{0, 'X'};
        TKX_BarNode *node = frame.node;
        tail.At(node) = result;
        onPath.At(node) = false;
        order.push_back(node);
        stack.pop_back();
        if (!stack.empty()) {
            Frame &parent = stack.back();
            TKX_LinkNode *link = parent.node->OutLinks[parent.next - 1];
            PathResult through{result.days + link->GetBuffer(), result.reason};
            if (!parent.any || through < parent.least)
                parent.least = through;
            parent.any = true;
        }
    }
    if (!bar.OutLinks.empty())
        best = std::min(best, tail.Get(&bar).value_or(PathResult{}));

    // Bars on the walk whose group has successors of its own: the group's evaluation counts
    // from the float reached at the bar plus the days between the bar's end and the group's.
    std::vector<TKX_BarNode *> groupMembers;
    for (const TKX_BarNode *node : entered)
        if (countsGroupOf(*node))
            groupMembers.push_back(const_cast<TKX_BarNode *>(node));
    if (!groupMembers.empty()) {
        Operation operation(*this);
        // Least float from this bar to every bar on the walk, in topological order.
        TKX_AddressTable<std::optional<int>> distance;
        distance.At(&bar) = 0;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            TKX_BarNode *node = *it;
            const std::optional<int> d = distance.Get(node);
            if (!d)
                continue;
            for (TKX_LinkNode *link : node->OutLinks) {
                if (!link->ToBar)
                    continue;
                const int value = *d + link->GetBuffer();
                std::optional<int> &t = distance.At(link->ToBar);
                if (!t || value < *t)
                    t = value;
            }
        }
        const TKX_DayList *dayList = bar.GetDayList();
        for (TKX_BarNode *node : groupMembers) {
            TKX_BarNode *group = node->ParentBar;
            const std::optional<int> d = distance.Get(node);
            if (!d || operation.State().IsEvaluatingGroup(*group))
                continue;
            const int between =
                std::max(0, dayList->CountDays(node->DurationType, node->EndDate, group->EndDate) - 1);
            operation.State().BeginGroupEvaluation(*group);
            TKX_PathStop groupReason = TKX_PathStop::None;
            const int groupFloat = PathFloat(*group, node, groupReason, days);
            operation.State().EndGroupEvaluation(*group);
            const PathResult candidate{*d + between + groupFloat,
                                       groupReason == TKX_PathStop::None ? 'P' : char(groupReason)};
            best = std::min(best, candidate);
        }
    }
    reason = TKX_PathStop(best.reason);
    return best.days;
}

bool TKX_LinkScheduler::TestMoveRange(TKX_BarNode &bar, int days, TDateTime &start, TDateTime &end,
                                      bool keepFixed)
{
    TKX_CalendarLayer *layer = bar.GetLayer();
    TKX_BarDocument *document = bar.GetDocument();
    TKX_DayList *dayList = bar.GetDayList();
    if (!layer || !document || !dayList || dayList->IsEmpty())
        return true;
    if (!document->HasLinks() || bar.FixedMilestone)
        return true;

    TKX_CriticalChain walker(*layer);
    const TKX_WalkRecord record{&bar, &bar, nullptr, days, std::min(days, 0)};
    int markedFloat = -1;
    TKX_BarNode *markedBar = nullptr;
    TKX_BarNode *latest = &bar;
    const int stopping = walker.WalkWay(record, markedFloat, markedBar, true, true, latest);
    int passingFloat = -1;
    TKX_BarNode *passingBar = nullptr;
    TKX_BarNode *latestAll = &bar;
    const int passing = walker.WalkWay(record, passingFloat, passingBar, false, true, latestAll);
    int m = std::min(stopping, passing);
    // The second walk's marked float counts when the first found none or a smaller one.
    if (passingBar && (!markedBar || passingFloat > markedFloat)) {
        markedFloat = passingFloat;
        markedBar = passingBar;
    }

    if (m > 0 && m < days) {
        // The successors are pushed along, unless the latest-ending bar found would pass the
        // frame end: then the move shrinks to what the days after that bar's end up to the frame
        // end allow.
        const TDateTime frameEnd = dayList->GetEndDateTime();
        const TDateTime moved = dayList->IncDays(m + 1, latest->DurationType, latest->EndDate);
        if (Day(moved) <= Day(frameEnd))
            return true;
        m = std::max(0, dayList->CountDaysBetween(latest->DurationType, rbFirstLeftOut, latest->EndDate, frameEnd,
                                                  rbLastCounted));
        start = dayList->IncDays(m + 1, bar.DurationType, bar.StartDate);
        end = dayList->IncDays(m + 1, bar.DurationType, bar.EndDate);
        return false;
    }
    if (m == TKX_CriticalChain::kFixedReached) {
        if (markedBar) {
            if (markedFloat <= days - 1) {
                start = dayList->NextWorkingDayOrLast(
                    true, 1, dayList->IncDays(markedFloat, TKX_DurationType::WorkingDays, bar.StartDate));
                end = dayList->NextWorkingDayOrLast(
                    true, 1, dayList->IncDays(markedFloat, TKX_DurationType::WorkingDays, bar.EndDate));
            } else if (keepFixed && latest && latest->FixedMilestone) {
                start = 0;
                end = bar.EndDate;
            } else if (days != markedFloat) { // a drag of exactly the marked float fits
                TDateTime least = 99999;
                for (const TKX_LinkNode *link : bar.OutLinks) {
                    if (link->FromSide != lsEnd || !link->ToBar)
                        continue;
                    TDateTime u = link->ToSide == lsStart ? link->ToBar->StartDate : link->ToBar->EndDate;
                    if (link->WaitTime > 0)
                        u = dayList->IncDays(-(link->WaitTime + 1), link->DurationType, u);
                    u = dayList->NextWorkingDayOrLast(true, 1, u);
                    least = std::min(least, u);
                }
                if (least < 99999) {
                    // The latest end lies before the first day a successor needs; the start
                    // keeps the bar's length before it.
                    end = ScheduleDays::WorkEndOf(*dayList, dayList->PrevWorkingDayOrFirst(true, 1, least));
                    start = ScheduleDays::WorkStartOf(
                        *dayList, dayList->IncDays(-std::max(1, bar.Duration), bar.DurationType, end));
                    return false;
                }
            }
        } else {
            start = 0;
            end = bar.EndDate;
        }
        return days == markedFloat;
    }
    return true;
}
