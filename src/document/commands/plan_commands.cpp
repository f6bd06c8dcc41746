/*
 * Carries out the hand-made edits of a bar plan: cutting and pasting bars, deleting and inserting
 * rows, regrouping, chaining, shifting dates, recolouring and bookmarking. An edit that alters the
 * plan goes through RunEdit, directly or by way of RunOnActiveLayer, which opens a named change,
 * runs the command's lambda and then reads the link scheduler's result. If the schedule refused,
 * the step is closed and undone at once, so the caller gets a refused result and an unchanged
 * plan. Many commands use the row selection of the layers as shared working state: they set it
 * first, work through it and clear it at the end. Copying bars stands outside this path.
 */
#include "document/commands/plan_commands.h"

#include "document/scheduling/bar_links.h"
#include "document/scheduling/selection_move.h"

#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/charthost/chart_host.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/outline_numbers.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_clipboard.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"
#include "foundation/prompt.h"

#include <algorithm>

namespace plan_commands
{
namespace
{

// Runs the edit as one change of the writable plan, an undo step of that name: edit(change)
// reports what it changed. An edit whose scheduling was refused (the user was told when it was)
// is taken back whole, every bar it had moved included, and leaves no step in the history.
template <typename Edit> Result RunEdit(TKX_BarDocument &document, const QString &stepName, Edit edit)
{
    // Checked before the change is opened, so a read-only plan gets a refusal and no undo step.
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    // A refusal of an earlier edit, left standing, is not this edit's.
    document.LinkScheduler().ClearRefusal();
    Result result;
    // Kept outside the block because it is needed after the change has closed; being a copy, its
    // message outlives the ClearRefusal in TakeBackRefusedStep.
    TKX_ScheduleResult schedule;
    {
        // The block limits the life of the change: it has to be closed as a step before
        // TakeBackRefusedStep can undo it.
        TKX_OneChange change(document, stepName);
        edit(change);
        schedule = document.LinkScheduler().Result();
        // A refused edit counts as changed even if the lambda reported nothing. The Undo that
        // follows takes back the latest step, so this edit must leave one; otherwise the user's
        // previous edit would be undone instead.
        if (schedule.IsRefused())
            change.Changed();
        result.Changed = change.HasChanged();
    }
    if (schedule.IsRefused()) {
        // The plan is now as it was before the edit, so Changed goes back to false although the
        // change itself had reported true.
        TakeBackRefusedStep(document);
        result.Changed = false;
        result.Refused = true;
        result.Message = schedule.Message();
    }
    return result;
}

// Runs the edit as one change on the active layer: edit(layer, change); nothing without one.
template <typename Edit> Result RunOnActiveLayer(TKX_BarDocument &document, const QString &stepName, Edit edit)
{
    // Tested here as well as in RunEdit, so that a read-only plan without an active layer still
    // answers the refusal and not the empty result below.
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    TKX_CalendarLayer *active = document.GetActiveLayer();
    if (!active)
        return {};
    return RunEdit(document, stepName, [&](TKX_OneChange &change) { edit(*active, change); });
}

// True when every text value of the bar (text or formatted text) is empty.
bool HasOnlyEmptyTexts(const TKX_BarNode &bar)
{
    // Values of other data types are skipped, so a bar without any text value counts as empty too.
    // ClearBars relies on this to choose between deleting a bar and keeping it for its texts.
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField *value = values.GetItem(i);
        const int type = value->GetDataType();
        if ((type == 0 || type == 6) && !TKX_BarDocument::IsEmptyRtf(value->Value()))
            return false;
    }
    return true;
}

void DeleteAllLinks(TKX_BarNode &bar)
{
    // The list is read afresh on each pass because deleting a link changes it. The loop ends only
    // because Delete takes the link out of this bar's list; iterators held across the call would
    // not be reliable.
    while (!bar.OutLinks.empty())
        bar.OutLinks.back()->Delete();
    while (!bar.InLinks.empty())
        bar.InLinks.back()->Delete();
}

// The rows of the layer become its row selection, in row order.
void SelectRows(TKX_CalendarLayer &layer, const std::vector<int> &rows)
{
    // Sorting a copy leaves the caller's list in its own order. The previous selection of the
    // layer is replaced, not extended.
    std::vector<int> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    layer.ClearRowSelection();
    for (const int row : sorted)
        layer.SelectRow(row);
}

// The rows become the row selection of the active layer and of every other layer; true when
// another layer (not the target/actual layer) holds bars in them.
bool SelectRowsOfAllLayers(TKX_BarDocument &document, TKX_CalendarLayer &active, const std::vector<int> &rows)
{
    SelectRows(active, rows);
    bool hasBars = false;
    for (const auto &layer : document.Layers()) {
        if (layer.get() == &active)
            continue;
        // The selection is copied before the category is tested: the target/actual layer gets the
        // same selected rows, but its bars never make the answer true.
        layer->CopyRowSelection(active);
        if (layer->Category != latSollIstLayer && layer->SelectionHasBars())
            hasBars = true;
    }
    return hasBars;
}

// Frees the main bar of every selected row of the layer that holds bars (its cells cleared, a
// closed group opened first so that its children keep rows of their own); coordination bars
// stay when asked. True when any bar went.
bool FreeMainBarsOfSelectedRows(TKX_BarDocument &document, TKX_CalendarLayer &layer, bool keepCoordination)
{
    // Bars are collected first and deleted after the loop, so that the rows and the selection are
    // not walked while bars disappear from them.
    std::vector<TKX_BarNode *> doomed;
    for (int i = 0; i < layer.SelectedRowCount(); ++i) {
        TKX_CalendarRow *row = layer.SelectedRow(i);
        if (!row || !row->HasBars())
            continue;
        TKX_BarNode *main = row->GetMainBar();
        if (!main || (keepCoordination && main->Kind == bkCoordination))
            continue;
        document.Chart().Table().ClearRowCells(row, false);
        if (!main->Expand)
            main->SetExpand(true);
        doomed.push_back(main);
    }
    // The chart lets go of its popup bar before the deletion, as it could be one of the bars about
    // to go.
    if (!doomed.empty())
        document.Chart().Interaction().SetPopupBar(nullptr);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        layer.Bars().DeleteBar(*it);
    return !doomed.empty();
}

// Without a selected bar of the layer, Cut and Copy take the bars of the table's current row
// (its coordination bar excepted): a planner who puts the cursor on an activity and copies
// expects that activity on the clipboard.
void SelectRowWhenNoneSelected(TKX_CalendarLayer &active, TKX_CalendarRow *currentRow)
{
    // An existing bar selection wins over the cursor row, and a row belonging to another layer is
    // ignored, since the clipboard commands work from the active layer.
    if (active.Bars().GetSelectedCount() != 0 || !currentRow || currentRow->Layer() != &active)
        return;
    for (TKX_BarNode *bar : currentRow->Bars()) {
        if (bar->Kind != bkCoordination)
            bar->SetSelected(true);
    }
}

} // namespace

QString ReadOnlyText()
{
    return QStringLiteral("Der Plan ist schreibgeschützt. Die Änderung wurde nicht ausgeführt.");
}

Result ReadOnlyRefusal()
{
    return Result::RefusedWith(ReadOnlyText());
}

// Takes back the step just closed by a refused edit. Call it only when that edit has left a step,
// as Undo would otherwise hit an earlier one. Clearing the redo count afterwards drops the step
// that Undo made available, so the user cannot redo the refused edit.
void TakeBackRefusedStep(TKX_BarDocument &document)
{
    document.LinkScheduler().ClearRefusal();
    document.Undo();
    document.SetRedoCount(0);
}

// ---- clipboard ------------------------------------------------------------------------------

Result CutBars(TKX_BarDocument &document, TKX_CalendarRow *currentRow)
{
    return RunOnActiveLayer(document, QStringLiteral("Ausschneiden"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        SelectRowWhenNoneSelected(active, currentRow);
        change.Changed(TKX_PlanClipboard(document).CutSelectedToClipboard());
    });
}

// Runs without RunEdit because copying leaves the plan's content alone: it works on a read-only
// plan and adds no undo step. It can still change the bar selection, when the cursor row stands in
// for a missing one.
bool CopyBars(TKX_BarDocument &document, TKX_CalendarRow *currentRow)
{
    if (TKX_CalendarLayer *active = document.GetActiveLayer())
        SelectRowWhenNoneSelected(*active, currentRow);
    return TKX_PlanClipboard(document).CopySelectedToClipboard();
}

PasteResult PasteBars(TKX_BarDocument &document, int row)
{
    PasteResult result;
    // The lambda fills result.Pasted while RunEdit is running. Assigning through the base class
    // then writes only the Result part, so the list of pasted bars is kept.
    static_cast<Result &>(result) = RunEdit(document, QStringLiteral("Einfügen"), [&](TKX_OneChange &change) {
        change.Changed(TKX_PlanClipboard(document).PasteFromClipboard(row, result.Pasted));
        for (TKX_BarNode *bar : result.Pasted)
            JoinGroupAroundRow(*bar);
    });
    return result;
}

// ---- deletion -------------------------------------------------------------------------------

Result DeleteBars(TKX_BarDocument &document, const std::vector<int> &rows)
{
    // Frees the bars but leaves the rows in place, and coordination bars stay. Recalculating
    // inside the lambda makes the new schedule part of the same undo step and lets RunEdit see a
    // refusal that comes from it.
    return RunOnActiveLayer(document, QStringLiteral("Löschen"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        SelectRowsOfAllLayers(document, active, rows);
        change.Changed(FreeMainBarsOfSelectedRows(document, active, true));
        document.ClearRowSelections();
        document.Recalculate(false);
    });
}

// Clears the rows' main bars, coordination bars included, and moves the rows to the end if no
// other layer still needs them. The user is asked only when another layer holds bars there.
// Example with rows 4 and 5, where another layer has a bar in row 5: Yes frees the active layer's
// bars and both rows stay; All frees the bars in the other layers too and moves the rows; any
// other answer removes nothing.
Result DeleteRows(TKX_BarDocument &document, const std::vector<int> &rows)
{
    return RunOnActiveLayer(document, QStringLiteral("Zeile(n) löschen"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        const bool otherLayersHaveBars = SelectRowsOfAllLayers(document, active, rows);
        bool onlyThisLayer = false;
        bool all = false;
        // With no row selected both flags stay false and nothing is removed; the test also guards
        // SelectedRow(0) in the question's text.
        if (active.SelectedRowCount() > 0) {
            onlyThisLayer = true;
            if (otherLayersHaveBars) {
                const QString text = QStringLiteral("Möchten Sie die Zeile nur in diesem Layer löschen ? ") +
                                     QStringLiteral("\r\n") +
                                     QStringLiteral("Zeile Nr.  : %1").arg(active.SelectedRow(0)->RowNum()) +
                                     QStringLiteral("\r\n") +
                                     QStringLiteral("Layer Name : %1").arg(active.Caption);
                switch (CurrentPrompt().Ask(pkWarning, text, pbYes | pbNo | pbAll, prNo)) {
                case prYes:
                    break;
                case prAll:
                    all = true;
                    break;
                default:
                    onlyThisLayer = false;
                    break;
                }
            }
        }
        if (onlyThisLayer || all) {
            for (const auto &layer : document.Layers()) {
                if (layer->Category == latSollIstLayer || (!all && layer.get() != &active))
                    continue;
                change.Changed(FreeMainBarsOfSelectedRows(document, *layer, false));
            }
            // After a plain Yes the rows must stay where they are, because other layers still have
            // bars in them. The move works on the row selection, so it has to come before
            // ClearRowSelections.
            if (all || !otherLayersHaveBars) {
                document.MoveSelectedRowsToEnd();
                change.Changed();
            }
        }
        // Reached after a No as well, so the selection set for the question does not linger.
        document.ClearRowSelections();
        document.UpdateUnterGrouping();
        document.UpdateSiGeGrouping();
    });
}

// Empties rows of their bars but keeps texts: a bar without text is deleted, one with text stays
// as an undated bar without dates, notes, links, parent or children. It takes the layer from each
// row, so it needs no active layer, and the rows may belong to different layers.
Result ClearBars(TKX_BarDocument &document, const std::vector<TKX_CalendarRow *> &rows)
{
    return RunEdit(document, QStringLiteral("nur Balken löschen"), [&](TKX_OneChange &change) {
        {
            // Covers the whole loop and ends before Recalculate, which then runs once for all
            // rows.
            TKX_UpdatingScope updating(document);
            for (TKX_CalendarRow *row : rows) {
                // A closed group is opened first, before its bars are cleared and its children are
                // released.
                if (TKX_BarNode *main = row->GetMainBar(); main && !main->Expand)
                    main->SetExpand(true);
                // A copy, because DeleteBar and the changes of parent can alter the row's own list
                // during the loop.
                const std::vector<TKX_BarNode *> bars = row->Bars();
                TKX_BarNodeItems &collection = row->Layer()->Bars();
                for (TKX_BarNode *bar : bars) {
                    // Ends the work on this row, not just on this bar: with bars A, a coordination
                    // bar and B in that order, A is cleared while the other two stay untouched.
                    if (bar->Kind == bkCoordination)
                        break;
                    change.Changed();
                    if (HasOnlyEmptyTexts(*bar)) {
                        bar->SetParentBar(nullptr);
                        collection.DeleteBar(bar);
                        continue;
                    }
                    // Children are gathered before any is released, since SetParentBar changes the
                    // relation being searched. The ParentBar test makes sure that only direct
                    // children lose their parent; deeper ones keep theirs.
                    std::vector<TKX_BarNode *> children;
                    row->Layer()->GetChildBars(bar, children, 1);
                    for (TKX_BarNode *child : children) {
                        if (child->ParentBar == bar)
                            child->SetParentBar(nullptr);
                    }
                    bar->SetParentBar(nullptr);
                    bar->SetBarStyle(bkUndated);
                    bar->NoteList().Clear();
                    bar->ClearField(QStringLiteral("FDatumStart"));
                    bar->ClearField(QStringLiteral("FDatumEnde"));
                    // The bar's own text settings are dropped and replaced by those of the plan's
                    // profile, positions included.
                    bar->BarTexts().ClearBarTexts();
                    bar->BarTexts().AssignWithAllPositions(document.Profile().BarTexts());
                    DeleteAllLinks(*bar);
                }
            }
        }
        document.Recalculate(false);
    });
}

// ---- rows -----------------------------------------------------------------------------------

Result InsertRows(TKX_BarDocument &document, const std::vector<int> &rows)
{
    return RunOnActiveLayer(document, QStringLiteral("Neue Zeile"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        SelectRowsOfAllLayers(document, active, rows);
        // Runs of consecutive positions, each filled with as many empty rows above it; the
        // positions of the later runs move down by the rows inserted before them.
        std::vector<int> positions;
        // Rows are numbered by their list position (from 1).
        for (int i = 0; i < active.SelectedRowCount(); ++i)
            positions.push_back(active.SelectedRow(i)->RowNum() - 1);
        // The search for runs below compares neighbours, so it depends on ascending order.
        std::sort(positions.begin(), positions.end());
        int inserted = 0;
        size_t i = 0;
        while (i < positions.size()) {
            size_t j = i;
            while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1)
                ++j;
            // Example: rows 3, 4 and 7 give positions 2, 3 and 6. The first run inserts at 2 to 3
            // and sets inserted to 2; the second run then goes to 6 + 2 = 8, which is where old
            // row 7 now stands.
            const int from = positions[i] + inserted;
            const int to = positions[j] + inserted;
            document.InsertEmptyRows(from, to);
            inserted += to - from + 1;
            change.Changed();
            i = j + 1;
        }
        document.ClearRowSelections();
    });
}

// Inserts extra + 1 empty rows directly below row. Positions count from 0 and row numbers from 1,
// so position row is the line after that row: row 5 with extra 2 fills positions 5 to 7, and the
// old row 6 becomes row 9.
Result InsertRowsBelow(TKX_BarDocument &document, int row, int extra)
{
    return RunOnActiveLayer(document, QStringLiteral("Neue Zeile"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        // The row count is compared before and after, so an insertion that added nothing is not
        // reported as a change.
        const int before = document.RowCount();
        active.SelectRow(row + 1);
        document.InsertEmptyRows(row, row + extra);
        document.ClearRowSelections();
        change.Changed(document.RowCount() != before);
    });
}

// ---- grouping -------------------------------------------------------------------------------

Result LeaveParent(TKX_BarDocument &document, const std::vector<int> &rows, TKX_BarKind kind)
{
    // Lifts the main bars of the rows out of their parent by one level, and only where that parent
    // is of the given kind; other bars are passed over. A bar in group A, itself inside group B,
    // lands in B; if A has no parent, the bar ends up without one.
    return RunOnActiveLayer(document, kind == bkGroup ? QStringLiteral("Aus Sammelvorgang ausgliedern") : QStringLiteral("Aus Multivorgang ausgliedern"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        SelectRows(active, rows);
        for (int i = active.SelectedRowCount() - 1; i >= 0; --i) {
            TKX_BarNode *main = active.SelectedRow(i)->GetMainBar();
            if (!main || !main->ParentBar || main->ParentBar->Kind != kind)
                continue;
            main->SetParentBar(main->ParentBar->ParentBar);
            change.Changed();
        }
        active.ClearRowSelection();
    });
}

// Moves bars up one level in the health-and-safety grouping. Bars without an activity text are
// skipped, because that text becomes their trade text.
Result LeaveSiGeParent(TKX_BarDocument &document, const std::vector<TKX_CalendarRow *> &rows)
{
    return RunEdit(document, QStringLiteral("Aus Struktur ausgliedern"), [&](TKX_OneChange &change) {
        for (TKX_CalendarRow *row : rows) {
            for (TKX_BarNode *bar : row->Bars()) {
                const QString activity = bar->GetValueTextByLink(blkActivity, false);
                if (activity.isEmpty())
                    continue;
                bar->SetValueByLink(blkSiGeTrade, activity);
                // The parent changes only if there is a grandparent to move to. A bar whose parent
                // is already at the top keeps it, yet its trade text has changed, so the change is
                // reported either way.
                if (bar->SiGeParent() && bar->SiGeParent()->SiGeParent())
                    bar->SetSiGeParent(bar->SiGeParent()->SiGeParent());
                change.Changed();
            }
        }
        // The groupings are brought up to date once, after all bars have their new texts and
        // parents.
        document.UpdateUnterGrouping();
        document.UpdateSiGeGrouping();
    });
}

Result ChainBars(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TKX_LinkType type,
                 bool forward)
{
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    // A chain needs two bars; with fewer the answer is an empty result, neither changed nor
    // refused, and no step is opened.
    if (bars.size() < 2)
        return {};
    return RunEdit(document, QStringLiteral("Balken verketten"), [&](TKX_OneChange &change) {
        // Not as while loading: a link refused or a placing refused is told to the user, not
        // kept as an error of loading.
        TKX_ActivityTable &table = document.Chart().Table();
        // The table's updates are bracketed around the whole chain, and the two calls must stay
        // paired. The leading :: on the call between them matters: without it the name would find
        // this function again instead of the global one that does the linking.
        table.BeginTableUpdate();
        ::ChainBars(document, bars, type, forward);
        table.EndTableUpdate();
        change.Changed();
    });
}

// ---- dates, colours and bookmarks -------------------------------------------------------------

Result MoveDates(TKX_BarDocument &document, TDateTime newStart)
{
    return RunOnActiveLayer(document, QStringLiteral("Termin verschieben"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        // Set before the move, so that MoveSelectionTo already runs with the flag on.
        active.PlanShift = true;
        change.Changed(MoveSelectionTo(active, newStart) != 0);
    });
}

Result SetBarColor(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TColor color)
{
    return RunEdit(document, QStringLiteral("Balkenfarbe einstellen"), [&](TKX_OneChange &change) {
        for (TKX_BarNode *bar : bars) {
            // Bars that already have the colour are skipped, so choosing the same colour again
            // reports no change.
            if (bar->Color != color) {
                bar->SetColor(color);
                change.Changed();
            }
        }
    });
}

Result AddRowBookmark(TKX_BarDocument &document, int row)
{
    return RunOnActiveLayer(document, QStringLiteral("Zeilen-Lesezeichen erstellen"), [&](TKX_CalendarLayer &active, TKX_OneChange &change) {
        // A row number without a row, or a row that already has a bookmark, leaves the plan as it
        // is. Otherwise the answer of AddBookmark decides whether a change is reported.
        if (const TKX_CalendarRow *object = active.GetRow(row); object && !object->BookMark)
            change.Changed(document.RowBookMarks().AddBookmark(QString(), row, row, -1, false));
    });
}

} // namespace plan_commands
