#pragma once

#include "foundation/types.h"

#include <QString>

#include <optional>

class TKX_BarNode;
class TKX_ProfilField;

// What a typed cell did to its bar: whether the text was taken, and the text the cell shows
// afterwards (the bar's value, formatted, in either case).
struct TKX_CellEditResult {
    bool Accepted = false;
    QString CellText;
};

// Reading a cell typed in the activity table and handing it to the bar. Dates are typed in the
// German forms ("1.3.", "01.03.24", "1.3.2024") and read by the program's date parser; a text
// that does not read as the column's kind is refused and the bar stays as it was.
class TKX_CellEdit
{
public:
    // A typed date; a missing year is the current one. nullopt when the text gives no date.
    static std::optional<TDateTime> ReadDate(const QString &typed);
    // A typed amount; nullopt when the text does not read as a number (an empty text is 0).
    static std::optional<double> ReadAmount(const QString &typed);
    // The typed text cut to the column's display length, for columns that hold plain texts
    // (not formatted text, not the date, duration and time kinds).
    static QString CutToDisplayLength(const TKX_ProfilField &column, const QString &typed);
    // The text a cell's editor starts with. Durations and amounts are edited as bare numbers,
    // which the table's digit editors can take and which go back with the column's unit: "5 at"
    // starts as "5", "2.500,00 EUR" as "2500,00", "50,00 %" as "50,00". Other texts stay.
    static QString EditorText(const TKX_ProfilField &column, const QString &cellText);
    // Hands a typed cell of the column to the bar through its setters. The result's cell text
    // is the bar's value for the column afterwards.
    static TKX_CellEditResult Apply(TKX_BarNode &bar, const TKX_ProfilField &column, const QString &typed);
};
