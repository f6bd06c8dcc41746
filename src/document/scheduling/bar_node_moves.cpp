// Moving a bar together with its successors and children, pushing back the predecessors that
// negative links hold, the limit the float before a bar puts on a move, and the counterpart row
// sync after a move.

#include "document/bars/bar_node.h"

#include "calendar/date_ruler_style.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/chart_host.h"
#include "document/scheduling/changes_recorder.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/recording_bar_list.h"
#include "document/scheduling/recording_link_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

using namespace ScheduleDays;

namespace
{

// The first %s takes the reason, the second the date. The text holds non-ASCII characters, so each
// use reads it with QString::fromUtf8.
const char *const kLimitedMove =
    "Der Vorgang konnte leider nicht auf den gewünschten Termin verschoben werden,\r\n"
    "%s\r\nSoll der Vorgang auf den maximal möglichen Starttermin <%s> gesetzt werden?";

// Cuts towards zero: 2.75 gives 2 and -2.75 gives -2, where rounding down would give -3.
int WholeDays(double value)
{
    return int(std::trunc(value));
}

// The missing gap of a link: how far its actual (negative) gap falls short of its waiting time.
int MissingGap(const TKX_LinkNode &link)
{
    // A gap of -3 with waiting time -2 is 1 short. With waiting time -5 the result is -2, so
    // callers must test for more than 0.
    const int gap = link.GetGap();
    return (gap < 0 && gap != link.WaitTime) ? link.WaitTime - gap : 0;
}

} // namespace

// ---- the move -----------------------------------------------------------------------------------

int TKX_BarNode::MoveWithSuccessors(int days, int minutes, TDateTime date, int direction, bool snap, int mode)
{
    // An interactive move first settles the date with the user, then the bar or its children move,
    // then the successors are checked. Once the document is in its failure state, further calls
    // return 0 here, which keeps nested moves from going on.
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *dayList = GetDayList();
    TKX_CalendarLayer *layer = GetLayer();
    if (!document || !layer || !dayList || dayList->IsEmpty() || document->IsFailureState())
        return 0;
    TKX_LinkScheduler &scheduler = document->LinkScheduler();
    TKX_LinkScheduler::Operation operation(scheduler);
    const TDateTime oldStart = StartDate;
    const TDateTime oldEnd = EndDate;
    // Moves nest: a group calls this method for its children, and PushBack calls it too. The old
    // flag is put back at the end so that an inner move does not end the outer one. EnterMove and
    // LeaveMove must stay paired, because the queued checks wait for depth 0.
    const bool wasMoving = scheduler.MoveInProgress();
    scheduler.SetMoveInProgress(true);
    scheduler.EnterMove();
    const bool interactive = mode == 2;
    const bool documentSnap = document->StartAtWHours;

    if (interactive) {
        const TDateTime frameStart = dayList->GetStartDateTime();
        if (date > 0 && Day(date) < Day(frameStart)) {
            date = frameStart;
            if (document->ConfirmLimitedDate(QString::fromUtf8(kLimitedMove), QStringLiteral("P"), date) !=
                prYes)
                date = oldStart;
        }
        if (date > 0) {
            // One is taken off the day count: a count of 4 is a move of 3, or of -3 when date lies
            // before the old start. The path is evaluated just for a move that exceeds the bar's
            // own buffer.
            const int moved = date >= oldStart ? dayList->CountDays(DurationType, oldStart, date) - 1
                                               : -(dayList->CountDays(DurationType, date, oldStart) - 1);
            if (moved > GetBuffer()) {
                QString reason;
                const int possible = EvaluatePath(nullptr, reason, moved);
                if (possible < moved) {
                    date = dayList->IncDays(possible, DurationType, oldStart) + 1;
                    if (DurationType == bdtWorkingDays && !dayList->IsWorkingDay(date)) {
                        // The next working day is tried first. If it lies further than the path
                        // allows, the working day before is taken: with possible 3 and a count of
                        // 5, 5 - 1 = 4 is too far.
                        date = dayList->NextWorkingDay(documentSnap, 1, date);
                        if (possible < dayList->CountDays(DurationType, oldStart, date) - 1)
                            date = dayList->PrevWorkingDay(
                                documentSnap, 1, dayList->IncDays(possible, DurationType, oldStart) + 1);
                    }
                    if (document->ConfirmLimitedDate(QString::fromUtf8(kLimitedMove), reason, date) != prYes)
                        date = oldStart;
                }
            }
        }
        // Both recordings start empty here, so Restore at the end goes back to the state before
        // this move. Mode becomes 0 because the move methods work from the start only with mode 0;
        // interactive keeps what mode 2 meant.
        document->RecordingLinks().Clear();
        layer->Recording().Clear();
        RecordMark = true;
        mode = 0;
    }

    PendingQuestion = fqNone;
    if (RecordMark)
        layer->Recording().Add(*this);
    int result = 0;
    if (oldStart > 0 && oldEnd > 0) {
        TKX_BusyScope busy(document->Chart().Interaction());
        Propagate = false;
        bool changed = false;
        if (IsGroupLike())
            result = MoveGroupWithChildren(days, date, direction, snap, mode, interactive, changed);
        else
            result = MoveSingleBar(days, minutes, date, direction, snap, mode, interactive, changed);
        RemoveFromDays();
        AddToDays(StartDate, EndDate);
        Propagate = true;
        // MoveSingleBar leaves PendingQuestion set when a move that is not interactive would leave
        // the frame. The old dates are set again then, and neither the recorder nor the successor
        // check is called.
        if (PendingQuestion != fqNone) {
            SetStartDate(oldStart);
            SetEndDate(oldEnd);
        } else if (changed) {
            // A running change lists every bar the move carried along (before its successors
            // follow, so that it is recorded against its own snapshot).
            document->ChangesRecorder().RecordBar(this);
            scheduler.CheckLinksOfMovedBar(*this);
        }
        if (!document->IsUpdating() && document->OnBarChange && Row >= 0)
            document->OnBarChange(this, bctStart);
        for (TKX_LinkNode *link : InLinks)
            if (link->FromBar)
                link->FromBar->UpdateBounds();
        if ((!IsGroupLike() && !ParentBar) || interactive)
            SyncCounterpartRows();
    }
    // Nested moves leave their queued checks to the outermost one, which runs them when the inner
    // moves are done.
    scheduler.LeaveMove();
    if (scheduler.MoveDepth() == 0)
        scheduler.RunQueuedChecks();
    // This stands after the queued checks so that a failure they raise is undone too. A move that
    // is not interactive leaves the failure state for its caller to deal with.
    if (document->IsFailureState() && interactive) {
        layer->Recording().Restore();
        document->RecordingLinks().Restore();
    }
    scheduler.SetMoveInProgress(wasMoving);
    return result;
}

// Finds the target date, fits it into the frame, writes the moved end and lets the other end
// follow by the duration. A direction other than 0 with mode 0 moves by the start, otherwise the
// bar moves by its end. days and minutes count only when date is 0.
int TKX_BarNode::MoveSingleBar(int days, int minutes, TDateTime date, int direction, bool snap, int mode,
                               bool interactive, bool &changed)
{
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *dayList = GetDayList();
    const bool startBased = direction != 0 && mode == 0;
    const bool timeScale = IsTimeScale(drsTimeRows);
    const bool workingDayBar = DurationType == bdtWorkingDays || DurationType == bdtActualWorkingDays;

    TDateTime target = date;
    if (date == 0) {
        target = StartDate;
        if (!workingDayBar) {
            if (days != 0) {
                // The count includes the start day: 3 moves the start by 2 days, -3 by -2, and 1
                // leaves it in place.
                days += days > 0 ? -1 : 1;
                target = StartDate + days;
            } else if (minutes != 0) {
                target = StartDate + minutes / 1440.0;
            }
        } else if (days > 0) {
            // A move by 1 is passed on as 2, the same lift PushBack gives a gap of 1.
            target = dayList->NextWorkingDay(snap, std::max(days, 2), StartDate);
        } else if (days < 0) {
            target = dayList->PrevWorkingDay(snap, -days, StartDate);
        } else if (minutes != 0) {
            target = dayList->IncWorkMinutes(minutes, DurationType, StartDate);
        }
    }
    changed = startBased ? target != StartDate : target != EndDate;

    // Time of day.
    if (startBased) {
        // A start without a time of day, or one that falls on a work end, is set to the work
        // start. Without snap, or while the time rows show, the time stays as given.
        if (!(!HasNoTime(target) && !dayList->IsWorkEnd(target)) && snap && !timeScale)
            target = ScheduleDays::WorkStartOf(*dayList, target);
    } else {
        if (!(!HasNoTime(EndDate) && !dayList->IsWorkStart(EndDate)) && snap && !timeScale)
            target = ScheduleDays::WorkEndOf(*dayList, target);
    }

    // Frame.
    PendingQuestion = fqNone;
    const TDateTime frameStart = dayList->GetStartDateTime();
    const TDateTime frameEnd = dayList->GetEndDateTime();
    const bool documentSnap = document->StartAtWHours;
    auto firstWorkingOfFrame = [&] {
        return dayList->IsWorkingDay(frameStart) ? frameStart
                                                 : dayList->NextWorkingDay(documentSnap, 1, frameStart);
    };
    if (startBased) {
        // The start is compared by day, so any time on the last frame day still fits. The end
        // further down is compared with its time, and an end exactly at frameEnd counts as
        // outside.
        const bool after = Day(target) > Day(frameEnd);
        const bool before = Day(target) < Day(frameStart);
        if (after || before) {
            if (!interactive) {
                // A move without a user to ask must not land on another date than the wanted one,
                // so it fails the document. An interactive move is fitted to a working day at the
                // edge of the frame instead.
                document->SetFailureState(true);
                PendingQuestion = fqBeforeStart;
                changed = false;
            } else if (after) {
                target =
                    dayList->IsWorkingDay(frameEnd) ? frameEnd : dayList->PrevWorkingDay(true, 1, frameEnd);
            } else {
                target = firstWorkingOfFrame();
            }
        }
    } else {
        const bool after = !(target < frameEnd);
        const bool before = !(target > frameStart);
        if (after || before) {
            if (!interactive) {
                document->SetFailureState(true);
                PendingQuestion = fqBeforeStart;
                changed = false;
            } else if (after) {
                target = dayList->PrevWorkingDay(documentSnap, 1, target);
                if (target > frameEnd)
                    target = dayList->IsWorkingDay(frameEnd) ? frameEnd
                                                             : dayList->PrevWorkingDay(true, 1, frameEnd);
            } else {
                target = firstWorkingOfFrame();
            }
        }
    }
    // Leaving here, before a date is written, keeps a refused bar where it was.
    if (PendingQuestion != fqNone)
        return 0;

    // This has to be read before the dates change. A bar that runs from a work start to a work end
    // keeps its length in days, any other bar its length in work minutes.
    const bool whole = dayList->IsWorkStart(StartDate) && dayList->IsWorkEnd(EndDate);
    const int keptDuration = Duration;
    const int keptMinutes = DurationMinutes;
    // The other end follows the duration. It is written directly and snapped through its setter;
    // when the setter of the moved end has put it there already, that second setter call would
    // change nothing and is left out.
    if (whole) {
        if (startBased) {
            SetStartDate(target);
            // A duration below 1 puts the end on the start. Otherwise Day cuts the time off, and
            // the snap below can then set the work end.
            const TDateTime end =
                Duration < 1 ? StartDate : Day(dayList->IncDays(Duration, DurationType, StartDate));
            if ((HasNoTime(end) || dayList->IsWorkStart(end)) && snap && !timeScale) {
                const TDateTime snapped = ScheduleDays::WorkEndOf(*dayList, end);
                if (EndDate != snapped) {
                    EndDate = end;
                    SetEndDate(snapped);
                }
            } else {
                EndDate = end;
            }
        } else {
            SetEndDate(target);
            const TDateTime start = Day(dayList->IncDays(-Duration, DurationType, EndDate));
            if ((HasNoTime(start) || dayList->IsWorkEnd(start)) && snap && !timeScale) {
                const TDateTime snapped = ScheduleDays::WorkStartOf(*dayList, start);
                if (StartDate != snapped) {
                    StartDate = start;
                    SetStartDate(snapped);
                }
            } else {
                StartDate = start;
            }
        }
        // Whatever the setters made of the duration, the value from before the move holds.
        Duration = keptDuration;
    } else {
        if (startBased) {
            SetStartDate(target);
            EndDate = dayList->IncWorkMinutes(DurationMinutes, DurationType, StartDate);
            if ((HasNoTime(EndDate) || dayList->IsWorkStart(EndDate)) && snap && !timeScale)
                SetEndDate(ScheduleDays::WorkEndOf(*dayList, EndDate));
        } else {
            SetEndDate(target);
            StartDate = dayList->IncWorkMinutes(-DurationMinutes, DurationType, EndDate);
            if ((HasNoTime(StartDate) || dayList->IsWorkEnd(StartDate)) && snap && !timeScale)
                SetStartDate(ScheduleDays::WorkStartOf(*dayList, StartDate));
        }
        DurationMinutes = keptMinutes;
    }
    // Measured after the dates are written, so it is the whole days still missing to the target, 0
    // when the bar landed on it.
    const int result = WholeDays(startBased ? target - StartDate : target - EndDate);
    PendingQuestion = fqNone;
    return result;
}

// Turns the wanted date into an offset from the group's start or end and applies it to each child
// that is not a group itself. The children's successors are checked last. The caller learns from
// changed, not from the return value, whether the group moved.
int TKX_BarNode::MoveGroupWithChildren(int days, TDateTime date, int direction, bool snap, int mode,
                                       bool interactive, bool &changed)
{
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *dayList = GetDayList();
    TKX_CalendarLayer *layer = GetLayer();
    const bool startBased = direction != 0 && mode == 0;
    changed = false;

    const std::vector<TKX_BarNode *> children = ScheduleDays::Children(Collection(), this, 1);
    std::vector<std::pair<TDateTime, TDateTime>> remembered;
    remembered.reserve(children.size());
    for (const TKX_BarNode *child : children)
        remembered.emplace_back(child->StartDate, child->EndDate);
    // With the links counting, the first child to move could shift others before their own turn.
    // The old mark and the old validation are kept, because this group may sit inside a larger
    // move that has already set them.
    const bool inGroupMove = InGroupMove;
    MarkInnerLinks(true);
    const bool validation = document->LinkValidation;
    document->LinkValidation = false;

    const TDateTime reference = startBased ? StartDate : EndDate;
    int calendarOffset = 0;  // L
    int workingOffset = 0;   // U
    int calendarMinutes = 0; // W
    int workingMinutes = 0;  // V
    bool offset = false;
    // Dates are compared in thousandths of a day, about 86 seconds, so tiny differences in the
    // floating-point values do not count as a move.
    if (date != 0 && std::llround(date * 1000) != std::llround(reference * 1000)) {
        if (HasWholeWorkingDays()) {
            // Both counts are needed: children in calendar days take the first, the others the
            // second. Either days or minutes are filled, and a day offset of 0 sends a child to
            // the minutes below.
            calendarOffset = dayList->CountDays(bdtCalendarDays, reference, date);
            workingOffset = dayList->CountDays(bdtWorkingDays, reference, date);
            // A step over days off can give a working count of 0. Children would then be moved by
            // 0 minutes, stay where they are and fail the move, so a small count becomes 2 or -2,
            // with the sign of the calendar count.
            if (startBased && calendarOffset != 0 && workingOffset >= -1 && workingOffset <= 1)
                workingOffset = calendarOffset > 0 ? 2 : -2;
        } else {
            calendarMinutes = dayList->CountWorkMinutes(bdtCalendarDays, reference, date);
            workingMinutes = dayList->CountWorkMinutes(bdtWorkingDays, reference, date);
        }
        offset = true;
        changed = true;
    }

    if (offset && direction < 0 && interactive) {
        // Moving earlier, the group may not pass the least gap of its links from outside.
        std::vector<TKX_LinkNode *> outer;
        TKX_CriticalChain(*layer).CollectGroupOuterLinks(this, outer);
        // 99999 remains when there is no outer link. Gaps of 4 and -2 give a least of 2, which
        // turns a calendar offset of -5 into -2.
        int least = 99999;
        for (const TKX_LinkNode *link : outer)
            least = std::min(least, std::abs(link->GetGap()));
        if (least < 1)
            calendarOffset = 0;
        else
            calendarOffset = std::clamp(calendarOffset, -least, least);
    }
    if (offset && direction > 0) {
        // Moving later, the group's end stays short of the frame end.
        const TDateTime frameEnd = dayList->GetEndDateTime();
        // An offset that would carry the group's end past the last frame day is cut to the days
        // left: a count of 6 up to the frame end gives 5.
        if (calendarOffset != 0 &&
            Day(dayList->IncDays(calendarOffset, bdtCalendarDays, EndDate)) > Day(frameEnd))
            calendarOffset = dayList->CountDays(bdtCalendarDays, EndDate, frameEnd) - 1;
        if (workingOffset != 0 &&
            Day(dayList->IncDays(workingOffset, bdtWorkingDays, EndDate)) > Day(frameEnd))
            workingOffset =
                dayList->CountDays(bdtWorkingDays, EndDate, dayList->PrevWorkingDay(true, 1, frameEnd));
    }

    std::vector<TKX_BarNode *> moved;
    if (offset) {
        // The mark makes each child's own MoveWithSuccessors add it to the recording before its
        // dates change, so that Restore can bring it back.
        for (TKX_BarNode *child : children)
            child->RecordMark = true;
        for (TKX_BarNode *child : children) {
            if (child->IsGroupLike())
                continue;
            TDateTime newStart = 0;
            if (child->DurationType == bdtCalendarDays)
                newStart = calendarOffset != 0
                               ? dayList->IncDays(calendarOffset, bdtCalendarDays, child->StartDate)
                               : dayList->IncWorkMinutes(calendarMinutes, bdtCalendarDays, child->StartDate);
            else
                newStart = workingOffset != 0
                               ? dayList->IncDays(workingOffset, bdtWorkingDays, child->StartDate)
                               : dayList->IncWorkMinutes(workingMinutes, bdtWorkingDays, child->StartDate);
            if (child->HasWholeWorkingDays())
                newStart = ScheduleDays::WorkStartOf(*dayList, newStart);
            // Each child is moved by its start, whichever end the group moved by.
            const int childDirection = direction != 0 ? direction : (newStart >= child->StartDate ? 1 : -1);
            // Mode 0 asks no questions. If a child would leave the frame, the document enters its
            // failure state and the calls for the remaining children return at once; the test
            // below then finds them unmoved.
            child->MoveWithSuccessors(0, 0, newStart, childDirection, snap, 0);
            moved.push_back(child);
        }
        // A child that cannot move at all fails the move: the children that moved go back.
        bool failed = false;
        for (size_t i = 0; i < children.size(); ++i) {
            const TKX_BarNode *child = children[i];
            if (!child->IsGroupLike() && SameDay(child->StartDate, remembered[i].first) &&
                SameDay(child->EndDate, remembered[i].second))
                failed = true;
        }
        if (failed) {
            for (size_t i = 0; i < children.size(); ++i) {
                TKX_BarNode *child = children[i];
                if (!SameDay(child->StartDate, remembered[i].first) &&
                    !SameDay(child->EndDate, remembered[i].second)) {
                    child->SetStartDate(remembered[i].first);
                    child->SetEndDate(remembered[i].second);
                }
            }
            // Nothing counts as moved any more, so neither the caller nor the loop below has
            // successors follow dates that were taken back.
            changed = false;
            moved.clear();
        }
    }

    MarkInnerLinks(inGroupMove);
    document->LinkValidation = validation;
    // The successors of the children follow now that the links count again.
    if (validation && !document->IsFailureState())
        for (TKX_BarNode *child : moved)
            document->LinkScheduler().CheckLinksOfMovedBar(*child);
    // The group's span is read from its children, so this has to come after both the moves and the
    // way back.
    if (days != 0) {
        SetStartDate(Collection().ChildrenStart(this));
        SetEndDate(Collection().ChildrenEnd(this));
    }
    return 0;
}

// ---- negative links -----------------------------------------------------------------------------

void TKX_BarNode::PushBackForFixedLinks()
{
    // Looks for links whose gap falls short and pushes back the bar they start from: first forward
    // from this bar, then over its own incoming links. A link with a buffer other than 0 is passed
    // over, and the walk does not go on through it.
    TKX_BarDocument *document = GetDocument();
    if (!document || document->IsFailureState())
        return;
    TKX_LinkScheduler &scheduler = document->LinkScheduler();
    TKX_LinkScheduler::Operation operation(scheduler);
    const bool validation = document->LinkValidation;
    bool switched = false;
    std::vector<TKX_BarNode *> pushed;
    // Validation goes off with the first push, so that successors do not follow while the walk is
    // still reading gaps. switched tells the end of the method to put it back.
    auto switchOff = [&] {
        document->LinkValidation = false;
        switched = true;
    };

    // Forward through the successors whose links have no buffer, each bar once.
    std::unordered_set<TKX_BarNode *> seen{this};
    std::vector<TKX_BarNode *> pending{this};
    while (!pending.empty() && !document->IsFailureState()) {
        TKX_BarNode *bar = pending.back();
        pending.pop_back();
        // The list is copied because a push runs moves, and a change to OutLinks would break a
        // loop over it. VisitCount starts again at 0 for the limit in PushBack.
        for (TKX_LinkNode *link : std::vector<TKX_LinkNode *>(bar->OutLinks)) {
            link->VisitCount = 0;
            if (link->GetBuffer() != 0 || !link->ToBar)
                continue;
            const int gap = MissingGap(*link);
            // A gap of -4 with waiting time -1 is 3 short, so bar goes back by 3, provided
            // something fixes the successor.
            if (link->ToBar->HasFixingInLink() && gap > 0) {
                switchOff();
                bar->PushBack(gap, link->LinkType);
                pushed.push_back(bar);
            }
            // Links may lead back to a bar already walked; taking each one once ends the walk.
            if (seen.insert(link->ToBar).second)
                pending.push_back(link->ToBar);
        }
    }
    if (!document->IsFailureState() && HasFixingInLink()) {
        for (TKX_LinkNode *link : std::vector<TKX_LinkNode *>(InLinks)) {
            link->VisitCount = 0;
            if (link->GetBuffer() != 0 || !link->FromBar)
                continue;
            const int gap = MissingGap(*link);
            if (gap > 0) {
                switchOff();
                link->FromBar->PushBack(gap, link->LinkType);
                pushed.push_back(link->FromBar);
            }
        }
    }
    if (switched) {
        document->LinkValidation = validation;
        // The successors of the bars pushed back follow now that the links count again.
        if (validation && !document->IsFailureState())
            for (TKX_BarNode *bar : pushed)
                scheduler.CheckLinksOfMovedBar(*bar);
    }
    // This runs even when the walk ended in the failure state. Bars and links are restored
    // together, since one without the other would no longer match.
    if (TKX_CalendarLayer *layer = GetLayer(); layer && scheduler.CheckRecordedLinks(*layer)) {
        layer->Recording().Restore();
        document->RecordingLinks().Restore();
    }
}

// Moves this bar earlier, after its own predecessors have made room. It acts only on a bar the
// active layer's recording knows as changed, and the recorded date is the earliest target, so a
// push takes back part of a move and does not go beyond its beginning.
void TKX_BarNode::PushBack(int gap, int linkType)
{
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *dayList = GetDayList();
    TKX_CalendarLayer *active = document ? document->GetActiveLayer() : nullptr;
    if (!document || !dayList || dayList->IsEmpty() || !active)
        return;
    if (!active->Recording().HasChanged(*this))
        return;
    TKX_LinkScheduler &scheduler = document->LinkScheduler();
    TKX_LinkScheduler::Operation operation(scheduler);
    if (gap == -1)
        gap = -2;
    else if (gap == 1)
        gap = 2;

    TKX_LinkNode *last = nullptr;
    // Just the part a link's buffer does not cover is passed on: a gap of 5 with a buffer of 2
    // pushes the predecessor back by 3.
    for (TKX_LinkNode *link : std::vector<TKX_LinkNode *>(InLinks)) {
        const int buffer = link->GetBuffer();
        if (buffer >= gap)
            continue;
        last = link;
        // Links in a ring would recurse without end. More than 100 visits to a link stop the loop,
        // and the test below then restores the bars and gives up.
        if (scheduler.VisitLink(*link) > 100)
            break;
        if (link->FromBar)
            link->FromBar->PushBack(gap - buffer, link->LinkType);
    }
    if (last && last->VisitCount > 100) {
        active->Recording().Restore();
        return;
    }

    const TKX_RecordingBar *recorded = active->Recording().Find(*this);
    TDateTime b = 0;
    // This bar is the source of the link, so the first half of the type names its side: start
    // types count back from StartDate, end types from EndDate.
    if (linkType == ltStartStart || linkType == ltStartEnd) {
        b = dayList->IncDays(-gap, DurationType, StartDate);
        if (recorded && b < recorded->StartDate)
            b = recorded->StartDate;
    } else if (linkType == ltEndStart || linkType == ltEndEnd) {
        b = dayList->IncDays(-gap, DurationType, EndDate);
        if (recorded && b < recorded->EndDate)
            b = recorded->EndDate;
    } else {
        return;
    }
    if (gap != 0 && b == StartDate) {
        document->RecursiveLink = false;
        document->SetFailureState(true);
    }
    if (document->IsFailureState())
        return;
    // The recorded dates must stay those from before the whole move, as they are the limit above
    // and what Restore returns to. The mark is therefore off during this inner move.
    const bool recordMark = RecordMark;
    RecordMark = false;
    // Direction -1 moves by the start, 0 by the end. With a date given, the -1 minutes play no
    // part.
    if (linkType == ltStartStart || linkType == ltStartEnd)
        MoveWithSuccessors(0, -1, b, -1, true, 0);
    else
        MoveWithSuccessors(0, -1, b, 0, true, 0);
    RecordMark = recordMark;
    // Reaching the first day of the frame already fails, not just passing it.
    if (Day(StartDate) <= Day(dayList->GetStartDateTime())) {
        document->RecursiveLink = false;
        document->SetFailureState(true);
    }
}

// ---- float before a bar -------------------------------------------------------------------------

TDateTime TKX_BarNode::LimitMoveByFloat(int days, TDateTime target, TDateTime from)
{
    TKX_DayList *dayList = GetDayList();
    if (!dayList || dayList->IsEmpty())
        return target;
    // An own float of 1, a parent chain of 2 and a day count of 4 to the parent's start give 1 + 2
    // + 4 - 1 = 6. Days of -8 exceed that, so IncDays gets -7; days of -6 leave target as it is.
    int c = std::abs(days);
    if (days < 0 && HasStartLinkInChain()) {
        c = GetInBuffer();
        if (ParentBar)
            c += ParentBar->GetInBufferChain() +
                 dayList->CountDays(DurationType, StartDate, ParentBar->StartDate) - 1;
    }
    if (c < std::abs(days))
        return dayList->IncDays(-(c + 1), DurationType, from);
    return target;
}

// Floats of 2, 0 and 3 from the bar up to its outermost parent give 5. LimitMoveByFloat starts at
// ParentBar, so the bar's own float is not counted twice.
int TKX_BarNode::GetInBufferChain() const
{
    int sum = 0;
    for (const TKX_BarNode *bar = this; bar; bar = bar->ParentBar)
        sum += bar->GetInBuffer();
    return sum;
}

// One such link at any level is enough; links that end at another side do not limit the move.
bool TKX_BarNode::HasStartLinkInChain() const
{
    for (const TKX_BarNode *bar = this; bar; bar = bar->ParentBar)
        for (const TKX_LinkNode *link : bar->InLinks)
            if (link->ToSide == lsStart)
                return true;
    return false;
}

// ---- counterpart rows ---------------------------------------------------------------------------

void TKX_BarNode::SyncCounterpartRows()
{
    TKX_CalendarLayer *layer = GetLayer();
    TKX_BarDocument *document = GetDocument();
    if (!layer || !document)
        return;
    RowConflict = false;
    // A copy is walked, so a change to Counterparts by SetRow or the handler cannot break the
    // loop.
    const std::vector<TKX_BarNode *> counterparts = Counterparts;
    for (TKX_BarNode *counterpart : counterparts) {
        TKX_CalendarLayer *otherLayer = counterpart->GetLayer();
        if (!otherLayer || otherLayer == layer)
            continue;
        TKX_CalendarRow *otherRow = otherLayer->GetRow(Row);
        TKX_CalendarRow *ownRow = layer->GetRow(Row);
        const TKX_BarNode *first = ownRow && ownRow->HasBars() ? ownRow->BarAt(0) : nullptr;
        // If this bar is itself the first in its row, there is no conflict and the counterpart
        // simply follows.
        const bool conflict = otherRow && otherRow->HasBars() && first && !first->Selected &&
                              !first->ParentBar && first != this;
        if (conflict) {
            // Without a handler action stays 0 and an expanded bar goes to the counterpart's row.
            // A handler that sets another value leaves both bars where they are.
            int action = 0;
            if (document->OnBarNodeSiblingError)
                document->OnBarNodeSiblingError(otherRow, otherLayer->Index(), action);
            if (action == 0 && Expand) {
                SetRow(counterpart->Row);
                document->Chart().Table().SetCurrentRowObject(layer->GetRow(Row));
                RowConflict = true;
            }
        } else if (counterpart->Row != Row) {
            counterpart->SetRow(Row);
        }
    }
}
