#include "document/scheduling/bar_links.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_services.h"
#include "foundation/address_table.h"
#include "foundation/date_helpers.h"

#include <algorithm>
#include <unordered_set>

namespace
{
constexpr int kNoFloat = 32767;
} // namespace

bool HasOutLinkTo(const TKX_BarNode &bar, const TKX_BarNode *target)
{
    const TKX_LinkServices &links = bar.Links();
    return std::any_of(bar.OutLinks.begin(), bar.OutLinks.end(),
                       [&](const TKX_LinkNode *link) { return links.LinkTarget(*link) == target; });
}

bool IsReachedFrom(TKX_BarNode &target, const TKX_BarNode *bar)
{
    // Is there a chain of links from bar (or from a bar that stands for it: one of its children,
    // or a group it belongs to) to this bar? Two walks take turns: back over the incoming links
    // from this bar, and forward over the outgoing links from bar and its groups. Each visits a
    // bar once, and the answer is known as soon as either walk runs out or they meet, so a link
    // made at the end of a long chain (or at its start) costs as little as the shorter side.
    // The forward walk is left out when bar has children of its own: their successors count too.
    if (!bar)
        return false;
    const auto standsFor = [bar](const TKX_BarNode *source) {
        if (source == bar)
            return true;
        for (const TKX_BarNode *parent = source->ParentBar; parent; parent = parent->ParentBar)
            if (parent == bar)
                return true;
        if (source->Kind == bkGroup)
            for (const TKX_BarNode *parent = bar->ParentBar; parent; parent = parent->ParentBar)
                if (parent == source)
                    return true;
        return false;
    };

    const bool walkForward = !bar->IsGroupLike() && bar->Collection().DirectChildren(bar).empty();
    // Nothing leaves bar nor a group it belongs to (the usual case while a plan is read, its
    // links in the order of their predecessors): no chain starts from it, and the forward walk
    // would run out at once.
    if (walkForward) {
        bool nothingLeaves = true;
        for (const TKX_BarNode *node = bar; node && nothingLeaves; node = node->ParentBar)
            nothingLeaves = (node != bar && node->Kind != bkGroup) || node->OutLinks.empty();
        if (nothingLeaves)
            return false;
    }

    // Which walk has seen a bar: one table for both, without an allocation per bar.
    constexpr quint8 kBehind = 1;
    constexpr quint8 kReached = 2;
    TKX_AddressTable<quint8> seen;
    // Marks the bar for a walk; true when that walk had not seen it yet.
    const auto mark = [&seen](const TKX_BarNode *node, quint8 walk) {
        quint8 &marks = seen.At(node);
        if (marks & walk)
            return false;
        marks |= walk;
        return true;
    };
    const auto seenBy = [&seen](const TKX_BarNode *node, quint8 walk) { return (seen.Get(node) & walk) != 0; };
    std::vector<TKX_BarNode *> back{&target};
    mark(&target, kBehind);
    std::vector<const TKX_BarNode *> ahead;
    if (walkForward) {
        for (const TKX_BarNode *node = bar; node; node = node->ParentBar)
            if ((node == bar || node->Kind == bkGroup) && mark(node, kReached))
                ahead.push_back(node);
    }
    while (!back.empty()) {
        TKX_BarNode *node = back.back();
        back.pop_back();
        const TKX_LinkServices &links = node->Links();
        for (const TKX_LinkNode *link : node->InLinks) {
            TKX_BarNode *source = links.LinkSource(*link);
            if (!source)
                continue;
            if (standsFor(source) || seenBy(source, kReached))
                return true;
            if (source->HasInLinks() && mark(source, kBehind))
                back.push_back(source);
        }
        if (!walkForward)
            continue;
        if (ahead.empty())
            return false;
        const TKX_BarNode *next = ahead.back();
        ahead.pop_back();
        const TKX_LinkServices &nextLinks = next->Links();
        for (const TKX_LinkNode *link : next->OutLinks) {
            const TKX_BarNode *reached = nextLinks.LinkTarget(*link);
            if (!reached)
                continue;
            if (seenBy(reached, kBehind))
                return true;
            if (mark(reached, kReached))
                ahead.push_back(reached);
        }
    }
    return false;
}

void MarkInnerLinks(TKX_BarNode &group, bool on)
{
    if (group.InGroupMove == on)
        return;
    group.InGroupMove = on;
    if (!group.IsGroupLike())
        return;
    TKX_CalendarLayer *layer = group.GetLayer();
    if (!layer)
        return;
    std::vector<TKX_BarNode *> children;
    group.CollectWithChildren(children);
    children.erase(std::remove(children.begin(), children.end(), &group), children.end());
    // A set of the members keeps this linear in the size of a large group.
    const std::unordered_set<const TKX_BarNode *> members(children.begin(), children.end());
    TKX_LinkServices &links = group.Links();
    for (TKX_BarNode *child : children)
        for (TKX_LinkNode *link : child->OutLinks)
            if (members.count(links.LinkTarget(*link)) > 0)
                links.SetLinkInner(*link, on);
}

bool HasFixingInLink(const TKX_BarNode &bar)
{
    const TKX_LinkServices &links = bar.Links();
    return std::any_of(bar.InLinks.begin(), bar.InLinks.end(),
                       [&](const TKX_LinkNode *link) { return links.LinkWaitTime(*link) < 0; });
}

bool HasNegativeInLink(const TKX_BarNode &bar, const TKX_LinkNode *link)
{
    return link && std::find(bar.InLinks.begin(), bar.InLinks.end(), link) != bar.InLinks.end() &&
           bar.Links().LinkWaitTime(*link) < 0;
}

int LinkFloatInDays(const TKX_BarNode &bar, const TKX_LinkNode &link)
{
    // Floats are kept in working days whatever the chart's zoom shows; a link counted in
    // minutes is turned into days of the bar's end day (the view converts for display).
    const TKX_LinkServices &links = bar.Links();
    const int value = links.LinkFloat(link);
    if (!links.LinkCountsMinutes(link))
        return value;
    int dayMinutes = 0;
    if (const TKX_DayList *days = bar.GetDayList(); days && !days->IsEmpty())
        if (const TKX_DayNode *node = days->GetDay(days->IndexOfDate(bar.EndDate)))
            dayMinutes = node->WorkMinutes();
    return dayMinutes > 0 ? value / dayMinutes : value;
}

int GetBuffer(const TKX_BarNode &bar)
{
    if (bar.OutLinks.empty())
        return 0;
    int least = kNoFloat;
    for (const TKX_LinkNode *link : bar.OutLinks) {
        least = std::min(least, LinkFloatInDays(bar, *link));
        if (least == 0)
            break;
    }
    return least;
}

TKX_DurationType GetBufferDurationType(const TKX_BarNode &bar)
{
    int least = kNoFloat + 1;
    TKX_DurationType type = TKX_DurationType::WorkingDays;
    for (const TKX_LinkNode *link : bar.OutLinks) {
        const int value = LinkFloatInDays(bar, *link);
        if (value < least) {
            least = value;
            type = bar.Links().LinkDurationType(*link);
        }
    }
    return type;
}

int GetInBuffer(const TKX_BarNode &bar)
{
    if (bar.InLinks.empty())
        return 0;
    int least = kNoFloat;
    for (const TKX_LinkNode *link : bar.InLinks)
        least = std::min(least, LinkFloatInDays(bar, *link));
    return least;
}

void CheckLinks(TKX_BarNode &bar)
{
    TKX_BarDocument *document = bar.GetDocument();
    if (document && !document->LinkValidation())
        return;
    if (bar.InLinks.empty() && bar.OutLinks.empty())
        return;
    bar.Links().CheckLinks(bar);
}

void SetInLinksAutoBuffer(TKX_BarNode &bar, bool on)
{
    for (TKX_LinkNode *link : bar.InLinks)
        bar.Links().SetLinkAutoBuffer(*link, on);
}

void SetOutLinksAutoBuffer(TKX_BarNode &bar, bool on)
{
    for (TKX_LinkNode *link : bar.OutLinks)
        bar.Links().SetLinkAutoBuffer(*link, on);
}

TDateTime StartBeforeInBuffer(const TKX_BarNode &bar, TDateTime start, TDateTime end)
{
    if (!(end > start) || !bar.HasInLinks())
        return start;
    const int buffer = GetInBuffer(bar);
    if (buffer == 0)
        return end;
    const TKX_DayList *days = bar.GetDayList();
    if (!days || days->IsEmpty())
        return end - buffer;
    const bool snap = bar.SnapSwitch();
    const TDateTime back = days->IncDays(-buffer, bar.DurationType, end) - 1;
    if (bar.DurationType != TKX_DurationType::WorkingDays || days->IsWorkingDay(back))
        return back;
    const TDateTime next = days->NextWorkingDayOrLast(snap, 1, back);
    if (days->CountDays(bar.DurationType, next, end) <= buffer + 1)
        return next;
    return days->PrevWorkingDayOrFirst(snap, 1, back);
}

bool IsTimeScale(const TKX_BarNode &bar, int scales)
{
    const TKX_DayList *days = bar.GetDayList();
    return days && !days->IsEmpty() && days->ShowsTimeRow(scales);
}

void ChainLinks(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TKX_LinkType type, bool forward)
{
    TKX_LinkChecksHeld held(document);
    for (size_t i = 0; i + 1 < bars.size(); ++i) {
        TKX_BarNode *from = forward ? bars[i] : bars[i + 1];
        TKX_BarNode *to = forward ? bars[i + 1] : bars[i];
        if (TKX_LinkNode *link = TKX_LinkNode::Create(from, to, type, 0, false))
            link->WaitTime = 0;
    }
}

TKX_ScheduleResult ChainBars(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TKX_LinkType type,
                             bool forward)
{
    // The chain is made whole first; then its links place the bars.
    ChainLinks(document, bars, type, forward);
    return TKX_ValueServices::CheckAllLinks(document);
}
