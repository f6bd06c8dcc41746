/*
 * Supplies the plain functions behind the key-reading template BarKeys: they sort a key into its
 * meaning, decide whether it makes a bar, and keep a bar's dates, duration and minutes in step
 * with the plan's working days. What passes between them is the bar itself, changed in place,
 * beside a day list that may be null or empty; the minutes are then left uncounted. Where a
 * function moves a date and recounts, the recount comes last, because it counts from the dates and
 * duration type the bar holds at that moment.
 */
#include "document/planfile/plan_item_keys.h"

// The parts of reading a bar section that depend on nothing but their arguments.

namespace PlanFileReading
{

ItemKey ItemKeyOf(const TKX_LineKey &key)
{
    // Several names may share one meaning, as the three old bar text keys do. A new name goes in
    // at its sorted place and the array's count grows with it.
    static constexpr std::array<std::pair<std::string_view, ItemKey>, 44> kNames = {{
        {"BALKENABGERECHNET", ItemKey::Settled},
        {"BALKENAUSG", ItemKey::Expand},
        {"BALKENBIS", ItemKey::EndText},
        {"BALKENCURRENCY", ItemKey::Currency},
        {"BALKENDAUER", ItemKey::Duration},
        {"BALKENDAUERMIN", ItemKey::DurationMinutes},
        {"BALKENDAUERTYP", ItemKey::DurationType},
        {"BALKENEBENE", ItemKey::Level},
        {"BALKENFARBE", ItemKey::Color},
        {"BALKENFIXEDMILESTONE", ItemKey::FixedMilestone},
        {"BALKENHIGHTRTF", ItemKey::RtfHeight},
        {"BALKENISTENDE", ItemKey::ForecastEndText},
        {"BALKENISTERLEDIGT", ItemKey::Done},
        {"BALKENISTRUECK", ItemKey::ReportText},
        {"BALKENISTSTART", ItemKey::ActualStartText},
        {"BALKENKINDERLAYER", ItemKey::CounterpartLayer},
        {"BALKENKINDERROW", ItemKey::CounterpartRow},
        {"BALKENKOORDINATION", ItemKey::Coordination},
        {"BALKENKOSTEN", ItemKey::Costs},
        {"BALKENMUSTER", ItemKey::Pattern},
        {"BALKENNOTRTFVALUE", ItemKey::NotRtfValue},
        {"BALKENOLDAUSG", ItemKey::OldExpand},
        {"BALKENSCHRIFT", ItemKey::OldBarText},
        {"BALKENSCHRIFTPOS", ItemKey::OldBarText},
        {"BALKENSICHT", ItemKey::Visible},
        {"BALKENSIGEPARENT", ItemKey::SiGeParent},
        {"BALKENSIGERELEVANT", ItemKey::SiGeRelevant},
        {"BALKENSTILSERIAL", ItemKey::StyleSerial},
        {"BALKENTEXT", ItemKey::OldBarText},
        {"BALKENTIMEBIS", ItemKey::EndTimeText},
        {"BALKENTIMEVOM", ItemKey::StartTimeText},
        {"BALKENTYP", ItemKey::Kind},
        {"BALKENULPARENT", ItemKey::UnterlageParent},
        {"BALKENVERST", ItemKey::Hidden},
        {"BALKENVOM", ItemKey::StartText},
        {"DTBALKENBIS", ItemKey::EndDays},
        {"DTBALKENTIMEBIS", ItemKey::EndTimeDays},
        {"DTBALKENTIMEVOM", ItemKey::StartTimeDays},
        {"DTBALKENVOM", ItemKey::StartDays},
        {"INIT", ItemKey::Init},
        {"SAMMELBALKEN", ItemKey::Parent},
        {"SERIAL", ItemKey::Serial},
        {"VISPLAYFORHE", ItemKey::PlayHeight},
        {"ZEILEHOCH", ItemKey::RowHeight},
    }};
    static_assert(KeyTableSorted(kNames));
    const ItemKey name = key.Find(kNames, ItemKey::Unknown);
    if (name != ItemKey::Unknown)
        return name;
    // Beginnings are tried only after the whole names have failed. What follows the beginning is
    // not looked at here, so "Spalte12" and "Spalte" both answer Column.
    if (key.StartsWith("SPALTE"))
        return ItemKey::Column;
    if (key.StartsWith("NOTIZDATUM"))
        return ItemKey::OldNote;
    if (key.StartsWith("DTBALKENISTSTART"))
        return ItemKey::ActualStartDays;
    if (key.StartsWith("DTBALKENISTENDE"))
        return ItemKey::ForecastEndDays;
    if (key.StartsWith("DTBALKENISTRUECK"))
        return ItemKey::ReportDays;
    return ItemKey::Unknown;
}

bool CreatesBar(const TKX_LineKey &key, QStringView value)
{
    // A bar key makes the bar even with an empty value, and even when ItemKeyOf does not know it.
    // A column or group key needs a value: "Spalte3=" alone makes no bar.
    return key.StartsWith("BALKEN") || key.StartsWith("DTBALKEN") ||
           ((key.StartsWith("SPALTE") || key.Is("SAMMELBALKEN")) && !value.trimmed().isEmpty());
}

bool OutsideFrame(TDateTime date, TDateTime start, TDateTime end)
{
    if (start == 0 || end == 0)
        return false;
    // Whole days are compared, so with an end of 45000 a date of 45000.75 is still inside and
    // 45001 is outside.
    const double day = std::floor(date);
    return day < std::floor(start) || day > std::floor(end);
}

void MoveIntoWorkingTime(const TKX_DayList *days, TKX_BarNode &bar, bool start)
{
    TDateTime &date = start ? bar.StartDate : bar.EndDate;
    const int type = int(bar.DurationType);
    if (!days || days->IsEmpty() || date <= 0 || !HasTimePart(date) || (type != 0 && type != 6) ||
        days->IsWorkTime(true, false, date))
        return;
    // Minutes are counted from midnight. With working hours from 420 to 960, a start at 20:00 goes
    // back to 07:00 of the same day, not on to the next, and an end at 05:00 goes to 16:00.
    const int first = days->WorkStartMinute(date);
    const int last = days->WorkEndMinute(date);
    if (last <= first)
        return;
    date = DateOf(date) + (start ? first : last) / 1440.0;
}

void MoveIntoWorkingTimeAsSaved(const TKX_DayList *days, TKX_BarNode &bar)
{
    if (bar.Kind == bkUndated)
        return;
    const TKX_DurationType type = bar.DurationType;
    const TDateTime start = bar.StartDate;
    const TDateTime end = bar.EndDate;
    // The type is lent only for the two moves, whose check would pass over bars of other types. It
    // is put back before the recount, which counts in the bar's own type.
    bar.DurationType = TKX_DurationType::WorkingDays;
    MoveIntoWorkingTime(days, bar, true);
    MoveIntoWorkingTime(days, bar, false);
    bar.DurationType = type;
    if ((bar.StartDate != start || bar.EndDate != end) && !KeepsNamedMinutes(bar, true))
        RecountMinutes(days, bar);
}

void RecountMinutes(const TKX_DayList *days, TKX_BarNode &bar)
{
    if (!days || days->IsEmpty())
        return;
    bar.DurationMinutes = days->CountWorkMinutes(bar.DurationType, bar.StartDate, bar.EndDate);
    for (const int linkKind : {blkDurationMinutes, blkStartTime, blkEndTime})
        if (TKX_CalendarField *field = bar.FieldByLink(linkKind))
            field->MarkCoreText(bar, true);
}

void CompleteDates(const TKX_DayList *days, TKX_BarNode &bar)
{
    // A date after 31.12.9999 is written as "00.00.0000" and read back as none: it is none from
    // the first read on.
    constexpr TDateTime kLastWritableDate = 2958466.0;
    // Only a single date past the limit is cleared, and the steps below then fill it from the
    // other one. When both lie past it, both stay.
    if (bar.Kind != bkUndated && (bar.StartDate >= kLastWritableDate) != (bar.EndDate >= kLastWritableDate)) {
        if (bar.StartDate >= kLastWritableDate)
            bar.StartDate = 0;
        else
            bar.EndDate = 0;
    }
    // Only a day number of 0 is no date: the days before 30.12.1899 are negative.
    if (bar.Kind == bkUndated || (bar.StartDate != 0) == (bar.EndDate != 0))
        return;
    // Without counting, a lone start of 45000.5 gives the same value as end, while a lone end of
    // 45000.5 gives the start 45000, the beginning of its day.
    const bool counted = days && !days->IsEmpty() && bar.Kind != bkMilestone && bar.Duration > 0;
    if (bar.StartDate != 0)
        bar.EndDate = counted ? days->IncDays(bar.Duration, bar.DurationType, bar.StartDate) : bar.StartDate;
    else if (counted)
        bar.StartDate =
            ScheduleDays::WorkStartOf(*days, days->IncDays(-bar.Duration, bar.DurationType, bar.EndDate));
    else
        bar.StartDate = std::floor(bar.EndDate);
    if (HasTimePart(bar.StartDate) && HasTimePart(bar.EndDate))
        RecountMinutes(days, bar);
}

void TakeDuration(const TKX_DayList *days, bool autoWorkingStarts, TKX_BarNode &bar, int duration)
{
    // With an end present the number is stored alone and the dates stand.
    if (bar.EndDate > 0)
        bar.Duration = duration;
    else
        bar.SetDuration(duration);
    if (!autoWorkingStarts || !days || days->IsEmpty() || bar.StartDate <= 0 || HasTimePart(bar.StartDate))
        return;
    const TDateTime workStart = ScheduleDays::WorkStartOf(*days, bar.StartDate);
    if (workStart == bar.StartDate)
        return;
    bar.StartDate = workStart;
    // The end is looked at again here because SetDuration above may just have given the bar one.
    if (bar.EndDate > 0)
        bar.EndDate = ScheduleDays::WorkEndOf(*days, bar.EndDate);
    RecountMinutes(days, bar);
}

bool SetterValueNeedsReadingThread(const TKX_BarNode &bar, int linkKind)
{
    const TKX_CalendarField *field = bar.FieldByLink(linkKind);
    return field && (field->FontName().isEmpty() || field->DataType() == 6);
}

void StoreCoordinationApart(TKX_BarNode &bar, const QString &text)
{
    // The text lives in two places, the bar's own store and its coordination column, so both are
    // written.
    bar.StoreCoordinationText(text);
    bar.SetValueByLink(blkCoordination, text);
}

bool NeedsReadingThread(const TKX_CalendarField &field, QStringView value)
{
    // A formatted value of a column that sets the bar's dates or numbers is turned into plain
    // text through Qt's text document, which stays on the reading thread.
    if (!SetsBarData(field.GetFieldType()))
        return false;
    // One sign is enough: the value's own type, its column's type, text that needs decoding, or
    // formatted text.
    const QStringView trimmed = value.trimmed();
    return field.DataType() == 6 || field.GetDataType() == 6 || NeedsDecoding(trimmed) ||
           IsFormattedValue(trimmed);
}

} // namespace PlanFileReading
