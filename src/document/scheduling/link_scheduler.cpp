#include "document/scheduling/link_scheduler.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_canvas.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/counterpart_services.h"
#include "document/plan/loading_error.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/changes_recorder.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/recording_bar_list.h"
#include "document/scheduling/recording_link_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/prompt.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

namespace
{

// Moves deeper than this continue from the queue, so that long chains never exhaust the stack.
constexpr int kDirectMoveDepth = 48;
// An outgoing link is re-applied while it was visited fewer times than this in one operation;
// an incoming link visited more often is a conflict.
constexpr int kLinkVisits = 100;

const char *const kConflictText =
    "Die Verknüpfung von Vorgang <%1> nach Vorgang <%2> mit Wartezeit <%3>\r\nerzeugte einen Konflikt mit "
    "der "
    "Verknüpfung\r\nvon Vorgang <%4> nach Vorgang <%5> mit Wartezeit <%6>\r\n\r\nDie Änderungen werden "
    "rückgängig gemacht !!!!!";
const char *const kBarConflictText =
    "Die Verknüpfung von Vorgang <%1> nach <%2> mit Wartezeit <%3> kann nicht ausgeführt werden. Bitte "
    "kontrollieren Sie Verknüpfungen die zu den beiden Vorgängen gehen. Möglicherweise wird durch eine "
    "Verknüfung mit negativer Wartezeit der Konflikt erzeugt. Änderung wird Rückgängig gemacht !";

// The links of a bar as they stood when its check began: a re-applied link may move bars whose
// link lists change meanwhile. A bar's few links are kept without an allocation.
class LinkSnapshot
{
public:
    explicit LinkSnapshot(const TKX_BarLinks &links) : m_size(links.size())
    {
        if (m_size > m_local.size())
            m_heap.assign(links.begin(), links.end());
        else
            std::copy(links.begin(), links.end(), m_local.begin());
    }
    TKX_LinkNode *const *begin() const { return m_heap.empty() ? m_local.data() : m_heap.data(); }
    TKX_LinkNode *const *end() const { return begin() + m_size; }

private:
    std::array<TKX_LinkNode *, 8> m_local{};
    std::vector<TKX_LinkNode *> m_heap;
    size_t m_size;
};

QString OutlineOf(const TKX_BarNode *bar)
{
    QString text;
    if (bar)
        bar->GetOutlineNumber(text);
    return text;
}

// A link conflicts when its gap is negative and differs from its waiting time, or is smaller
// than its waiting time.
bool Conflicts(const TKX_LinkNode &link)
{
    const int gap = link.GetGap();
    return (gap < 0 && gap != link.WaitTime) || gap < link.WaitTime;
}

} // namespace

TKX_LinkScheduler::TKX_LinkScheduler(TKX_BarDocument &document)
    : m_document(document), m_links(std::make_unique<TKX_LinkNodeList>(&document)),
      m_snapshotLinks(std::make_unique<TKX_LinkNodeList>(&document)),
      m_recordingLinks(std::make_unique<TKX_RecordingLinkList>(&document)),
      m_changesRecorder(std::make_unique<TKX_ChangesRecorderList>(&document)),
      m_counterparts(std::make_unique<TKX_CounterpartServices>(document))
{
    m_links->SetScheduler(this);
    m_snapshotLinks->SetScheduler(this);
}

TKX_LinkScheduler::~TKX_LinkScheduler()
{
    m_operation.reset();
    m_links->SetScheduler(nullptr);
    m_snapshotLinks->SetScheduler(nullptr);
    m_links->Clear();
    m_snapshotLinks->Clear();
}

void TKX_LinkScheduler::InstallServices()
{
    for (const auto &layer : m_document.Layers())
        InstallServices(*layer);
}

void TKX_LinkScheduler::InstallServices(TKX_CalendarLayer &layer)
{
    layer.Bars().SetLinkServices(this);
    layer.Bars().SetBarServices(m_counterparts.get());
    layer.SnapshotBars().SetLinkServices(this);
}

// ---- link services ------------------------------------------------------------------------------

TKX_BarNode *TKX_LinkScheduler::LinkSource(const TKX_LinkNode &link) const
{
    return link.FromBar;
}

TKX_BarNode *TKX_LinkScheduler::LinkTarget(const TKX_LinkNode &link) const
{
    return link.ToBar;
}

int TKX_LinkScheduler::LinkWaitTime(const TKX_LinkNode &link) const
{
    return link.WaitTime;
}

int TKX_LinkScheduler::LinkFloat(const TKX_LinkNode &link) const
{
    return const_cast<TKX_LinkNode &>(link).GetBuffer();
}

bool TKX_LinkScheduler::LinkCountsMinutes(const TKX_LinkNode &link) const
{
    return link.MinuteFlag;
}

TKX_DurationType TKX_LinkScheduler::LinkDurationType(const TKX_LinkNode &link) const
{
    return link.DurationType;
}

bool TKX_LinkScheduler::LinkLeavesStartSide(const TKX_LinkNode &link) const
{
    return link.FromSide == lsStart;
}

bool TKX_LinkScheduler::LinkJoinsStartSide(const TKX_LinkNode &link) const
{
    return link.ToSide == lsStart;
}

void TKX_LinkScheduler::SetLinkInner(TKX_LinkNode &link, bool inner)
{
    link.InnerLink = inner;
}

void TKX_LinkScheduler::SetLinkAutoBuffer(TKX_LinkNode &link, bool on)
{
    link.AutoBuffer = on;
}

void TKX_LinkScheduler::DeleteLink(TKX_LinkNode &link)
{
    link.Delete(true);
}

QString TKX_LinkScheduler::FirstLinkMessage() const
{
    return LinkMessages.isEmpty() ? QString() : LinkMessages.first();
}

int TKX_LinkScheduler::ExtensionFloat(TKX_BarNode &bar, int days, TKX_PathStop &reason)
{
    // The end setter asks before it extends a bar. While a move with successors runs, the end
    // follows the moved start and the move has weighed its successors itself (as the chart's
    // move mode keeps the end setter from asking).
    if (m_moveInProgress) {
        reason = TKX_PathStop::None;
        return days;
    }
    return PathFloat(bar, nullptr, reason, days);
}

// ---- the link check -----------------------------------------------------------------------------

void TKX_LinkScheduler::CheckLinks(TKX_BarNode &bar)
{
    if (!m_document.LinkValidation())
        return;
    Operation operation(*this);
    TKX_ScheduleOperation &state = operation.State();
    auto passRecordMark = [&](TKX_LinkNode &link) {
        if (!state.AnyRecordMarks() || !link.FromBar || !link.ToBar)
            return;
        if (state.IsRecordMarked(*link.FromBar) || state.IsRecordMarked(*link.ToBar)) {
            state.SetRecordMark(*link.FromBar, true);
            state.SetRecordMark(*link.ToBar, true);
        }
        if (state.IsRecordMarked(*link.FromBar))
            m_recordingLinks->Add(link.WaitTime, link.Buffer, link.MinuteFlag, link.Serial);
    };

    // The successors are about to be moved: their memory is asked for before the first is read.
    for (const TKX_LinkNode *link : bar.OutLinks)
        if (link->ToBar)
            link->ToBar->FetchForMove();
    // The lists are copied: a re-applied link may move bars whose links change meanwhile.
    for (TKX_LinkNode *link : LinkSnapshot(bar.OutLinks)) {
        if (std::find(bar.OutLinks.begin(), bar.OutLinks.end(), link) == bar.OutLinks.end())
            continue;
        passRecordMark(*link);
        if (!link->InnerLink && state.LinkVisits(*link) < kLinkVisits)
            link->SetWaitTime(link->GetWaitTime());
        state.VisitLink(*link);
        if (IsRefused())
            return;
    }
    for (TKX_LinkNode *link : LinkSnapshot(bar.InLinks)) {
        if (std::find(bar.InLinks.begin(), bar.InLinks.end(), link) == bar.InLinks.end())
            continue;
        passRecordMark(*link);
        if (!link->InnerLink) {
            const bool autoBuffer = link->AutoBuffer;
            link->AutoBuffer = true;
            if (state.LinkVisits(*link) > kLinkVisits - 1) {
                state.ResetLinkVisits(*link);
                const TKX_LinkNode *current = m_links->Current();
                const QString text = QString::fromUtf8(kConflictText)
                                         .arg(OutlineOf(current ? current->FromBar : nullptr),
                                              OutlineOf(current ? current->ToBar : nullptr))
                                         .arg(current ? current->WaitTime : 0)
                                         .arg(OutlineOf(link->FromBar), OutlineOf(link->ToBar))
                                         .arg(link->WaitTime);
                CurrentPrompt().Tell(pkWarning, text);
                m_document.LinkConflict = true;
            } else if (&bar == m_placedBar && link->WaitTime >= 0 && link->GetGap() >= link->WaitTime) {
                // The bar stands as late as its predecessor demands or later: it keeps its
                // place (a date typed or dragged later is taken) and the link's float grows.
                link->Buffer = std::max(0, link->GetFreeGap() - link->WaitTime);
                if (link->FromBar)
                    FollowBounds(*link->FromBar);
            } else {
                link->SetWaitTime(link->GetWaitTime());
            }
            state.VisitLink(*link);
            link->AutoBuffer = autoBuffer;
        }
        if (IsRefused() || m_document.LinkConflict)
            return;
    }
}

void TKX_LinkScheduler::CheckLinksOfBar(TKX_BarNode &bar)
{
    if (m_document.LinkValidation() && (!bar.InLinks.empty() || !bar.OutLinks.empty()))
        CheckLinks(bar);
}

bool TKX_LinkScheduler::CheckBarLinks(TKX_BarNode &bar)
{
    if (IsRefused())
        return false;
    LinkMessages.clear();
    const TKX_LinkNode *found = nullptr;
    for (const TKX_LinkNode *link : bar.OutLinks)
        if (Conflicts(*link)) {
            found = link;
            break;
        }
    if (!found)
        for (const TKX_LinkNode *link : bar.InLinks)
            if (Conflicts(*link)) {
                found = link;
                break;
            }
    if (!found)
        return false;
    if (m_messagesUnread)
        return true;
    LinkMessages.append(QString::fromUtf8(kBarConflictText)
                            .arg(OutlineOf(found->FromBar), OutlineOf(found->ToBar))
                            .arg(found->WaitTime));
    return true;
}

bool TKX_LinkScheduler::CheckRecordedLinks(TKX_CalendarLayer &layer)
{
    TKX_RecordingBarList &recording = layer.Recording();
    for (int i = 0; i < recording.Count(); ++i) {
        TKX_BarNode *bar = layer.Bars().FindBySerial(recording.GetItem(i)->Serial);
        if (bar && CheckBarLinks(*bar))
            return true;
    }
    return false;
}

namespace
{

TKX_ScheduleOperation::WeighedDates WeighedDatesOf(const TKX_BarNode &bar)
{
    TKX_ScheduleOperation::WeighedDates dates{.Start = bar.StartDate,
                                              .End = bar.EndDate,
                                              .Links = bar.InLinks.size() + bar.OutLinks.size(),
                                              .Kind = int(bar.Kind)};
    for (const TKX_LinkNode *link : bar.InLinks)
        dates.Waits += link->WaitTime;
    for (const TKX_LinkNode *link : bar.OutLinks)
        dates.Waits += link->WaitTime;
    return dates;
}

} // namespace

void TKX_LinkScheduler::NoteDatesChanging(TKX_BarNode &bar)
{
    if (m_operation)
        m_operation->NoteDatesChanging(bar);
}

bool TKX_LinkScheduler::HasLinkConflict(TKX_CalendarLayer &layer)
{
    const bool unread = m_messagesUnread;
    m_messagesUnread = true;
    struct Restore {
        bool &Flag;
        bool Was;
        ~Restore() { Flag = Was; }
    } restore{m_messagesUnread, unread};
    return CheckAllLinks(layer);
}

bool TKX_LinkScheduler::CheckAllLinks(TKX_CalendarLayer &layer)
{
    // Without link validation the links are not kept, so they cannot conflict either. While
    // the links of a whole layer place its bars, the links not placed yet are no conflict of
    // the bar that moves meanwhile: its change is not taken back for them.
    if (m_document.IsUpdating() || !m_document.LinkValidation() || IsRefused() || m_placingLayer)
        return false;
    const TKX_BarNodeItems &bars = layer.Bars();
    if (m_operation)
        return CheckLayerLinksInOperation(layer);
    // Each link is weighed once: the outgoing links of the layer's bars, and the incoming ones
    // from bars elsewhere (an incoming link from a bar of the layer is that bar's outgoing one).
    // Only a conflict sends the bars through CheckBarLinks in turn, for the message of the first.
    bool linked = false;
    bool conflict = false;
    for (const auto &bar : bars) {
        if (bar->InLinks.empty() && bar->OutLinks.empty())
            continue;
        linked = true;
        for (const TKX_LinkNode *link : bar->OutLinks)
            conflict = conflict || Conflicts(*link);
        for (const TKX_LinkNode *link : bar->InLinks)
            if (!link->FromBar || !bars.Contains(link->FromBar))
                conflict = conflict || Conflicts(*link);
        if (conflict)
            break;
    }
    if (!conflict) {
        if (linked)
            LinkMessages.clear(); // what asking every linked bar leaves
        return false;
    }
    return FirstBarLinkConflict(layer);
}

bool TKX_LinkScheduler::FirstBarLinkConflict(TKX_CalendarLayer &layer)
{
    for (const auto &bar : layer.Bars()) {
        if (bar->InLinks.empty() && bar->OutLinks.empty())
            continue;
        if (CheckBarLinks(*bar))
            return true;
    }
    return false;
}

bool TKX_LinkScheduler::CheckLayerLinksInOperation(TKX_CalendarLayer &layer)
{
    // The same answer as weighing every link of the layer, for what the operation changed: a
    // link's conflict changes only with the dates, kind or links of its bars, and the operation
    // notes every bar whose dates it is about to change.
    const TKX_BarNodeItems &bars = layer.Bars();
    TKX_ScheduleOperation &operation = *m_operation;
    const std::vector<TKX_BarNode *> &changed = operation.DatesChanged();
    // A link of the layer leaves or reaches one of its bars.
    const auto ofLayer = [&bars](const TKX_LinkNode &link) {
        return (link.FromBar && bars.Contains(link.FromBar)) || (link.ToBar && bars.Contains(link.ToBar));
    };
    TKX_ScheduleOperation::LayerConflicts *conflicts = operation.ConflictsOf(&layer);
    const auto weigh = [&conflicts](const TKX_LinkNode &link) {
        std::vector<const TKX_LinkNode *> &found = conflicts->Conflicting;
        const auto at = std::find(found.begin(), found.end(), &link);
        const bool conflict = Conflicts(link);
        if (conflict && at == found.end())
            found.push_back(&link);
        else if (!conflict && at != found.end())
            found.erase(at);
    };
    if (!conflicts) {
        conflicts = &operation.StartConflicts(&layer);
        for (const auto &bar : bars) {
            if (bar->InLinks.empty() && bar->OutLinks.empty())
                continue;
            conflicts->Linked = true;
            for (const TKX_LinkNode *link : bar->OutLinks)
                if (Conflicts(*link))
                    conflicts->Conflicting.push_back(link);
            for (const TKX_LinkNode *link : bar->InLinks)
                if ((!link->FromBar || !bars.Contains(link->FromBar)) && Conflicts(*link))
                    conflicts->Conflicting.push_back(link);
        }
        conflicts->Weighed.reserve(changed.size());
        for (const TKX_BarNode *bar : changed)
            conflicts->Weighed.push_back(bar ? WeighedDatesOf(*bar) : TKX_ScheduleOperation::WeighedDates{});
    } else {
        for (size_t i = 0; i < changed.size(); ++i) {
            const TKX_BarNode *bar = changed[i];
            if (!bar)
                continue;
            const TKX_ScheduleOperation::WeighedDates now = WeighedDatesOf(*bar);
            if (i < conflicts->Weighed.size() && conflicts->Weighed[i] == now)
                continue;
            if (i >= conflicts->Weighed.size())
                conflicts->Weighed.resize(i + 1, {.Start = -1});
            conflicts->Weighed[i] = now;
            if (now.Links > 0 && bars.Contains(bar))
                conflicts->Linked = true;
            for (const TKX_LinkNode *link : bar->OutLinks)
                if (ofLayer(*link))
                    weigh(*link);
            for (const TKX_LinkNode *link : bar->InLinks)
                if (ofLayer(*link))
                    weigh(*link);
        }
        // A conflict found before may have gone with a change of a link alone.
        const std::vector<const TKX_LinkNode *> found = conflicts->Conflicting;
        for (const TKX_LinkNode *link : found)
            weigh(*link);
    }
    if (conflicts->Conflicting.empty()) {
        if (conflicts->Linked)
            LinkMessages.clear(); // what asking every linked bar leaves
        return false;
    }
    // The message is that of the first bar of the layer with a conflicting link.
    TKX_BarNode *first = nullptr;
    for (const TKX_LinkNode *link : conflicts->Conflicting)
        for (TKX_BarNode *end : {link->FromBar, link->ToBar}) {
            const int index = bars.IndexOfBar(end);
            if (index >= 0 && (!first || index < first->Index()))
                first = end;
        }
    if (first && CheckBarLinks(*first))
        return true;
    return FirstBarLinkConflict(layer);
}

// ---- refusal ------------------------------------------------------------------------------------

void TKX_LinkScheduler::Refuse(TKX_ScheduleRefusal reason)
{
    if (IsRefused() || reason == TKX_ScheduleRefusal::None)
        return;
    m_refusal = reason;
    TKX_ChartCanvas &canvas = m_document.Chart().Canvas();
    canvas.SetPaintSuspended(true);
    const QString message = ScheduleRefusalMessage(reason);
    if (reason == TKX_ScheduleRefusal::RecursiveLink) {
        CurrentPrompt().Tell(pkInformation, message);
    } else if (m_document.IsUpdating()) {
        m_document.LoadingErrors().AddError(message, lecFrameExceeded);
    } else {
        CurrentPrompt().Tell(pkInformation, message);
        canvas.SetPaintSuspended(false);
    }
}

void TKX_LinkScheduler::ClearRefusal()
{
    if (!IsRefused())
        return;
    m_refusal = TKX_ScheduleRefusal::None;
    m_document.Chart().Canvas().SetPaintSuspended(false);
}

// ---- one operation ------------------------------------------------------------------------------

TKX_LinkScheduler::Operation::Operation(TKX_LinkScheduler &scheduler, Start start)
    : m_scheduler(scheduler), m_outermost(scheduler.m_operationDepth == 0)
{
    ++m_scheduler.m_operationDepth;
    if (m_outermost) {
        // Layers added since the last operation get the link services too.
        m_scheduler.InstallServices();
        m_scheduler.m_operation = std::make_unique<TKX_ScheduleOperation>(++m_scheduler.m_lastStamp);
        // A conflict stops the checks of the operation that met it, not those of later ones.
        m_scheduler.m_document.LinkConflict = false;
        if (start == Afresh)
            m_scheduler.ClearRefusal();
    }
}

TKX_LinkScheduler::Operation::~Operation()
{
    --m_scheduler.m_operationDepth;
    if (m_outermost)
        m_scheduler.m_operation.reset();
}

void TKX_LinkScheduler::CheckLinksOfMovedBar(TKX_BarNode &bar)
{
    if (!m_document.LinkValidation())
        return;
    // Its own check follows once all its predecessors stand.
    if (m_checkPending.count(&bar) != 0)
        return;
    if (m_moveDepth <= kDirectMoveDepth || !m_operation) {
        CheckLinksOfBar(bar);
        return;
    }
    m_operation->QueueCheck(bar);
}

void TKX_LinkScheduler::CheckLinksOfPlacedBar(TKX_BarNode &bar)
{
    const TKX_BarNode *placed = m_placedBar;
    m_placedBar = &bar;
    CheckLinksOfMovedBar(bar);
    m_placedBar = placed;
}

namespace
{

// The given bars with every bar after the bars of the layer its links come from; among bars free
// to go, the one given first goes first. `ordered` is how many are so placed; the bars of a cycle
// of links and those after them follow in the given order, and so do all bars where the order
// could change the dates (see below).
std::vector<TKX_BarNode *> InLinkOrder(const TKX_BarNodeItems &layerBars,
                                       const std::vector<TKX_BarNode *> &bars, size_t &ordered)
{
    std::unordered_map<const TKX_BarNode *, size_t> index;
    index.reserve(bars.size() + size_t(layerBars.Count()));
    std::vector<TKX_BarNode *> nodes;
    nodes.reserve(bars.size() + size_t(layerBars.Count()));
    for (TKX_BarNode *bar : bars)
        if (bar && index.emplace(bar, nodes.size()).second)
            nodes.push_back(bar);
    const size_t given = nodes.size();
    for (const auto &bar : layerBars)
        if (index.emplace(bar.get(), nodes.size()).second)
            nodes.push_back(bar.get());
    // Links that only ever push their successors later, between plain bars of the layer, settle
    // to the same dates whichever bar goes first. A negative waiting time, a link onto an end,
    // a fixed milestone, a group's roll-up or a coordination bar may move a bar back or ask the
    // user, and what happens then depends on the order: with any of them the bars are checked
    // in the given order, as every moved bar is.
    const auto plain = [](const TKX_BarNode &bar) {
        return !bar.IsGroupLike() && !bar.ParentBar && !bar.CoordinationBar && !bar.FixedMilestone;
    };
    const auto pushesLater = [&index, &plain](const TKX_LinkNode &link) {
        return (link.LinkType == TKX_LinkType::EndStart || link.LinkType == TKX_LinkType::StartStart) &&
               link.WaitTime >= 0 && !link.MinuteFlag && !link.InnerLink && link.FromBar && link.ToBar &&
               index.count(link.FromBar) != 0 && index.count(link.ToBar) != 0 && plain(*link.FromBar) &&
               plain(*link.ToBar);
    };
    for (const TKX_BarNode *node : nodes) {
        const bool linked = !node->InLinks.empty() || !node->OutLinks.empty();
        if ((linked && !plain(*node)) ||
            !std::all_of(node->InLinks.begin(), node->InLinks.end(),
                         [&pushesLater](const TKX_LinkNode *link) { return pushesLater(*link); }) ||
            !std::all_of(node->OutLinks.begin(), node->OutLinks.end(),
                         [&pushesLater](const TKX_LinkNode *link) { return pushesLater(*link); })) {
            ordered = 0;
            return bars;
        }
    }
    const auto follows = [&index](const TKX_LinkNode &link) -> const size_t * {
        if (link.InnerLink || !link.FromBar || !link.ToBar || link.FromBar == link.ToBar)
            return nullptr;
        const auto at = index.find(link.ToBar);
        return at == index.end() || index.count(link.FromBar) == 0 ? nullptr : &at->second;
    };
    std::vector<size_t> waiting(nodes.size(), 0);
    for (const TKX_BarNode *node : nodes)
        for (const TKX_LinkNode *link : node->OutLinks)
            if (const size_t *to = follows(*link))
                ++waiting[*to];
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> free;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (waiting[i] == 0)
            free.push(i);
    std::vector<TKX_BarNode *> order;
    order.reserve(given);
    std::vector<bool> placed(given, false);
    while (!free.empty()) {
        const size_t i = free.top();
        free.pop();
        if (i < given) {
            order.push_back(nodes[i]);
            placed[i] = true;
        }
        for (const TKX_LinkNode *link : nodes[i]->OutLinks)
            if (const size_t *to = follows(*link); to && --waiting[*to] == 0)
                free.push(*to);
    }
    ordered = order.size();
    for (size_t i = 0; i < given; ++i)
        if (!placed[i])
            order.push_back(nodes[i]);
    return order;
}

} // namespace

void TKX_LinkScheduler::CheckBarsInLinkOrder(TKX_CalendarLayer &layer, const std::vector<TKX_BarNode *> &bars)
{
    size_t ordered = 0;
    const std::vector<TKX_BarNode *> order = InLinkOrder(layer.Bars(), bars, ordered);
    // A pass begun inside another (a check that chains bars) leaves the outer pass its own.
    struct PendingScope {
        std::unordered_set<const TKX_BarNode *> &pending;
        std::unordered_set<const TKX_BarNode *> outer;
        ~PendingScope() { pending = std::move(outer); }
    } scope{m_checkPending, std::move(m_checkPending)};
    m_checkPending.clear();
    const bool placing = std::exchange(m_placingLayer, true);
    struct PlacingScope {
        bool &flag;
        bool was;
        ~PlacingScope() { flag = was; }
    } placingScope{m_placingLayer, placing};
    m_checkPending.insert(order.begin(), order.begin() + std::ptrdiff_t(ordered));
    for (TKX_BarNode *bar : order) {
        m_checkPending.erase(bar);
        ::CheckLinks(*bar);
    }
}

void TKX_LinkScheduler::RunQueuedChecks()
{
    if (m_runningQueue || !m_operation)
        return;
    m_runningQueue = true;
    while (m_operation->HasQueuedChecks() && !IsRefused() && !m_document.LinkConflict)
        if (TKX_BarNode *bar = m_operation->TakeQueuedCheck())
            CheckLinksOfBar(*bar);
    m_operation->ClearQueuedChecks();
    m_runningQueue = false;
}

void TKX_LinkScheduler::ForgetLink(const TKX_LinkNode *link)
{
    if (link && m_operation)
        m_operation->Forget(*link);
}

void TKX_LinkScheduler::ForgetBar(const TKX_BarNode *bar)
{
    std::erase(m_boundsHeld, bar);
    if (bar && m_operation)
        m_operation->Forget(*bar);
}
