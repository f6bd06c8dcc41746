// The start and end setters of a bar, the group roll-up and the duration counters. Every date
// change of a bar goes through these two setters: they keep the bar inside the project frame and
// on working time, re-apply the dates of its group and coordination bar, keep its column values
// and day registrations in step and re-check its links.

#include "document/bars/bar_node.h"

#include "calendar/date_ruler_style.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/chart_host.h"
#include "document/scheduling/link_services.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"

#include <cmath>
#include <cstdlib>

namespace
{

qint64 DayNumber(TDateTime value)
{
    return static_cast<qint64>(DateOf(value));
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
    m_collection->RecordDates(this);
}

void TKX_BarNode::RefreshRectFromDates()
{
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty())
        return;
    QRect rect = Geometry.BarRect;
    if (StartDate > 0)
        rect.setLeft(days->DateToPixel(false, StartDate));
    if (EndDate > 0)
        rect.setRight(days->DateToPixel(true, EndDate));
    SetBounds(rect);
}

void TKX_BarNode::RepaintPredecessors()
{
    for (TKX_LinkNode *link : InLinks)
        if (TKX_BarNode *source = Links().LinkSource(*link))
            source->UpdateBounds();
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
        const TDateTime start = m_collection->ChildrenStart(parent);
        if (start > 0)
            parent->SetStartDate(start);
        const TDateTime end = m_collection->ChildrenEnd(parent);
        if (end > 0)
            parent->SetEndDate(end);
    }
    if (!refreshCells)
        return;
    if (TKX_BarDocument *document = GetDocument())
        document->Chart().Table().UpdateBarCells(parent);
}

// ---- start ----------------------------------------------------------------------------------

void TKX_BarNode::SetStartDate(TDateTime date)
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
        return;
    }
    const bool loading = IsLoading();
    const bool snap = SnapSwitch();
    const TDateTime frameStart = days->GetStartDateTime();
    const TDateTime frameEnd = days->GetEndDateTime();
    const qint64 firstDay = DayNumber(frameStart);
    const qint64 lastDay = DayNumber(frameEnd);
    TDateTime d = date;

    if (DayNumber(d) > lastDay || DayNumber(d) < firstDay)
        d = DateOf(d);
    if (DayNumber(d) < firstDay) {
        PendingQuestion = fqBeforeStart;
        TKX_PromptResult answer = prYes;
        if (AskUser) {
            answer = AskYesNo(pkConfirmation, kStartBeforeFrame);
            PendingQuestion = fqNone;
        }
        d = answer == prYes ? frameStart : StartDate;
    } else if (DayNumber(d) > lastDay) {
        PendingQuestion = fqAfterEnd;
        TKX_PromptResult answer = prYes;
        if (AskUser) {
            answer = AskYesNo(pkConfirmation, kStartAfterFrame);
            PendingQuestion = fqNone;
        } else if (document) {
            document->SetFailureState(true);
        }
        const bool failed = document && document->IsFailureState();
        d = (answer == prYes && !failed) ? WorkStartOf(DateOf(frameEnd) - 1) : StartDate;
    }
    if (d > 0 && days->IsWorkEnd(d))
        d = WorkStartOf(DateOf(d) + 1);
    if (d > 0 && !HasTimePart(d))
        d = WorkStartOf(d);

    const bool unchanged = d == StartDate || DayNumber(d) < firstDay || DayNumber(d) > lastDay;
    if (!unchanged) {
        if (FixedMilestone && !m_collection->SelectionMove) {
            // A fixed milestone may move earlier only as far as the float before it allows.
            if (d < StartDate && HasInLinks())
                d = std::max(d, StartBeforeInBuffer(d, StartDate));
            if (d != StartDate && AskYesNo(pkWarning, kFixedMilestone) != prYes)
                return;
        }
        if (!HasTimePart(d))
            d = WorkStartOf(d);
        QRect oldArea;
        GetInvalidateRect(oldArea);

        if ((DurationType == bdtWorkingDays || DurationType == bdtActualWorkingDays) && !IsGroupLike()) {
            const bool workingDay = days->IsWorkingDay(d);
            bool workingTime = true;
            if (workingDay && IsTimeScale(drsHour))
                workingTime = days->IsWorkTime(true, false, d);
            if (!(workingDay && workingTime)) {
                TKX_PromptResult answer = prYesToAll;
                if (!loading) {
                    if (document && document->AutoWorkingStarts) {
                        answer = prYes;
                    } else {
                        answer = CurrentPrompt().Ask(pkInformation, QString::fromUtf8(kNonWorkingStart),
                                                     pbYes | pbNo | pbNoToAll | pbYesToAll, prYes);
                        if (answer == prYesToAll && document) {
                            document->AutoWorkingStarts = true;
                            m_collection->AutoWorkingStartsByAnswer = true;
                        }
                    }
                }
                if (answer == prYes || answer == prYesToAll)
                    d = !workingDay ? days->NextWorkingDayOrLast(snap, 1, d)
                                    : days->NextWorkTime(4, d).value_or(d);
                else
                    DurationType = bdtCalendarDays;
            }
        }

        if (IsGroupLike() && Propagate && m_collection->ChildReapply) {
            Links().MoveWithSuccessors(
                *this, {.Date = d,
                        .Direction = d > StartDate ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier,
                        .Snap = snap});
            StartDate = d;
        } else {
            StartDate = d;
            if (!IsGroupLike()) {
                if (Duration == 0) {
                    SetEndDate(days->IncDays(1, DurationType, d));
                } else if (Duration > 0) {
                    if (DurationMinutes == 0 || (days->IsWorkStart(d) && days->IsWorkEnd(EndDate)))
                        SetEndDate(days->IncDays(Duration, DurationType, d));
                    else
                        SetEndDate(days->IncWorkMinutes(DurationMinutes, DurationType, d).value_or(d));
                }
            }
            m_collection->ChildReapply = true;
        }

        InvalidateArea(oldArea);
        RefreshRectFromDates();
        if (Propagate && !Links().MoveInProgress())
            CheckLinks();
        if (!loading && Propagate)
            FireBarChange(bctStart);
        RepaintPredecessors();

        if (ParentBar && ParentBar != this) {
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
            RemoveFromDays();
            AddToDays(StartDate, EndDate);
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
}

// ---- end ------------------------------------------------------------------------------------

void TKX_BarNode::SetEndDate(TDateTime date)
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
        return;
    }
    const bool loading = IsLoading();
    const bool snap = SnapSwitch();
    const TDateTime frameStart = days->GetStartDateTime();
    const TDateTime frameEnd = days->GetEndDateTime();
    const qint64 firstDay = DayNumber(frameStart);
    const qint64 lastDay = DayNumber(frameEnd);
    const bool hourScale = IsTimeScale(drsHour);
    TDateTime d = date;

    if (days->LastWorkQuarter(d) < 96 && (!HasTimePart(d) || d == StartDate))
        d = WorkEndOf(d);
    if (DayNumber(d) < firstDay && PendingQuestion == fqNone) {
        PendingQuestion = fqBeforeStart;
        TKX_PromptResult answer = prYes;
        if (AskUser) {
            answer = AskYesNo(pkConfirmation, kEndBeforeFrame);
            PendingQuestion = fqNone;
        }
        d = answer == prYes ? WorkEndOf(frameStart) : EndDate;
    } else if (DayNumber(d) > lastDay && PendingQuestion == fqNone && !IsGroupLike()) {
        PendingQuestion = fqAfterEnd;
        TKX_PromptResult answer = prYes;
        if (AskUser) {
            answer = AskYesNo(pkConfirmation, kEndAfterFrame);
            PendingQuestion = fqNone;
        } else if (document && (!InLinks.empty() || !OutLinks.empty())) {
            document->SetFailureState(true);
        }
        if (answer == prYes) {
            if (DayNumber(d) != lastDay)
                d = frameEnd;
            else
                PendingQuestion = fqNone;
        } else {
            d = EndDate;
        }
        if (d > 0 && !days->IsWorkingDay(d) && DurationType == bdtWorkingDays)
            d = days->PrevWorkingDayOrFirst(true, 1, d);
        if ((!document || document->LinkValidation) && !InGroupMove && Duration != 0) {
            // The bar keeps its length against the frame.
            const TDateTime start = days->IncDays(-Duration, DurationType, WorkStartOf(d));
            if (DayNumber(start) != DayNumber(StartDate))
                StartDate = start;
        }
    }
    if (hourScale) {
        if (HasTimePart(d) && days->IsWorkStart(d))
            d = days->NextWorkTime(1, d).value_or(d);
    } else if (d > 0 && days->IsWorkStart(d)) {
        d = WorkEndOf(d);
    }

    const bool change = d != EndDate && DayNumber(d) >= firstDay && DayNumber(d) <= lastDay && d >= StartDate;
    if (change) {
        QRect oldArea;
        GetInvalidateRect(oldArea);
        if (DurationType != bdtCalendarDays && !IsGroupLike()) {
            const bool workingDay = days->IsWorkingDay(d);
            bool workingTime = true;
            if (workingDay && hourScale)
                workingTime = days->IsWorkTime(true, false, d);
            const bool endsPlus = !document || document->AutoWorkingEndsPlus;
            if (!workingDay) {
                if (endsPlus) {
                    const TDateTime day = d > EndDate ? days->NextWorkingDayOrLast(snap, 1, d)
                                                      : days->PrevWorkingDayOrFirst(snap, 1, d);
                    const TKX_DayNode *node = days->GetDay(days->IndexOfDate(day));
                    const int minutes = node ? node->WorkMinutes() : 0;
                    const int sign = d > EndDate ? 1 : -1;
                    d = WorkEndOf(day);
                    Duration += sign;
                    DurationMinutes += sign * minutes;
                } else {
                    d = days->PrevWorkingDayOrFirst(snap, 1, d);
                }
            } else if (!workingTime) {
                if (endsPlus) {
                    d = days->NextWorkTime(1, d).value_or(d);
                    DurationMinutes += 60;
                } else {
                    d = days->PrevWorkTime(1, d).value_or(d);
                    DurationMinutes -= 60;
                }
            }
        }
        if (FixedMilestone && DayNumber(d) != DayNumber(StartDate))
            d = WorkEndOf(StartDate);

        // How far the end may move later without breaking the successors; asked whether a
        // chart is attached or not, so that the result never depends on one.
        const int wanted = EndDate > 0 ? days->CountDays(DurationType, EndDate, d) - 1 : 0;
        if (!IsGroupLike() && !loading && wanted > 0 && !(document && document->IsFailureState())) {
            TKX_PathStop reason = TKX_PathStop::None;
            const int reached = Links().ExtensionFloat(*this, wanted, reason);
            if (reached < wanted) {
                const TDateTime limit =
                    days->NextWorkingDayOrLast(snap, 0, days->IncDays(reached, DurationType, EndDate) + 1);
                // The document words the reason letter as the sentence the user reads.
                TKX_PromptResult answer = prYes;
                if (document) {
                    answer = document->ConfirmLimitedDate(QString::fromUtf8(kLimitedEnd), reason, limit);
                } else {
                    QString text = QString::fromUtf8(kLimitedEnd);
                    text.replace(text.indexOf(QLatin1String("%s")), 2, PathStopLetter(reason));
                    text.replace(text.indexOf(QLatin1String("%s")), 2, DateToStr(limit));
                    answer = CurrentPrompt().Ask(pkConfirmation, text, pbYes | pbNo, prYes);
                }
                d = answer == prYes ? limit : EndDate;
            }
        }

        const TDateTime previousEnd = EndDate;
        EndDate = d;
        InvalidateArea(oldArea);
        RefreshRectFromDates();

        if (Propagate) {
            if (StartDate == 0 && Duration != 0) {
                Duration = -std::abs(Duration);
                DurationMinutes = -std::abs(DurationMinutes);
                // Counted from the working start of the end's day: counted from the end's own
                // time the start would land on a working end and lose a day.
                if (!snap && !IsTimeScale(drsTimeRows))
                    SetStartDate(days->IncDays(Duration, DurationType, WorkStartOf(EndDate)));
                else
                    SetStartDate(
                        days->IncWorkMinutes(DurationMinutes, DurationType, EndDate).value_or(EndDate));
            } else if (StartDate == 0) {
                SetStartDate(d);
            }
            if (StartDate > 0) {
                Duration = CountDuration(DurationType);
                DurationMinutes = CountDurationMinutes(DurationType);
            }
            if (Kind == bkMilestone)
                StartDate = WorkStartOf(d);
        }
        if (Propagate && !Links().MoveInProgress()) {
            CheckLinks();
            // The layer-wide conflict test only when this operation moved a bar with links: a
            // plan-wide change of unlinked bars would otherwise scan the layer once per bar.
            if (layer && m_collection->JournalTouchesLinks() && Links().CheckAllLinks(*layer)) {
                const QString message = Links().FirstLinkMessage();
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
        if (ParentBar && ParentBar != this && layer) {
            const bool ownPropagate = Propagate;
            const bool parentPropagate = ParentBar->Propagate;
            const bool moving = Links().MoveInProgress();
            Propagate = true;
            ParentBar->Propagate = true;
            Links().SetMoveInProgress(false);
            ParentBar->ClearField(QStringLiteral("FDatumEnde"));
            ParentBar->SetEndDate(m_collection->ChildrenEnd(ParentBar));
            ParentBar->Propagate = parentPropagate;
            Propagate = ownPropagate;
            Links().SetMoveInProgress(moving);
        }
        if (CoordinationBar && layer) {
            if (m_collection->Contains(CoordinationBar)) {
                TKX_BarNode *coordination = CoordinationBar;
                const bool coordinationPropagate = coordination->Propagate;
                coordination->Propagate = true;
                coordination->ClearField(QStringLiteral("FDatumEnde"));
                coordination->SetEndDate(m_collection->ChildrenEnd(coordination));
                coordination->Propagate = coordinationPropagate;
            } else {
                CoordinationBar = nullptr;
            }
        }
        if (StartDate != 0) {
            if (!loading) {
                RemoveFromDays();
                AddToDays(StartDate, EndDate);
            }
            WriteDateValue(blkEndDate, EndDate);
            WriteIntValue(blkDuration, Duration);
            WriteIntValue(blkDurationMinutes, DurationMinutes);
        }
    } else {
        EndDate = d;
    }
    if (layer && EndDate != 0 && !IsGroupLike())
        layer->NextStart = days->NextWorkingDayOrLast(snap, 1, EndDate);
}

// ---- group roll-up --------------------------------------------------------------------------

void TKX_BarNode::SetParentBar(TKX_BarNode *parent)
{
    TKX_CalendarLayer *layer = GetLayer();
    TKX_BarNode *previous = ParentBar;
    ParentBar = parent;
    m_collection->MemberMoved(this, previous, parent);
    if (!layer) {
        if (parent)
            Level = static_cast<quint8>(parent->GetNestingLevel() + 1);
        return;
    }
    auto reapply = [&](TKX_BarNode *group) {
        ChildReapplyOff off(*m_collection);
        const TDateTime start = m_collection->ChildrenStart(group);
        if (start != 0)
            group->SetStartDate(start);
        group->ClearField(QStringLiteral("FDatumEnde"));
        const TDateTime end = m_collection->ChildrenEnd(group);
        if (end != 0)
            group->SetEndDate(end);
    };
    if (parent)
        reapply(parent);
    if (previous && previous != parent) {
        std::vector<TKX_BarNode *> remaining;
        m_collection->ChildBars(previous, remaining);
        if (!remaining.empty()) {
            if (!IsLoading())
                reapply(previous);
        } else {
            // A group without children is a plain bar again.
            if (IsLoading())
                previous->Kind = bkStandard;
            else
                previous->SetBarStyle(bkStandard);
            previous->DurationType = bdtWorkingDays;
            previous->SetColor(layer->ColStandardbalken);
        }
    }
    if (parent)
        Level = static_cast<quint8>(parent->GetNestingLevel() + 1);
}

// ---- duration counters ----------------------------------------------------------------------

int TKX_BarNode::CountDuration(int durationType) const
{
    if (Kind == bkMilestone)
        return 1;
    TKX_CalendarLayer *layer = GetLayer();
    if (IsGroupLike() && durationType == bdtWorkingDays && layer) {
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
        return StartDate > 0 && EndDate > 0 ? static_cast<int>(DayNumber(EndDate) - DayNumber(StartDate)) + 1
                                            : 0;
    return days->CountDays(durationType, StartDate, EndDate);
}

int TKX_BarNode::CountDurationMinutes(int durationType) const
{
    if (Kind == bkMilestone)
        return 1;
    TKX_CalendarLayer *layer = GetLayer();
    if (IsGroupLike() && durationType == bdtWorkingDays && layer) {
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
