#pragma once

#include "document/bars/bar_node.h"
#include "document/core/link_type.h"
#include "foundation/types.h"

#include <QString>

#include <vector>

class TKX_BarDocument;
class TKX_CalendarRow;

// The edits that the chart's commands make on a plan, each on the document alone with typed
// parameters: the chart turns its chosen table rows and its selection into rows and bars and
// calls these. Each edit is one undo step (the change is announced once at its end, or by the
// caller's own scope when one is open), and each answers what it did. A read-only plan is
// refused and left as it is.
//
// Rows are document rows of the active layer (from 1) unless a command takes row objects.
namespace plan_commands
{

// What an edit did: changed the plan (one undo step), left it as it was, or refused.
struct Result {
    bool Changed = false;
    bool Refused = false;
    // Why it was refused.
    QString Message;

    // A refusal, with its reason.
    static Result RefusedWith(const QString &message)
    {
        Result result;
        result.Refused = true;
        result.Message = message;
        return result;
    }
};

struct PasteResult : Result {
    // The pasted bars, in the order they were pasted.
    std::vector<TKX_BarNode *> Pasted;
};

// The text a read-only plan is refused with.
QString ReadOnlyText();
// The refusal of an edit of a read-only plan.
Result ReadOnlyRefusal();
// Takes back the undo step of an edit the schedule refused, as if it had never been made: the
// refusal is cleared, the plan goes back and the step cannot be redone.
void TakeBackRefusedStep(TKX_BarDocument &document);

// Cuts the selected bars of the plan to the clipboard. When no bar of the active layer is
// selected, the bars of currentRow (a row of the active layer; others are ignored) are cut,
// its coordination bar excepted.
Result CutBars(TKX_BarDocument &document, TKX_CalendarRow *currentRow);
// Copies the selected bars to the clipboard, or the bars of currentRow as CutBars takes them;
// true when they were copied. Not an edit: the plan is not changed.
bool CopyBars(TKX_BarDocument &document, TKX_CalendarRow *currentRow);
// Pastes the clipboard's bars from the row on.
PasteResult PasteBars(TKX_BarDocument &document, int row);

// Deletes the main bars of the rows (coordination bars stay); the rows stay, empty. The plan
// is recalculated.
Result DeleteBars(TKX_BarDocument &document, const std::vector<int> &rows);
// Deletes the rows: their bars go and the rows move to the end of the plan, empty. When other
// layers hold bars in those rows, the user is asked whether to delete only this layer's bars
// (Yes: the rows stay in place), all layers' rows (All) or nothing of the other layers' (No:
// nothing changes).
Result DeleteRows(TKX_BarDocument &document, const std::vector<int> &rows);
// Takes the bars of the rows (any layer) out of their schedule: a bar with only empty texts
// goes, every other bar becomes undated and loses its parent, children, notes, dates, bar
// texts (the profile's come back) and links. A row's coordination bar and the bars after it
// stay. The plan is recalculated.
Result ClearBars(TKX_BarDocument &document, const std::vector<TKX_CalendarRow *> &rows);

// Inserts, above each run of consecutive rows, as many empty rows as the run holds.
Result InsertRows(TKX_BarDocument &document, const std::vector<int> &rows);
// Inserts extra + 1 empty rows below the row.
Result InsertRowsBelow(TKX_BarDocument &document, int row, int extra);

// The main bars of the rows whose parent is of the kind (group or multi bar) leave it for its
// parent.
Result LeaveParent(TKX_BarDocument &document, const std::vector<int> &rows, TKX_BarKind kind);
// The bars of the rows (any layer) that have an activity text take it as their trade and
// leave their health-and-safety parent for its parent; the groupings are updated.
Result LeaveSiGeParent(TKX_BarDocument &document, const std::vector<TKX_CalendarRow *> &rows);
// Links each bar to the next (forward) or to the one before with links of the type.
Result ChainBars(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TKX_LinkType type,
                 bool forward);

// Moves the selected bars of the active layer so that the earliest starts at newStart.
Result MoveDates(TKX_BarDocument &document, TDateTime newStart);
// Gives the bars the colour.
Result SetBarColor(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TColor color);
// Adds a bookmark without a caption to the row; nothing changes when the row has one or does
// not exist.
Result AddRowBookmark(TKX_BarDocument &document, int row);

} // namespace plan_commands
