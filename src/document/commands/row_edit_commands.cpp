#include "document/commands/row_edit_commands.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/commands/change_scope.h"
#include "document/core/move_request.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/duration_helpers.h"
#include "document/plan/outline_numbers.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_scheduler.h"
#include "document/timespace/time_space_list.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "foundation/typed_values.h"

#include <QStringList>
#include <QTextDocument>

#include <cmath>
#include <optional>

namespace plan_commands
{
namespace
{

constexpr int kFormattedText = 6;
constexpr int kSafetyRegulations = 18;
// The last kind the bar fills: the row number.
constexpr int lkShownNumberKind = 43;
const QString kSeeRowPrefix = QStringLiteral("Siehe Zeile : ");

bool IsDateKind(int kind)
{
    return kind == blkStartDate || kind == blkEndDate || kind == blkActualStart || kind == blkForecastEnd ||
           kind == blkReportDate;
}

bool IsAmountKind(int kind)
{
    return kind == blkCosts || kind == blkSettledAmount || kind == blkSettledPercent || kind == blkDonePercent ||
           (kind >= blkWayStart && kind <= blkOutputRate);
}

bool IsGroupingTextKind(int kind)
{
    return (kind >= blkSiGeTrade && kind <= blkSiGeHazard + 1) ||
           (kind >= blkUnterlagePlant && kind <= blkUnterlageHazard);
}

// An edited date, time or minutes column makes every cell of the row count.
bool ReadsWholeRow(int kind)
{
    return kind == blkStartDate || kind == blkEndDate || kind == blkDurationMinutes || kind == blkStartTime ||
           kind == blkEndTime || kind == blkActualStart || kind == blkForecastEnd || kind == blkReportDate;
}

bool IsEmptyEntry(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("0");
}

double Frac(TDateTime value)
{
    return value - std::floor(value);
}

bool HasTime(TDateTime value)
{
    return std::abs(Frac(value)) > 1e-9;
}

// Two moments the same when they agree in whole thousandths of a day.
bool SameMoment(TDateTime a, TDateTime b)
{
    return std::llround(a * 1000) == std::llround(b * 1000);
}

// A duration or minutes count typed with or without its unit; minutes go to the nearest quarter
// hour (130 gives 135), the end being counted from the rounded value so that the bar holds it.
std::optional<int> ReadTypedDuration(const QString &typed, bool minutes)
{
    const std::optional<int> value = ReadTypedWholeNumber(typed);
    if (!value || !minutes)
        return value;
    const int rounded = int(std::lround(std::abs(*value) / 15.0)) * 15;
    return *value < 0 ? -rounded : rounded;
}

bool IsTimeKind(int kind)
{
    return kind == blkStartTime || kind == blkEndTime;
}

bool IsNoTime(const QString &text)
{
    return text.trimmed().isEmpty() || text.trimmed() == QLatin1String("00:00");
}

// The plain text of a cell (a rich cell's text without its formatting).
QString PlainTextOf(const QString &cell)
{
    if (!TKX_BarDocument::IsRtfText(cell))
        return cell.trimmed();
    QTextDocument document;
    TKX_BarDocument::LoadRichEditText(document, cell, false);
    return document.toPlainText().trimmed();
}

// What the row's cells hold, read by the link kind of their columns (0 where nothing was typed).
struct Typed {
    TDateTime Start = 0;
    TDateTime End = 0;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    bool StartTimeTyped = false;
    bool EndTimeTyped = false;
    // The time came with the date typed into the date cell: it wins over the time cell's.
    bool StartTimeWithDate = false;
    bool EndTimeWithDate = false;
    int Duration = 0;
    int Minutes = 0;
    std::optional<double> Costs;
    std::optional<double> Settled;
    std::optional<double> SettledPercent;
    std::optional<double> DonePercent;
    // Way start, way end, way length and performance of the bar's time-space item.
    std::optional<double> Way[4];
    TDateTime ActualStart = 0;
    TDateTime Forecast = 0;
    TDateTime Report = 0;
    bool GroupingTextTyped = false;
    QString RowText;
    // The cells read, with the text each value takes (dates and times normalised).
    std::vector<TypedCell> Read;
};

struct Reader {
    const TKX_BarDocument &Document;
    const RowEdit &Edit;
    TDateTime Reference = 0;
    TKX_BarNode *PreviousBar = nullptr;
    QString Refusal;

    // Refuses an edited cell whose text cannot be read as its column's kind.
    bool Readable(const TypedCell &cell)
    {
        const int kind = cell.Column->Link();
        if (IsEmptyEntry(cell.Text))
            return true;
        if (IsDateKind(kind) && !ReadTypedDate(cell.Text, Reference))
            Refusal = UnreadableDateText(cell.Text.trimmed());
        else if ((kind == blkDuration || kind == blkDurationMinutes) && !ReadTypedWholeNumber(cell.Text))
            Refusal = UnreadableDurationText(cell.Text.trimmed());
        else if (IsAmountKind(kind) && !ReadTypedNumber(cell.Text))
            Refusal = UnreadableNumberText(cell.Text.trimmed());
        else if (IsTimeKind(kind) && !IsNoTime(cell.Text) && !ReadTypedTime(cell.Text))
            Refusal = UnreadableTimeText(cell.Text.trimmed());
        return Refusal.isEmpty();
    }

    void Read(const TypedCell &cell, Typed &typed)
    {
        const QString &s = cell.Text;
        if (!s.trimmed().isEmpty() && typed.RowText.isEmpty())
            typed.RowText = PlainTextOf(s);
        const int kind = cell.Column->Link();
        const bool empty = IsEmptyEntry(s);
        QString kept = s;
        switch (kind) {
        case blkStartDate:
        case blkEndDate:
            if (!empty)
                if (const std::optional<TKX_TypedDate> date = ReadTypedDate(s, Reference)) {
                    const bool start = kind == blkStartDate;
                    (start ? typed.Start : typed.End) = date->Day;
                    if (date->Time) {
                        // "28.04.2025 10:00": the time typed with the date is the time of day.
                        (start ? typed.StartTime : typed.EndTime) = *date->Time;
                        (start ? typed.StartTimeTyped : typed.EndTimeTyped) = true;
                        (start ? typed.StartTimeWithDate : typed.EndTimeWithDate) = true;
                    }
                    kept = DateToStr(date->Day);
                }
            break;
        case blkDuration:
        case blkDurationMinutes:
            (kind == blkDuration ? typed.Duration : typed.Minutes) =
                empty ? 0 : ReadTypedDuration(s, kind == blkDurationMinutes).value_or(0);
            break;
        case blkCosts:
            typed.Costs = empty ? 0.0 : ReadTypedNumber(s);
            break;
        case blkSettledAmount:
            typed.Settled = empty ? 0.0 : ReadTypedNumber(s);
            break;
        case blkSettledPercent:
            typed.SettledPercent = empty ? 0.0 : ReadTypedNumber(s);
            break;
        case blkDonePercent:
            typed.DonePercent = empty ? 0.0 : ReadTypedNumber(s);
            break;
        case blkWayStart:
        case blkWayEnd:
        case blkWayLength:
        case blkOutputRate:
            // The number in front of the unit ("1,5 km", "250 m/Tag"); only where it was typed,
            // since the cells show the values rounded to two decimals.
            if (cell.Column == (Edit.Edited ? Edit.Edited : Edit.Cells.front().Column))
                typed.Way[kind - blkWayStart] = empty ? 0.0 : ReadTypedNumber(s);
            break;
        case blkStartTime:
        case blkEndTime: {
            if (kind == blkStartTime ? typed.StartTimeWithDate : typed.EndTimeWithDate)
                break;
            const bool none = IsNoTime(s);
            const TDateTime time = none ? 0 : Frac(ReadTypedTime(s).value_or(StrToQuarterHourTime(s.trimmed())));
            (kind == blkStartTime ? typed.StartTime : typed.EndTime) = time;
            (kind == blkStartTime ? typed.StartTimeTyped : typed.EndTimeTyped) = !none;
            kept = none ? QString() : TimeToShortText(time).left(5);
            break;
        }
        case blkActualStart:
        case blkForecastEnd:
        case blkReportDate: {
            const std::optional<TKX_TypedDate> read = empty ? std::nullopt : ReadTypedDate(s, Reference);
            const TDateTime date = read ? read->Value() : 0;
            (kind == blkActualStart ? typed.ActualStart : kind == blkForecastEnd ? typed.Forecast : typed.Report) =
                date;
            kept = date > 0 ? DateToStr(date) : QString();
            break;
        }
        default:
            if (IsGroupingTextKind(kind) && (kind != blkUnterlagePlant || !s.isEmpty()))
                typed.GroupingTextTyped = true;
            if (cell.Column->DataType() != kFormattedText && !IsDateKind(kind) && cell.Column->DisplayLength() > 0 &&
                kept.size() > cell.Column->DisplayLength())
                kept.truncate(cell.Column->DisplayLength());
            break;
        }
        typed.Read.push_back({cell.Column, kept});
    }

    // The day the start or end takes from a typed time without a typed date: for a row without
    // a dated bar the day after the start of the bar above (else today), and the start's day
    // for the end; for a dated bar its own start and end days. The times join their dates.
    void CompleteTimes(Typed &typed, const TKX_BarNode *dated) const
    {
        const TDateTime today = std::floor(ClockNow());
        if (typed.StartTimeTyped && typed.Start <= 0) {
            if (dated)
                typed.Start = dated->StartDate;
            else if (PreviousBar && PreviousBar->StartDate > 0)
                typed.Start = std::floor(PreviousBar->StartDate) + 1;
            else
                typed.Start = today;
        }
        if (typed.EndTimeTyped && typed.End <= 0)
            typed.End = dated ? dated->EndDate : typed.Start > 0 ? std::floor(typed.Start) : today;
        if (typed.Start > 0 && typed.StartTimeTyped)
            typed.Start = std::floor(typed.Start) + typed.StartTime;
        if (typed.End > 0 && typed.EndTimeTyped)
            typed.End = std::floor(typed.End) + typed.EndTime;
    }
};

class DayRules
{
public:
    DayRules(const TKX_BarDocument &document) : m_document(document), m_days(document.DayList()) {}

    TDateTime DayStart(TDateTime date) const
    {
        const TDateTime day = std::floor(date);
        return m_days && !m_days->IsEmpty() ? day + m_days->WorkStartMinute(day) / 1440.0 : day;
    }
    TDateTime DayEnd(TDateTime date) const
    {
        const TDateTime day = std::floor(date);
        return m_days && !m_days->IsEmpty() ? day + m_days->WorkEndMinute(day) / 1440.0 : day;
    }
    // The day of the duration's last working day, counted from the start's day on.
    TDateTime EndAfter(TDateTime start, int duration) const
    {
        if (!m_days || m_days->IsEmpty())
            return std::floor(start) + duration - 1;
        return m_days->NextWorkingDayOrLast(m_document.StartAtWHours, duration, start);
    }
    // The day of the duration's first working day, counted back to the end's day.
    TDateTime StartBefore(TDateTime end, int duration) const
    {
        if (!m_days || m_days->IsEmpty())
            return std::floor(end) - duration + 1;
        return m_days->PrevWorkingDayOrFirst(m_document.StartAtWHours, duration - 1, end);
    }
    TDateTime PlusMinutes(TDateTime from, int minutes) const
    {
        if (m_days && !m_days->IsEmpty())
            if (const std::optional<TDateTime> moved = m_days->IncWorkMinutes(minutes, TKX_DurationType::WorkingDays, from))
                return *moved;
        return from + minutes / 1440.0;
    }
    bool IsWorkingDay(TDateTime date) const { return !m_days || m_days->IsEmpty() || m_days->IsWorkingDay(date); }
    int CountDays(TKX_DurationType type, TDateTime from, TDateTime to) const
    {
        return m_days && !m_days->IsEmpty() ? m_days->CountDays(type, from, to) : int(std::floor(to) - std::floor(from));
    }

private:
    const TKX_BarDocument &m_document;
    const TKX_DayList *m_days;
};

// Path A: the start and end a bar made from the typed values takes.
void CompleteNewDates(const DayRules &days, Typed &typed, TDateTime defaultStart, bool wholeDays)
{
    // A new bar counts its length forwards from its start, or back from a typed end.
    int duration = std::abs(typed.Duration);
    int minutes = std::abs(typed.Minutes);
    if (typed.Start > 0 && typed.End <= 0) {
        if (duration == 0 && minutes == 0)
            duration = 1;
        if (minutes != 0 && duration == 0)
            typed.End = days.PlusMinutes(typed.Start, minutes);
        else if (duration <= 1)
            typed.End = days.DayEnd(typed.Start);
        else
            typed.End = days.DayEnd(days.EndAfter(typed.Start, duration));
    } else if (typed.End > 0 && typed.Start <= 0) {
        duration = std::abs(duration);
        minutes = std::abs(minutes);
        if (duration == 0 && minutes == 0)
            duration = 1;
        if (minutes != 0 && duration == 0)
            typed.Start = days.PlusMinutes(typed.End, -minutes);
        else if (duration <= 1)
            typed.Start = days.DayStart(typed.End);
        else
            typed.Start = days.DayStart(days.StartBefore(typed.End, duration));
    } else if (typed.Start <= 0 && typed.End <= 0 && (duration != 0 || minutes != 0)) {
        typed.Start = days.DayStart(defaultStart);
        if (minutes != 0 && duration == 0)
            typed.End = days.PlusMinutes(typed.Start, minutes);
        else if (duration <= 1)
            typed.End = days.DayEnd(typed.Start);
        else
            typed.End = days.DayEnd(days.EndAfter(typed.Start, duration));
    } else {
        return;
    }
    if (wholeDays) {
        if (!HasTime(typed.End))
            typed.End = days.DayEnd(typed.End);
        typed.Start = days.DayStart(typed.Start);
    }
}

// The value of the column in the bar's list.
TKX_CalendarField *ColumnValueOf(TKX_BarNode &bar, const TKX_ProfilField &column)
{
    TKX_CalendarField *value = bar.FieldValues().FindByName(column.IntName());
    return value ? value : bar.FieldValues().FindByDisplayName(column.Name());
}

// The texts typed into the row go into the bar's values (the bar-property kinds are set from
// the bar afterwards).
void StoreTypedTexts(TKX_BarNode &bar, const Typed &typed)
{
    for (const TypedCell &cell : typed.Read) {
        const int kind = cell.Column->Link();
        if (kind == blkActivity) {
            bar.SetActivityText(cell.Text);
            continue;
        }
        if (kind == blkStartDate || kind == blkEndDate || kind == blkDuration || kind == blkDurationMinutes ||
            kind == blkStartTime || kind == blkEndTime || IsAmountKind(kind) || kind == blkCoordination ||
            kind == blkActualStart || kind == blkForecastEnd || kind == blkReportDate)
            continue;
        TKX_CalendarField *value = ColumnValueOf(bar, *cell.Column);
        if (!value)
            continue;
        if (kind == kSafetyRegulations) {
            if (cell.Text.startsWith(kSeeRowPrefix))
                continue;
            value->SetShown(true);
        }
        value->SetValue(cell.Text);
    }
}

// A typed way start or end moves that end and the length follows; a typed length moves the
// end; a typed performance gives the bar its end (the time-space item keeps them in step).
void StoreTypedWay(TKX_BarNode &bar, const Typed &typed)
{
    TKX_TimeSpaceItem *item = TimeSpaceItemOf(bar);
    if (!item)
        return;
    const auto typedAndNew = [&typed](int index, double current) {
        return typed.Way[index] && *typed.Way[index] != current;
    };
    if (typedAndNew(0, item->WayStart())) {
        item->FixingMode = wfLengthFollows;
        item->SetWayStart(*typed.Way[0]);
    }
    if (typedAndNew(1, item->WayEnd())) {
        item->FixingMode = wfLengthFollows;
        item->SetWayEnd(*typed.Way[1]);
    }
    if (typedAndNew(2, item->Way())) {
        item->FixingMode = wfEndFollows;
        item->SetWayLength(*typed.Way[2]);
    }
    item->FixingMode = wfNone;
    if (typedAndNew(3, item->Performance()))
        item->SetPerformance(*typed.Way[3]);
}

void StoreTypedAmounts(TKX_BarNode &bar, const Typed &typed)
{
    if (typed.Costs && *typed.Costs != bar.Costs)
        bar.SetTotalAmount(*typed.Costs);
    if (typed.Settled && *typed.Settled != bar.SettledAmount)
        bar.SetSettledAmount(*typed.Settled);
    if (typed.SettledPercent && std::trunc(*typed.SettledPercent * 100) != std::trunc(bar.SettledPercent * 100))
        bar.SetSettledPercent(*typed.SettledPercent);
    if (typed.DonePercent && std::trunc(*typed.DonePercent) != std::trunc(bar.DonePercent))
        bar.SetDonePercent(*typed.DonePercent);
    StoreTypedWay(bar, typed);
}

void StoreTypedActuals(TKX_BarNode &bar, const Typed &typed, const std::vector<TypedCell> &read)
{
    for (const TypedCell &cell : read) {
        const int kind = cell.Column->Link();
        if (kind == blkActualStart && std::floor(typed.ActualStart) != std::floor(bar.ActualStart))
            bar.SetActualStart(typed.ActualStart);
        else if (kind == blkForecastEnd && std::floor(typed.Forecast) != std::floor(bar.ForecastEnd))
            bar.ForecastEnd = typed.Forecast;
        else if (kind == blkReportDate && std::floor(typed.Report) != std::floor(bar.ReportDate))
            bar.SetReportDate(typed.Report);
    }
}

// An entry keeps a reason to stay: a text in a column of its own (not one the bar's dates and
// amounts fill) or an amount.
bool HasContent(const TKX_BarNode &bar)
{
    if (bar.Costs != 0 || bar.SettledAmount != 0 || bar.SettledPercent != 0 || bar.DonePercent != 0)
        return true;
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const int kind = values.At(i)->GetFieldType();
        const bool filledFromBar = (kind >= blkStartDate && kind <= blkEndTime && kind != 4) ||
                                   (kind >= blkWayStart && kind <= lkShownNumberKind);
        if (!filledFromBar && !PlainTextOf(values.At(i)->GetText()).isEmpty())
            return true;
    }
    return false;
}

// Path A: a row without a dated bar.
bool ApplyToNewBar(TKX_BarDocument &document, const RowEdit &edit, Typed &typed, RowEditResult &result)
{
    TKX_CalendarRow &row = *edit.Row;
    TKX_CalendarLayer &layer = *row.Layer();
    TKX_BarNode *bar = row.HasBars() ? row.GetMainBar() : nullptr;
    const bool datesTyped = typed.Start > 0 || typed.End > 0 || typed.Duration != 0 || typed.Minutes != 0;
    const bool created = !bar;
    const DayRules days(document);
    if (datesTyped) {
        const TDateTime defaultStart =
            DefaultStartDate(document, row, edit.FirstVisibleDay, edit.NewBarStartsAfterAbove);
        CompleteNewDates(days, typed, defaultStart, !edit.HourRulerShown && document.StartAtWHours);
        // Dates that a typed duration gives must lie in the plan's frame: the frame is the
        // plan's, never moved by a row. (A typed start or end outside it is asked about by the
        // date setters.)
        // The day list stops counting at the frame's edge: a duration it could not count out in
        // full does not fit either.
        const TKX_DayList *list = document.DayList();
        const auto cutAtEdge = [&] {
            const bool atEdge = std::floor(typed.End) >= std::floor(list->GetEndDateTime()) ||
                                std::floor(typed.Start) <= std::floor(list->GetStartDateTime());
            if (!atEdge)
                return false;
            if (typed.Duration != 0)
                return days.CountDays(TKX_DurationType::WorkingDays, typed.Start, typed.End) < std::abs(typed.Duration);
            return list->CountWorkMinutes(0, typed.Start, typed.End) < std::abs(typed.Minutes);
        };
        const bool beyond = list && !list->IsEmpty() &&
                            (std::floor(typed.End) > std::floor(list->GetEndDateTime()) ||
                             std::floor(typed.Start) < std::floor(list->GetStartDateTime()) || cutAtEdge());
        if ((typed.Duration != 0 || typed.Minutes != 0) && beyond) {
            static_cast<Result &>(result) =
                Result::RefusedWith(ScheduleRefusalMessage(TKX_ScheduleRefusal::FrameExceeded));
            result.Accepted = false;
            result.Unreadable = true;
            return false;
        }
    }
    if (!bar) {
        if (typed.RowText.isEmpty() && !datesTyped)
            return false;
        bar = layer.Bars().AddBar();
        bar->SetColor(layer.ColStandardbalken);
        bar->SetRow(row.RowNum());
        if (edit.RowHeight > 0)
            bar->SetRowHeight(edit.RowHeight);
    }
    if (datesTyped) {
        if (bar->Kind == bkUndated)
            bar->SetBarStyle(bkStandard);
        if (typed.Duration != 0)
            bar->Duration = std::abs(typed.Duration);
        if (typed.Minutes != 0)
            bar->SetDurationMinutes(std::abs(typed.Minutes));
        if (days.IsWorkingDay(typed.Start)) {
            bar->SetStartDate(typed.Start);
            bar->SetEndDate(typed.End);
        } else {
            bar->SetStartDate(typed.Start);
        }
    } else if (created) {
        bar->SetBarStyle(bkUndated);
    }
    StoreTypedTexts(*bar, typed);
    StoreTypedAmounts(*bar, typed);
    StoreTypedActuals(*bar, typed, typed.Read);
    // An entry whose texts were all cleared and that has no dates goes with its row's cells.
    if (bar->Kind == bkUndated && !bar->HasDates() && !HasContent(*bar)) {
        layer.Bars().DeleteBar(bar);
        result.Bar = nullptr;
        return true;
    }
    if (!bar->HasDates())
        bar->SetBarStyle(bkUndated);
    JoinGroupAroundRow(*bar);
    result.Bar = bar;
    return true;
}

// Path B: a row whose bar has dates. Only the first typed change of the dates and amounts is
// taken; a date typed as the cell showed it is no change.
bool ApplyToDatedBar(TKX_BarDocument &document, Typed &typed, TKX_BarNode &main, RowEditResult &result)
{
    TKX_BarNode &bar = *main.GetRowTopBar(main.Row);
    const DayRules days(document);
    const bool startChanged = typed.Start > 0 && (typed.StartTimeTyped ? !SameMoment(typed.Start, bar.StartDate)
                                                                         : std::floor(typed.Start) != std::floor(bar.StartDate));
    const bool endChanged = typed.End > 0 && (typed.EndTimeTyped ? !SameMoment(typed.End, bar.EndDate)
                                                                   : std::floor(typed.End) != std::floor(bar.EndDate));
    if (startChanged) {
        const int duration = bar.Duration;
        TDateTime start = typed.StartTimeTyped ? typed.Start : days.DayStart(typed.Start);
        if (bar.EndDate > 0) {
            TKX_MoveRequest request;
            request.Date = start;
            request.Direction = start > bar.StartDate ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier;
            request.Snap = document.StartAtWHours;
            request.TakeDate = true;
            const TKX_MoveResult moved = bar.MoveWithSuccessors(request);
            if (moved.Result.IsRefused())
                return false;
            if (std::floor(bar.StartDate) != std::floor(start))
                result.Accepted = false;
        } else {
            bar.SetStartDate(start);
        }
        if (duration > 0 && bar.Duration != duration)
            bar.SetDuration(duration);
    } else if (endChanged) {
        TDateTime end = typed.EndTimeTyped ? typed.End : days.DayEnd(typed.End);
        if (end < bar.StartDate) {
            end = days.DayEnd(bar.StartDate);
            result.Accepted = false;
        }
        bar.SetEndDate(end);
        if (std::floor(bar.EndDate) != std::floor(end))
            result.Accepted = false;
    } else if (typed.Duration != 0 && typed.Duration != bar.Duration) {
        // A negative count keeps the end and counts the start back from it.
        bar.SetDuration(typed.Duration);
        if (bar.Duration != std::abs(typed.Duration))
            result.Accepted = false;
    } else if (typed.Minutes != 0 && typed.Minutes != bar.DurationMinutes) {
        bar.SetDurationMinutes(typed.Minutes);
    }
    StoreTypedAmounts(main, typed);
    StoreTypedActuals(main, typed, typed.Read);
    StoreTypedTexts(main, typed);
    result.Bar = &main;
    return true;
}

// What a row edit may change of the row's main bar, to tell whether it changed anything.
struct BarState {
    explicit BarState(const TKX_BarNode *bar)
    {
        if (!bar)
            return;
        Bar = bar;
        Kind = bar->Kind;
        Numbers = {bar->StartDate,  bar->EndDate,       double(bar->Duration), double(bar->DurationMinutes),
                   bar->Costs,      bar->SettledAmount, bar->SettledPercent,   bar->DonePercent,
                   bar->ActualStart, bar->ForecastEnd,  bar->ReportDate};
        const TKX_CalendarFieldList &values = bar->FieldValues();
        for (int i = 0; i < values.Count(); ++i)
            Texts << values.At(i)->GetText();
        if (const TKX_TimeSpaceItem *item = TimeSpaceItemOf(*bar))
            Numbers.insert(Numbers.end(), {item->WayStart(), item->WayEnd(), item->Way(), item->Performance()});
    }
    bool operator==(const BarState &other) const = default;

    const TKX_BarNode *Bar = nullptr;
    int Kind = -1;
    std::vector<double> Numbers;
    QStringList Texts;
};

} // namespace

TKX_BarNode *PreviousRowBar(const TKX_CalendarRow &row)
{
    const TKX_CalendarLayer *layer = row.Layer();
    if (!layer)
        return nullptr;
    for (int r = row.RowNum() - 1; r >= 1; --r)
        if (const TKX_CalendarRow *above = layer->GetRow(r); above && above->HasBars())
            return above->GetFirstBar();
    return nullptr;
}

TDateTime DefaultStartDate(const TKX_BarDocument &document, const TKX_CalendarRow &row, TDateTime firstVisibleDay,
                           bool afterAbove)
{
    const DayRules days(document);
    TDateTime date = 0;
    if (afterAbove && row.RowNum() > 1 && row.Layer()) {
        for (int r = row.RowNum() - 1; r >= 1 && date <= 0; --r) {
            const TKX_CalendarRow *above = row.Layer()->GetRow(r);
            const TKX_BarNode *bar = above && above->HasBars() ? above->GetMainBar() : nullptr;
            if (bar && bar->Kind != bkUndated && bar->EndDate > 0)
                date = days.DayStart(bar->EndDate + 1);
        }
    }
    if (date <= 0)
        date = days.DayStart(std::floor(firstVisibleDay) + 1);
    if (days.IsWorkingDay(date))
        return date;
    const TKX_DayList *list = document.DayList();
    return days.DayStart(list->NextWorkingDayOrLast(document.StartAtWHours, 1, date));
}

RowEditResult ApplyRowCells(TKX_BarDocument &document, const RowEdit &edit)
{
    RowEditResult result;
    if (document.IsReadOnly()) {
        static_cast<Result &>(result) = ReadOnlyRefusal();
        result.Accepted = false;
        return result;
    }
    TKX_CalendarRow *row = edit.Row;
    if (!row || !row->Visible() || !row->Layer() || edit.Cells.empty())
        return result;
    result.Bar = row->HasBars() ? row->GetMainBar() : nullptr;
    if (!row->Layer()->Enabled) {
        result.Accepted = false;
        return result;
    }
    Reader reader{document, edit, 0, nullptr, QString()};
    reader.Reference = std::floor(edit.FirstVisibleDay) + 1;
    reader.PreviousBar = PreviousRowBar(*row);
    const TKX_ProfilField *edited = edit.Edited ? edit.Edited : edit.Cells.front().Column;
    const bool wholeRow = ReadsWholeRow(edited->Link());
    Typed typed;
    for (const TypedCell &cell : edit.Cells) {
        if (!cell.Column || (!wholeRow && cell.Column != edited))
            continue;
        if (cell.Column == edited && !reader.Readable(cell)) {
            static_cast<Result &>(result) = Result::RefusedWith(reader.Refusal);
            result.Accepted = false;
            result.Unreadable = true;
            return result;
        }
        reader.Read(cell, typed);
    }
    TKX_BarNode *main = result.Bar;
    const bool datedBar = main && main->Kind != bkUndated;
    reader.CompleteTimes(typed, datedBar ? main : nullptr);

    TKX_ScheduleResult schedule;
    {
        TKX_OneChange change(document);
        const BarState before(main);
        const bool applied = datedBar ? ApplyToDatedBar(document, typed, *main, result)
                                      : ApplyToNewBar(document, edit, typed, result);
        const bool changed = applied && (result.Bar != main || !(BarState(result.Bar) == before));
        if (document.LinkScheduler().IsRefused())
            schedule = document.LinkScheduler().Result();
        change.Changed(changed || schedule.IsRefused());
        if (changed && !schedule.IsRefused()) {
            if (typed.GroupingTextTyped) {
                document.UpdateUnterGrouping();
                document.UpdateSiGeGrouping();
                result.RegroupedRows = true;
            }
            if (result.Bar) {
                TKX_ValueServices::UpdateBarFieldTexts(*result.Bar);
                // The bars of the same row on the other layers are its counterparts: a merged
                // column's text goes only where the other side is empty, so that a name typed on
                // one layer never renames the activity on another.
                document.LinkCounterparts(result.Bar);
            }
        }
        result.Changed = change.HasChanged();
    }
    if (schedule.IsRefused()) {
        TakeBackRefusedStep(document);
        result.Changed = false;
        result.Accepted = false;
        result.Refused = true;
        result.Message = schedule.Message();
        // The plan was read back from before the edit: no bar of it is held on to.
        result.Bar = nullptr;
    }
    return result;
}

} // namespace plan_commands
