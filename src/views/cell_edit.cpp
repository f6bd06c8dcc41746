/*
 * Turns text typed into a table cell into changes of a bar, and a cell's text into what its editor
 * starts with. Apply cuts the text to the column's length, picks a branch by the column's link
 * kind and passes the result to the bar or to the bar's value for that column. It then refreshes
 * that value from the bar and returns the text to show, so the cell follows the bar whether the
 * typing was accepted or not.
 */
#include "views/cell_edit.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/commands/row_edit_commands.h"
#include "document/core/move_request.h"
#include "document/plan/duration_helpers.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "foundation/typed_values.h"
#include "views/cell_texts.h"

#include <algorithm>

namespace
{

// Each kind here needs a case in SetDate: Apply does not look at SetDate's result for a typed
// date, so a kind missing there would count as accepted without being stored.
bool IsDateKind(int kind)
{
    return kind == blkStartDate || kind == blkEndDate || kind == blkActualStart || kind == blkForecastEnd ||
           kind == blkReportDate;
}

// A cut would alter these values instead of shortening a label: "01.03.2024" cut to eight
// characters would be "01.03.20".
bool KeepsFullLength(const TKX_ProfilField &column)
{
    const int kind = column.Link();
    return column.DataType() == 6 || IsDateKind(kind) || kind == blkDuration || kind == blkDurationMinutes ||
           kind == blkStartTime || kind == blkEndTime;
}

bool SetDate(TKX_BarNode &bar, int kind, TDateTime date)
{
    switch (kind) {
    case blkStartDate:
        bar.SetStartDate(date);
        return true;
    case blkEndDate:
        bar.SetEndDate(date);
        return true;
    case blkActualStart:
        bar.SetActualStart(date);
        return true;
    case blkReportDate:
        bar.SetReportDate(date);
        return true;
    case blkForecastEnd:
        bar.ForecastEnd = date;
        return true;
    default:
        return false;
    }
}

// A start typed for a bar with dates moves the bar with its successors to that day (at the day's
// working start), and the bar keeps its length; a bar without an end takes the start as it is.
// The same day typed again changes nothing.
void TakeTypedStart(TKX_BarNode &bar, TDateTime typed)
{
    if (bar.StartDate <= 0 || bar.EndDate <= 0) {
        bar.SetStartDate(typed);
        return;
    }
    if (DateOf(typed) == DateOf(bar.StartDate))
        return;
    // Read before the move and set again after it, so that the old length is restored whatever the
    // move does to Duration.
    const int duration = bar.Duration;
    TKX_MoveRequest request;
    request.Date = DateOf(typed);
    // The days are known to differ here, so the time of day in StartDate cannot turn the
    // direction.
    request.Direction = typed > bar.StartDate ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier;
    request.TakeDate = true;
    bar.MoveWithSuccessors(request);
    bar.SetDuration(duration);
}

bool SetAmount(TKX_BarNode &bar, int kind, double amount)
{
    switch (kind) {
    case blkCosts:
        bar.SetTotalAmount(amount);
        return true;
    case blkSettledAmount:
        bar.SetSettledAmount(amount);
        return true;
    case blkSettledPercent:
        bar.SetSettledPercent(amount);
        return true;
    case blkDonePercent:
        bar.SetDonePercent(amount);
        return true;
    default:
        return false;
    }
}

// Apply and EditorText both go by this list; a kind added here needs its case in SetAmount, or
// Apply refuses each amount typed for it.
bool IsAmountKind(int kind)
{
    return kind == blkCosts || kind == blkSettledAmount || kind == blkSettledPercent || kind == blkDonePercent;
}

// The bar's value of the column as the cell shows it.
QString ShownText(const TKX_BarNode &bar, const TKX_ProfilField &column)
{
    TKX_CalendarField *value = bar.FieldValues().FindByDisplayName(column.Name());
    if (!value)
        return QString();
    // CellText reads the value's stored text, so the refresh has to come first. Where CellText
    // gives nothing, as for the start date of an undated bar, the value's own text is shown.
    TKX_CellTexts::RefreshFromBar(bar, *value);
    return TKX_CellTexts::CellText(bar, *value, TKX_CellWriter::FromBar).value_or(value->GetText());
}

} // namespace

std::optional<TDateTime> TKX_CellEdit::ReadDate(const QString &typed)
{
    const std::optional<TKX_TypedDate> date = ReadTypedDate(typed);
    return date ? std::optional<TDateTime>(date->Value()) : std::nullopt;
}

std::optional<double> TKX_CellEdit::ReadAmount(const QString &typed)
{
    // Clearing an amount cell thus sets the bar's amount to 0 instead of being refused.
    if (typed.trimmed().isEmpty())
        return 0.0;
    return ReadTypedNumber(typed);
}

QString TKX_CellEdit::CutToDisplayLength(const TKX_ProfilField &column, const QString &typed)
{
    // A display length of 0 or less sets no limit.
    const int length = column.DisplayLength();
    if (KeepsFullLength(column) || length <= 0 || typed.length() <= length)
        return typed;
    return typed.left(length);
}

QString TKX_CellEdit::EditorText(const TKX_ProfilField &column, const QString &cellText)
{
    const int kind = column.Link();
    if (kind == blkDuration || kind == blkDurationMinutes) {
        if (IsPlainDurationText(cellText))
            return cellText;
        return QString::number(ParseDurationText(cellText));
    }
    if (column.DataType() != pdtNumber && !IsAmountKind(kind))
        return cellText;
    // The leading number as shown, its digit grouping left out; whatever follows it (the
    // currency, " %", a unit) is the column's and comes back when the value is written.
    const TKX_LocaleSettings &locale = LocaleSettings();
    const QString text = cellText.trimmed();
    QString bare;
    int i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        bare += text[i++];
    bool decimals = false;
    // With "." for thousands and "," for decimals, "1.234,50 EUR" gives "1234,50" and stops at the
    // blank. After the decimal separator, either separator ends the scan.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit())
            bare += c;
        else if (c == locale.ThousandSeparator && !decimals)
            continue;
        else if (c == locale.DecimalSeparator && !decimals) {
            decimals = true;
            bare += c;
        } else
            break;
    }
    // The end is tested first, so text[i] is not read past it. A number that runs into something
    // else, as in "12abc", is not taken for an amount with a unit, and the cell text stays whole.
    const bool unitOnly = i == text.size() || text[i].isSpace() || text[i] == u'%';
    if (!unitOnly || !std::any_of(bare.begin(), bare.end(), [](QChar c) { return c.isDigit(); }))
        return cellText;
    return bare;
}

TKX_CellEditResult TKX_CellEdit::Apply(TKX_BarNode &bar, const TKX_ProfilField &column, const QString &typed)
{
    const int kind = column.Link();
    const QString text = CutToDisplayLength(column, typed);
    bool accepted = true;
    if (IsDateKind(kind)) {
        const QString trimmed = text.trimmed();
        // For start and end the && stops before SetDate, so a refused clearing leaves the bar's
        // date as it was.
        if (trimmed.isEmpty() || trimmed == QLatin1String("0")) {
            // An empty actual date clears it, and its value with it (a value is refreshed from
            // the bar only while the date is set); start and end cannot be emptied in a cell.
            accepted = kind != blkStartDate && kind != blkEndDate && SetDate(bar, kind, 0);
            if (TKX_CalendarField *value = bar.FieldValues().FindByDisplayName(column.Name()); accepted && value)
                value->SetValue(QString());
        } else if (const std::optional<TDateTime> date = ReadDate(trimmed)) {
            if (kind == blkStartDate)
                TakeTypedStart(bar, *date);
            else
                SetDate(bar, kind, *date);
        } else {
            accepted = false;
        }
    } else if (kind == blkDuration || kind == blkDurationMinutes) {
        const int amount = ParseDurationText(text.trimmed());
        if (kind == blkDuration)
            bar.SetDuration(amount);
        else
            bar.SetDurationMinutes(amount);
    } else if (IsAmountKind(kind)) {
        const std::optional<double> amount = ReadAmount(text);
        accepted = amount && SetAmount(bar, kind, *amount);
    } else if (kind == blkActivity) {
        bar.SetActivityText(text);
    } else if (TKX_CalendarField *value = bar.FieldValues().FindByDisplayName(column.Name())) {
        // Kinds without a branch above put the text, untrimmed, into the value found under the
        // column's display name; a bar without that value refuses it.
        value->SetValue(text);
    } else {
        accepted = false;
    }
    return {accepted, ShownText(bar, column)};
}
