#pragma once

#include "document/commands/plan_commands.h"

#include <QString>

#include <functional>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_Label;

// The edits that finish a drag in the chart: a bar moved with its successors, copied, stretched
// at one end, the selection moved or copied, a link drawn from bar to bar, the selection joined
// under a bar of a row. The chart shows a drag without touching the plan and calls one of these
// at the release, so that the plan changes only once, as one undo step.
//
// A move the schedule refuses (the project frame, a recursive link) puts back every bar it
// touched: the edit is taken back as a whole, no undo or redo step is left, and the result is
// refused with the reason. The scheduler has told the user why (once); the caller tells nothing.
namespace plan_commands
{

// The kinds of hand-made edit, each an undo step of its own name (DragStepName).
enum class DragStep {
    MoveBar,
    CopyBar,
    StretchBar,
    MoveSelection,
    CopySelection,
    LinkBars,
    JoinMulti,
    JoinGroup,
    JoinSiGe,
    DrawBar,
    LabelLink,
    DrawShape,
    DrawLabel,
    MoveLabel,
    ResizeLabel,
};
// The name of the undo step the edit leaves (the user's text).
QString DragStepName(DragStep step);

// Where a dragged bar goes: the start it is to take (0: it keeps its dates) and the row of its
// layer (0: it keeps its row).
struct BarTarget {
    TDateTime Start = 0;
    int Row = 0;
    // Another layer the bar is copied into at Row (the bar itself stays in its layer, at Row).
    TKX_CalendarLayer *CopyToLayer = nullptr;
};

// What a drag of bars proposes: the one value the chart computes while the pointer moves,
// paints as its preview and hands at the release to CommitDrag, which alone decides whether it
// is taken.
enum class DragKind { Move, Copy };
struct DragProposal {
    DragKind Kind = DragKind::Move;
    // The bars dragged, the pressed bar first: the selected bars of the active layer, or the
    // pressed bar alone (a bar dragged alone is a selection of one).
    std::vector<TKX_BarNode *> Bars;
    // The pressed bar's new start (0: the dates stay); the other bars move by the same days.
    TDateTime Start = 0;
    // Rows further down (negative: up) for every bar.
    int RowDelta = 0;
    // The layer of the row the bars are dragged to; null or the bars' own layer keeps them there.
    TKX_CalendarLayer *TargetLayer = nullptr;
    // One bar moved onto a row of another layer (its dates decided first, then Alt): it takes
    // that row number in its own layer and the other layer takes a copy of it there.
    bool CopyIntoTargetLayer = false;
    // Why it cannot be committed; empty when it can (filled by WeighDrag).
    QString Refusal;
    bool IsRefused() const { return !Refusal.isEmpty(); }
    // The pressed bar's row after the drag.
    int TargetRow() const;
};
// Weighs the proposal as CommitDrag will: its refusal and the reason (a row held by another
// bar, above the bar's parent or above the first row, another layer, a bar that shares its
// parent's row and cannot be copied), or none.
void WeighDrag(DragProposal &proposal);
// Commits the proposal as one undo step: the bar or the selection moved (with the successors,
// which follow), or copied (into the pressed row when the rows did not change: the copy is put
// in above the bars it copies, the copies first in the result's pasted bars). A refused proposal
// changes nothing and answers its reason.
PasteResult CommitDrag(TKX_BarDocument &document, DragProposal proposal);

// Moves the bar's start to the date with its successors, inside the caller's edit (which
// announces it); a fixing incoming link keeps the bar where it is.
TKX_ScheduleResult MoveStartWithSuccessors(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime start);
// Moves the bar with its successors to the target's start and row. A row that holds another bar
// (other than the bar's own children), or that lies above the bar's parent, is not taken.
Result MoveBar(TKX_BarDocument &document, TKX_BarNode &bar, const BarTarget &target);
// Copies the bar with its children (each bar once) into the target row, which must be free or
// the bar's own (the copy is put in there, above the bar), the copy starting at the target's
// start (or the bar's). The copies are the result's pasted bars, the copy of the bar first.
PasteResult CopyBar(TKX_BarDocument &document, TKX_BarNode &bar, const BarTarget &target);
// Gives the bar the dates (either order); an end that stays as it is stays where it is.
// Without exact times the dates are days: the start takes the day's working start, the end its
// working end, and the duration counts the working days between.
Result StretchBar(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime start, TDateTime end,
                  bool exactTimes);

// Moves the selected bars of the active layer by rows and days (calendar days, with their
// successors).
Result MoveSelection(TKX_BarDocument &document, int rowDelta, int days);
// Copies the selected bars of the active layer rowDelta rows further and days later (with
// rowDelta 0 the copies are put in at the first selected row, above the bars); the links among
// the copied bars are copied among the copies. The copies are the pasted bars.
PasteResult CopySelection(TKX_BarDocument &document, int rowDelta, int days);

// A link drawn from the date hit on the predecessor to the date hit on the successor (the halves
// hit decide the link type), in the active layer's link colour. Refused between a bar and itself,
// to or from a coordination bar, and when the schedule refuses the link.
Result LinkBars(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to, TDateTime fromDate,
                TDateTime toDate);

// Joins the selected bars of the active layer below row into the row's bar (a new one when the
// row is empty), which becomes a multi bar (bkMulti) or a group bar (bkGroup). Refused on a row
// at or below the first selected row.
Result JoinSelection(TKX_BarDocument &document, int row, TKX_BarKind kind);
// Ties the selected bars of the active layer to the health-and-safety grouping of the main bar
// of row: they take its parent and its trade (or plant) text; a bar without an activity text
// takes its trade as activity text.
Result JoinSiGe(TKX_BarDocument &document, int row);

// Runs an edit the chart makes itself (a new bar drawn over a range) as one undo step of that
// name, taken back whole when the schedule refuses it; edit() answers the schedule's result.
Result RunAsOneStep(TKX_BarDocument &document, DragStep step, const std::function<TKX_ScheduleResult()> &edit);

} // namespace plan_commands
