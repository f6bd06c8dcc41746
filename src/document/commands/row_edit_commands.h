#pragma once

#include "document/commands/plan_commands.h"

#include <QString>

#include <optional>

#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarRow;
class TKX_ProfilField;

// A table row typed by the user, taken back into the bar of its row: the texts of the row's
// cells are read by the link kind of their profile columns, a row without a bar gets one (an
// undated entry when only texts were typed), missing dates are completed from what was typed
// (a start and a duration give the end, an end and a duration the start, a duration alone starts
// at the row's default start), a changed start moves the bar with its successors, and every
// value of the bar is written back. The table hands over the texts; the edit knows no widget.
namespace plan_commands
{

// The text of one cell of the row and the profile column shown in it.
struct TypedCell {
    const TKX_ProfilField *Column = nullptr;
    QString Text;
};

struct RowEdit {
    TKX_CalendarRow *Row = nullptr;
    // The cells of the profile columns the table shows, in the profile's list order.
    std::vector<TypedCell> Cells;
    // The column the user typed into; null takes the first cell's column. Only its cell is read,
    // unless it is a date, time or minutes column: then every cell counts.
    const TKX_ProfilField *Edited = nullptr;
    // The first day shown in the chart: dates typed without a year take the year of the day
    // after it, and a bar with neither start nor end starts after it when nothing above gives a
    // start.
    TDateTime FirstVisibleDay = 0;
    // A bar with neither start nor end starts after the nearest dated bar above.
    bool NewBarStartsAfterAbove = true;
    // The ruler shows hours: typed times are kept as they are, else dates are whole days.
    bool HourRulerShown = false;
    // The table's current row is another than the bar's (the document takes a row back after
    // the editor closed): the typed values go through the setters even when only one was typed.
    bool CurrentRowElsewhere = false;
    // The height of the table row, which a new bar takes.
    int RowHeight = 0;
};

struct RowEditResult : Result {
    // Everything typed was taken as typed (false: a date was limited or corrected, the layer
    // refused the edit, or the schedule refused and the edit was taken back).
    bool Accepted = true;
    // The main bar of the row afterwards; null when the row has none.
    TKX_BarNode *Bar = nullptr;
    // A health-and-safety or documentation text was typed: the bar's row and the ten below it
    // are to be rebuilt with equal heights (the grouping may have changed what they show).
    bool RegroupedRows = false;
    // Refused because a typed value could not be read or does not fit the plan (the message
    // says which); nothing changed.
    bool Unreadable = false;
};

// Takes the typed row back into its bar, as one undo step. A typed date, duration or amount
// that cannot be read is refused with its message and nothing changes. A row of a layer that is
// not enabled changes nothing (not accepted).
RowEditResult ApplyRowCells(TKX_BarDocument &document, const RowEdit &edit);

// The start of a new bar in the row: the day after the end of the nearest dated bar above (with
// afterAbove), else the day after the first visible day; moved on to a working day, at its
// working start.
TDateTime DefaultStartDate(const TKX_BarDocument &document, const TKX_CalendarRow &row, TDateTime firstVisibleDay,
                           bool afterAbove);
// The first bar of the nearest row above that has bars, on the same layer; null when none.
TKX_BarNode *PreviousRowBar(const TKX_CalendarRow &row);

} // namespace plan_commands
