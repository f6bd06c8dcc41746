// Durations of a bar (days, minutes, duration type), its actual values with the forecast end,
// its registration on the days it covers and the row height it shares with its counterparts.

#include "document/bars/bar_node.h"

#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_services.h"
#include "document/bars/date_rules.h"
#include "document/plan/calendar_layer.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Days needed for the whole activity when `worked` days gave `percent` percent: the quotient
// rounded up. Computed as worked * 100 / percent, which is exact whenever the percent divides
// evenly; the small tolerance keeps a quotient such as 10.000000000000002 from counting as 11.
int DaysForWhole(int worked, double percent)
{
    const double days = worked * 100.0 / percent;
    // The tolerance is taken off before rounding up: 4 worked days at 40 percent give exactly 10,
    // while 1 day at 30 percent gives 3.33 and counts as 4. The callers check that the percent is
    // above 0 before they divide by it here.
    return static_cast<int>(std::ceil(days - 1e-9));
}

} // namespace

// ---- durations ------------------------------------------------------------------------------

void TKX_BarNode::ApplyDurationDecision(const TKX_DurationDecision &decision)
{
    // Both durations are stored before a date setter runs, because that setter may count them
    // again from the dates and its result has to stand. A decision that names neither setter
    // changes the durations alone.
    Duration = decision.Duration;
    DurationMinutes = decision.DurationMinutes;
    if (decision.Call == TKX_DurationDecision::Setter::Start) {
        SetStartDate(decision.Date);
        // The end stays where it was, also when the start setter's own end lands elsewhere.
        if (decision.KeptEnd > 0 && EndDate != decision.KeptEnd)
            SetEndDate(decision.KeptEnd);
    } else if (decision.Call == TKX_DurationDecision::Setter::End) {
        SetEndDate(decision.Date);
    }
}

// Lets TKX_DateRules decide which date follows the new duration, provided the bar is not
// group-like, the number differs, a start or end exists and the day list has days. Otherwise the
// dates stay and the absolute number is stored, so -5 becomes 5.
void TKX_BarNode::SetDuration(int days)
{
    // The collection notes a bar's former dates only while a journal is open, and once per bar
    // until the outermost one closes. The scope therefore comes before the first change, and a
    // setter called from another one keeps the earlier state.
    TKX_JournalScope journal(*m_collection);
    Journal();
    const TKX_DayList *dayList = GetDayList();
    if (!IsGroupLike() && days != Duration && (StartDate > 0 || EndDate > 0) && dayList && !dayList->IsEmpty()) {
        ApplyDurationDecision(TKX_DateRules::DecideDuration(DateSituation(*dayList), days));
        // Minutes still at 0 after the decision are counted from the dates as they stand now.
        if (DurationMinutes == 0)
            DurationMinutes = dayList->CountWorkMinutes(DurationType, StartDate, EndDate);
    } else {
        Duration = std::abs(days);
    }
    // The fields are written rather than the argument, since the date setters or the absolute
    // value may have changed the result.
    WriteIntValue(blkDuration, Duration);
    WriteIntValue(blkDurationMinutes, DurationMinutes);
}

void TKX_BarNode::SetDurationMinutes(int minutes)
{
    TKX_JournalScope journal(*m_collection);
    Journal();
    const TKX_DayList *dayList = GetDayList();
    if (!IsGroupLike() && minutes != DurationMinutes && (StartDate > 0 || EndDate > 0) && dayList &&
        !dayList->IsEmpty()) {
        // The end setter then counts both durations again from the dates.
        ApplyDurationDecision(TKX_DateRules::DecideDurationMinutes(DateSituation(*dayList), minutes));
    } else {
        DurationMinutes = std::abs(minutes);
    }
    WriteIntValue(blkDurationMinutes, DurationMinutes);
}

// Counts the days in the new type while the old dates still stand, then drops the end and has
// SetDuration decide it anew. During loading the stored number of days is kept and the start is
// not moved.
void TKX_BarNode::SetDurationType(TKX_DurationType type)
{
    if (type == DurationType)
        return;
    TKX_JournalScope journal(*m_collection);
    Journal();
    DurationType = type;
    const bool loading = IsLoading();
    int days = Duration;
    if (!loading) {
        days = CountDuration(type);
        // A count of 0 is accepted for a milestone only; another kind keeps its former number, so
        // 3 days stay 3 in the new type.
        if (days == 0 && Kind != bkMilestone)
            days = Duration;
        // This comes after the count, so the days still refer to the start before it moved off a
        // non-working day.
        if (type == TKX_DurationType::WorkingDays && StartDate > 0)
            if (const TKX_DayList *dayList = GetDayList();
                dayList && !dayList->IsEmpty() && !dayList->IsWorkingDay(StartDate))
                SetStartDate(dayList->NextWorkingDayOrLast(true, 1, StartDate));
    }
    // A group-like bar keeps its dates: SetDuration then stores just the number.
    if (IsGroupLike()) {
        SetDuration(days);
    } else {
        EndDate = 0;
        // The negated value makes SetDuration see a change. With 5 days, Duration is -5 and
        // differs from 5; had it been 5 already, the dates would not be decided and the end would
        // stay at 0.
        Duration = -days;
        SetDuration(days);
    }
}

// ---- actual values --------------------------------------------------------------------------

void TKX_BarNode::SetActualStart(TDateTime date)
{
    TKX_BarDocument *document = GetDocument();
    if (!document)
        return;
    const TKX_DayList *days = GetDayList();
    // The date is compared as given, before a time is added, so a plain day can count as a change
    // although its working start is stored already.
    if (date != ActualStart) {
        if (date > 0 && !HasTimePart(date))
            date = WorkStartOf(date);
        ActualStart = date;
        // The percent must be above 0 because DaysForWhole divides by it.
        if (ReportDate > 0 && DonePercent > 0 && ActualStart > 0 && days && !days->IsEmpty()) {
            const int worked = days->CountDays(DurationType, ActualStart, ReportDate);
            // The whole activity is counted from the actual start, not from the report date: 4
            // days worked at 40 percent make 10 days from ActualStart.
            ForecastEnd = days->IncDays(DaysForWhole(worked, DonePercent), DurationType, ActualStart);
            // Set through the actual start, the forecast lies at its day's working end.
            ForecastEnd = WorkEndOf(ForecastEnd);
            TKX_CalendarLayer *layer = GetLayer();
            // A bar on the latSollIstLayer layer does not start the transfer itself.
            if (!layer || layer->Category != latSollIstLayer)
                Services().TransferActualToSollIst(*this);
        }
    }
    // Assigned again after the transfer, so that this date stands whatever the service did to the
    // field.
    ActualStart = date;
    if (DateOf(ActualStart) == 0 && DateOf(ReportDate) == 0)
        Services().RemoveSollIstCounterpart(*this);
}

void TKX_BarNode::SetReportDate(TDateTime date)
{
    TKX_BarDocument *document = GetDocument();
    if (!document)
        return;
    const TKX_DayList *days = GetDayList();
    if (date != ReportDate) {
        if (date > 0 && !HasTimePart(date))
            date = WorkStartOf(date);
        ReportDate = date;
        if (ActualStart > 0 && DonePercent > 0 && ReportDate > 0 && days && !days->IsEmpty()) {
            const int worked = days->CountDays(DurationType, ActualStart, ReportDate);
            // The forecast stays as the day list returns it here, without the step to the day's
            // working end that SetActualStart adds.
            ForecastEnd = days->IncDays(DaysForWhole(worked, DonePercent), DurationType, ActualStart);
            TKX_CalendarLayer *layer = GetLayer();
            if (!layer || layer->Category != latSollIstLayer)
                Services().TransferActualToSollIst(*this);
        }
    }
    ReportDate = date;
    if (DateOf(ActualStart) == 0 && DateOf(ReportDate) == 0)
        Services().RemoveSollIstCounterpart(*this);
}

void TKX_BarNode::SetDonePercent(double percent)
{
    TKX_BarDocument *document = GetDocument();
    if (!document)
        return;
    const TKX_DayList *days = GetDayList();
    if (percent != DonePercent) {
        DonePercent = percent;
        if (ActualStart > 0 && ReportDate > 0 && DonePercent > 0 && days && !days->IsEmpty()) {
            const int worked = days->CountDays(DurationType, ActualStart, ReportDate);
            ForecastEnd = days->IncDays(DaysForWhole(worked, DonePercent), DurationType, ActualStart);
            TKX_CalendarLayer *layer = GetLayer();
            if (!layer || layer->Category != latSollIstLayer)
                Services().TransferActualToSollIst(*this);
        } else {
            // Without a start, a report date, a percent above 0 or a filled day list there is
            // nothing to project from, so an earlier forecast is dropped.
            ForecastEnd = 0;
        }
    }
    DonePercent = percent;
    if (DateOf(ActualStart) == 0 && DateOf(ReportDate) == 0) {
        Services().RemoveSollIstCounterpart(*this);
        // With neither date left the percent has no basis, so even a value just passed in ends as
        // 0.
        DonePercent = 0;
    }
}

void TKX_BarNode::ClearActualValues()
{
    // The fields are cleared directly, as the setters could compute a forecast and transfer it
    // from half-cleared values.
    DonePercent = 0;
    ForecastEnd = 0;
    ActualStart = 0;
    ReportDate = 0;
    Services().RemoveSollIstCounterpart(*this);
}

// ---- day registrations ------------------------------------------------------------------------

void TKX_BarNode::RemoveFromDays()
{
    // A first day behind the last one is the empty range: BarsOnDay and RegisteredDayCount both
    // pass over such a bar.
    m_firstRegisteredDay = 1;
    m_lastRegisteredDay = 0;
}

void TKX_BarNode::AddToDays(TDateTime start, TDateTime end)
{
    // Reversed dates are put in order in the bar itself too, not just for the registration.
    if (end < start) {
        StartDate = end;
        EndDate = start;
        std::swap(start, end);
    }
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty())
        return;
    // Dates outside the period fall on its first or last day.
    const qint64 first = static_cast<qint64>(days->GetDay(days->IndexOfDate(start))->Date);
    const qint64 last = static_cast<qint64>(days->GetDay(days->IndexOfDate(end))->Date);
    // Returning here keeps the old stamp and with it the bar's place in BarsOnDay, which sorts by
    // stamp.
    if (m_firstRegisteredDay == first && m_lastRegisteredDay == last)
        return; // registered on these days already
    // A registration elsewhere is replaced: one consistent range, behind the others.
    m_dayStamp = m_collection->RegisterDays();
    m_firstRegisteredDay = qint32(first);
    m_lastRegisteredDay = qint32(last);
}

// ---- shared row height and dates ------------------------------------------------------------

void TKX_BarNode::SetRowHeight(int height)
{
    // The field is set directly, since this method would make each counterpart go through its own
    // counterparts again.
    for (TKX_BarNode *counterpart : Counterparts())
        counterpart->RowHeight = height;
    RowHeight = height;
}

void TKX_BarNode::NormalizeDates()
{
    // A date of 0 means none: without the two checks, a bar with a start but no end would have its
    // start moved into the end.
    if (StartDate > 0 && EndDate > 0 && StartDate > EndDate)
        std::swap(StartDate, EndDate);
}
