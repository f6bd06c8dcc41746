// The start and end setters of a bar, the group roll-up and the duration counters. Every date
// change of a bar goes through these two setters: they keep the bar inside the project frame and
// on working time, re-apply the dates of its group and coordination bar, keep its column values
// and day registrations in step and re-check its links.

#include "document/bars/bar_node.h"

#include "calendar/date_ruler_style.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_services.h"
#include "document/bars/date_rules.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/bar_float.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_services.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{

qint64 DayNumberOf(TDateTime value)
{
    return static_cast<qint64>(DateOf(value));
}

// Whether the bar's group takes its dates again when the bar's dates change: not when the chain of
// groups above the bar never ends. A damaged plan may name bars each other's group, a circle that
// the recalculation after reading takes apart; until then a date handed on to the groups of the
// circle would go round it for ever. A chain without a circle is shorter than the collection.
bool GroupFollows(const TKX_BarNode &bar, int bars)
{
    if (!bar.ParentBar || bar.ParentBar == &bar)
        return false;
    int steps = 0;
    for (const TKX_BarNode *group = bar.ParentBar; group; group = group->ParentBar)
        if (++steps > bars)
            return false;
    return true;
}

// Clears the layer's child re-apply switch while a parent takes its dates from its children.
class ChildReapplyOff
{
public:
    explicit ChildReapplyOff(TKX_BarNodeItems &items) : m_items(items) { m_items.ChildReapply = false; }
    ~ChildReapplyOff() { m_items.ChildReapply = true; }
    ChildReapplyOff(const ChildReapplyOff &) = delete;
    ChildReapplyOff &operator=(const ChildReapplyOff &) = delete;

private:
    TKX_BarNodeItems &m_items;
};

// Clears the move-in-progress flag while a group or coordination bar takes its dates from a
// member that a move shifted: the bar's own links are checked then, so that its successors
// follow (the flag only keeps the moved bar's setters from checking before the move is done).
class MoveInProgressOff
{
public:
    explicit MoveInProgressOff(TKX_LinkServices &links) : m_links(links), m_moving(links.MoveInProgress())
    {
        m_links.SetMoveInProgress(false);
    }
    ~MoveInProgressOff() { m_links.SetMoveInProgress(m_moving); }
    MoveInProgressOff(const MoveInProgressOff &) = delete;
    MoveInProgressOff &operator=(const MoveInProgressOff &) = delete;

private:
    TKX_LinkServices &m_links;
    bool m_moving;
};

// The area a bar covers before a setter changes its dates, to be marked for repainting. None for
// a bar that a move carries: its rectangle stays as it is until the move places it once, which
// marks the area it leaves then (a target/actual layer's start setter places it itself).
std::optional<QRect> AreaBeforeChange(const TKX_BarNode &bar, const TKX_CalendarLayer *layer)
{
    if (!bar.Propagate && layer && layer->Category != latSollIstLayer)
        return std::nullopt;
    QRect area;
    bar.GetInvalidateRect(area);
    return area;
}

TKX_PromptResult AskYesNo(TKX_PromptKind kind, const char *text)
{
    return CurrentPrompt().Ask(kind, QString::fromUtf8(text), pbYes | pbNo, prYes);
}

const char *const kStartBeforeFrame =
    "Das Startdatum liegt vor dem Projektstart! Möchten Sie das Startdatum auf "
    "den Projektstart verschieben?";
const char *const kStartAfterFrame =
    "Das Startdatum liegt nach dem Projektende! Möchten Sie das Startdatum auf "
    "das Projektende verschieben?";
const char *const kEndBeforeFrame =
    "Das Endedatum liegt vor dem Projektstart! Möchten Sie das Startdatum auf den "
    "Endedatum verschieben?";
const char *const kEndAfterFrame =
    "Das Endedatum liegt nach dem Projektende! Möchten Sie das Endedatum auf das "
    "Projektende verschieben?";
const char *const kFixedMilestone =
    "Dies ist ein fixierter Meilenstein!\r\nMöchten Sie ihn wirklich an diese Position verschieben?";
const char *const kNonWorkingStart =
    "Vorgang startet an einem arbeitsfreien Tag !!!\r\nSoll der Termin auf den "
    "nächsten Arbeitstag verschoben werden ?";
const char *const kLimitedEnd = "Der Vorgang konnte leider nicht auf den gewünschten Termin verlängert "
                                "werden,\r\n%s\r\nSoll der Vorgang auf den maximal möglichen Endtermin <%s> "
                                "gesetzt werden?";

} // namespace

// ---- helpers shared by the setters ----------------------------------------------------------

void TKX_BarNode::Journal()
{
    Links().NoteDatesChanging(*this);
    m_collection->RecordDates(this);
}

void TKX_BarNode::RefreshRectFromDates()
{
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty())
        return;
    QRect rect = PlanBarRect();
    if (StartDate > 0)
        rect.setLeft(days->DateToPixel(false, StartDate));
    if (EndDate > 0)
        rect.setRight(days->DateToPixel(true, EndDate));
    SetBounds(rect);
}

void TKX_BarNode::RepaintPredecessors()
{
    // Their link lines to this bar are drawn anew; their own rectangles did not change.
    for (TKX_LinkNode *link : InLinks)
        if (TKX_BarNode *source = Links().LinkSource(*link))
            source->Invalidate();
}

void TKX_BarNode::DatesRestored()
{
    RemoveFromDays();
    if (StartDate > 0 && EndDate > 0)
        AddToDays(StartDate, EndDate);
    WriteDateValue(blkStartDate, StartDate);
    WriteDateValue(blkEndDate, EndDate);
    WriteIntValue(blkDuration, Duration);
    WriteIntValue(blkDurationMinutes, DurationMinutes);
    RefreshRectFromDates();
}

// A parent (group or coordination bar) takes the span of its children again.
void TKX_BarNode::ReapplyParentDates(TKX_BarNode *parent, bool refreshCells)
{
    TKX_CalendarLayer *layer = GetLayer();
    if (!layer || !parent)
        return;
    {
        ChildReapplyOff off(*m_collection);
        MoveInProgressOff checked(Links());
        const TDateTime start = m_collection->ChildrenStart(parent);
        if (start != 0)
            parent->SetStartDate(start);
        const TDateTime end = m_collection->ChildrenEnd(parent);
        if (end != 0)
            parent->SetEndDate(end);
    }
    if (!refreshCells)
        return;
    if (TKX_BarDocument *document = GetDocument())
        document->Chart().Table().UpdateBarCells(parent);
}

void TKX_BarNode::ReapplyParentEnd(TKX_BarNode &parent)
{
    const bool ownPropagate = Propagate;
    const bool parentPropagate = parent.Propagate;
    Propagate = true;
    parent.Propagate = true;
    {
        MoveInProgressOff checked(Links());
        // Journaled before its end is cleared, so that a change taken back gives it back the
        // end it had, not the cleared one.
        parent.Journal();
        parent.ClearField(QStringLiteral("FDatumEnde"));
        parent.SetEndDate(m_collection->ChildrenEnd(&parent));
    }
    parent.Propagate = parentPropagate;
    Propagate = ownPropagate;
}

void TKX_BarNode::TakeSpanOfMovedMembers()
{
    if (!GetLayer())
        return;
    ReapplyParentDates(this, true);
    ReapplyParentEnd(*this);
}

// ---- deciding and asking --------------------------------------------------------------------

TKX_DateSituation TKX_BarNode::DateSituation(const TKX_DayList &days) const
{
    TKX_BarDocument *document = GetDocument();
    TKX_DateSituation bar;
    bar.Days = &days;
    bar.Start = StartDate;
    bar.End = EndDate;
    bar.Duration = Duration;
    bar.DurationMinutes = DurationMinutes;
    bar.DurationType = DurationType;
    bar.Kind = Kind;
    bar.FixedMilestone = FixedMilestone;
    bar.AskUser = AskUser;
    bar.Loading = IsLoading();
    bar.Snap = SnapSwitch();
    bar.HourScale = Links().ShowsTimeRowFor(*this, drsHour);
    bar.SelectionMove = m_collection->SelectionMove;
    bar.AutoWorkingStarts = document && document->AutoWorkingStarts;
    bar.AutoWorkingEndsPlus = !document || document->AutoWorkingEndsPlus;
    bar.Refused = Links().Result().IsRefused();
    bar.HasDocument = document != nullptr;
    bar.HasLinks = document && (!InLinks.empty() || !OutLinks.empty());
    bar.HasInLinks = HasInLinks();
    bar.LinkValidation = !document || document->LinkValidation();
    bar.InGroupMove = InGroupMove;
    bar.CarriedByMove = !Propagate;
    bar.Pending = PendingQuestion;
    return bar;
}

TKX_PromptResult TKX_BarNode::AskDateQuestion(const TKX_DateDecision &decision) const
{
    switch (decision.Ask) {
    case TKX_DateQuestion::StartBeforeFrame:
        return AskYesNo(pkConfirmation, kStartBeforeFrame);
    case TKX_DateQuestion::StartAfterFrame:
        return AskYesNo(pkConfirmation, kStartAfterFrame);
    case TKX_DateQuestion::EndBeforeFrame:
        return AskYesNo(pkConfirmation, kEndBeforeFrame);
    case TKX_DateQuestion::EndAfterFrame:
        return AskYesNo(pkConfirmation, kEndAfterFrame);
    case TKX_DateQuestion::FixedMilestone:
        return AskYesNo(pkWarning, kFixedMilestone);
    case TKX_DateQuestion::NonWorkingStart:
        return CurrentPrompt().Ask(pkInformation, QString::fromUtf8(kNonWorkingStart),
                                   pbYes | pbNo | pbNoToAll | pbYesToAll, prYes);
    case TKX_DateQuestion::LimitedEnd:
        // The document words the reason as the sentence the user reads.
        if (GetDocument())
            return ConfirmLimitedDate(QString::fromUtf8(kLimitedEnd), decision.Reason, decision.Limit);
        return prYes;
    case TKX_DateQuestion::None:
        break;
    }
    return prYes;
}

// ---- start ----------------------------------------------------------------------------------
// A bar that a move with successors carries (Propagate off) keeps its rectangle and day
// registration until the move has settled both of its dates: the move refreshes them once.

TKX_ScheduleResult TKX_BarNode::SetStartDate(TDateTime date)
{
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *days = GetDayList();
    TKX_CalendarLayer *layer = GetLayer();
    TKX_JournalScope journal(*m_collection);
    Journal();
    if (!days || days->IsEmpty()) {
        // Without a working calendar there is no frame and no working time to keep to.
        StartDate = date;
        WriteDateValue(blkStartDate, StartDate);
        if (Propagate)
            FireBarChange(bctStart);
        return Links().Result();
    }
    const bool loading = IsLoading();
    TKX_DateSituation situation = DateSituation(*days);
    situation.MilestoneLimit = [this](TDateTime d) { return StartBeforeInBuffer(*this, d, StartDate); };
    const TKX_DateDecision decision = TKX_DateRules::Settle(
        [&](const TKX_DateAnswers &answers) { return TKX_DateRules::DecideStart(situation, date, answers); },
        [this](const TKX_DateDecision &asked) { return AskDateQuestion(asked); });

    PendingQuestion = decision.Pending;
    Links().Refuse(decision.Failure);
    if (decision.Refusal == TKX_DateRefusal::MilestoneKept)
        return Links().Result();
    if (decision.Refusal == TKX_DateRefusal::None) {
        if (decision.AutoWorkingStartsByAnswer && document) {
            document->AutoWorkingStarts = true;
            m_collection->AutoWorkingStartsByAnswer = true;
        }
        const TDateTime d = decision.Start;
        const std::optional<QRect> oldArea = AreaBeforeChange(*this, layer);
        DurationType = decision.DurationType;

        if (IsGroupLike() && Propagate && m_collection->ChildReapply) {
            Links().MoveWithSuccessors(
                *this, {.Date = d,
                        .Direction = d > StartDate ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier,
                        .Snap = situation.Snap});
            StartDate = d;
        } else {
            StartDate = d;
            situation.DurationType = DurationType;
            if (const std::optional<TDateTime> end = TKX_DateRules::FollowingEnd(situation, d))
                SetEndDate(*end);
            m_collection->ChildReapply = true;
        }

        if (oldArea)
            InvalidateArea(*oldArea);
        if (Propagate)
            RefreshRectFromDates();
        if (Propagate && !Links().MoveInProgress())
            CheckLinks(*this);
        if (!loading && Propagate)
            FireBarChange(bctStart);
        // The move that carries a bar draws its predecessors anew once it has placed the bar.
        if (Propagate)
            RepaintPredecessors();

        if (GroupFollows(*this, m_collection->Count())) {
            if (!m_collection->DeferGroupSpan(ParentBar))
                ReapplyParentDates(ParentBar, true);
            if (Expand && document)
                document->Chart().Table().UpdateBarCells(this);
        }
        if (IsGroupLike() && layer) {
            ChildReapplyOff off(*m_collection);
            const TDateTime start = m_collection->ChildrenStart(this);
            const TDateTime end = m_collection->ChildrenEnd(this);
            if (start != 0 && start != StartDate)
                SetStartDate(start);
            if (end != 0 && end != EndDate)
                SetEndDate(end);
        }
        if (CoordinationBar && CoordinationBar != this)
            ReapplyParentDates(CoordinationBar, true);
        if (EndDate != 0) {
            if (Propagate) {
                RemoveFromDays();
                AddToDays(StartDate, EndDate);
            }
            WriteDateValue(blkStartDate, StartDate);
            WriteIntValue(blkDuration, Duration);
            WriteIntValue(blkDurationMinutes, DurationMinutes);
        }
        Services().MoveLinkedLabels(*this);
    }
    if (layer && layer->Category == latSollIstLayer && StartDate > 0 && EndDate > 0) {
        SetActualStart(StartDate);
        RefreshRectFromDates();
    }
    return Links().Result();
}

// ---- end ------------------------------------------------------------------------------------

TDateTime TKX_BarNode::EndTakenFor(TDateTime date) const
{
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty() || date <= 0)
        return date;
    const TKX_DateDecision decision = TKX_DateRules::DecideEnd(DateSituation(*days), date, TKX_DateAnswers());
    if (decision.Ask != TKX_DateQuestion::None || decision.Refusal == TKX_DateRefusal::EndBeforeStart)
        return date;
    return decision.End;
}

TKX_ScheduleResult TKX_BarNode::SetEndDate(TDateTime date)
{
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *days = GetDayList();
    TKX_CalendarLayer *layer = GetLayer();
    TKX_JournalScope journal(*m_collection);
    Journal();
    if (!days || days->IsEmpty()) {
        EndDate = date;
        WriteDateValue(blkEndDate, EndDate);
        if (Propagate)
            FireBarChange(bctEnd);
        return Links().Result();
    }
    const bool loading = IsLoading();
    const bool snap = SnapSwitch();
    TKX_DateSituation situation = DateSituation(*days);
    // The successors' float is weighed only where a user can be asked about it: with a chart
    // that is not moving a bar itself. It is evaluated once, however often the rules decide.
    std::optional<std::pair<int, TKX_PathStop>> extension;
    if (document && document->Chart().IsOutsideBarMove())
        situation.ExtensionFloat = [this, &extension](int wanted, TKX_PathStop &reason) {
            if (!extension) {
                TKX_PathStop stop = TKX_PathStop::None;
                const int reached = Links().ExtensionFloat(*this, wanted, stop);
                extension.emplace(reached, stop);
            }
            reason = extension->second;
            return extension->first;
        };
    const TKX_DateDecision decision = TKX_DateRules::Settle(
        [&](const TKX_DateAnswers &answers) { return TKX_DateRules::DecideEnd(situation, date, answers); },
        [this](const TKX_DateDecision &asked) { return AskDateQuestion(asked); });

    PendingQuestion = decision.Pending;
    Links().Refuse(decision.Failure);
    // Kept against the frame: the start follows the end without its setter.
    StartDate = decision.Start;
    if (decision.Refusal == TKX_DateRefusal::EndBeforeStart) {
        // The column shows the end the bar kept.
        WriteDateValue(blkEndDate, EndDate);
    } else if (decision.Refusal == TKX_DateRefusal::StoredAsIs) {
        EndDate = decision.End;
    } else {
        const TDateTime d = decision.End;
        const std::optional<QRect> oldArea = AreaBeforeChange(*this, layer);
        Duration += decision.DurationDelta;
        DurationMinutes += decision.MinutesDelta;

        const TDateTime previousEnd = EndDate;
        EndDate = d;
        if (oldArea)
            InvalidateArea(*oldArea);
        if (Propagate)
            RefreshRectFromDates();

        if (Propagate) {
            if (StartDate == 0 && Duration != 0) {
                Duration = -std::abs(Duration);
                DurationMinutes = -std::abs(DurationMinutes);
                // Counted from the working start of the end's day: counted from the end's own
                // time the start would land on a working end and lose a day.
                if (!snap && !Links().ShowsTimeRowFor(*this, drsTimeRows))
                    SetStartDate(days->IncDays(Duration, DurationType, WorkStartOf(EndDate)));
                else
                    SetStartDate(
                        days->IncWorkMinutes(DurationMinutes, DurationType, EndDate).value_or(EndDate));
            } else if (StartDate == 0) {
                SetStartDate(d);
            }
            if (StartDate != 0) {
                Duration = CountDuration(DurationType);
                DurationMinutes = CountDurationMinutes(DurationType);
            }
            if (Kind == bkMilestone)
                StartDate = WorkStartOf(d);
        }
        if (Propagate && !Links().MoveInProgress()) {
            CheckLinks(*this);
            // The layer-wide conflict test only when this operation moved a bar with links: a
            // plan-wide change of unlinked bars would otherwise scan the layer once per bar.
            // The message is worded only for a bar that may still tell it.
            if (layer && m_collection->JournalTouchesLinks() &&
                (AskUser ? Links().CheckAllLinks(*layer) : Links().HasLinkConflict(*layer))) {
                const QString message = AskUser ? Links().FirstLinkMessage() : QString();
                if (AskUser && !message.isEmpty()) {
                    AskUser = false;
                    CurrentPrompt().Tell(pkInformation, message);
                }
                // A refused change takes back all it did: this bar's start, end and durations
                // and the successors it pushed.
                if (previousEnd > 0)
                    m_collection->RestoreJournal();
            }
        }
        if (!loading && Propagate)
            FireBarChange(bctEnd);
        if (layer && GroupFollows(*this, m_collection->Count()) && !m_collection->DeferGroupSpan(ParentBar))
            ReapplyParentEnd(*ParentBar);
        if (CoordinationBar && layer) {
            if (m_collection->Contains(CoordinationBar)) {
                TKX_BarNode *coordination = CoordinationBar;
                const bool coordinationPropagate = coordination->Propagate;
                coordination->Propagate = true;
                coordination->Journal();
                coordination->ClearField(QStringLiteral("FDatumEnde"));
                coordination->SetEndDate(m_collection->ChildrenEnd(coordination));
                coordination->Propagate = coordinationPropagate;
            } else {
                CoordinationBar = nullptr;
            }
        }
        if (StartDate != 0) {
            if (!loading && Propagate) {
                RemoveFromDays();
                AddToDays(StartDate, EndDate);
            }
            WriteDateValue(blkEndDate, EndDate);
            WriteIntValue(blkDuration, Duration);
            WriteIntValue(blkDurationMinutes, DurationMinutes);
        }
    }
    if (layer && EndDate != 0 && !IsGroupLike())
        layer->NextStart = days->NextWorkingDayOrLast(snap, 1, EndDate);
    return Links().Result();
}

// ---- group roll-up --------------------------------------------------------------------------

bool TKX_BarNode::SetParentBar(TKX_BarNode *parent)
{
    // A group stands above its members: the recalculation of a plan takes a bar out of a group
    // whose row lies below its own, so such a membership would be lost without a word later.
    if (parent && parent->Row > Row)
        return false;
    // Nor is a bar its own group, at any depth: its level would climb for ever.
    for (const TKX_BarNode *above = parent; above; above = above->ParentBar)
        if (above == this)
            return false;
    TKX_CalendarLayer *layer = GetLayer();
    TKX_BarNode *previous = ParentBar;
    ParentBar = parent;
    m_collection->MemberMoved(this, previous, parent);
    if (!layer) {
        if (parent)
            Level = static_cast<quint8>(parent->GetNestingLevel() + 1);
        return true;
    }
    if (parent)
        parent->TakeDatesFromChildren();
    if (previous && previous != parent) {
        std::vector<TKX_BarNode *> remaining;
        m_collection->ChildBars(previous, remaining);
        if (!remaining.empty()) {
            if (!IsLoading())
                previous->TakeDatesFromChildren();
        } else {
            // A group without children is a plain bar again.
            if (IsLoading())
                previous->Kind = bkStandard;
            else
                previous->SetBarStyle(bkStandard);
            previous->DurationType = TKX_DurationType::WorkingDays;
            previous->SetColor(layer->ColStandardbalken);
        }
    }
    if (parent)
        Level = static_cast<quint8>(parent->GetNestingLevel() + 1);
    return true;
}

void TKX_BarNode::TakeDatesFromChildren()
{
    ChildReapplyOff off(*m_collection);
    const TDateTime start = m_collection->ChildrenStart(this);
    if (start != 0)
        SetStartDate(start);
    ClearField(QStringLiteral("FDatumEnde"));
    const TDateTime end = m_collection->ChildrenEnd(this);
    if (end != 0)
        SetEndDate(end);
}

// ---- duration counters ----------------------------------------------------------------------

int TKX_BarNode::CountDuration(TKX_DurationType durationType) const
{
    if (Kind == bkMilestone)
        return 1;
    TKX_CalendarLayer *layer = GetLayer();
    if (IsGroupLike() && durationType == TKX_DurationType::WorkingDays && layer) {
        std::vector<TKX_BarNode *> children;
        m_collection->ChildBars(this, children);
        int sum = 0;
        for (const TKX_BarNode *child : children)
            if (child->Kind != bkGroup && child->Kind != bkMulti)
                sum += child->Duration;
        return sum;
    }
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty())
        return StartDate > 0 && EndDate > 0 ? static_cast<int>(DayNumberOf(EndDate) - DayNumberOf(StartDate)) + 1
                                            : 0;
    return days->CountDays(durationType, StartDate, EndDate);
}

int TKX_BarNode::CountDurationMinutes(TKX_DurationType durationType) const
{
    if (Kind == bkMilestone)
        return 1;
    TKX_CalendarLayer *layer = GetLayer();
    if (IsGroupLike() && durationType == TKX_DurationType::WorkingDays && layer) {
        std::vector<TKX_BarNode *> children;
        m_collection->ChildBars(this, children);
        int sum = 0;
        for (const TKX_BarNode *child : children)
            if (child->Kind != bkGroup && child->Kind != bkMulti)
                sum += child->DurationMinutes;
        return sum;
    }
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty())
        return 0;
    return days->CountWorkMinutes(durationType, StartDate, EndDate);
}
