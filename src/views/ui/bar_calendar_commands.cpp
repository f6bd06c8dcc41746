// The chart's commands: the five command tables and their handlers (clipboard, deletion, rows,
// grouping, dates, navigation, bar settings), the table rows chosen while no table is coupled,
// and the bar snapshot of the dialogs that edit the live plan.
//
// Every handler that changes the plan changes it with the change notification suspended and
// announces it once at its end, so that one command is one undo step. A plan that is read-only
// is not changed; the handler says so once.

#include "views/ui/bar_calendar.h"
#include "views/ui/adv_string_grid.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/plan_clipboard.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/selection_move.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/ui/ph_scroll_box.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Shown by CanChangePlan when it turns a command down.
const QString kReadOnlyText =
    QStringLiteral("Der Plan ist schreibgeschützt. Die Änderung wurde nicht ausgeführt.");

// Suspends the change notification for one command and announces the change once at the end
// when the command reported one.
class OneChange
{
public:
    // Scopes may nest. An inner one finds the notification suspended already, leaves it so at its
    // end and announces nothing; the outer one announces only what was reported to itself.
    explicit OneChange(TKX_BarDocument &document)
        : m_document(document), m_wasSuspended(document.IsChangeSuspended())
    {
        m_document.SetChangeSuspended(true);
    }
    ~OneChange()
    {
        // The former state is put back before the announcement, which would otherwise still fall
        // into the suspension. As a destructor this also runs on an early return.
        m_document.SetChangeSuspended(m_wasSuspended);
        if (m_changed && !m_wasSuspended)
            m_document.DocumentChanged();
    }
    // A copy would put the state back and announce a second time.
    OneChange(const OneChange &) = delete;
    OneChange &operator=(const OneChange &) = delete;
    // Reports add up: a later false does not take back an earlier true. The argument is evaluated
    // before the call, so a deletion written inside it runs even if a change was reported before.
    void Changed(bool changed = true) { m_changed = m_changed || changed; }

private:
    TKX_BarDocument &m_document;
    bool m_wasSuspended;
    bool m_changed = false;
};

// Sets the document's update flag for the scope and puts back what it was.
class UpdatingScope
{
public:
    // Unlike OneChange this only sets and restores a flag and announces nothing. Remembering the
    // former value lets scopes nest.
    explicit UpdatingScope(TKX_BarDocument &document) : m_document(document), m_was(document.IsUpdating())
    {
        m_document.SetUpdating(true);
    }
    ~UpdatingScope() { m_document.SetUpdating(m_was); }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    TKX_BarDocument &m_document;
    bool m_was;
};

// True when every text value of the bar (text or formatted text) is empty.
bool HasOnlyEmptyTexts(const TKX_BarNode &bar)
{
    // A bar without any text value counts as empty too, and values of other types, such as dates,
    // have no say. DeleteBarsOnly uses the answer to choose between removing a bar and keeping it
    // undated.
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField *value = values.GetItem(i);
        const int type = value->GetDataType();
        // Formatted text can be empty to the reader and still hold control words, so the test goes
        // through IsEmptyRtf and not through the length.
        if ((type == 0 || type == 6) && !TKX_BarDocument::IsEmptyRtf(value->Value()))
            return false;
    }
    return true;
}

// Each Delete() has to take the link out of the bar's list; the loops depend on that to end. The
// last link is fetched anew every time because the list shrinks meanwhile.
void DeleteAllLinks(TKX_BarNode &bar)
{
    while (!bar.OutLinks.empty())
        bar.OutLinks.back()->Delete();
    while (!bar.InLinks.empty())
        bar.InLinks.back()->Delete();
}
} // namespace

// ---- command tables -------------------------------------------------------------------------

void TKX_BarCalendar::RegisterCommands()
{
    using Handler = void (TKX_BarCalendar::*)(QObject *);
    // Wraps a member function so that the table can call it with the sender. The wrapper holds
    // this, so it must not be called after the chart is gone.
    auto bind = [this](Handler handler) { return [this, handler](QObject *sender) { (this->*handler)(sender); }; };
    auto insertRows = [this](QObject *) { InsertRowsAtSelection(); };

    // The number is what a command is known by. Numbers used in both the edit and the chart table
    // lead to the same handler, so a change to one entry needs the same change in the other.
    TKX_PopupCaptionList &edit = m_editCommands;
    edit.AddCommand(1, bind(&TKX_BarCalendar::CutBars));
    edit.AddCommand(2, bind(&TKX_BarCalendar::CopyBars));
    edit.AddCommand(3, bind(&TKX_BarCalendar::PasteBars));
    edit.AddCommand(4, bind(&TKX_BarCalendar::DeleteBars));
    edit.AddCommand(6, bind(&TKX_BarCalendar::DeleteSelectedRows));
    edit.AddCommand(5, insertRows);
    edit.AddCommand(7, bind(&TKX_BarCalendar::DeleteBarsOnly));
    edit.AddCommand(8, bind(&TKX_BarCalendar::StartMultiJoin));
    edit.AddCommand(9, bind(&TKX_BarCalendar::UngroupSelected));
    edit.AddCommand(10, bind(&TKX_BarCalendar::StartGroupJoin));
    // The forwarding entry: the sender (the action) decides which kind of parent is left.
    edit.AddCommand(11, [this](QObject *sender) { UngroupSelected(sender); });
    edit.AddCommand(12, bind(&TKX_BarCalendar::MoveDates));
    edit.AddCommand(13, bind(&TKX_BarCalendar::JumpToBar));
    edit.AddCommand(15, bind(&TKX_BarCalendar::SetBarColor));
    edit.AddCommand(16, bind(&TKX_BarCalendar::AddRowBookmark));
    edit.AddCommand(25, bind(&TKX_BarCalendar::ChainSelectedBars));
    edit.AddCommand(26, bind(&TKX_BarCalendar::StartSiGeJoin));
    edit.AddCommand(27, bind(&TKX_BarCalendar::SiGeUngroup));

    TKX_PopupCaptionList &chart = m_chartCommands;
    chart.AddCommand(1, bind(&TKX_BarCalendar::CutBars));
    chart.AddCommand(2, bind(&TKX_BarCalendar::CopyBars));
    chart.AddCommand(3, bind(&TKX_BarCalendar::PasteBars));
    chart.AddCommand(4, bind(&TKX_BarCalendar::DeleteBars));
    chart.AddCommand(7, bind(&TKX_BarCalendar::DeleteBarsOnly));
    chart.AddCommand(8, bind(&TKX_BarCalendar::StartMultiJoin));
    chart.AddCommand(9, bind(&TKX_BarCalendar::UngroupSelected));
    chart.AddCommand(10, bind(&TKX_BarCalendar::StartGroupJoin));
    chart.AddCommand(11, bind(&TKX_BarCalendar::UngroupSelected));

    m_rowCommands.AddCommand(17, bind(&TKX_BarCalendar::ShowBarSettings));
    m_rowCommands.AddCommand(18, {});
    m_rowCommands.AddCommand(19, {});
    m_groupCommands.AddCommand(22, {});
    m_groupCommands.AddCommand(23, {});
    m_rulerCommands.AddCommand(24, {});
}

// Besides answering, this informs the user about a read-only plan, so it should be asked once per
// command. A missing document gives false without a message.
bool TKX_BarCalendar::CanChangePlan() const
{
    if (!m_document)
        return false;
    if (m_document->IsReadOnly()) {
        CurrentPrompt().Tell(pkInformation, kReadOnlyText);
        return false;
    }
    return true;
}

// The common end of commands that change bars or rows. The handlers call it while their OneChange
// is still open, so marks, groupings and table rows are up to date before the change is announced.
void TKX_BarCalendar::RefreshTail()
{
    if (!m_document)
        return;
    MarkShownChains();
    m_document->UpdateUnterGrouping();
    m_document->UpdateSiGeGrouping();
    Table().UpdateGridRows();
    m_document->NotifyBookAndShapeLists();
}

void TKX_BarCalendar::MarkShownChains()
{
    // The call sets the switch to the value it already has; what counts is the marking and the
    // repaint.
    if (CriticalChainOn)
        MarkCriticalChain(true);
    if (TKX_CalendarLayer *active = m_document ? m_document->GetActiveLayer() : nullptr) {
        if (LongestWaysOn)
            TKX_CriticalChain(*active).MarkLongestWays(true);
    }
}

void TKX_BarCalendar::ShowPlanReadAgain()
{
    // The bars were read anew: the one under the pointer is gone, and so are the marks.
    m_input.SetPopupBar(nullptr);
    // Comes after the popup bar was dropped, so that this happens without a plan as well.
    if (!m_document)
        return;
    MarkShownChains();
    // The row chosen before stands for another row now: the current row is the one chosen.
    Table().ClearGridSelection(-1, -1);
    // Needs the cleared selection from above: a current row still counted as chosen would be
    // skipped.
    ChooseCurrentGridRow();
    // The outline numbers of the bars read anew.
    Table().UpdateRowNumbers();
    UpdateScrollBars();
    Invalidate();
    m_paintBox->setFocus();
}

void TKX_BarCalendar::MarkCriticalChain(bool on)
{
    // The switch is kept even without an active layer, so that MarkShownChains can apply it once
    // there is one.
    CriticalChainOn = on;
    if (TKX_CalendarLayer *active = m_document ? m_document->GetActiveLayer() : nullptr)
        TKX_CriticalChain(*active).MarkCriticalChain(on);
    Invalidate();
}

// ---- table rows chosen without a coupled table ----------------------------------------------

void TKX_BarCalendar::SelectGridRow(int gridRow, bool chosen)
{
    // Here the choice is recorded whether or not a grid exists. Since this changes Chosen(), a
    // loop over that set must not call it; ShowPastedRows walks a copy for this reason.
    if (chosen)
        m_ownRows.Chosen().insert(gridRow);
    else
        m_ownRows.Chosen().erase(gridRow);
    if (TKX_AdvStringGrid *grid = AdvStringGrid(); grid && gridRow >= 1 && gridRow < grid->RowCount())
        grid->SetRowSelect(gridRow, chosen);
}

// StartJoin relies on the 99999 returned when no bar could be selected. Keep both places in step
// if the value changes.
int TKX_BarCalendar::SelectBarsOfSelectedRows()
{
    int lowest = 99999;
    if (!m_document)
        return lowest;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    for (int g : m_ownRows.Chosen()) {
        TKX_CalendarRow *row = m_document->GetRowAtGridRow(g);
        // The choice may include rows of other layers; their bars stay as they are.
        if (!row || row->Layer() != active || !row->HasBars())
            continue;
        TKX_BarNode *main = row->GetMainBar();
        if (!main)
            continue;
        // Such bars cannot take part, so an earlier selection is removed as well. They leave
        // lowest untouched.
        if (main->Kind == bkCoordination || main->Kind == bkUndated) {
            main->SetSelected(false);
            continue;
        }
        if (!main->Selected)
            main->SetSelected(true);
        lowest = std::min(lowest, row->RowNum());
    }
    return lowest;
}

// ---- clipboard and deletion -----------------------------------------------------------------

bool TKX_BarCalendar::FreeMainBarsOfSelectedRows(TKX_CalendarLayer &layer, bool keepCoordination)
{
    // Works on the rows gathered by CollectSelectedRows, so the caller has to run that first. Bars
    // are collected in one pass and deleted in another, so that no deletion disturbs the walk over
    // the rows.
    std::vector<TKX_BarNode *> doomed;
    for (int i = 0; i < layer.SelectedRowCount(); ++i) {
        TKX_CalendarRow *row = layer.SelectedRow(i);
        if (!row || !row->HasBars())
            continue;
        TKX_BarNode *main = row->GetMainBar();
        // DeleteBars passes true and spares coordination bars; DeleteSelectedRows passes false,
        // because there the whole row goes.
        if (!main || (keepCoordination && main->Kind == bkCoordination))
            continue;
        // Cleared while the row still has its bar, which is gone after the second loop.
        Table().ClearRowCells(row, false);
        if (!main->Expand)
            main->SetExpand(true);
        doomed.push_back(main);
    }
    // The bar under the pointer may be one of those about to be deleted, so the pointer is dropped
    // before the first deletion.
    if (!doomed.empty())
        m_input.HoverBar = nullptr;
    // From the last collected bar to the first: bars of rows 2, 5 and 7, collected in that order,
    // go as 7, 5, 2.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        layer.Bars().DeleteBar(*it);
    // Goes straight into OneChange::Changed, so a call that found no bar causes no announcement.
    return !doomed.empty();
}

void TKX_BarCalendar::CutBars(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(m_input);
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    {
        // Opened only after the checks, and closed after RefreshTail, so the announcement is the
        // last step of the command.
        OneChange change(*m_document);
        Table().BeginTableUpdate();
        // Has to come before the cut, which takes the selected bars.
        SelectCurrentRowWhenNoneSelected(*active);
        m_input.HoverBar = nullptr;
        change.Changed(TKX_PlanClipboard(*m_document).CutSelectedToClipboard());
        Repaint();
        Table().EndTableUpdate();
        RefreshTail();
    }
}

// Without a chosen bar, Cut and Copy take the bars of the table's current row: a planner who
// puts the cursor on an activity and copies expects that activity on the clipboard.
void TKX_BarCalendar::SelectCurrentRowWhenNoneSelected(TKX_CalendarLayer &active)
{
    // A single selected bar in the layer is enough to leave the selection alone. A current row of
    // another layer is not used.
    if (active.Bars().GetSelectedCount() != 0)
        return;
    if (TKX_CalendarRow *row = Table().CurrentRowObject(); row && row->Layer() == &active) {
        for (TKX_BarNode *bar : row->Bars()) {
            if (bar->Kind != bkCoordination)
                bar->SetSelected(true);
        }
    }
}

// Does not ask CanChangePlan, so bars can also be copied out of a read-only plan.
void TKX_BarCalendar::CopyBars(QObject *)
{
    if (!m_document)
        return;
    if (TKX_CalendarLayer *active = m_document->GetActiveLayer())
        SelectCurrentRowWhenNoneSelected(*active);
    TKX_PlanClipboard(*m_document).CopySelectedToClipboard();
    m_document->NotifyBookAndShapeLists();
}

void TKX_BarCalendar::PasteBars(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(m_input);
    OneChange change(*m_document);
    std::vector<TKX_BarNode *> pasted;
    // At the table's current row (the chart's own rows stand in only without a table).
    const int row = std::max(1, m_rows.DocumentRowOf(Table().TableCurrentRow()));
    // Fills pasted with the new bars. They are shown only after RefreshTail, because their grid
    // rows are looked up once the table has been brought up to date.
    change.Changed(TKX_PlanClipboard(*m_document).PasteFromClipboard(row, pasted));
    RefreshTail();
    ShowPastedRows(pasted);
}

void TKX_BarCalendar::ShowPastedRows(const std::vector<TKX_BarNode *> &pasted)
{
    const TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (pasted.empty() || !active)
        return;
    // The start values make the first bar set both ends. Bars in rows 4, 9 and 6 give the block 4
    // to 9, so row 7 is chosen too although nothing was pasted there.
    int first = std::numeric_limits<int>::max();
    int last = 0;
    for (const TKX_BarNode *bar : pasted) {
        first = std::min(first, bar->Row);
        last = std::max(last, bar->Row);
    }
    // The table rows of the new rows are chosen as one block, from the first to the last.
    const std::vector<int> chosen(m_ownRows.Chosen().begin(), m_ownRows.Chosen().end());
    // Walks the copy, because SelectGridRow erases from the set and would invalidate an iterator
    // over it.
    for (const int gridRow : chosen)
        SelectGridRow(gridRow, false);
    const int firstGridRow = m_document->GridRowOf(first, active->Index());
    const int lastGridRow = m_document->GridRowOf(last, active->Index());
    for (int gridRow = firstGridRow; gridRow <= lastGridRow; ++gridRow)
        SelectGridRow(gridRow, true);
    // ... and brought into view, from the block's first row on, when any of it lies outside.
    const int visible = std::max(m_rows.VisibleTableRows(), PaintBoxHeight() / std::max(1, m_document->DefaultRowHeight()));
    // The larger of two estimates counts as the visible height, and the inner std::max prevents a
    // division by 0. With 30 visible rows and top row 10, a block ending at row 39 is still in
    // view, one ending at 40 scrolls.
    if (firstGridRow < m_rows.TopGridRow() || lastGridRow >= m_rows.TopGridRow() + visible) {
        SetTopGridRow(std::max(1, firstGridRow));
        ScrollBoxChange(TKX_ScrollAxis::Vertical);
    }
}

// Frees the main bars of the chosen rows but leaves the rows where they are; DeleteSelectedRows is
// the command that also moves rows away.
void TKX_BarCalendar::DeleteBars(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(m_input);
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    Table().BeginTableUpdate();
    // Fills the row lists that FreeMainBarsOfSelectedRows reads. They are cleared right after use,
    // so that the next command does not start with old rows.
    m_document->CollectSelectedRows();
    change.Changed(FreeMainBarsOfSelectedRows(*active, true));
    m_document->ClearRowSelections();
    Repaint();
    Table().EndTableUpdate();
    // Runs after the table update has ended and before RefreshTail, so the marks and groupings are
    // built on recalculated bars.
    m_document->Recalculate(false);
    RefreshTail();
}

void TKX_BarCalendar::DeleteSelectedRows(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    Table().BeginTableUpdate();
    // The result tells whether the same rows hold bars in other layers, which decides below if the
    // user is asked and if the rows themselves may go.
    const bool otherLayersHaveBars = m_document->CollectSelectedRows();
    // Yes leaves onlyThisLayer true, All sets both flags, and No or a closed question clears
    // onlyThisLayer, so nothing is deleted. With no row collected in the active layer both stay
    // false and no question appears.
    bool onlyThisLayer = false;
    bool all = false;
    if (active->SelectedRowCount() > 0) {
        onlyThisLayer = true;
        if (otherLayersHaveBars) {
            // Several rows may be collected, but the question names only the first.
            const QString text = QStringLiteral("Möchten Sie die Zeile nur in diesem Layer löschen ? ") +
                                 QStringLiteral("\r\n") +
                                 QStringLiteral("Zeile Nr.  : %1").arg(active->SelectedRow(0)->RowNum()) +
                                 QStringLiteral("\r\n") + QStringLiteral("Layer Name : %1").arg(active->Caption);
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
        for (const auto &layer : m_document->Layers()) {
            // Layers of this category keep their bars even when All was answered. The remaining
            // layers are touched only for All, the active one in both cases.
            if (layer->Category == latSollIstLayer || (!all && layer.get() != active))
                continue;
            change.Changed(FreeMainBarsOfSelectedRows(*layer, false));
        }
        // After a Yes with bars in other layers, the row has to stay for them and only this
        // layer's bars are gone. Otherwise the rows move to the end, which counts as a change even
        // if they were empty.
        if (all || !otherLayersHaveBars) {
            m_document->MoveSelectedRowsToEnd();
            change.Changed();
        }
    }
    m_document->ClearRowSelections();
    if (m_document->OnRowBookListChanged && !m_rows.IsScrolling())
        m_document->OnRowBookListChanged(m_document);
    // A join that is waiting for its target needs the selected bars, so they stay selected then.
    if (!m_joinPending)
        active->Bars().DeselectAll();
    Table().ClearGridSelection(-1, -1);
    m_document->UpdateUnterGrouping();
    m_document->UpdateSiGeGrouping();
    ChooseCurrentGridRow();
    // The current row moves to the first row whose main bar is selected.
    for (int r = 1; r <= active->GetRowCount(); ++r) {
        const TKX_BarNode *main = active->GetRow(r)->GetMainBar();
        // The first match ends the search; without one the current row stays where it is.
        if (main && main->Selected) {
            Table().SetTableCurrentRow(m_rows.GridRowOf(r, active->Index()));
            break;
        }
    }
    Table().EndTableUpdate();
    m_ownRows.SetGridRowsLocked(false);
    RefreshTail();
}

void TKX_BarCalendar::DeleteRowsOfBars(const std::vector<TKX_BarNode *> *bars, const std::vector<int> &rows)
{
    if (!bars || !m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    // The set sorts the rows and merges duplicates, as several bars may share a row.
    std::set<int> wanted;
    for (const TKX_BarNode *bar : *bars)
        wanted.insert(bar->Row);
    for (int row : rows) {
        // A row from the second list is taken only when it is empty. With bars in rows 4, 4 and 7,
        // and 5 and 8 listed where 8 holds a bar, the rows 4, 5 and 7 go.
        if (const TKX_CalendarRow *object = active->GetRow(row); object && !object->HasBars())
            wanted.insert(row);
    }
    Table().ClearGridSelection(-1, -1);
    for (int row : wanted) {
        if (row >= 1 && row <= active->GetRowCount())
            SelectGridRow(m_rows.GridRowOf(row, active->Index()));
    }
    // The rows are handed over as the table's choice. The read-only check, the question and the
    // announcement are left to this call, so the message cannot appear twice.
    DeleteSelectedRows(nullptr);
}

// Removes the bars but not the rows. A bar without text is deleted; one with text stays in its row
// as an undated bar, so that what was typed into the table is kept.
void TKX_BarCalendar::DeleteBarsOnly(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(m_input);
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    // The loop below may delete the bar under the pointer.
    m_input.HoverBar = nullptr;
    {
        UpdatingScope updating(*m_document);
        Table().BeginTableUpdate();
        // Row objects are kept in place of grid numbers, so that the work below does not depend on
        // the numbering while bars are expanded and deleted.
        std::vector<TKX_CalendarRow *> rows;
        for (int g : m_ownRows.Chosen()) {
            if (TKX_CalendarRow *row = m_document->GetRowAtGridRow(g))
                rows.push_back(row);
        }
        for (TKX_CalendarRow *row : rows) {
            if (TKX_BarNode *main = row->GetMainBar(); main && !main->Expand)
                main->SetExpand(true);
            // A copy, because DeleteBar can change the row's own list during the loop.
            const std::vector<TKX_BarNode *> bars = row->Bars();
            TKX_BarNodeItems &collection = row->Layer()->Bars();
            for (TKX_BarNode *bar : bars) {
                // Ends the work on this row: bars listed after a coordination bar stay unchanged
                // too.
                if (bar->Kind == bkCoordination)
                    break;
                change.Changed();
                if (HasOnlyEmptyTexts(*bar)) {
                    // Detached first, so that the parent is not left with a child that no longer
                    // exists.
                    bar->SetParentBar(nullptr);
                    collection.DeleteBar(bar);
                    continue;
                }
                std::vector<TKX_BarNode *> children;
                row->Layer()->GetChildBars(bar, children, 1);
                for (TKX_BarNode *child : children) {
                    // Only direct children are released. Deeper ones keep their own parent, so
                    // their group holds together.
                    if (child->ParentBar == bar)
                        child->SetParentBar(nullptr);
                }
                bar->SetParentBar(nullptr);
                // From here on everything tied to a date is taken off the bar: notes, both dates
                // and, at the end, the links. The field values are not touched apart from those
                // dates.
                bar->SetBarStyle(bkUndated);
                bar->NoteList().Clear();
                bar->ClearField(QStringLiteral("FDatumStart"));
                bar->ClearField(QStringLiteral("FDatumEnde"));
                bar->BarTexts().ClearBarTexts();
                // Comes after the clearing, so the bar ends up with the profile's bar texts alone.
                bar->BarTexts().AssignWithAllPositions(m_document->Profile().BarTexts());
                DeleteAllLinks(*bar);
            }
        }
    }
    // Stands outside the scope above, so the recalculation runs with the update flag back at its
    // former value.
    m_document->Recalculate(false);
    Repaint();
    Table().EndTableUpdate();
    RefreshTail();
}

// ---- rows -----------------------------------------------------------------------------------

void TKX_BarCalendar::InsertRowsAtSelection()
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    // Locked until all rows are inserted. The lock is released before UpdateGridRows below, and
    // there is no return in between that could leave it set.
    m_ownRows.SetGridRowsLocked(true);
    Table().BeginTableUpdate();
    m_document->CollectSelectedRows();
    // Runs of consecutive positions, each filled with as many empty rows above it; the
    // positions of the later runs move down by the rows inserted before them.
    std::vector<int> positions;
    // Rows are numbered by their list position (from 1).
    for (int i = 0; i < active->SelectedRowCount(); ++i)
        positions.push_back(active->SelectedRow(i)->RowNum() - 1);
    // Runs can only be recognised in ascending order, and inserted is correct only if all earlier
    // insertions lie above.
    std::sort(positions.begin(), positions.end());
    int inserted = 0;
    size_t i = 0;
    while (i < positions.size()) {
        // Selected rows 3, 4 and 7 give positions 2, 3 and 6. The first run inserts at 2 to 3, so
        // inserted is 2; position 6 becomes 8 and gets one row, which makes three in all.
        size_t j = i;
        while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1)
            ++j;
        const int from = positions[i] + inserted;
        const int to = positions[j] + inserted;
        m_document->InsertEmptyRows(from, to);
        inserted += to - from + 1;
        change.Changed();
        i = j + 1;
    }
    m_document->ClearRowSelections();
    if (m_document->OnRowBookListChanged && !m_rows.IsScrolling())
        m_document->OnRowBookListChanged(m_document);
    // Bars chosen for a waiting join must outlast the insertion.
    if (!m_joinPending)
        active->Bars().DeselectAll();
    Table().ClearGridSelection(-1, -1);
    Table().EndTableUpdate();
    m_ownRows.SetGridRowsLocked(false);
    Table().UpdateGridRows(false, true);
    // The bars of the chosen rows are selected (none are chosen after the insert), and the
    // current row is chosen.
    SelectBarsOfSelectedRows();
    ChooseCurrentGridRow();
}

void TKX_BarCalendar::ChooseCurrentGridRow()
{
    const int current = Table().TableCurrentRow();
    if (current >= 1 && current < Table().TableRowCount() && m_ownRows.Chosen().count(current) == 0)
        SelectGridRow(current);
}

// Here row counts from 0 and the range includes both ends: row 4 with extra 2 inserts at positions
// 4, 5 and 6, three rows. SelectRow counts from 1, hence row + 1. The method neither asks
// CanChangePlan nor opens a OneChange.
void TKX_BarCalendar::InsertDocumentRows(int row, int extra)
{
    if (!m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    active->SelectRow(row + 1);
    m_document->InsertEmptyRows(row, row + extra);
    m_document->ClearRowSelections();
}

// ---- grouping -------------------------------------------------------------------------------

void TKX_BarCalendar::StartJoin(TKX_ChartEditMode mode)
{
    if (!CanChangePlan())
        return;
    // Mode and flag are set before the bars are selected and taken back when the choice yields
    // none, so an empty choice does not leave the chart waiting for a target.
    m_input.Mode = mode;
    m_joinPending = true;
    if (SelectBarsOfSelectedRows() == 99999) {
        m_input.Mode = TKX_ChartEditMode::Idle;
        m_joinPending = false;
    }
    // Runs in both cases, so the lists also learn of a join that was taken back.
    m_document->NotifyBookAndShapeLists();
}

void TKX_BarCalendar::StartMultiJoin(QObject *)
{
    StartJoin(TKX_ChartEditMode::JoinMulti);
}

void TKX_BarCalendar::StartGroupJoin(QObject *)
{
    StartJoin(TKX_ChartEditMode::JoinGroup);
}

void TKX_BarCalendar::StartSiGeJoin(QObject *)
{
    if (!CanChangePlan())
        return;
    m_input.Mode = TKX_ChartEditMode::SiGeTarget;
    m_joinPending = true;
    // Goes through the rows itself instead of using SelectBarsOfSelectedRows, so neither the layer
    // nor the kind of the main bar matters here.
    for (int g : m_ownRows.Chosen()) {
        TKX_CalendarRow *row = m_document->GetRowAtGridRow(g);
        if (TKX_BarNode *main = row ? row->GetMainBar() : nullptr; main && !main->Selected)
            main->SetSelected(true);
    }
}

void TKX_BarCalendar::UngroupSelected(QObject *sender)
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    // Two commands share this handler. Only the action with this name leaves a bkGroup parent;
    // other senders, and a null one, leave a bkMulti parent.
    const quint8 kind =
        sender && sender->objectName() == QLatin1String("acEditCollectUp") ? quint8(bkGroup) : quint8(bkMulti);
    OneChange change(*m_document);
    if (active->CollectSelectedRows() > 0) {
        for (int i = active->SelectedRowCount() - 1; i >= 0; --i) {
            TKX_BarNode *main = active->SelectedRow(i)->GetMainBar();
            // Rows whose bar has no parent, or one of the other kind, are passed over without
            // counting as a change.
            if (!main || !main->ParentBar || main->ParentBar->Kind != kind)
                continue;
            // Moves the bar up by one level, not out of all groups: a bar under B, which is under
            // A, ends up under A. Without a grandparent it gets null and stands alone.
            main->SetParentBar(main->ParentBar->ParentBar);
            change.Changed();
        }
    }
    active->ClearRowSelection();
    Table().UpdateRowNumbers();
    Repaint();
    m_document->NotifyBookAndShapeLists();
}

void TKX_BarCalendar::SiGeUngroup(QObject *)
{
    if (!CanChangePlan())
        return;
    OneChange change(*m_document);
    for (auto it = m_ownRows.Chosen().rbegin(); it != m_ownRows.Chosen().rend(); ++it) {
        TKX_CalendarRow *row = m_document->GetRowAtGridRow(*it);
        if (!row)
            continue;
        for (TKX_BarNode *bar : row->Bars()) {
            // The activity text is the source for the new trade value, so a bar without one is
            // left entirely alone.
            const QString activity = bar->GetValueTextByLink(blkActivity, false);
            if (activity.isEmpty())
                continue;
            bar->SetValueByLink(blkSiGeTrade, activity);
            // The bar moves up only when a level above exists, so this step does not clear the
            // parent. The new trade value counts as a change either way.
            if (bar->SiGeParent() && bar->SiGeParent()->SiGeParent())
                bar->SetSiGeParent(bar->SiGeParent()->SiGeParent());
            change.Changed();
        }
    }
    // The groupings depend on the values and parents just set, so they are updated before the
    // table rows.
    m_document->UpdateUnterGrouping();
    m_document->UpdateSiGeGrouping();
    Table().UpdateGridRows();
    Repaint();
}

// Not a plain query: when no row is chosen and the popup's bar qualifies, its row becomes chosen,
// so that the command that follows finds something to work on.
bool TKX_BarCalendar::CanUngroupFrom(int kind)
{
    if (!m_document)
        return false;
    auto passes = [kind](const TKX_BarNode *bar) {
        // A collapsed parent does not count. The null test comes first, because the popup's bar
        // may be missing.
        return bar && bar->ParentBar && bar->ParentBar->Kind == kind && bar->ParentBar->Expand;
    };
    // As soon as rows are chosen they alone decide, and one fitting bar in any of them is enough.
    // The popup's bar is then ignored.
    if (!m_ownRows.Chosen().empty()) {
        for (int g : m_ownRows.Chosen()) {
            if (const TKX_CalendarRow *row = m_document->GetRowAtGridRow(g)) {
                if (std::any_of(row->Bars().begin(), row->Bars().end(), passes))
                    return true;
            }
        }
        return false;
    }
    TKX_BarNode *bar = m_rowCommands.PopupBar;
    if (!passes(bar))
        return false;
    SelectGridRow(m_rows.GridRowOf(bar->Row, bar->GetLayerIndex()));
    return true;
}

// Like CanUngroupFrom, this may choose the row of the popup's bar when it answers true.
bool TKX_BarCalendar::CanGroupInto()
{
    if (!m_document)
        return false;
    if (!m_ownRows.Chosen().empty()) {
        // Only the first chosen row is looked at. A row without a main bar is accepted, a
        // coordination bar is not.
        const TKX_CalendarRow *row = m_document->GetRowAtGridRow(*m_ownRows.Chosen().begin());
        if (!row)
            return false;
        const TKX_BarNode *main = row->GetMainBar();
        return !main || main->Kind != bkCoordination;
    }
    TKX_BarNode *bar = m_rowCommands.PopupBar;
    if (!bar || bar->Kind == bkCoordination)
        return false;
    SelectGridRow(m_rows.GridRowOf(bar->Row, bar->GetLayerIndex()));
    return true;
}

// ---- the table's popup and current cell ------------------------------------------------------

void TKX_BarCalendar::OpenTablePopup(int gridRow, QPoint screen)
{
    if (!m_document || gridRow < 1)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    TKX_CalendarRow *row = m_document->GetRowAtGridRow(gridRow);
    if (!active || !row)
        return;
    // A row of another layer stands for the active layer's row of the same number.
    if (row->Layer() != active) {
        // From here on both variables mean the active layer's row, which also becomes the current
        // one.
        gridRow = m_rows.GridRowOf(row->RowNum(), active->Index());
        row = active->GetRow(row->RowNum());
        if (!row)
            return;
    }
    Table().SetTableCurrentRow(gridRow);
    // With the row already chosen, bars and choice stay as they are, so the popup applies to the
    // whole choice. Otherwise this one row takes over.
    if (m_ownRows.Chosen().count(gridRow) == 0) {
        if (TKX_AdvStringGrid *grid = AdvStringGrid()) {
            // The passive selection colours: a row chosen for its popup, not bars selected.
            grid->SetSelectionColor(QColor(0xff, 0xff, 0xe1));
            grid->SetSelectionTextColor(Qt::black);
            grid->SelectionRTFKeep = true;
        }
        for (const auto &layer : m_document->Layers())
            layer->Bars().DeselectAll();
        Table().ClearGridSelection(-1, -1);
        Invalidate();
        SelectGridRow(gridRow);
    }
    // CanUngroupFrom and CanGroupInto fall back on this bar when nothing is chosen; one from an
    // earlier popup would mislead them.
    if (m_rowCommands.OnPopup)
        m_rowCommands.PopupBar = nullptr;
    if (m_editCommands.OnPopup) {
        m_editCommands.PopupBar = row->HasBars() ? row->GetMainBar() : nullptr;
        // Set whether or not the row has bars, since a bookmark belongs to the row.
        m_editCommands.PopupRowBookMark = row->BookMark;
        m_editCommands.PopupValue = 0;
        m_editCommands.PopupColBookMark = nullptr;
        m_editCommands.OnPopup(screen.x(), screen.y());
    }
}

void TKX_BarCalendar::CurrentCellChanging(int col, int gridRow)
{
    if (!m_document || gridRow <= 0)
        return;
    TKX_CalendarField *value = nullptr;
    const TKX_CalendarRow *row = m_document->GetRowAtGridRow(gridRow);
    if (TKX_BarNode *main = row && row->HasBars() ? row->GetMainBar() : nullptr) {
        // Row 0 of the column supplies the display name. A column whose heading matches no field
        // leaves value null.
        value = main->FieldValues().FindByDisplayName(Table().TableCellText(col, 0));
        // Only the missing size is taken from the calendar's font; the field keeps its name,
        // colour and style.
        if (value && value->FontSize() == 0) {
            TKX_Font calendarFont;
            if (TextToFont(calendarFont, CalendarFontText))
                value->SetFont(value->FontName(), calendarFont.Size, value->FontColor(), value->FontStyle());
        }
    }
    if (OnFontChanged)
        OnFontChanged(value);
}

// ---- dates, navigation and bar settings -----------------------------------------------------

void TKX_BarCalendar::MoveDates(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    TKX_BarNode *bar = active->Bars().GetEarliestSelected();
    if (!bar) {
        // Without a selected bar the first suitable main bar among the chosen rows stands in. It
        // is also selected, because the move below works on the selection and not on this pointer.
        for (int g : m_ownRows.Chosen()) {
            TKX_CalendarRow *row = m_document->GetRowAtGridRow(g);
            TKX_BarNode *main = row && row->Layer() == active ? row->GetMainBar() : nullptr;
            if (main && main->Kind != bkCoordination) {
                bar = main;
                bar->SetSelected(true);
                break;
            }
        }
    }
    if (!bar)
        return;
    // Starts as the present date, so a listener that changes nothing, or no listener at all, leads
    // to a move to the same date.
    TDateTime newStart = bar->StartDate;
    bool cancel = false;
    if (OnTerminChange)
        OnTerminChange(bar->StartDate, newStart, cancel);
    // Leaves before the notification is suspended, so a cancelled move announces nothing.
    if (cancel)
        return;
    OneChange change(*m_document);
    active->PlanShift = true;
    // The target date is that of the earliest selected bar. A result of 0 means that nothing
    // moved, and then no change is reported.
    change.Changed(MoveSelectionTo(*active, newStart) != 0);
}

// Changes no plan data and so works in a read-only plan. A selected bar goes before the current
// row, whose main bar may be null, in which case nothing scrolls.
void TKX_BarCalendar::JumpToBar(QObject *)
{
    if (!m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    TKX_BarNode *bar = active ? active->Bars().GetFirstSelected() : nullptr;
    if (!bar) {
        if (TKX_CalendarRow *row = Table().CurrentRowObject())
            bar = row->GetMainBar();
    }
    if (bar)
        ScrollToBar(bar);
}

void TKX_BarCalendar::SetBarColor(QObject *)
{
    if (!CanChangePlan())
        return;
    std::vector<TKX_BarNode *> bars;
    m_document->GetSelectedBars(bars);
    // The bar under the pointer is used only when no bar is selected.
    TKX_BarNode *first = bars.empty() ? m_input.HoverBar : bars.front();
    if (!first)
        return;
    // Handed over as the proposal and returned in the same variable; unchanged, it means the first
    // bar's colour was confirmed.
    TColor color = first->Color;
    if (OnColorChange)
        OnColorChange(color);
    // The second test is for mixed selections. If the bars are red, blue and blue and red is
    // confirmed, the first test fails, but the two blue bars still have to change.
    if (color != first->Color || (!bars.empty() && std::any_of(bars.begin(), bars.end(), [color](const TKX_BarNode *b) {
                                      return b->Color != color;
                                  }))) {
        OneChange change(*m_document);
        if (bars.empty())
            bars.push_back(first);
        for (TKX_BarNode *bar : bars) {
            // Bars that have the colour already are passed over, so a change is reported only for
            // a real one.
            if (bar->Color != color) {
                bar->SetColor(color);
                change.Changed();
            }
        }
    }
    Repaint();
}

void TKX_BarCalendar::AddRowBookmark(QObject *)
{
    if (!CanChangePlan())
        return;
    const int row = m_rows.DocumentRowOf(m_ownRows.TableCurrentRow());
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    const TKX_CalendarRow *object = active ? active->GetRow(row) : nullptr;
    // A row carries one bookmark at most through this command; a missing row ends it as well.
    if (!object || object->BookMark)
        return;
    OneChange change(*m_document);
    // The same row is passed twice, as start and end, so the bookmark covers just this row.
    change.Changed(m_document->RowBookMarks().AddBookmark(QString(), row, row, -1, false));
    Table().RefreshTable();
    Repaint();
}

void TKX_BarCalendar::ChainSelectedBars(QObject *sender)
{
    if (!CanChangePlan())
        return;
    std::vector<TKX_BarNode *> bars;
    // The bars are gathered by chosen row and within it in the row's own order. This is the order
    // handed to ChainBars.
    for (int g : m_ownRows.Chosen()) {
        if (const TKX_CalendarRow *row = m_document->GetRowAtGridRow(g))
            bars.insert(bars.end(), row->Bars().begin(), row->Bars().end());
    }
    // A link needs two ends.
    if (bars.size() < 2)
        return;
    TKX_LinkType type = TKX_LinkType::EndStart;
    bool forward = true;
    // A sender of this type brings its own link type and direction. For another sender, or null,
    // the cast gives null and the defaults stay: end to start, forward.
    if (const auto *parameters = dynamic_cast<const TKX_LinkedObject *>(sender)) {
        type = parameters->LinkType;
        forward = parameters->Forward;
    }
    OneChange change(*m_document);
    {
        // This scope closes before the change is reported, so the announcement comes with the
        // update flag restored.
        UpdatingScope updating(*m_document);
        Table().BeginTableUpdate();
        ChainBars(*m_document, bars, type, forward);
        Table().EndTableUpdate();
    }
    change.Changed();
}

// Reading the settings does not need a writable plan, so only the document is checked here.
void TKX_BarCalendar::ShowBarSettings(QObject *)
{
    if (!m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    std::vector<TKX_BarNode *> bars;
    if (active) {
        for (const auto &bar : active->Bars()) {
            if (bar->Selected)
                bars.push_back(bar.get());
        }
    }
    // Something must be under the pointer or selected. With neither, the dialog is not opened,
    // even if the current row has a bar.
    if (!m_input.HoverBar && bars.empty())
        return;
    if (!m_input.HoverBar) {
        // Reached only with selected bars but none under the pointer. The current row's main bar
        // then serves as the leading bar and may still be null for an empty row.
        if (TKX_CalendarRow *row = Table().CurrentRowObject())
            m_input.HoverBar = row->GetMainBar();
    }
    if (OnSettingChange)
        OnSettingChange(bars, m_input.HoverBar);
}

TDateTime TKX_BarCalendar::FirstVisibleDate() const
{
    const TKX_DayList *days = m_timeGrid.Days();
    if (!days || days->IsEmpty())
        return 0;
    // A scroll position before the first or after the last day gives that day, so a list with days
    // always yields a date. Without days the result is 0.
    const int index = std::clamp(days->IndexOfPixel(HorizontalScrollPosition()), 0, days->Count() - 1);
    return days->GetDay(index)->Date;
}

void TKX_BarCalendar::ScrollToFirstVisibleDay(TDateTime target)
{
    const TKX_DayList *days = m_timeGrid.Days();
    if (!days)
        return;
    const int maximum = m_scrollBox->HorzScrollBar().Max();
    // Keeps the target within the scroll range, so a date before the plan ends at 0 and one after
    // it at the maximum.
    SetHorizontalScrollPosition(std::clamp(days->DateToPixel(false, target), 0, std::max(0, maximum)));
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

void TKX_BarCalendar::NavToday(int dayCount)
{
    const TKX_DayList *days = m_timeGrid.Days();
    if (!days || days->IsEmpty())
        return;
    const TDateTime now = ClockNow();
    TDateTime target = now;
    if (dayCount == 0) {
        // A present moment outside the plan has no position to show, so the view stays where it
        // is.
        if (now < days->GetStartDateTime() || now > days->GetEndDateTime())
            return;
    } else {
        target = FirstVisibleDate() + dayCount;
    }
    int position = days->DateToPixel(false, target);
    // Replaces the position worked out above, which is final only for a count other than 0.
    if (dayCount == 0) {
        if (m_timeGrid.IsHourRulerShown(448))
            position = days->DateToPixel(false, now) - int(std::lround(m_timeGrid.ZoomFactor() / 2));
        else
            position = days->DateToPixel(false, now - 5);
    }
    SetHorizontalScrollPosition(std::max(0, position));
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

void TKX_BarCalendar::NavWeeks(int weeks)
{
    // Starts from the first visible day, not from today, so repeated steps add up.
    if (m_timeGrid.Days())
        ScrollToFirstVisibleDay(FirstVisibleDate() + 7.0 * weeks);
}

void TKX_BarCalendar::NavMonths(int months)
{
    if (m_timeGrid.Days())
        ScrollToFirstVisibleDay(IncMonthClamped(months, FirstVisibleDate()));
}

void TKX_BarCalendar::NavYears(int years)
{
    // A year is taken as 12 calendar months, which copes with leap years: 2 years are 24 months.
    if (m_timeGrid.Days())
        ScrollToFirstVisibleDay(IncMonthClamped(12 * years, FirstVisibleDate()));
}

// ---- snapshot -------------------------------------------------------------------------------

void TKX_BarCalendar::SaveSnapshot()
{
    if (m_document)
        m_snapshot.SaveSnapshot(*m_document);
}

void TKX_BarCalendar::RestoreSnapshot()
{
    // The snapshot is applied to the live document, so there is nothing to do without one.
    if (m_document)
        m_snapshot.RestoreSnapshot(*m_document);
}

void TKX_BarCalendar::MarkSnapshotStale()
{
    m_snapshot.MarkSnapshotStale(m_document);
}
