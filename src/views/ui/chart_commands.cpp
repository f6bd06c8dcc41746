// The chart's commands: the five command tables and their handlers (clipboard, deletion, rows,
// grouping, dates, navigation, bar settings).
//
// The edits themselves are the document's plan commands. A command that changes the plan keeps
// the change notification suspended over the edit and over the chart's own follow-up (the
// groupings it updates again, the table rows it rebuilds) and announces the change once at its
// end, so that one command is one undo step.

#include "views/ui/chart_commands.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_canvas.h"
#include "document/commands/change_scope.h"
#include "document/commands/plan_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/prompt.h"
#include "platform/clipboard_port.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/table_coupling.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <limits>
#include <optional>

// Binds command codes to handlers and runs them on the chart's document. A handler gathers its
// target rows or bars from the table's or the chart's selection, passes them to a plan command and
// then brings table, selection and view up to date. Many edits go through RunEdit, which checks
// that the plan may change and frames the edit with the steps the handler asks for; others call
// CanChangePlan themselves. The join commands only put the chart into a waiting mode, and the two
// Can queries may choose a row for the command that follows.
TKX_ChartCommands::TKX_ChartCommands(TKX_BarCalendar &chart) : m_chart(chart)
{
    RegisterCommands();
}

// ---- command tables -------------------------------------------------------------------------

void TKX_ChartCommands::RegisterCommands()
{
    using C = TKX_ChartCommand;
    // The handlers capture this object, so the tables work only while it stays alive at the same
    // address.
    auto run = [this](void (TKX_ChartCommands::*command)()) {
        return [this, command](const TKX_ChartCommandParameters &) { (this->*command)(); };
    };
    auto leave = [this](TKX_BarKind kind) {
        return [this, kind](const TKX_ChartCommandParameters &) { LeaveParent(kind); };
    };
    auto join = [this](TKX_ChartEditMode mode) {
        return [this, mode](const TKX_ChartCommandParameters &) { StartJoin(mode); };
    };

    // Filled before the chart's popup table, which fetches its handlers from here by code and uses
    // the result unchecked. A code listed there has to be added here first.
    TKX_PopupCaptionList &edit = m_editCommands;
    edit.AddCommand(C::Cut, run(&TKX_ChartCommands::Cut));
    edit.AddCommand(C::Copy, run(&TKX_ChartCommands::Copy));
    edit.AddCommand(C::Paste, run(&TKX_ChartCommands::Paste));
    edit.AddCommand(C::DeleteBars, run(&TKX_ChartCommands::DeleteBars));
    edit.AddCommand(C::DeleteRows, run(&TKX_ChartCommands::DeleteRows));
    edit.AddCommand(C::InsertRows, run(&TKX_ChartCommands::InsertRows));
    edit.AddCommand(C::ClearBars, run(&TKX_ChartCommands::ClearBars));
    edit.AddCommand(C::JoinMulti, join(TKX_ChartEditMode::JoinMulti));
    edit.AddCommand(C::LeaveMulti, leave(bkMulti));
    edit.AddCommand(C::JoinGroup, join(TKX_ChartEditMode::JoinGroup));
    edit.AddCommand(C::LeaveGroup, leave(bkGroup));
    edit.AddCommand(C::MoveDates, run(&TKX_ChartCommands::MoveDates));
    edit.AddCommand(C::JumpToBar, run(&TKX_ChartCommands::JumpToBar));
    edit.AddCommand(C::BarColor, run(&TKX_ChartCommands::SetBarColor));
    edit.AddCommand(C::AddRowBookmark, run(&TKX_ChartCommands::AddRowBookmark));
    // The one entry that reads its parameters; the other handlers bound here ignore them.
    edit.AddCommand(C::ChainBars, [this](const TKX_ChartCommandParameters &parameters) {
        ChainBars(parameters.LinkType, parameters.Forward);
    });
    edit.AddCommand(C::JoinSiGe, run(&TKX_ChartCommands::StartSiGeJoin));
    edit.AddCommand(C::LeaveSiGe, run(&TKX_ChartCommands::LeaveSiGeParent));

    // The chart's own popup runs the same handlers as the edit table.
    for (const C command : {C::Cut, C::Copy, C::Paste, C::DeleteBars, C::ClearBars, C::JoinMulti,
                            C::LeaveMulti, C::JoinGroup, C::LeaveGroup})
        m_chartCommands.AddCommand(command, edit.FindByCode(command)->CommandHandler());

    m_rowCommands.AddCommand(C::BarSettings, run(&TKX_ChartCommands::ShowBarSettings));
    m_rowCommands.AddCommand(C::RowEntry18, {});
    m_rowCommands.AddCommand(C::RowEntry19, {});
    m_groupCommands.AddCommand(C::GroupEntry22, {});
    m_groupCommands.AddCommand(C::GroupEntry23, {});
    m_rulerCommands.AddCommand(C::RulerEntry24, {});
}

// Searches the edit table alone, so a code held only by the row, group or ruler table does nothing
// here.
void TKX_ChartCommands::Run(TKX_ChartCommand command, const TKX_ChartCommandParameters &parameters)
{
    if (const TKX_PopupCaptionObject *entry = m_editCommands.FindByCode(command))
        entry->Execute(parameters);
}

TKX_BarDocument *TKX_ChartCommands::Document() const
{
    return m_chart.BarDocument();
}

TKX_ActivityTable &TKX_ChartCommands::Table() const
{
    return m_chart.Table();
}

// The gate in front of plan changes. A missing document fails silently, while a read-only one is
// reported to the user, so call it once per command and before any state is changed.
bool TKX_ChartCommands::CanChangePlan() const
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return false;
    if (document->IsReadOnly()) {
        CurrentPrompt().Tell(pkInformation, plan_commands::ReadOnlyText());
        return false;
    }
    return true;
}

// Returns true when the edit ran to its end, even if it changed nothing; whether the plan changed
// goes to the change scope instead. False means that the edit was never called, so a caller has
// nothing to undo.
bool TKX_ChartCommands::RunEdit(const EditSteps &steps, const std::function<bool(TKX_BarDocument &)> &edit)
{
    if (!CanChangePlan())
        return false;
    // Declared before the change scope and so destroyed after it: the busy state still holds while
    // the change is closed.
    std::optional<TKX_BusyScope> busy;
    if (steps.Busy)
        busy.emplace(m_chart.Input());
    TKX_BarDocument &document = *Document();
    // An edit that asks for this step may use the active layer without testing it.
    if (steps.ActiveLayer && !document.GetActiveLayer())
        return false;
    // The follow-up belongs to the step too: it is announced once, at the end.
    TKX_OneChange change(document);
    if (steps.TableUpdate)
        Table().BeginTableUpdate();
    change.Changed(edit(document));
    if (steps.Repaint)
        m_chart.Repaint();
    // The table update is closed before the refresh, which rebuilds the table's rows, but the
    // change scope stays open over both.
    if (steps.TableUpdate)
        Table().EndTableUpdate();
    if (steps.RefreshTail)
        RefreshTail();
    return true;
}

// Gives row numbers within the active layer, in ascending grid order. Chosen rows of other layers
// and grid rows without a document row are dropped, and the list is empty without an active layer.
std::vector<int> TKX_ChartCommands::ChosenRows() const
{
    std::vector<int> rows;
    TKX_BarDocument *document = Document();
    const TKX_CalendarLayer *active = document ? document->GetActiveLayer() : nullptr;
    if (!active)
        return rows;
    // Through the table role: a coupled table keeps the rows chosen in its row-number column.
    const int gridRows = Table().TableRowCount();
    // Grid row 0 is left out; the walk starts at the first row below it.
    for (int g = 1; g < gridRows; ++g) {
        if (!Table().IsFixedCellSelected(g))
            continue;
        if (const TKX_CalendarRow *row = document->GetRowAtGridRow(g); row && row->Layer() == active)
            rows.push_back(row->RowNum());
    }
    return rows;
}

// The follow-up after an edit. The groupings are brought up to date before the table rows are
// rebuilt, and the book and shape lists are told last, when both are settled.
void TKX_ChartCommands::RefreshTail()
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    m_chart.MarkShownChains();
    document->UpdateUnterGrouping();
    document->UpdateSiGeGrouping();
    Table().UpdateGridRows();
    document->NotifyBookAndShapeLists();
}

// ---- clipboard and deletion -----------------------------------------------------------------

void TKX_ChartCommands::Cut()
{
    RunEdit({.Busy = true, .TableUpdate = true, .Repaint = true, .RefreshTail = true},
            [&](TKX_BarDocument &document) {
                // Let go before the cut, so that the input state does not keep pointing to a bar
                // that the cut may remove.
                m_chart.Input().SetPopupBar(nullptr);
                return plan_commands::CutBars(document, Table().CurrentRowObject()).Changed;
            });
}

// Leaves the plan as it is, so it asks neither for write access nor for a change scope and also
// works on a read-only document.
void TKX_ChartCommands::Copy()
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    plan_commands::CopyBars(*document, Table().CurrentRowObject());
    document->NotifyBookAndShapeLists();
}

void TKX_ChartCommands::Paste()
{
    // Cells copied as text (from a spreadsheet) go into the table's cells from its current cell
    // on; the program's own clipboard holds bars.
    const TKX_BarDocument *document = Document();
    // Bars on the program's own clipboard win over text. A read-only document skips this branch
    // too, so that RunEdit below gives the message, and empty text falls through to the bar paste.
    if (document && !document->IsReadOnly() && !CurrentClipboard().BarFilePath()) {
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty()) {
            m_chart.TableCoupling().PasteTextBlock(text);
            return;
        }
    }
    // Kept outside the edit because the pasted rows are shown only after RunEdit has closed the
    // change.
    plan_commands::PasteResult pasted;
    // Pasting also runs without an active layer. A current row that maps below 1 is raised to 1.
    const bool ran = RunEdit({.Busy = true, .ActiveLayer = false, .RefreshTail = true}, [&](TKX_BarDocument &document) {
        // At the table's current row (the chart's own rows stand in only without a table).
        const int row = std::max(1, m_chart.Rows().DocumentRowOf(Table().TableCurrentRow()));
        pasted = plan_commands::PasteBars(document, row);
        return pasted.Changed;
    });
    if (ran)
        ShowPastedRows(pasted.Pasted);
}

// Needs a document, which a successful RunEdit guarantees. Nothing happens when no bar was pasted
// or no layer is active.
void TKX_ChartCommands::ShowPastedRows(const std::vector<TKX_BarNode *> &pasted)
{
    const TKX_BarDocument &document = *Document();
    const TKX_CalendarLayer *active = document.GetActiveLayer();
    if (pasted.empty() || !active)
        return;
    // The start values lie outside the possible rows, so the first bar replaces both. Bars in rows
    // 7, 4 and 5 give the block 4 to 7, which takes in row 6 as well.
    int first = std::numeric_limits<int>::max();
    int last = 0;
    for (const TKX_BarNode *bar : pasted) {
        first = std::min(first, bar->Row);
        last = std::max(last, bar->Row);
    }
    // The table rows of the new rows are chosen as one block, from the first to the last.
    const std::vector<int> chosen(m_chart.ChosenGridRows().begin(), m_chart.ChosenGridRows().end());
    // Walks a copy, since unchoosing a row may alter the very set that is being read.
    for (const int gridRow : chosen)
        m_chart.SelectGridRow(gridRow, false);
    const int firstGridRow = document.GridRowOf(first, active->Index());
    const int lastGridRow = document.GridRowOf(last, active->Index());
    for (int gridRow = firstGridRow; gridRow <= lastGridRow; ++gridRow)
        m_chart.SelectGridRow(gridRow, true);
    // ... and brought into view, from the block's first row on, when any of it lies outside.
    const int visible = std::max(m_chart.Rows().VisibleTableRows(), 1);
    const int top = m_chart.Rows().TopGridRow();
    // With top row 10 and 8 visible rows the view holds 10 to 17. A block of 15 to 18 reaches past
    // it, so the view moves to start at 15.
    if (firstGridRow < top || lastGridRow >= top + visible) {
        m_chart.SetTopGridRow(std::max(1, firstGridRow));
        m_chart.ScrollBoxChange(TKX_ScrollAxis::Vertical);
    }
}

// The rows are read inside the edit, just before the plan command; an empty choice is still passed
// on.
void TKX_ChartCommands::DeleteBars()
{
    RunEdit({.Busy = true, .TableUpdate = true, .Repaint = true, .RefreshTail = true},
            [&](TKX_BarDocument &document) { return plan_commands::DeleteBars(document, ChosenRows()).Changed; });
}

void TKX_ChartCommands::DeleteRows()
{
    RunEdit({.TableUpdate = true, .RefreshTail = true}, [&](TKX_BarDocument &document) {
        TKX_CalendarLayer *active = document.GetActiveLayer();
        // The result is kept until the clean-up below is done, as RunEdit needs it as the return
        // value.
        const bool changed = plan_commands::DeleteRows(document, ChosenRows()).Changed;
        // The row book callback is left out while the chart is scrolling.
        if (document.OnRowBookListChanged && !m_chart.Rows().IsScrolling())
            document.OnRowBookListChanged(&document);
        // A pending join works with the bars selected for it, so their selection has to outlive
        // the deletion.
        if (!m_chart.JoinPending())
            active->Bars().DeselectAll();
        // The chosen grid rows belonged to the rows before the deletion, so the choice is dropped
        // and begins again at the current row.
        Table().ClearGridSelection(-1, -1);
        m_chart.ChooseCurrentGridRow();
        // The current row moves to the first row whose main bar is selected.
        for (int r = 1; r <= active->GetRowCount(); ++r) {
            const TKX_BarNode *main = active->GetRow(r)->GetMainBar();
            if (main && main->Selected) {
                Table().SetTableCurrentRow(m_chart.Rows().GridRowOf(r, active->Index()));
                break;
            }
        }
        m_chart.OwnRows().SetGridRowsLocked(false);
        return changed;
    });
}

// Deletes the rows of the given bars, plus those of the listed rows that hold no bars. A listed
// row with bars stays unless one of the given bars stands in it. Without a bar list nothing
// happens, even if rows are given.
void TKX_ChartCommands::DeleteRowsOfBars(const std::vector<TKX_BarNode *> *bars, const std::vector<int> &rows)
{
    TKX_BarDocument *document = Document();
    if (!bars || !document)
        return;
    TKX_CalendarLayer *active = document->GetActiveLayer();
    if (!active)
        return;
    // The set merges duplicates and sorts: bars in rows 3, 3 and 5 with an empty listed row 4 give
    // 3, 4 and 5.
    std::set<int> wanted;
    for (const TKX_BarNode *bar : *bars)
        wanted.insert(bar->Row);
    for (int row : rows) {
        if (const TKX_CalendarRow *object = active->GetRow(row); object && !object->HasBars())
            wanted.insert(row);
    }
    // DeleteRows takes its rows from the selection, so the selection serves as its argument: the
    // user's choice is replaced by the wanted rows.
    Table().ClearGridSelection(-1, -1);
    for (int row : wanted) {
        // Row numbers outside the active layer are skipped before they are mapped to the grid.
        if (row >= 1 && row <= active->GetRowCount())
            m_chart.SelectGridRow(m_chart.Rows().GridRowOf(row, active->Index()));
    }
    DeleteRows();
}

void TKX_ChartCommands::ClearBars()
{
    RunEdit({.Busy = true, .TableUpdate = true, .Repaint = true, .RefreshTail = true},
            [&](TKX_BarDocument &document) {
                m_chart.Input().SetPopupBar(nullptr);
                std::vector<TKX_CalendarRow *> rows;
                // Takes the chart's own chosen rows with no test of their layer, unlike
                // ChosenRows, which keeps to the active one.
                for (int g : m_chart.ChosenGridRows()) {
                    if (TKX_CalendarRow *row = document.GetRowAtGridRow(g))
                        rows.push_back(row);
                }
                return plan_commands::ClearBars(document, rows).Changed;
            });
}

// ---- rows -----------------------------------------------------------------------------------

void TKX_ChartCommands::InsertRows()
{
    const bool ran = RunEdit({.TableUpdate = true}, [&](TKX_BarDocument &document) {
        // The lock outlasts the edit and is released further down, just before the table rows are
        // rebuilt.
        m_chart.OwnRows().SetGridRowsLocked(true);
        const bool changed = plan_commands::InsertRows(document, ChosenRows()).Changed;
        if (document.OnRowBookListChanged && !m_chart.Rows().IsScrolling())
            document.OnRowBookListChanged(&document);
        if (!m_chart.JoinPending())
            document.GetActiveLayer()->Bars().DeselectAll();
        Table().ClearGridSelection(-1, -1);
        return changed;
    });
    // The edit was not called in this case, so the lock was never set and needs no release.
    if (!ran)
        return;
    m_chart.OwnRows().SetGridRowsLocked(false);
    Table().UpdateGridRows(false, true);
    // The bars of the chosen rows are selected (none are chosen after the insert), and the
    // current row is chosen.
    m_chart.SelectBarsOfSelectedRows();
    m_chart.ChooseCurrentGridRow();
}

// ---- grouping -------------------------------------------------------------------------------

void TKX_ChartCommands::StartJoin(TKX_ChartEditMode mode)
{
    if (!CanChangePlan())
        return;
    // Nothing is joined yet. Mode and flag mark the chart as waiting, and they are set before the
    // bars of the chosen rows are selected.
    m_chart.Input().Mode = mode;
    m_chart.SetJoinPending(true);
    // A result of 99999 takes the join back, and the chart returns to idle.
    if (m_chart.SelectBarsOfSelectedRows() == 99999) {
        m_chart.Input().Mode = TKX_ChartEditMode::Idle;
        m_chart.SetJoinPending(false);
    }
    // The lists are told whether the join is waiting or was taken back.
    Document()->NotifyBookAndShapeLists();
}

void TKX_ChartCommands::StartSiGeJoin()
{
    if (!CanChangePlan())
        return;
    m_chart.Input().Mode = TKX_ChartEditMode::SiGeTarget;
    m_chart.SetJoinPending(true);
    // Selects the main bar of each chosen row as the starting point of the join. Rows without a
    // main bar are passed over, and bars already selected are left alone.
    for (int g : m_chart.ChosenGridRows()) {
        TKX_CalendarRow *row = Document()->GetRowAtGridRow(g);
        if (TKX_BarNode *main = row ? row->GetMainBar() : nullptr; main && !main->Selected)
            main->SetSelected(true);
    }
}

void TKX_ChartCommands::LeaveParent(TKX_BarKind kind)
{
    const bool ran = RunEdit({.Repaint = true}, [&](TKX_BarDocument &document) {
        const bool changed = plan_commands::LeaveParent(document, ChosenRows(), kind).Changed;
        // Row numbers are renewed inside the edit, so they belong to the same announced change.
        Table().UpdateRowNumbers();
        return changed;
    });
    if (ran)
        Document()->NotifyBookAndShapeLists();
}

void TKX_ChartCommands::LeaveSiGeParent()
{
    // Works on the chart's chosen rows of whatever layer, so no active layer is required.
    RunEdit({.ActiveLayer = false, .Repaint = true}, [&](TKX_BarDocument &document) {
        std::vector<TKX_CalendarRow *> rows;
        const std::set<int> &chosen = m_chart.ChosenGridRows();
        // The set is sorted, and walking it backwards hands the rows over from the bottom up: 2, 5
        // and 9 arrive as 9, 5 and 2.
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            if (TKX_CalendarRow *row = document.GetRowAtGridRow(*it))
                rows.push_back(row);
        }
        const bool changed = plan_commands::LeaveSiGeParent(document, rows).Changed;
        Table().UpdateGridRows();
        return changed;
    });
}

// Tells whether a bar can leave a parent of this kind. Chosen rows decide alone, and one fitting
// bar among them is enough; the popup's bar counts only when no row is chosen.
bool TKX_ChartCommands::CanUngroupFrom(TKX_BarKind kind)
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return false;
    // The parent has to be of the asked kind and expanded; a missing bar or parent fails the test.
    auto passes = [kind](const TKX_BarNode *bar) {
        return bar && bar->ParentBar && bar->ParentBar->Kind == kind && bar->ParentBar->Expand;
    };
    const std::set<int> &chosen = m_chart.ChosenGridRows();
    if (!chosen.empty()) {
        for (int g : chosen) {
            if (const TKX_CalendarRow *row = document->GetRowAtGridRow(g)) {
                if (std::any_of(row->Bars().begin(), row->Bars().end(), passes))
                    return true;
            }
        }
        return false;
    }
    TKX_BarNode *bar = m_rowCommands.PopupBar;
    if (!passes(bar))
        return false;
    // Chooses the bar's row as a side effect, because the leave command works on chosen rows and
    // would otherwise find none.
    m_chart.SelectGridRow(m_chart.Rows().GridRowOf(bar->Row, bar->GetLayerIndex()));
    return true;
}

// Here only the topmost chosen row counts, whatever the others hold. A row without a main bar may
// be grouped, one whose main bar is a coordination may not. With no row chosen the popup's bar is
// tested, and it has to exist.
bool TKX_ChartCommands::CanGroupInto()
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return false;
    const std::set<int> &chosen = m_chart.ChosenGridRows();
    if (!chosen.empty()) {
        const TKX_CalendarRow *row = document->GetRowAtGridRow(*chosen.begin());
        if (!row)
            return false;
        const TKX_BarNode *main = row->GetMainBar();
        return !main || main->Kind != bkCoordination;
    }
    TKX_BarNode *bar = m_rowCommands.PopupBar;
    if (!bar || bar->Kind == bkCoordination)
        return false;
    m_chart.SelectGridRow(m_chart.Rows().GridRowOf(bar->Row, bar->GetLayerIndex()));
    return true;
}

// ---- dates and bar settings -----------------------------------------------------------------

void TKX_ChartCommands::MoveDates()
{
    if (!CanChangePlan())
        return;
    TKX_BarDocument &document = *Document();
    TKX_CalendarLayer *active = document.GetActiveLayer();
    if (!active)
        return;
    // The earliest selected bar is the reference for the move. Failing that, the first chosen row
    // of the active layer with a main bar other than a coordination supplies it.
    TKX_BarNode *bar = active->Bars().GetEarliestSelected();
    if (!bar) {
        for (int g : m_chart.ChosenGridRows()) {
            TKX_CalendarRow *row = document.GetRowAtGridRow(g);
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
    // Starts as the present date, so without a handler the plan command gets the bar's own start.
    TDateTime newStart = bar->StartDate;
    bool cancel = false;
    if (m_chart.OnTerminChange)
        m_chart.OnTerminChange(bar->StartDate, newStart, cancel);
    if (cancel)
        return;
    plan_commands::MoveDates(document, newStart);
}

// Only looks at the plan and so works on a read-only document. The first selected bar is preferred
// to the main bar of the table's current row, and ScrollToBar ignores a bar whose start date is 0.
void TKX_ChartCommands::JumpToBar()
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return;
    TKX_CalendarLayer *active = document->GetActiveLayer();
    TKX_BarNode *bar = active ? active->Bars().GetFirstSelected() : nullptr;
    if (!bar) {
        if (TKX_CalendarRow *row = Table().CurrentRowObject())
            bar = row->GetMainBar();
    }
    if (bar)
        m_chart.ScrollToBar(bar);
}

void TKX_ChartCommands::SetBarColor()
{
    if (!CanChangePlan())
        return;
    TKX_BarDocument &document = *Document();
    std::vector<TKX_BarNode *> bars;
    document.GetSelectedBars(bars);
    // The first selected bar supplies the colour offered to the handler; with no selection the bar
    // under the mouse does.
    TKX_BarNode *first = bars.empty() ? m_chart.Input().HoverBar : bars.front();
    if (!first)
        return;
    TColor color = first->Color;
    if (m_chart.OnColorChange)
        m_chart.OnColorChange(color);
    // The hovered bar joins the list only when nothing is selected, so a selection is never
    // widened by it.
    if (bars.empty())
        bars.push_back(first);
    plan_commands::SetBarColor(document, bars, color);
    m_chart.Repaint();
}

void TKX_ChartCommands::AddRowBookmark()
{
    if (!CanChangePlan())
        return;
    const int row = m_chart.Rows().DocumentRowOf(m_chart.OwnRows().TableCurrentRow());
    // Table and chart are redrawn only if the bookmark changed something.
    if (plan_commands::AddRowBookmark(*Document(), row).Changed) {
        Table().RefreshTable();
        m_chart.Repaint();
    }
}

void TKX_ChartCommands::ChainBars(TKX_LinkType type, bool forward)
{
    if (!CanChangePlan())
        return;
    TKX_BarDocument &document = *Document();
    std::vector<TKX_BarNode *> bars;
    // The order matters for a chain: bars come by ascending grid row, and within a row in the
    // order the row holds them.
    for (int g : m_chart.ChosenGridRows()) {
        if (const TKX_CalendarRow *row = document.GetRowAtGridRow(g))
            bars.insert(bars.end(), row->Bars().begin(), row->Bars().end());
    }
    plan_commands::ChainBars(document, bars, type, forward);
}

// Changes no plan data itself, so it is not barred on a read-only document; the settings handler
// gets the bars.
void TKX_ChartCommands::ShowBarSettings()
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return;
    TKX_CalendarLayer *active = document->GetActiveLayer();
    std::vector<TKX_BarNode *> bars;
    if (active) {
        for (const auto &bar : active->Bars()) {
            if (bar->Selected)
                bars.push_back(bar.get());
        }
    }
    // Past this point there is a hovered bar or at least one selected bar, so the handler is not
    // called with nothing to set.
    if (!m_chart.Input().HoverBar && bars.empty())
        return;
    if (!m_chart.Input().HoverBar) {
        if (TKX_CalendarRow *row = Table().CurrentRowObject())
            m_chart.Input().SetPopupBar(row->GetMainBar());
    }
    // The hovered bar is read again here, after the popup bar may have been set, and the list can
    // be empty when the mouse alone supplied the target.
    if (m_chart.OnSettingChange)
        m_chart.OnSettingChange(bars, m_chart.Input().HoverBar);
}
