#pragma once

// The keys of a bar section as the reading thread (TKX_PlanFileReader) and a worker
// (TKX_PlanItemsWorker) both read them. What a key does to its bar is read here once; what it does
// beyond the bar (the document, the rows, the order of the file) is the reader's own, in the
// hooks each reader answers. Private to the reader's files.

#include "document/planfile/plan_file_reading.h"

namespace PlanFileReading
{

// The keys of a bar section.
enum class ItemKey {
    Unknown,
    Column,
    OldBarText,
    OldNote,
    Init,
    Color,
    Pattern,
    StartDays,
    StartText,
    EndDays,
    EndText,
    StartTimeDays,
    StartTimeText,
    EndTimeDays,
    EndTimeText,
    Duration,
    DurationType,
    DurationMinutes,
    Expand,
    OldExpand,
    Visible,
    Hidden,
    Level,
    Costs,
    Settled,
    Kind,
    Parent,
    Serial,
    ActualStartDays,
    ActualStartText,
    ForecastEndDays,
    ForecastEndText,
    ReportDays,
    ReportText,
    Done,
    Currency,
    Coordination,
    SiGeRelevant,
    RowHeight,
    CounterpartRow,
    CounterpartLayer,
    SiGeParent,
    UnterlageParent,
    FixedMilestone,
    PlayHeight,
    RtfHeight,
    NotRtfValue,
    StyleSerial,
};

// The key's meaning in one look-up: the whole key without regard to case, else the names a key
// may begin with ("Spalte<n>", the numbered keys of older files' notes, the DT forms of the
// actual dates, which older writers numbered).
ItemKey ItemKeyOf(const TKX_LineKey &key);

// Whether the key makes the section's bar when it has none yet. The day-number twins of the bar
// keys ("DTBalkenVom" beside "BalkenVom") create the bar as the text forms do: a section that
// names its dates first keeps them. So does the row of the bar's group: an undated member without
// values is saved with it before any bar key, and stays in its group.
bool CreatesBar(const TKX_LineKey &key, QStringView value);

// What a new bar of a section takes before its keys: the document's buffer setting and the
// layer's standard colour.
inline void StartBar(TKX_BarNode &bar, bool showBuffer, TColor standardColour)
{
    bar.ShowBuffer = showBuffer;
    bar.Color = standardColour;
}

// The date's day lies outside the frame from start to end (whole days); a plan without frame
// has no outside (a start or end of 0; a frame before 1900 has negative ones).
bool OutsideFrame(TDateTime date, TDateTime start, TDateTime end);

// A start or end whose time of day lies outside working time goes to the working start or end of
// its day, for bars counted in working time (duration types 0 and 6). A date without a time of
// day stands for its day and is kept, so that such a plan reads back as it was saved; so are a
// day without working time and a day the plan's days do not reach yet.
void MoveIntoWorkingTime(const TKX_DayList *days, TKX_BarNode &bar, bool start);

// What the time keys of the bar's save do when the save is read, with the plan's days as they
// stand once the bars are read: they come before its duration type, and move a start or end
// outside working time as for a bar of working days. A day the days did not reach when the
// bar's section was read (a frame the bars widened) is reached now; the minutes of dates moved
// are counted again.
void MoveIntoWorkingTimeAsSaved(const TKX_DayList *days, TKX_BarNode &bar);

// The minutes of the bar counted again from its dates, and its values of the minutes and of
// the times of day written anew as the setters write them. A plan without days (no project
// frame) keeps the minutes it names: there is nothing to count them in.
void RecountMinutes(const TKX_DayList *days, TKX_BarNode &bar);

// A dated bar read with one of its dates only, the other none or before 1900 (a damaged file),
// gets the other where the duration setter puts it: its duration on from its start or back from
// its end, the same day for a milestone, a bar without duration or a plan without days to count
// them in. With a date missing it is saved as "no date" and read back as a bar without dates,
// and the date setters take the missing date for a day before the other; with both it reads
// back as itself. Its minutes are counted as reading them counts them.
void CompleteDates(const TKX_DayList *days, TKX_BarNode &bar);

// Whether the duration type leaves the minutes the section named (minutesNamed) as they stand: a
// bar whose start or end has no time of day stands for whole days, and its minutes are not
// counted from times it does not have. A bar at midnight read without minutes (an older
// version's) is saved with the minutes it was read with, before its duration type, and reads back
// with them.
inline bool KeepsNamedMinutes(const TKX_BarNode &bar, bool minutesNamed)
{
    return minutesNamed && (!HasTimePart(bar.StartDate) || !HasTimePart(bar.EndDate));
}

// The key sets the bar's start, end, duration or minutes.
constexpr bool SetsDatesOrMinutes(ItemKey name)
{
    switch (name) {
    case ItemKey::StartDays:
    case ItemKey::StartText:
    case ItemKey::EndDays:
    case ItemKey::EndText:
    case ItemKey::StartTimeDays:
    case ItemKey::StartTimeText:
    case ItemKey::EndTimeDays:
    case ItemKey::EndTimeText:
    case ItemKey::Duration:
    case ItemKey::DurationMinutes:
        return true;
    default:
        return false;
    }
}

// A bar whose section is read: a bar with a time of day at start and end whose minutes do not
// stand as a duration type counted them (no type named, or minutes, dates or duration after it)
// has them counted now. Its save names its duration type after its minutes, and the read of that
// save counts them so: counted once here, they read back as saved.
inline void CountUncountedMinutes(const TKX_DayList *days, TKX_BarNode &bar, const PendingDates &pending)
{
    if (!pending.minutesCounted && !KeepsNamedMinutes(bar, true))
        RecountMinutes(days, bar);
}

// A duration key with a value, for a bar whose start is set (the reader gives a bar with neither
// start nor end its start first): a bar without end takes the end the duration gives. A start at
// midnight moves to the working hours when the document places starts there
// (autoWorkingStarts).
void TakeDuration(const TKX_DayList *days, bool autoWorkingStarts, TKX_BarNode &bar, int duration);

// The bar has a value of the link kind that a setter writing it makes at once, from the
// document's default font (a value without a font of its own) or through a text document
// (formatted text): both stay on the reading thread.
bool SetterValueNeedsReadingThread(const TKX_BarNode &bar, int linkKind);

// What SetCoordination does to a bar made apart: no event fires while loading, and the
// document learns of the bar when the reading thread adds it.
void StoreCoordinationApart(TKX_BarNode &bar, const QString &text);

// A value that cannot be taken on a worker: the reading thread reads the section itself.
bool NeedsReadingThread(const TKX_CalendarField &field, QStringView value);

// A plan with a column of the settled percent stores the percent, which stands as stored after
// an amount is read: the setters make it from the amounts, and a percent given with costs of 0
// keeps no settled amount to make it from.
inline void KeepStoredPercent(TKX_BarNode &bar, double percent)
{
    if (bar.FieldByLink(blkSettledPercent))
        bar.SettledPercent = percent;
}

// The text form of an actual start or forecast end only fills a date not given yet, and no date
// clears it: true when the key is done with that.
inline bool ActualDateSettled(TDateTime &target, bool textForm, TDateTime date)
{
    if (textForm && target != 0)
        return true;
    if (date == 0) {
        target = 0;
        return true;
    }
    return false;
}

// The keys of a bar section read into its bar by a reader that answers the hooks:
//   PendingDates &PendingOf(bar); TDateTime reader.ParseDate(text); const TKX_DayList *Days();
//   const QString &Currency();
//   bool TakesDate(bar, date, start, row): a start or end date read (false: the bar was freed);
//   bool TakesColumn(field, value): false leaves the column, and the section, to another reader;
//   bool TurnColumnFormatted(field): a text column meets formatted text (false: left);
//   RefuseColumnValue(key, value): a text that is no number or time where the column needs one;
//   SetCoordinationValue(bar, text): the coordination column's value;
//   ReadDuration(bar, days), KeyedAfterParent(flag), FoldRow(bar), ReadHide(bar, hide),
//   ReadLevel(bar, level), ReadAmount(bar, amount, settled), ReadNextStart(bar, start),
//   ReadParent(bar, value, layer), ReadSerialKey(bar, value),
//   ReadActualDate(bar, forecast, textForm, date), ReadCoordination(bar, text),
//   ReadRowHeight(bar, height); RowRefs &Refs().
template <class Reader>
struct BarKeys {
    // A key of the section of the row and layer (whose standard colour is given) read into bar;
    // the keys of older files' bar texts and notes are the reader's.
    static void Read(Reader &reader, TKX_BarNode &bar, ItemKey name, QStringView key, QStringView value, int row,
                     int layerIndex, TColor standardColour);
    // field: the bar's value of the key's column.
    static void ReadColumnValue(Reader &reader, TKX_BarNode &bar, TKX_CalendarField &field, QStringView key,
                                QStringView value);
};

template <class Reader>
void BarKeys<Reader>::Read(Reader &reader, TKX_BarNode &bar, ItemKey name, QStringView key, QStringView value,
                           int row, int layerIndex, TColor standardColour)
{
    PendingDates &pending = reader.PendingOf(bar);
    if (SetsDatesOrMinutes(name))
        pending.minutesCounted = false;
    switch (name) {
    case ItemKey::Column: {
        // The column's value is looked up once: most bars carry a dozen of them.
        TKX_CalendarField *field = bar.FieldValues().FindByName(key);
        if (!field)
            break; // a column the profile does not have
        if (!reader.TakesColumn(*field, value))
            break;
        ReadColumnValue(reader, bar, *field, key, value);
        break;
    }
    case ItemKey::OldBarText:
    case ItemKey::OldNote:
    case ItemKey::Init:
        break;
    case ItemKey::Color:
        bar.Color = value.trimmed().isEmpty() ? standardColour : Int(value);
        break;
    case ItemKey::Pattern:
        bar.BrushStyle = IntToPattern(Int(value));
        break;
    case ItemKey::StartDays:
        if (!IsEmptyOrZero(value)) {
            bar.StartDate = DayNumber(value);
            if (bar.Kind == bkUndated)
                bar.Kind = bkStandard;
            if (!reader.TakesDate(bar, bar.StartDate, true, row))
                return;
        } else if (pending.start != 0) {
            bar.StartDate = pending.start;
        } else {
            bar.StartDate = 0;
            bar.Kind = bkUndated;
        }
        pending.start = 0;
        break;
    case ItemKey::StartText:
        if (bar.StartDate == 0) {
            bar.StartDate = reader.ParseDate(value);
            if (bar.StartDate == 0)
                bar.Kind = bkUndated;
            else if (!reader.TakesDate(bar, bar.StartDate, true, row))
                return;
        }
        pending.start = 0;
        break;
    case ItemKey::EndDays:
        if (!IsEmptyOrZero(value)) {
            bar.EndDate = DayNumber(value);
            if (!reader.TakesDate(bar, bar.EndDate, false, row))
                return;
        } else if (pending.end != 0) {
            bar.EndDate = pending.end;
            if (bar.StartDate > bar.EndDate)
                std::swap(bar.StartDate, bar.EndDate);
        } else {
            bar.EndDate = 0;
            bar.Kind = bkUndated;
        }
        pending.end = 0;
        break;
    case ItemKey::EndText: {
        const TDateTime date = reader.ParseDate(value);
        if (date == 0) {
            bar.EndDate = 0;
            bar.Kind = bkUndated;
        } else if (DateOf(bar.EndDate) != DateOf(date)) {
            // The text form carries the day only: the end keeps its time of day.
            if (bar.EndDate == 0 && !reader.TakesDate(bar, date, false, row))
                return;
            bar.EndDate = date + TimeOf(bar.EndDate);
        }
        if (bar.StartDate > bar.EndDate && bar.EndDate > 0)
            std::swap(bar.StartDate, bar.EndDate);
        pending.end = 0;
        break;
    }
    case ItemKey::StartTimeDays:
        if (!IsEmptyOrZero(value)) {
            bar.StartDate = DayNumber(value);
            MoveIntoWorkingTime(reader.Days(), bar, true);
        }
        break;
    case ItemKey::StartTimeText:
        if (bar.StartDate > 0 && !HasTimePart(bar.StartDate)) {
            bar.StartDate = RoundToMillisecond(bar.StartDate + StrToTimeSafe(value.trimmed().toString()));
            MoveIntoWorkingTime(reader.Days(), bar, true);
        }
        break;
    case ItemKey::EndTimeDays:
        if (!IsEmptyOrZero(value)) {
            bar.EndDate = DayNumber(value);
            MoveIntoWorkingTime(reader.Days(), bar, false);
        }
        break;
    case ItemKey::EndTimeText:
        if (bar.EndDate > 0 && !HasTimePart(bar.EndDate)) {
            bar.EndDate = RoundToMillisecond(DateOf(bar.EndDate) + StrToTimeSafe(value.trimmed().toString()));
            MoveIntoWorkingTime(reader.Days(), bar, false);
        }
        break;
    case ItemKey::Duration:
        if (value.trimmed().isEmpty()) {
            bar.Duration = 0;
            break;
        }
        // A bar whose dates the section gave as none (an undated group) stays without them: only
        // a bar that names no dates at all is placed where the layer's bars go on.
        if (bar.Kind == bkUndated && bar.StartDate == 0 && bar.EndDate == 0) {
            bar.Duration = Int(value, 1);
            break;
        }
        reader.ReadDuration(bar, Int(value, 1));
        break;
    case ItemKey::DurationType:
        bar.DurationType = DurationTypeCode(value);
        if (!KeepsNamedMinutes(bar, pending.minutesNamed))
            RecountMinutes(reader.Days(), bar);
        pending.minutesCounted = true;
        break;
    case ItemKey::DurationMinutes:
        // No minutes are minutes too: only a missing value leaves the counted ones.
        if (!value.trimmed().isEmpty()) {
            bar.DurationMinutes = Int(value, 1);
            pending.minutesNamed = true;
        }
        break;
    case ItemKey::Expand:
        reader.KeyedAfterParent(ItemGroup::kExpand);
        bar.Expand = Bool(value, true);
        if (!bar.Expand) {
            // Whether another bar stands first for the row is known once the bar is in it.
            reader.FoldRow(bar);
        }
        if (bar.Kind != bkGroup && bar.Kind != bkMulti)
            bar.Expand = true;
        break;
    case ItemKey::OldExpand:
        bar.OldExpand = Bool(value, true);
        break;
    case ItemKey::Visible:
        bar.Visible = Bool(value, true);
        break;
    case ItemKey::Hidden:
        reader.KeyedAfterParent(ItemGroup::kHide);
        reader.ReadHide(bar, Bool(value, false));
        break;
    case ItemKey::Level: {
        reader.KeyedAfterParent(ItemGroup::kLevel);
        reader.ReadLevel(bar, quint8(std::clamp(Int(value), 0, 255)));
        break;
    }
    case ItemKey::Costs:
        reader.ReadAmount(bar, StrToFloatSafe(value.trimmed()), false);
        break;
    case ItemKey::Settled:
        reader.ReadAmount(bar, StrToFloatSafe(value.trimmed()), true);
        break;
    case ItemKey::Kind:
        bar.Kind = TKX_BarKind(Code(value, bkTimeSpace));
        if (bar.Kind == bkGroup || bar.Kind == bkMulti)
            reader.ReadNextStart(bar, bar.StartDate);
        break;
    case ItemKey::Parent:
        reader.ReadParent(bar, value, layerIndex);
        break;
    case ItemKey::Serial:
        reader.ReadSerialKey(bar, value);
        break;
    case ItemKey::ActualStartDays:
        reader.ReadActualDate(bar, false, false, DayNumber(value));
        break;
    case ItemKey::ActualStartText:
        reader.ReadActualDate(bar, false, true, reader.ParseDate(value));
        break;
    case ItemKey::ForecastEndDays:
        reader.ReadActualDate(bar, true, false, DayNumber(value));
        break;
    case ItemKey::ForecastEndText:
        reader.ReadActualDate(bar, true, true, reader.ParseDate(value));
        break;
    case ItemKey::ReportDays:
        bar.ReportDate = DayNumber(value);
        break;
    case ItemKey::ReportText:
        if (bar.ReportDate == 0)
            bar.ReportDate = reader.ParseDate(value);
        break;
    case ItemKey::Done:
        bar.DonePercent = StrToFloatSafe(value.trimmed());
        break;
    case ItemKey::Currency:
        bar.Currency = value.isEmpty() ? reader.Currency() : DecodeLineText(value.toString());
        break;
    case ItemKey::Coordination:
        reader.ReadCoordination(bar, DecodeLineText(value.toString()));
        break;
    case ItemKey::SiGeRelevant:
        bar.SiGeRelevant = !IsEmptyOrZero(value);
        break;
    case ItemKey::RowHeight:
        if (!IsEmptyOrZero(value)) {
            bar.RowBarHeight = Int(value);
            reader.ReadRowHeight(bar, Int(value));
        }
        break;
    case ItemKey::CounterpartRow:
        if (!IsEmptyOrZero(value))
            reader.Refs().counterparts.push_back({&bar, Int(value), -1});
        break;
    case ItemKey::CounterpartLayer:
        // Layer 0 is a layer like any other.
        if (std::vector<RowRef> &counterparts = reader.Refs().counterparts;
            !value.trimmed().isEmpty() && !counterparts.empty() && counterparts.back().bar == &bar &&
            counterparts.back().layer < 0)
            counterparts.back().layer = Int(value);
        break;
    case ItemKey::SiGeParent:
        if (!value.trimmed().isEmpty())
            reader.Refs().siGeParents.push_back({&bar, Int(value), layerIndex});
        break;
    case ItemKey::UnterlageParent:
        if (!value.trimmed().isEmpty())
            reader.Refs().unterlageParents.push_back({&bar, Int(value), layerIndex});
        break;
    case ItemKey::FixedMilestone:
        bar.FixedMilestone = Bool(value);
        break;
    case ItemKey::PlayHeight:
        // As stored: a bar of a passive layer keeps its lower height, so that the plan saves
        // back as it was read.
        bar.RowHeight = std::max(0, Int(value));
        break;
    case ItemKey::RtfHeight:
        // As stored, not raised to the default row height as SetRtfHeight would: the table
        // stores 0 for a row that needs no more than its layer's height, and the plan saves back
        // as it was read. The bar's counterparts, which SetRtfHeight sets too, are tied to it
        // only once the plan is read.
        bar.RtfHeight = Int(value);
        break;
    case ItemKey::NotRtfValue:
        break;
    case ItemKey::StyleSerial:
        bar.SetStyleSerial(DayNumber(value));
        break;
    case ItemKey::Unknown:
        bar.AddForeignKey(key.toString().toUpper() + QLatin1Char('=') + value.toString());
        break;
    }
}

template <class Reader>
void BarKeys<Reader>::ReadColumnValue(Reader &reader, TKX_BarNode &bar, TKX_CalendarField &field, QStringView key,
                                      QStringView rawValue)
{
    // Most values hold neither a line-break mark nor the old font name: they are taken from
    // the line as they stand, without a copy.
    const QStringView trimmed = rawValue.trimmed();
    QString decoded;
    QStringView value = trimmed;
    const ValueDecoding decoding = DecodingOf(trimmed);
    // Formatted text kept as the file stores it takes every "|" as a line break itself: when
    // decoding would change no more, it is kept from the line without a decoded copy.
    const bool keptAsStored = decoding == ValueDecoding::LineBreaks && trimmed.startsWith(u"{\\rtf") &&
                              TKX_CalendarField::IsStoredRtf(trimmed);
    if (decoding != ValueDecoding::None && !keptAsStored) {
        decoded = IsFormattedValue(trimmed) ? DecodeLineText(trimmed.toString()) : trimmed.toString();
        decoded.replace(QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), Qt::CaseInsensitive);
        value = decoded;
    }
    if (IsFormattedValue(value)) {
        if (field.GetDataType() == 0) {
            // A text column holding formatted text becomes a formatted-text column, for the bars
            // after this one as well. Workers make their bars from the profile's columns: they
            // are stopped before it changes, and the bars they made meanwhile are read again;
            // a worker leaves the section to the reading thread.
            if (!reader.TurnColumnFormatted(field))
                return;
        }
        field.SetDataType(6);
    }
    field.SetStoredValue(value);

    const int linkKind = field.GetFieldType();
    if (!SetsBarData(linkKind))
        return;
    const QString text = field.DataType() == 6 && field.GetDataType() != 6 ? QString() : field.PlainText();
    // A text that is no number or time where the column needs one is reported and not applied.
    // Dates that are no dates read as none, whole numbers that are none as their defaults.
    const auto conversionFailed = [&] { reader.RefuseColumnValue(key, value); };
    PendingDates &pending = reader.PendingOf(bar);
    switch (linkKind) {
    case blkStartDate:
        pending.start = reader.ParseDate(text);
        bar.StartDate = 0;
        if (pending.start == 0)
            bar.Kind = bkUndated;
        break;
    case blkEndDate:
        pending.end = reader.ParseDate(text);
        bar.EndDate = 0;
        if (pending.end == 0)
            bar.Kind = bkUndated;
        break;
    case blkDuration:
        bar.Duration = StrToIntSafe(text, 1);
        break;
    case blkCosts:
    case blkSettledAmount:
    case blkSettledPercent:
        if (const std::optional<double> amount = ColumnNumber(text)) {
            // The setters work out the settled amount and share from one another.
            if (linkKind == blkCosts)
                bar.SetTotalAmount(*amount);
            else if (linkKind == blkSettledAmount)
                bar.SetSettledAmount(*amount);
            else
                bar.SetSettledPercent(*amount);
        } else {
            conversionFailed();
        }
        break;
    case blkCoordination:
        if (text.isEmpty())
            break;
        reader.SetCoordinationValue(bar, text);
        break;
    case blkDurationMinutes:
        bar.DurationMinutes = StrToIntSafe(text, 1);
        break;
    case blkStartTime:
    case blkEndTime: {
        const std::optional<TDateTime> time = ColumnTime(text);
        if (!time) {
            conversionFailed();
            break;
        }
        TDateTime &date = linkKind == blkStartTime ? pending.start : pending.end;
        if (date != 0)
            date = RoundToMillisecond(DateOf(date) + *time);
        break;
    }
    case blkWayStart:
    case blkWayEnd:
    case blkWayLength:
    case blkOutputRate:
        // Way start, way end, way length and performance belong to the bar's time-space item;
        // bars carry none yet.
        break;
    case blkActualStart:
        bar.ActualStart = reader.ParseDate(text);
        break;
    case blkForecastEnd:
        bar.ForecastEnd = reader.ParseDate(text);
        break;
    case blkReportDate:
        bar.ReportDate = reader.ParseDate(text);
        break;
    case blkDonePercent:
        if (const std::optional<double> percent = ColumnNumber(text))
            bar.DonePercent = *percent;
        else
            conversionFailed();
        break;
    default:
        break;
    }
}

} // namespace PlanFileReading
