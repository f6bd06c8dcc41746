// The decisions of a bar's date and duration setters: where a new start or end lands (project
// frame, working time, fixed milestones, the successors' float) and which question the user is
// asked on the way. Nothing here touches a bar or a document.

#include "document/bars/date_rules.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// A date of a damaged file may lie beyond every calendar (or be no number at all): it still
// compares as before or after the frame, without a conversion that has no result.
qint64 DayNumber(TDateTime value)
{
    constexpr double kFarDays = 1e15;
    const double day = DateOf(value);
    if (std::isnan(day))
        return 0;
    return static_cast<qint64>(std::clamp(day, -kFarDays, kFarDays));
}

TKX_DateDecision Asking(TKX_DateDecision decision, TKX_DateQuestion question)
{
    decision.Ask = question;
    return decision;
}

// A decision that starts from the bar as it is.
TKX_DateDecision Unchanged(const TKX_DateSituation &bar)
{
    TKX_DateDecision decision;
    decision.Start = bar.Start;
    decision.End = bar.End;
    decision.DurationType = bar.DurationType;
    decision.Pending = bar.Pending;
    return decision;
}

// The nearest multiple of 15, halves to the even multiple.
int RoundToQuarterHour(int minutes)
{
    return static_cast<int>(RoundValue(minutes / 15.0)) * 15;
}

// The answer to a frame question: put to the user only with AskUser (the frame code is then
// settled), Yes when silent (the code stays for the caller). Empty while the question waits.
std::optional<TKX_PromptResult> FrameAnswer(const TKX_DateSituation &bar, const TKX_DateAnswers &answers,
                                            TKX_DateQuestion question, TKX_FrameQuestion code,
                                            TKX_DateDecision &result)
{
    result.Pending = code;
    if (!bar.AskUser)
        return prYes;
    const std::optional<TKX_PromptResult> given = answers.Get(question);
    if (given)
        result.Pending = fqNone;
    return given;
}

bool IsYes(TKX_PromptResult answer)
{
    return answer == prYes || answer == prYesToAll;
}

} // namespace

// ---- start ----------------------------------------------------------------------------------

TKX_DateDecision TKX_DateRules::DecideStart(const TKX_DateSituation &bar, TDateTime date,
                                            const TKX_DateAnswers &answers)
{
    const TKX_DayList &days = *bar.Days;
    TKX_DateDecision result = Unchanged(bar);
    const TDateTime frameStart = days.GetStartDateTime();
    const TDateTime frameEnd = days.GetEndDateTime();
    const qint64 firstDay = DayNumber(frameStart);
    const qint64 lastDay = DayNumber(frameEnd);
    TDateTime d = date;

    if (DayNumber(d) > lastDay || DayNumber(d) < firstDay)
        d = DateOf(d);
    if (DayNumber(d) < firstDay) {
        const auto answer = FrameAnswer(bar, answers, TKX_DateQuestion::StartBeforeFrame, fqBeforeStart, result);
        if (!answer)
            return Asking(result, TKX_DateQuestion::StartBeforeFrame);
        d = *answer == prYes ? frameStart : bar.Start;
    } else if (DayNumber(d) > lastDay) {
        const auto answer = FrameAnswer(bar, answers, TKX_DateQuestion::StartAfterFrame, fqAfterEnd, result);
        if (!answer)
            return Asking(result, TKX_DateQuestion::StartAfterFrame);
        // A silent hit of the project end fails the running operation.
        if (!bar.AskUser && bar.HasDocument)
            result.Failure = TKX_ScheduleRefusal::FrameExceeded;
        const bool failed = bar.Refused || result.Failure != TKX_ScheduleRefusal::None;
        d = (*answer == prYes && !failed) ? ScheduleDays::WorkStartOf(days, DateOf(frameEnd) - 1) : bar.Start;
    }
    if (d > 0 && days.IsWorkEnd(d))
        d = ScheduleDays::WorkStartOf(days, DateOf(d) + 1);
    if (d > 0 && !HasTimePart(d))
        d = ScheduleDays::WorkStartOf(days, d);

    if (d == bar.Start || DayNumber(d) < firstDay || DayNumber(d) > lastDay) {
        result.Refusal = TKX_DateRefusal::Unchanged;
        return result;
    }
    if (bar.FixedMilestone && !bar.SelectionMove) {
        // A fixed milestone may move earlier only as far as the float before it allows.
        if (d < bar.Start && bar.HasInLinks && bar.MilestoneLimit)
            d = std::max(d, bar.MilestoneLimit(d));
        if (d != bar.Start) {
            const auto given = answers.Get(TKX_DateQuestion::FixedMilestone);
            if (!given)
                return Asking(result, TKX_DateQuestion::FixedMilestone);
            if (*given != prYes) {
                result.Refusal = TKX_DateRefusal::MilestoneKept;
                return result;
            }
        }
    }
    if (!HasTimePart(d))
        d = ScheduleDays::WorkStartOf(days, d);

    const bool workingDayBar = bar.DurationType == TKX_DurationType::WorkingDays || bar.DurationType == TKX_DurationType::ActualWorkingDays;
    if (workingDayBar && !bar.IsGroupLike()) {
        const bool workingDay = days.IsWorkingDay(d);
        bool workingTime = true;
        if (workingDay && bar.HourScale)
            workingTime = days.IsWorkTime(true, false, d);
        if (!(workingDay && workingTime)) {
            // While loading the start moves without asking; Yes to all is remembered by the
            // document until the chart's mouse action ends.
            TKX_PromptResult answer = prYesToAll;
            if (!bar.Loading) {
                if (bar.AutoWorkingStarts) {
                    answer = prYes;
                } else {
                    const auto given = answers.Get(TKX_DateQuestion::NonWorkingStart);
                    if (!given)
                        return Asking(result, TKX_DateQuestion::NonWorkingStart);
                    answer = *given;
                    result.AutoWorkingStartsByAnswer = answer == prYesToAll;
                }
            }
            if (IsYes(answer))
                d = !workingDay ? days.NextWorkingDayOrLast(bar.Snap, 1, d) : days.NextWorkTime(4, d).value_or(d);
            else
                result.DurationType = TKX_DurationType::CalendarDays;
        }
    }
    result.Start = d;
    return result;
}

std::optional<TDateTime> TKX_DateRules::FollowingEnd(const TKX_DateSituation &bar, TDateTime start)
{
    if (bar.IsGroupLike() || bar.Duration < 0)
        return std::nullopt;
    const TKX_DayList &days = *bar.Days;
    if (bar.Duration == 0)
        return days.IncDays(1, bar.DurationType, start);
    if (bar.DurationMinutes == 0 || (days.IsWorkStart(start) && days.IsWorkEnd(bar.End)))
        return days.IncDays(bar.Duration, bar.DurationType, start);
    return days.IncWorkMinutes(bar.DurationMinutes, bar.DurationType, start).value_or(start);
}

// ---- end ------------------------------------------------------------------------------------

TKX_DateDecision TKX_DateRules::DecideEnd(const TKX_DateSituation &bar, TDateTime date, const TKX_DateAnswers &answers)
{
    const TKX_DayList &days = *bar.Days;
    TKX_DateDecision result = Unchanged(bar);
    const TDateTime frameStart = days.GetStartDateTime();
    const TDateTime frameEnd = days.GetEndDateTime();
    const qint64 firstDay = DayNumber(frameStart);
    const qint64 lastDay = DayNumber(frameEnd);
    TDateTime start = bar.Start;
    TDateTime d = date;

    if (days.LastWorkQuarter(d) < 96 && (!HasTimePart(d) || d == bar.Start))
        d = ScheduleDays::WorkEndOf(days, d);
    if (DayNumber(d) < firstDay && bar.Pending == fqNone) {
        const auto answer = FrameAnswer(bar, answers, TKX_DateQuestion::EndBeforeFrame, fqBeforeStart, result);
        if (!answer)
            return Asking(result, TKX_DateQuestion::EndBeforeFrame);
        d = *answer == prYes ? ScheduleDays::WorkEndOf(days, frameStart) : bar.End;
    } else if (DayNumber(d) > lastDay && bar.Pending == fqNone && !bar.IsGroupLike()) {
        const auto answer = FrameAnswer(bar, answers, TKX_DateQuestion::EndAfterFrame, fqAfterEnd, result);
        if (!answer)
            return Asking(result, TKX_DateQuestion::EndAfterFrame);
        // Silently, a bar with links fails the running operation.
        if (!bar.AskUser && bar.HasLinks)
            result.Failure = TKX_ScheduleRefusal::FrameExceeded;
        if (*answer == prYes) {
            if (DayNumber(d) != lastDay)
                d = frameEnd;
            else
                result.Pending = fqNone;
        } else {
            d = bar.End;
        }
        if (d > 0 && !days.IsWorkingDay(d) && bar.DurationType == TKX_DurationType::WorkingDays)
            d = days.PrevWorkingDayOrFirst(true, 1, d);
        if (bar.LinkValidation && !bar.InGroupMove && bar.Duration != 0) {
            // The bar keeps its length against the frame.
            const TDateTime kept =
                days.IncDays(-bar.Duration, bar.DurationType, ScheduleDays::WorkStartOf(days, d));
            if (DayNumber(kept) != DayNumber(start))
                start = kept;
        }
    }
    if (bar.HourScale) {
        if (HasTimePart(d) && days.IsWorkStart(d))
            d = days.NextWorkTime(1, d).value_or(d);
    } else if (d > 0 && days.IsWorkStart(d)) {
        d = ScheduleDays::WorkEndOf(days, d);
    }
    result.Start = start;

    const bool inFrame = DayNumber(d) >= firstDay && DayNumber(d) <= lastDay;
    if (d == bar.End || !inFrame || d < start) {
        // An end before the start would leave the bar inconsistent; only a move, which sets
        // the start right after, may pass through one.
        if (d != bar.End && inFrame && start > 0 && !bar.CarriedByMove) {
            result.Refusal = TKX_DateRefusal::EndBeforeStart;
            return result;
        }
        result.Refusal = TKX_DateRefusal::StoredAsIs;
        result.End = d;
        return result;
    }

    if (bar.DurationType != TKX_DurationType::CalendarDays && !bar.IsGroupLike()) {
        const bool workingDay = days.IsWorkingDay(d);
        bool workingTime = true;
        if (workingDay && bar.HourScale)
            workingTime = days.IsWorkTime(true, false, d);
        if (!workingDay) {
            if (bar.AutoWorkingEndsPlus) {
                // The end moves to the next (or, moved earlier, the previous) working day, and
                // the durations count that day.
                const bool later = d > bar.End;
                const TDateTime day = later ? days.NextWorkingDayOrLast(bar.Snap, 1, d)
                                            : days.PrevWorkingDayOrFirst(bar.Snap, 1, d);
                const TKX_DayNode *node = days.GetDay(days.IndexOfDate(day));
                const int minutes = node ? node->WorkMinutes() : 0;
                const int sign = later ? 1 : -1;
                d = ScheduleDays::WorkEndOf(days, day);
                result.DurationDelta = sign;
                result.MinutesDelta = sign * minutes;
            } else {
                d = days.PrevWorkingDayOrFirst(bar.Snap, 1, d);
            }
        } else if (!workingTime) {
            if (bar.AutoWorkingEndsPlus) {
                d = days.NextWorkTime(1, d).value_or(d);
                result.MinutesDelta = 60;
            } else {
                d = days.PrevWorkTime(1, d).value_or(d);
                result.MinutesDelta = -60;
            }
        }
    }
    if (bar.FixedMilestone && DayNumber(d) != DayNumber(start))
        d = ScheduleDays::WorkEndOf(days, start);

    // How far the end may move later without breaking the successors.
    const int wanted = bar.End > 0 ? days.CountDays(bar.DurationType, bar.End, d) - 1 : 0;
    const bool failed = bar.Refused || result.Failure != TKX_ScheduleRefusal::None;
    if (!bar.IsGroupLike() && !bar.Loading && wanted > 0 && !failed && bar.ExtensionFloat) {
        TKX_PathStop reason = TKX_PathStop::None;
        const int reached = bar.ExtensionFloat(wanted, reason);
        if (reached < wanted) {
            result.Limit = days.NextWorkingDayOrLast(bar.Snap, 0, days.IncDays(reached, bar.DurationType, bar.End) + 1);
            result.Reason = reason;
            const auto given = answers.Get(TKX_DateQuestion::LimitedEnd);
            if (!given)
                return Asking(result, TKX_DateQuestion::LimitedEnd);
            d = *given == prYes ? result.Limit : bar.End;
        }
    }
    result.End = d;
    return result;
}

// ---- durations ------------------------------------------------------------------------------

TKX_DurationDecision TKX_DateRules::DecideDuration(const TKX_DateSituation &bar, int days)
{
    const TKX_DayList &dayList = *bar.Days;
    TKX_DurationDecision result;
    result.Duration = std::abs(days);
    result.DurationMinutes = bar.DurationMinutes;
    if (days < 0 || (bar.Start <= 0 && days != 0)) {
        if (bar.End <= 0) {
            result.Call = TKX_DurationDecision::Setter::End;
            result.Date = dayList.IncDays(result.Duration, bar.DurationType, bar.Start);
            return result;
        }
        // The end stays and the start is derived backwards, counted from the working start of
        // the end's day; the minutes are those of the new span, so that the start setter's
        // end lands where it is.
        const TDateTime start = ScheduleDays::WorkStartOf(
            dayList, dayList.IncDays(-std::max(result.Duration, 1), bar.DurationType, bar.End));
        result.Call = TKX_DurationDecision::Setter::Start;
        result.Date = start;
        result.KeptEnd = bar.End;
        result.Duration = dayList.CountDays(bar.DurationType, start, bar.End);
        result.DurationMinutes = dayList.CountWorkMinutes(bar.DurationType, start, bar.End);
        return result;
    }
    result.Call = TKX_DurationDecision::Setter::End;
    result.Date = days == 0 ? bar.Start : dayList.IncDays(days, bar.DurationType, bar.Start);
    return result;
}

TKX_DurationDecision TKX_DateRules::DecideDurationMinutes(const TKX_DateSituation &bar, int minutes)
{
    const TKX_DayList &dayList = *bar.Days;
    TKX_DurationDecision result;
    result.Duration = bar.Duration;
    result.DurationMinutes = std::abs(minutes);
    if (minutes % 15 != 0)
        result.DurationMinutes = RoundToQuarterHour(std::abs(minutes));
    // The dates follow the minutes as given.
    if ((minutes < 0 || (bar.Start <= 0 && minutes != 0)) && bar.End > 0) {
        const TDateTime start =
            dayList.IncWorkMinutes(-std::abs(minutes), bar.DurationType, bar.End).value_or(bar.End);
        result.Call = TKX_DurationDecision::Setter::Start;
        result.Date = start;
        result.KeptEnd = bar.End;
        result.Duration = dayList.CountDays(bar.DurationType, start, bar.End);
        return result;
    }
    result.Call = TKX_DurationDecision::Setter::End;
    result.Date = minutes == 0 ? bar.Start
                               : dayList.IncWorkMinutes(std::abs(minutes), bar.DurationType, bar.Start).value_or(bar.Start);
    return result;
}
