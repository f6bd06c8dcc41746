#pragma once

#include <QString>

#include <optional>

class TKX_BarNode;
class TKX_CalendarField;

// What the cell of a value of an amount or actual-date kind is made from beside the value's
// text: the bar's property the value's text is refreshed from, and the text the cell adds to it
// or reads it by (the bar's currency, the document's date pattern).
struct TKX_CellSource {
    double Property = 0;
    QString Beside;
};

// The two writers of a bar's cells: a row rebuild writes the values as they are stored; after
// a bar change the values are first refreshed from the bar. They differ in a few link kinds.
enum class TKX_CellWriter { AsStored, FromBar };

// The texts the activity table shows for a bar's column values, by the link kind of the
// value's profile column, under the program's locale settings (German by default): durations
// with their unit ("5 at"), amounts with two decimals and the bar's currency ("1.234,50 EUR"),
// percentages ("12,50 %"), actual dates only when they read as a date.
class TKX_CellTexts
{
public:
    // The table's amount format: the number with thousands separators and two decimals; a text
    // that does not read as a number counts as 0.
    static QString FormatAmount(const QString &valueText);
    // True when the writer leaves a value of the link kind out of an undated entry's row.
    static bool SkippedForUndated(int linkKind, TKX_CellWriter writer);
    // The cell text of one of the bar's values; nullopt leaves the cell as it is (the row
    // number column, the coordination picture, time-space quantities of bars without a
    // time-space item, date kinds of undated entries).
    static std::optional<QString> CellText(const TKX_BarNode &bar, const TKX_CalendarField &value,
                                           TKX_CellWriter writer);
    // The same for a value whose link kind the caller looked up already (GetFieldType).
    static std::optional<QString> CellText(const TKX_BarNode &bar, const TKX_CalendarField &value,
                                           TKX_CellWriter writer, int linkKind);
    // Sets a value of a bar-property kind from the bar (start and end as date texts, durations
    // as whole numbers, times, amounts, the coordination text, actual dates above 0, the
    // outline number); values of other kinds are left as they are.
    static void RefreshFromBar(const TKX_BarNode &bar, TKX_CalendarField &value);
    static void RefreshFromBar(const TKX_BarNode &bar, TKX_CalendarField &value, int linkKind);
    // True for the kinds whose cell shows the value's stored text and whose value RefreshFromBar
    // leaves as it is: what their cells show changes with the value's texts alone, never with
    // the bar's dates, amounts or other properties.
    static bool ShownAsStored(int linkKind);
    // The source of the cell of a value of an amount or actual-date kind; nullopt for the other
    // kinds. Under the same formats, a value whose text and source stay shows the same cell
    // text, and refreshing it from the bar leaves it as it is once it did.
    static std::optional<TKX_CellSource> SourceOf(const TKX_BarNode &bar, int linkKind);
    // True for the kind whose value follows the bar's row and place in the hierarchy alone
    // (the outline number), which a change of dates leaves as it is.
    static bool FollowsRowsAlone(int linkKind);
};
