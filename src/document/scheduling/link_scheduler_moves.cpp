// The scheduler's moves: a bar together with its successors and children, and the push-back of
// the predecessors that negative links hold.

#include "document/scheduling/link_scheduler.h"

#include "calendar/date_ruler_style.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/bar_float.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/bar_moves.h"
#include "document/scheduling/changes_recorder.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/recording_bar_list.h"
#include "document/scheduling/recording_link_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_set>

using namespace ScheduleDays;

namespace
{

// Asked before an interactive move stops short of the wanted date. The two places take the reason
// and the date offered, and an answer other than prYes leaves the bar at its old start.
const char *const kLimitedMove =
    "Der Vorgang konnte leider nicht auf den gewünschten Termin verschoben werden,\r\n"
    "%s\r\nSoll der Vorgang auf den maximal möglichen Starttermin <%s> gesetzt werden?";

// Cuts towards zero on both sides: 2.75 gives 2 and -2.75 gives -2.
int WholeDays(double value)
{
    return int(std::trunc(value));
}

// The missing gap of a link: how far its actual (negative) gap falls short of its waiting time.
int MissingGap(const TKX_LinkNode &link)
{
    // A negative gap alone counts as missing: waiting time 0 with gap -3 gives 3, waiting time -2
    // with gap -5 gives 3 as well. A gap less negative than the waiting time gives a negative
    // number, so callers test for more than 0.
    const int gap = link.GetGap();
    return (gap < 0 && gap != link.WaitTime) ? link.WaitTime - gap : 0;
}

} // namespace

// ---- the move -----------------------------------------------------------------------------------

TKX_MoveResult TKX_LinkScheduler::MoveWithSuccessors(TKX_BarNode &bar, const TKX_MoveRequest &request)
{
    // One move runs in fixed stages: limit the wanted date (interactive moves), record the bar,
    // write its dates, check its links, then settle what was queued or held once the outermost
    // move ends. Successors and children come back into this method, so the members it changes are
    // either counted in m_moveDepth or saved and put back.
    const int days = request.Days;
    const int minutes = request.Minutes;
    TDateTime date = request.Date;
    const int direction = int(request.Direction);
    const bool snap = request.Snap;
    int mode = int(request.Mode);
    TKX_BarDocument *document = bar.GetDocument();
    TKX_DayList *dayList = bar.GetDayList();
    TKX_CalendarLayer *layer = bar.GetLayer();
    if (!document || !layer || !dayList || dayList->IsEmpty())
        return {};
    TKX_LinkScheduler &scheduler = *this;
    // The returns before m_moveDepth is raised leave nothing to undo. After that point the method
    // runs through to its end, and an early return added there would leave the depth, the moving
    // flag and m_placedBar wrong.
    Operation operation(scheduler, Operation::Afresh);
    if (IsRefused())
        return {Result(), 0};
    // The groups of the bars the move carries take their spans once, when all have moved.
    std::optional<TKX_GroupSpansHeld> spans;
    // Nested moves share the spans held by the outermost one. The cached time rows are dropped
    // here so that the first bar of this move asks for them anew.
    if (m_moveDepth == 0) {
        spans.emplace(bar.Collection());
        m_timeRowsOfMove.reset();
    }
    TKX_ScheduleOperation &state = operation.State();
    state.NoteDatesChanging(bar);
    // The dates before the move are the base for counting the wanted shift, and what the bar goes
    // back to when a question is left pending.
    const TDateTime oldStart = bar.StartDate;
    const TDateTime oldEnd = bar.EndDate;
    const bool wasMoving = scheduler.MoveInProgress();
    scheduler.SetMoveInProgress(true);
    ++m_moveDepth;
    // Saved because moves nest: a nested request without TakeDate leaves the outer placed bar in
    // force, and one with it gives the outer bar back at its end.
    const TKX_BarNode *placed = m_placedBar;
    if (request.TakeDate)
        m_placedBar = &bar;
    // Remembered apart from the mode, which is set to 0 further down so that the bar can be moved
    // by its start.
    const bool interactive = mode == 2;
    const bool documentSnap = document->StartAtWHours;

    if (interactive) {
        const TDateTime frameStart = dayList->GetStartDateTime();
        // A date of 0 means that none was given, so the limits apply to positive dates. Refusing
        // the offered frame start turns the move into one to the old start.
        if (date > 0 && Day(date) < Day(frameStart)) {
            date = frameStart;
            if (ConfirmLimitedDate(QString::fromUtf8(kLimitedMove), TKX_PathStop::Frame, date) !=
                prYes)
                date = oldStart;
        }
        if (date > 0) {
            // One is taken off the count so that the steps between the dates remain: a count of 4
            // gives 3 for a later date and -3 for an earlier one.
            const int moved = date >= oldStart ? dayList->CountDays(bar.DurationType, oldStart, date) - 1
                                               : -(dayList->CountDays(bar.DurationType, date, oldStart) - 1);
            // Within the bar's own buffer no successor is in the way, so the search along the
            // paths is spared.
            if (moved > GetBuffer(bar)) {
                TKX_PathStop reason = TKX_PathStop::None;
                const int possible = PathFloat(bar, nullptr, reason, moved);
                if (possible < moved) {
                    // The path allows fewer days than wanted, so the date is cut to the possible
                    // ones counted from the old start.
                    date = dayList->IncDays(possible, bar.DurationType, oldStart) + 1;
                    if (bar.DurationType == TKX_DurationType::WorkingDays && !dayList->IsWorkingDay(date)) {
                        // A limited date on a day off goes to the next working day first. If that
                        // takes more days than the path allows, the working day before the limit
                        // is used instead.
                        date = dayList->NextWorkingDayOrLast(documentSnap, 1, date);
                        if (possible < dayList->CountDays(bar.DurationType, oldStart, date) - 1)
                            date = dayList->PrevWorkingDayOrFirst(
                                documentSnap, 1, dayList->IncDays(possible, bar.DurationType, oldStart) + 1);
                    }
                    if (ConfirmLimitedDate(QString::fromUtf8(kLimitedMove), reason, date) != prYes)
                        date = oldStart;
                }
            }
        }
        // Both recordings begin empty with this move, because a refusal restores from them at the
        // end and must not bring back states of an earlier move.
        document->RecordingLinks().Clear();
        layer->Recording().Clear();
        state.SetRecordMark(bar, true);
        mode = 0;
    }

    bar.PendingQuestion = fqNone;
    // The bar is recorded before its dates are written, so that a restore finds the old ones.
    // PushBack clears the mark around its moves to keep an existing record.
    if (state.IsRecordMarked(bar))
        layer->Recording().Add(bar);
    int result = 0;
    // A bar without both dates is not moved, yet the depth, the flags and the queue below are
    // still settled for it.
    if (oldStart > 0 && oldEnd > 0) {
        TKX_BusyScope busy(document->Chart().Interaction());
        // Propagation is off while the setters write one end after the other. The links are
        // checked once below, when both ends are final.
        bar.Propagate = false;
        bool changed = false;
        if (bar.IsGroupLike())
            result = MoveGroupWithChildren(bar, days, date, direction, snap, mode, interactive, changed);
        else
            result = MoveSingleBar(bar, days, minutes, date, direction, snap, mode, interactive, changed);
        // The successors follow next: their memory is asked for while this bar's move is
        // finished.
        bar.FetchSuccessorsForMove();
        // The setters left the rectangle and the day registration of the bar they carried to
        // this point: both follow its final dates once.
        bar.RefreshRectFromDates();
        // The bar is taken out of the days and entered again with its final dates, since the
        // setters left its registration behind.
        bar.RemoveFromDays();
        bar.AddToDays(bar.StartDate, bar.EndDate);
        bar.Propagate = true;
        // MoveSingleBar leaves a question pending when the frame is exceeded. The old dates are
        // then written back, and neither the recorder nor the link check sees the bar.
        if (bar.PendingQuestion != fqNone) {
            bar.SetStartDate(oldStart);
            bar.SetEndDate(oldEnd);
        } else if (changed) {
            // A running change lists every bar the move carried along (before its successors
            // follow, so that it is recorded against its own snapshot).
            document->ChangesRecorder().RecordBar(&bar);
            // In a deep chain this check may only be queued, so the successors can still stand at
            // their old dates when a nested move returns.
            scheduler.CheckLinksOfMovedBar(bar);
        }
        if (!document->IsUpdating() && document->OnBarChange && bar.Row >= 0)
            document->OnBarChange(&bar, bctStart);
        // The predecessors' link lines are drawn anew (their own rectangles did not change).
        for (TKX_LinkNode *link : bar.InLinks)
            if (link->FromBar)
                link->FromBar->Invalidate();
        // Bars inside a group and groups themselves leave the counterpart rows alone here, unless
        // the user moved them directly.
        if ((bar.Kind != bkGroup && !bar.ParentBar) || interactive)
            SyncCounterpartRows(bar);
    }
    // The queued checks come first because they can move more bars. The held rectangles then
    // follow dates that have settled.
    --m_moveDepth;
    if (m_moveDepth == 0) {
        scheduler.RunQueuedChecks();
        ReleaseHeldBounds();
    }
    // Put back after the queue has run, so that checks queued by this move still see the bar that
    // was asked to take its date.
    m_placedBar = placed;
    // Nested moves leave the restore to the interactive one, whose recordings hold what the whole
    // move changed.
    if (IsRefused() && interactive) {
        layer->Recording().Restore();
        document->RecordingLinks().Restore();
    }
    scheduler.SetMoveInProgress(wasMoving);
    // Released after a possible restore, so that the groups take their spans from the restored
    // dates too.
    if (spans)
        spans->Release();
    return {Result(), result};
}

// While a move runs the bar is put on a list for ReleaseHeldBounds. The list may hold a bar more
// than once, as the release sorts out the repeats.
void TKX_LinkScheduler::FollowBounds(TKX_BarNode &bar)
{
    if (m_moveDepth == 0) {
        bar.UpdateBounds();
        return;
    }
    // A link check asks for its successor and then its predecessor, whose next link's check
    // asks for it again: the last two requests are not repeated.
    const size_t held = m_boundsHeld.size();
    // Requests for bars A, B, A, B leave just A and B in the list. After A, B, C another request
    // for A is added again, since it is no longer among the last two.
    if ((held < 1 || m_boundsHeld[held - 1] != &bar) && (held < 2 || m_boundsHeld[held - 2] != &bar))
        m_boundsHeld.push_back(&bar);
}

// Runs at move depth 0, where FollowBounds updates at once instead of adding to the list, so the
// loop below does not have the list grow under it through that method.
void TKX_LinkScheduler::ReleaseHeldBounds()
{
    if (m_boundsHeld.empty())
        return;
    // Each bar once, in the order first asked; the lists keep their room for the next move.
    std::vector<const TKX_BarNode *> &distinct = m_boundsDistinct;
    // The sorted copy serves to look up each bar's flag. The updates themselves go by
    // m_boundsHeld, because sorting by address would lose the order of the requests.
    distinct.assign(m_boundsHeld.begin(), m_boundsHeld.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    m_boundsDone.assign(distinct.size(), false);
    for (TKX_BarNode *bar : m_boundsHeld) {
        // For held bars A, B, C, A there are three flags, and the second A finds its flag already
        // set.
        const size_t at = size_t(std::lower_bound(distinct.begin(), distinct.end(), bar) - distinct.begin());
        if (!m_boundsDone[at]) {
            m_boundsDone[at] = true;
            bar->UpdateBounds();
        }
    }
    m_boundsHeld.clear();
}

// Outside a move the ruler is asked each time. Inside one, the answer comes from the day list of
// the first bar that asks and holds for the whole move.
bool TKX_LinkScheduler::ShowsTimeRowFor(const TKX_BarNode &bar, int rowBits)
{
    if (m_moveDepth == 0)
        return IsTimeScale(bar, rowBits);
    // A missing or empty day list is remembered as 0, which answers false for every row asked
    // about during this move.
    if (!m_timeRowsOfMove) {
        const TKX_DayList *days = bar.GetDayList();
        m_timeRowsOfMove = days && !days->IsEmpty() ? days->ShownTimeRows() : 0;
    }
    // One common bit is enough: rows 0110 shown and 0100 asked gives true.
    return (*m_timeRowsOfMove & rowBits) != 0;
}

// Finds the target for one end, fits it to working hours and frame, writes that end and derives
// the other from the bar's length. If the frame refuses the target, it returns before any date is
// written, with a question pending for MoveWithSuccessors.
int TKX_LinkScheduler::MoveSingleBar(TKX_BarNode &bar, int days, int minutes, TDateTime date, int direction,
                                     bool snap, int mode, bool interactive, bool &changed)
{
    TKX_BarDocument *document = bar.GetDocument();
    TKX_DayList *dayList = bar.GetDayList();
    // With direction 0 or a mode other than 0 the target is for the bar's end, and the start
    // follows from it.
    const bool startBased = direction != 0 && mode == 0;
    const bool timeScale = ShowsTimeRowFor(bar, drsTimeRows);
    const bool workingDayBar = bar.DurationType == TKX_DurationType::WorkingDays ||
                               bar.DurationType == TKX_DurationType::ActualWorkingDays;

    TDateTime target = date;
    // Without a date the target is counted from the bar's start, and minutes matter only when no
    // days are given. A given date leaves both unread.
    if (date == 0) {
        target = bar.StartDate;
        if (!workingDayBar) {
            if (days != 0) {
                // The count includes the day the bar stands on: 3 moves it two calendar days
                // later, -3 two days earlier, and 1 or -1 leaves it in place.
                days += days > 0 ? -1 : 1;
                target = bar.StartDate + days;
            } else if (minutes != 0) {
                // Dates are counted in days of 1440 minutes, so 720 minutes add 0.5.
                target = bar.StartDate + minutes / 1440.0;
            }
        } else if (days > 0) {
            // A step of 1 is raised to 2, so that 1 and 2 ask for the same working day.
            target = dayList->NextWorkingDayOrLast(snap, std::max(days, 2), bar.StartDate);
        } else if (days < 0) {
            target = dayList->PrevWorkingDayOrFirst(snap, -days, bar.StartDate);
        } else if (minutes != 0) {
            // If the minutes cannot be counted, the bar's start stands in as the target.
            target =
                dayList->IncWorkMinutes(minutes, bar.DurationType, bar.StartDate).value_or(bar.StartDate);
        }
    }
    // Decided before the target is snapped or cut to the frame, so it tells whether a different
    // date was asked for.
    changed = startBased ? target != bar.StartDate : target != bar.EndDate;

    // Time of day.
    if (startBased) {
        // A start without a time of day, or at the day's working end, goes to that day's working
        // start. With work from 8 to 17, a start at 17:00 becomes 8:00, unless the chart shows
        // time rows.
        if (!(!HasNoTime(target) && !dayList->IsWorkEnd(target)) && snap && !timeScale)
            target = ScheduleDays::WorkStartOf(*dayList, target);
    } else {
        if (!(!HasNoTime(bar.EndDate) && !dayList->IsWorkStart(bar.EndDate)) && snap && !timeScale)
            target = ScheduleDays::WorkEndOf(*dayList, target);
    }

    // Frame.
    bar.PendingQuestion = fqNone;
    const TDateTime frameStart = dayList->GetStartDateTime();
    const TDateTime frameEnd = dayList->GetEndDateTime();
    const bool documentSnap = document->StartAtWHours;
    auto firstWorkingOfFrame = [&] {
        return dayList->IsWorkingDay(frameStart) ? frameStart
                                                 : dayList->NextWorkingDayOrLast(documentSnap, 1, frameStart);
    };
    if (startBased) {
        // The start is compared by day, so any time on the last day of the frame is still inside.
        const bool after = Day(target) > Day(frameEnd);
        const bool before = Day(target) < Day(frameStart);
        if (after || before) {
            if (!interactive) {
                // A move that is not interactive refuses the whole operation, while an interactive
                // one is cut to a working day of the frame. The same pending question marks both
                // sides, as the caller just tests whether there is one.
                Refuse(TKX_ScheduleRefusal::FrameExceeded);
                bar.PendingQuestion = fqBeforeStart;
                changed = false;
            } else if (after) {
                target = dayList->IsWorkingDay(frameEnd) ? frameEnd
                                                         : dayList->PrevWorkingDayOrFirst(true, 1, frameEnd);
            } else {
                target = firstWorkingOfFrame();
            }
        }
    } else {
        // The end is compared with its time of day, and the limits themselves count as outside: an
        // end equal to frameEnd is already too late.
        const bool after = !(target < frameEnd);
        const bool before = !(target > frameStart);
        if (after || before) {
            if (!interactive) {
                Refuse(TKX_ScheduleRefusal::FrameExceeded);
                bar.PendingQuestion = fqBeforeStart;
                changed = false;
            } else if (after) {
                target = dayList->PrevWorkingDayOrFirst(documentSnap, 1, target);
                if (target > frameEnd)
                    target = dayList->IsWorkingDay(frameEnd)
                                 ? frameEnd
                                 : dayList->PrevWorkingDayOrFirst(true, 1, frameEnd);
            } else {
                target = firstWorkingOfFrame();
            }
        }
    }
    if (bar.PendingQuestion != fqNone)
        return 0;

    // A bar that fills its days from working start to working end keeps its length in days, any
    // other bar keeps it in minutes. This must be read before a setter changes either end.
    const bool whole = dayList->IsWorkStart(bar.StartDate) && dayList->IsWorkEnd(bar.EndDate);
    const int keptDuration = bar.Duration;
    const int keptMinutes = bar.DurationMinutes;
    // The other end follows the duration. It is written directly and snapped through its setter;
    // when the setter of the moved end has put it there already, that second setter call would
    // change nothing and is left out.
    if (whole) {
        if (startBased) {
            bar.SetStartDate(target);
            // A bar shorter than one day ends where it starts. Otherwise the end falls on the day
            // its duration leads to, with the time of day taken off.
            const TDateTime end = bar.Duration < 1
                                      ? bar.StartDate
                                      : Day(dayList->IncDays(bar.Duration, bar.DurationType, bar.StartDate));
            if ((HasNoTime(end) || dayList->IsWorkStart(end)) && snap && !timeScale) {
                const TDateTime snapped = ScheduleDays::WorkEndOf(*dayList, end);
                if (bar.EndDate != snapped) {
                    bar.EndDate = end;
                    bar.SetEndDate(snapped);
                }
            } else {
                bar.EndDate = end;
            }
        } else {
            bar.SetEndDate(target);
            const TDateTime start = Day(dayList->IncDays(-bar.Duration, bar.DurationType, bar.EndDate));
            if ((HasNoTime(start) || dayList->IsWorkEnd(start)) && snap && !timeScale) {
                const TDateTime snapped = ScheduleDays::WorkStartOf(*dayList, start);
                if (bar.StartDate != snapped) {
                    bar.StartDate = start;
                    bar.SetStartDate(snapped);
                }
            } else {
                bar.StartDate = start;
            }
        }
        // Put back because the setters count the days afresh, while a move of whole days must not
        // change the bar's length.
        bar.Duration = keptDuration;
    } else {
        // The other end is counted from the minutes the bar had before the move: the setter of
        // the moved end has already counted them afresh.
        if (startBased) {
            bar.SetStartDate(target);
            // If the minutes cannot be counted from the new start, the end falls onto the start.
            bar.EndDate =
                dayList->IncWorkMinutes(keptMinutes, bar.DurationType, bar.StartDate).value_or(bar.StartDate);
            if ((HasNoTime(bar.EndDate) || dayList->IsWorkStart(bar.EndDate)) && snap && !timeScale)
                bar.SetEndDate(ScheduleDays::WorkEndOf(*dayList, bar.EndDate));
        } else {
            bar.SetEndDate(target);
            bar.StartDate =
                dayList->IncWorkMinutes(-keptMinutes, bar.DurationType, bar.EndDate).value_or(bar.EndDate);
            if ((HasNoTime(bar.StartDate) || dayList->IsWorkEnd(bar.StartDate)) && snap && !timeScale)
                bar.SetStartDate(ScheduleDays::WorkStartOf(*dayList, bar.StartDate));
        }
        // A snap of an end onto its day's working start or end lengthens the bar: its minutes are
        // then those its dates span, so that dates, duration and minutes agree.
        const int spanned = dayList->CountWorkMinutes(bar.DurationType, bar.StartDate, bar.EndDate);
        // The longer of the two stands: 240 minutes kept and 480 spanned after a snap give 480,
        // while 200 spanned leaves the 240.
        bar.DurationMinutes = spanned > keptMinutes ? spanned : keptMinutes;
        // The days are those the dates now touch: the setter counted them before the other end
        // was written.
        bar.Duration = dayList->CountDays(bar.DurationType, bar.StartDate, bar.EndDate);
    }
    const int result = WholeDays(startBased ? target - bar.StartDate : target - bar.EndDate);
    // A question still pending here would make MoveWithSuccessors put the old dates back.
    bar.PendingQuestion = fqNone;
    return result;
}

// Turns the wanted date into one shift, measured at the group's start or end, and moves the
// children by it through MoveWithSuccessors. The links are held meanwhile, and the children's
// successors follow after the last child.
int TKX_LinkScheduler::MoveGroupWithChildren(TKX_BarNode &bar, int days, TDateTime date, int direction,
                                             bool snap, int mode, bool interactive, bool &changed)
{
    TKX_BarDocument *document = bar.GetDocument();
    TKX_DayList *dayList = bar.GetDayList();
    TKX_CalendarLayer *layer = bar.GetLayer();
    const bool startBased = direction != 0 && mode == 0;
    changed = false;

    // The remembered dates share their index with this list, so the two must stay in the same
    // order.
    const std::vector<TKX_BarNode *> children = ScheduleDays::Children(bar.Collection(), &bar, 1);
    std::vector<std::pair<TDateTime, TDateTime>> remembered;
    remembered.reserve(children.size());
    for (const TKX_BarNode *child : children)
        remembered.emplace_back(child->StartDate, child->EndDate);
    const bool inGroupMove = bar.InGroupMove;
    // Marked and held before the first child moves: the children all take the same shift, and
    // links between them would otherwise push some of them a second time.
    MarkInnerLinks(bar, true);
    TKX_LinkChecksHeld held(*document);

    const TDateTime reference = startBased ? bar.StartDate : bar.EndDate;
    // One pair is filled, days for a group of whole working days and minutes for any other. The
    // children then choose between calendar and working time by their own duration type.
    int calendarOffset = 0;  // L
    int workingOffset = 0;   // U
    int calendarMinutes = 0; // W
    int workingMinutes = 0;  // V
    bool offset = false;
    // Both dates are rounded to a thousandth of a day, about 86 seconds, so that rounding noise in
    // the fractions does not count as a move.
    if (date != 0 && std::llround(date * 1000) != std::llround(reference * 1000)) {
        if (bar.HasWholeWorkingDays()) {
            calendarOffset = dayList->CountDays(TKX_DurationType::CalendarDays, reference, date);
            workingOffset = dayList->CountDays(TKX_DurationType::WorkingDays, reference, date);
            // Across days off the working count can be as small as 1 while the calendar days
            // differ. A calendar offset of 3 then gives a working offset of 2, and -3 gives -2.
            if (startBased && calendarOffset != 0 && workingOffset >= -1 && workingOffset <= 1)
                workingOffset = calendarOffset > 0 ? 2 : -2;
        } else {
            calendarMinutes = dayList->CountWorkMinutes(TKX_DurationType::CalendarDays, reference, date);
            workingMinutes = dayList->CountWorkMinutes(TKX_DurationType::WorkingDays, reference, date);
        }
        offset = true;
        changed = true;
    }

    if (offset && direction < 0 && interactive) {
        // Moving earlier, the group may not pass the least gap of its links from outside.
        std::vector<TKX_LinkNode *> outer;
        TKX_CriticalChain(*layer).CollectGroupOuterLinks(&bar, outer);
        // The start value stands for a group without outer links and is large enough not to limit
        // a usual move. With gaps of 4 and -2 the least is 2, which cuts an offset of -5 to -2.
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
        // An offset that would carry the group's end past the last day of the frame is cut to the
        // days left until then.
        if (calendarOffset != 0 && Day(dayList->IncDays(calendarOffset, TKX_DurationType::CalendarDays,
                                                        bar.EndDate)) > Day(frameEnd))
            calendarOffset = dayList->CountDays(TKX_DurationType::CalendarDays, bar.EndDate, frameEnd) - 1;
        if (workingOffset != 0 &&
            Day(dayList->IncDays(workingOffset, TKX_DurationType::WorkingDays, bar.EndDate)) > Day(frameEnd))
            workingOffset = dayList->CountDays(TKX_DurationType::WorkingDays, bar.EndDate,
                                               dayList->PrevWorkingDayOrFirst(true, 1, frameEnd));
    }

    std::vector<TKX_BarNode *> moved;
    if (offset) {
        // Marked so that MoveWithSuccessors records each child before it changes. The operation
        // state exists here because the calling move holds its bracket open.
        for (TKX_BarNode *child : children)
            m_operation->SetRecordMark(*child, true);
        for (TKX_BarNode *child : children) {
            // Inner groups are not moved themselves, as their span follows from their children.
            if (child->IsGroupLike())
                continue;
            TDateTime newStart = 0;
            // Calendar day children take the calendar shift, and children of every other duration
            // type the working one. The minutes are used when the shift in days is 0.
            if (child->DurationType == TKX_DurationType::CalendarDays)
                newStart =
                    calendarOffset != 0
                        ? dayList->IncDays(calendarOffset, TKX_DurationType::CalendarDays, child->StartDate)
                        : dayList
                              ->IncWorkMinutes(calendarMinutes, TKX_DurationType::CalendarDays,
                                               child->StartDate)
                              .value_or(child->StartDate);
            else
                newStart =
                    workingOffset != 0
                        ? dayList->IncDays(workingOffset, TKX_DurationType::WorkingDays, child->StartDate)
                        : dayList
                              ->IncWorkMinutes(workingMinutes, TKX_DurationType::WorkingDays,
                                               child->StartDate)
                              .value_or(child->StartDate);
            if (child->HasWholeWorkingDays())
                newStart = ScheduleDays::WorkStartOf(*dayList, newStart);
            // Each child is moved by its start, whichever end the group moved by.
            const int childDirection = direction != 0 ? direction : (newStart >= child->StartDate ? 1 : -1);
            // The result is not read here: a child that was refused is found below by its
            // unchanged days.
            MoveWithSuccessors(
                *child, {.Date = newStart, .Direction = TKX_MoveDirection(childDirection), .Snap = snap});
            moved.push_back(child);
        }
        // A child that cannot move at all fails the move: the children that moved go back.
        bool failed = false;
        // A child counts as unmoved when both its start and its end are on the same days as
        // before. Inner groups are left out because this method did not move them.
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
            // The group then counts as unchanged, so the caller neither records it nor checks its
            // links, and no child is reported as moved.
            changed = false;
            moved.clear();
        }
    }

    // Set back to what it was rather than to off, since this group may itself be part of a larger
    // group move.
    MarkInnerLinks(bar, inGroupMove);
    // The successors of the children follow now that the links count again.
    for (TKX_BarNode *child : moved)
        held.Moved(*child);
    held.Release();
    // Taken after the release, so that bars moved by their links are included. A move given by
    // date alone does not write the group's dates here.
    if (days != 0) {
        bar.SetStartDate(bar.Collection().ChildrenStart(&bar));
        bar.SetEndDate(bar.Collection().ChildrenEnd(&bar));
    }
    return 0;
}

TKX_ScheduleResult TKX_LinkScheduler::PushBackForFixedLinks(TKX_BarNode &bar)
{
    TKX_BarDocument *document = bar.GetDocument();
    if (!document)
        return {};
    // The PushBack calls below join this operation, so that visit counters and record marks are
    // shared among them.
    Operation operation(*this, Operation::Afresh);
    if (IsRefused())
        return Result();
    TKX_ScheduleOperation &state = operation.State();
    // The checks are held from the first push-back on.
    std::optional<TKX_LinkChecksHeld> held;
    // The results of PushBack are not looked at, because a refusal stays set in the scheduler and
    // the loops below test for it.
    auto pushBack = [&](TKX_BarNode &node, const TKX_LinkNode &link, int gap) {
        if (!held)
            held.emplace(*document);
        PushBack(node, gap, link.LinkType);
        held->Moved(node);
    };

    // Every bar's own run, depth first from the bar through the successors whose links have no
    // buffer, each bar once: a successor held by a negative link pushes the bar back, and the
    // successor's run follows at once; once its successors are done, a bar that is held itself
    // pushes back its own predecessors.
    struct Run {
        TKX_BarNode *node;
        std::vector<TKX_LinkNode *> outLinks; // copied: a push-back may change the lists
        size_t next = 0;
    };
    // Marking bars as seen ends the walk in a cycle of links, and the list of runs takes the place
    // of recursion in long chains.
    std::unordered_set<TKX_BarNode *> seen{&bar};
    std::vector<Run> runs;
    runs.push_back({&bar, bar.OutLinks});
    while (!runs.empty() && !IsRefused()) {
        // This reference is lost once another run is added, as the vector may move its contents.
        // What is needed later is copied out first, and the loop starts over after the addition.
        Run &run = runs.back();
        if (run.next < run.outLinks.size()) {
            TKX_LinkNode *link = run.outLinks[run.next++];
            // PushBack gives up on a link after 100 visits, so the count starts anew for each link
            // looked at here.
            state.ResetLinkVisits(*link);
            if (link->GetBuffer() != 0 || !link->ToBar)
                continue;
            TKX_BarNode *node = run.node;
            TKX_BarNode *target = link->ToBar;
            const int gap = MissingGap(*link);
            // With waiting time 0 and a gap of -3, the bar is pushed back by 3, provided its
            // successor is held.
            if (HasFixingInLink(*target) && gap > 0)
                pushBack(*node, *link, gap);
            // The successor is followed even when nothing had to be pushed, because a held bar may
            // come further along.
            if (seen.insert(target).second)
                runs.push_back({target, target->OutLinks});
            continue;
        }
        TKX_BarNode *node = run.node;
        runs.pop_back();
        if (!HasFixingInLink(*node))
            continue;
        for (TKX_LinkNode *link : std::vector<TKX_LinkNode *>(node->InLinks)) {
            state.ResetLinkVisits(*link);
            if (IsRefused())
                break;
            if (link->GetBuffer() != 0 || !link->FromBar)
                continue;
            // Measured only now, since earlier pushes in this loop may already have closed the
            // gap.
            const int gap = MissingGap(*link);
            if (gap > 0)
                pushBack(*link->FromBar, *link, gap);
        }
    }
    // The successors of the bars pushed back follow now that the links count again.
    if (held)
        held->Release();
    // Looked at after the held checks have run. A recorded bar that still conflicts takes back the
    // recorded bars and links together.
    if (TKX_CalendarLayer *layer = bar.GetLayer(); layer && CheckRecordedLinks(*layer)) {
        layer->Recording().Restore();
        document->RecordingLinks().Restore();
    }
    return Result();
}

// Makes room from the far end: predecessors with too little buffer are pushed first, each by what
// it lacks, and the bar itself moves last.
TKX_ScheduleResult TKX_LinkScheduler::PushBack(TKX_BarNode &bar, int gap, TKX_LinkType linkType)
{
    TKX_BarDocument *document = bar.GetDocument();
    TKX_DayList *dayList = bar.GetDayList();
    TKX_CalendarLayer *active = document ? document->GetActiveLayer() : nullptr;
    if (!document || !dayList || dayList->IsEmpty() || !active)
        return {};
    Operation operation(*this, Operation::Afresh);
    // Bars that the active layer's recording does not report as changed stay where they are, which
    // also ends the recursion at them.
    if (IsRefused() || !active->Recording().HasChanged(bar))
        return Result();
    TKX_ScheduleOperation &state = operation.State();
    // A gap of one day is raised to two, also for a remainder passed on: gap 3 with buffer 2 hands
    // on 1, which the next call takes as 2.
    if (gap == -1)
        gap = -2;
    else if (gap == 1)
        gap = 2;

    TKX_LinkNode *last = nullptr;
    // Copied: a push may change the bar's links.
    std::vector<TKX_LinkNode *> incoming;
    incoming.assign(bar.InLinks.begin(), bar.InLinks.end());
    for (TKX_LinkNode *link : incoming) {
        const int buffer = link->GetBuffer();
        // With gap 5, a buffer of 5 or more needs no push, and a buffer of 2 has the predecessor
        // pushed back by 3.
        if (buffer >= gap)
            continue;
        last = link;
        // The count bounds the recursion when links form a cycle.
        if (state.VisitLink(*link) > 100)
            break;
        if (link->FromBar)
            PushBack(*link->FromBar, gap - buffer, link->LinkType);
    }
    // The count may also have been raised by a deeper call. The recording is then restored and the
    // bar is not moved.
    if (last && state.LinkVisits(*last) > 100) {
        active->Recording().Restore();
        return Result();
    }

    // The recorded date is the lower limit, so a push-back takes back at most what the recorded
    // move added.
    const TKX_RecordingBar *recorded = active->Recording().Find(bar);
    TDateTime b = 0;
    // The link type tells which end of the bar the link leaves from, and that end is the one
    // pushed back.
    if (linkType == ltStartStart || linkType == ltStartEnd) {
        b = dayList->IncDays(-gap, bar.DurationType, bar.StartDate);
        if (recorded && b < recorded->StartDate)
            b = recorded->StartDate;
    } else if (linkType == ltEndStart || linkType == ltEndEnd) {
        b = dayList->IncDays(-gap, bar.DurationType, bar.EndDate);
        if (recorded && b < recorded->EndDate)
            b = recorded->EndDate;
    } else {
        return Result();
    }
    if (gap != 0 && b == bar.StartDate)
        Refuse(TKX_ScheduleRefusal::FrameExceeded);
    if (IsRefused())
        return Result();
    // Without the mark MoveWithSuccessors does not record the bar again, so the recorded dates
    // used as the limit above stay as they were.
    const bool recordMark = state.IsRecordMarked(bar);
    state.SetRecordMark(bar, false);
    if (linkType == ltStartStart || linkType == ltStartEnd)
        MoveWithSuccessors(bar, {.Minutes = -1, .Date = b, .Direction = TKX_MoveDirection::Earlier});
    else
        MoveWithSuccessors(bar, {.Minutes = -1, .Date = b, .Direction = TKX_MoveDirection::EndTarget});
    state.SetRecordMark(bar, recordMark);
    // Reaching the first day of the frame already counts as exceeding it.
    if (Day(bar.StartDate) <= Day(dayList->GetStartDateTime()))
        Refuse(TKX_ScheduleRefusal::FrameExceeded);
    return Result();
}
