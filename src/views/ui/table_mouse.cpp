// The table coupling: the mouse over the activity table — row bookmarks pressed, dragged and
// deleted in the fixed columns, the row buttons of the second fixed column and the column
// header's folding.

#include "views/ui/table_coupling.h"

#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/commands/row_move_commands.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_field.h"
#include "foundation/prompt.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_cursors.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/popup_caption_list.h"

#include <QCursor>
#include <QToolTip>

#include <algorithm>

namespace
{
using Zone = TKX_GridMouseZone;

// The link kind of the address column.
constexpr int kTableMouseAddressLink = 4;

// TableMouseDown treats both zones alike and looks at the row's BookMark, not at the zone, to see
// whether one must be made.
bool IsBookmarkZone(Zone zone)
{
    return zone == Zone::DragBookmark || zone == Zone::CreateBookmark;
}
} // namespace

// The cases are tried in order and the first three return: bookmark, folding of a bar, drag of
// chosen rows. What is left sets the selection state or folds a header column. TableMouseMove and
// TableMouseUp carry on from the mode and the dragged items stored here.
void TKX_TableCoupling::TableMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TKX_BarDocument *document = Document();
    TKX_ChartInputState &input = m_chart.Input();
    // A pending table update is ended first, even if the press then hits no cell or comes in
    // another mode. The flag is cleared before EndUpdate so that it is ended once.
    if (m_grid && m_enterUpdate) {
        m_enterUpdate = false;
        m_grid->EndUpdate();
    }
    int col = -1;
    int row = -1;
    if (!m_grid || !document || input.Mode != TKX_ChartEditMode::Idle || !m_grid->CellAt(QPoint(x, y), col, row))
        return;
    TKX_CalendarRow *calendarRow = document->GetRowAtGridRow(row);
    TKX_BarNode *main = calendarRow && calendarRow->HasBars() ? calendarRow->GetMainBar() : nullptr;
    const Zone zone = m_grid->MouseZone();
    if (button == Qt::LeftButton && IsBookmarkZone(zone) && col < m_grid->FixedCols() && calendarRow) {
        // A press in the bookmark zone of a row without one makes it; either is dragged.
        const bool existed = calendarRow->BookMark != nullptr;
        if (!existed)
            AddRowBookmarkAtGridRow(row);
        // The drag begins only if the row now really has a bookmark with a row number from 1 up.
        if (calendarRow->BookMark && calendarRow->BookMark->RowFrom() > 0) {
            input.Mode = TKX_ChartEditMode::RowBookmarkDrag;
            m_draggedRowBook = calendarRow->BookMark;
            // Only a bookmark that was there before the press may be offered for deletion on
            // release; one just made by this press is not.
            m_askDeleteRowBook = existed;
        }
        ClearLayerSelection();
        ClearGridSelection(-1, -1);
        m_grid->SetRowSelect(row, true);
        m_grid->viewport()->update();
        m_chart.PaintBox()->update();
        return;
    }
    // Alt with a press in column 0 does the same as the expand zone. Only multi and group bars
    // react to it.
    const bool toggle = (col == 0 && (shift & Qt::AltModifier)) || zone == Zone::ExpandCollapse;
    if (button == Qt::LeftButton && toggle && main && (main->Kind == bkMulti || main->Kind == bkGroup)) {
        main->SetExpand(!main->Expand);
        document->DocumentChanged();
        UpdateGridRows(false, false);
        return;
    }
    // A press with Shift or Ctrl does not start a drag, so it reaches SelectRowRange below and can
    // change the choice.
    if (button == Qt::LeftButton && col == 0 && shift == Qt::NoModifier && calendarRow &&
        calendarRow->Layer() == ActiveLayer() && m_chart.ChosenGridRows().count(row) > 0 &&
        (zone == Zone::SelectRow || zone == Zone::SelectRowQuiet)) {
        // A press on a chosen row: the chosen rows of the active layer are dragged.
        m_draggedRows.clear();
        // The chosen grid rows may belong to several layers. Those of the active layer are kept,
        // as document row numbers and not as grid rows.
        for (int g : m_chart.ChosenGridRows())
            if (const TKX_CalendarRow *chosen = document->GetRowAtGridRow(g); chosen && chosen->Layer() == ActiveLayer())
                m_draggedRows.push_back(chosen->RowNum());
        // The order matters: TableMouseUp looks rows up by binary search, and DropRows takes the
        // front as the topmost row.
        std::sort(m_draggedRows.begin(), m_draggedRows.end());
        for (int g : m_chart.ChosenGridRows())
            m_grid->SetRowSelect(g, true);
        m_grid->viewport()->setCursor(Qt::DragMoveCursor);
        return;
    }
    if (button == Qt::LeftButton && row >= m_grid->FixedRows()) {
        if (col >= m_grid->FixedCols()) {
            // A data cell clicked: a current cell, not rows selected as bars.
            SetPassiveSelectionColours();
            m_selectionMode = TKX_SelectionState::RowsExtended;
        } else if (col == 0) {
            // Passive colours come from a click on a data cell, so that selection is cleared
            // before rows are chosen as bars.
            if (PassiveSelectionColours())
                ClearGridSelection(-1, -1);
            SetActiveSelectionColours();
            if (zone == Zone::SelectRow || zone == Zone::SelectRowQuiet)
                m_selectionMode = TKX_SelectionState::RowsChosen;
        }
    }
    // This is not bound to the left button. A plain left press on a chosen row of the active layer
    // has already returned as the start of a drag.
    if (col == 0 && row >= m_grid->FixedRows())
        SelectRowRange(shift);
    // A right press on a data row opens the row popup of the plan window.
    if (button == Qt::RightButton && row == 0 && col >= m_grid->FixedCols()) {
        // The header folds its column to a narrow one and unfolds it again.
        TKX_ProfilField *column = const_cast<TKX_ProfilField *>(ColumnAtHeader(col));
        if (!column)
            return;
        if (column->Expanded()) {
            // A display length of 0 is filled from the field's length before the column folds.
            if (column->DisplayLength() == 0)
                column->SetDisplayLength(column->Length());
            column->SetExpanded(false);
            m_grid->SetColWidths(col, kFoldedColumnWidth);
        } else {
            column->SetExpanded(true);
            // The unfolded width is worked out anew from the document and the column, not
            // remembered from before the folding.
            m_grid->SetColWidths(col, TKX_ValueServices::GetColumnWidth(*document, *column));
        }
    }
}

// In a join mode only the cursor changes, to show whether the row under it can be the target.
// Otherwise the move shows the address hint or, during a bookmark drag, takes the bookmark along.
void TKX_TableCoupling::TableMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)
{
    TKX_BarDocument *document = Document();
    TKX_ChartInputState &input = m_chart.Input();
    int col = -1;
    int row = -1;
    if (!m_grid || !document || !m_grid->CellAt(QPoint(x, y), col, row))
        return;
    const bool dragging = input.Mode == TKX_ChartEditMode::RowBookmarkDrag;
    TKX_CalendarRow *calendarRow = document->GetRowAtGridRow(row);
    if (IsJoinMode(input.Mode)) {
        SetTableCursor(JoinTargetAllowed(calendarRow) ? ccArrowMulti : ccNoDrop);
        return;
    }
    if (input.Mode != TKX_ChartEditMode::Idle && !dragging)
        return;
    m_grid->viewport()->unsetCursor();
    m_grid->RowHasBookmark = calendarRow && calendarRow->BookMark;
    if (!dragging)
        ShowAddressHint(calendarRow, col);
    if (!dragging || !calendarRow || !m_draggedRowBook)
        return;
    // Once the pointer has been on another row the question is off for the rest of the drag, even
    // if the bookmark comes back to its first row.
    if (calendarRow->BookMark != m_draggedRowBook)
        m_askDeleteRowBook = false;
    // Onto a row with another bookmark it does not go: it stays on the last free row.
    if (!calendarRow->BookMark) {
        // Dragged from row 4 over a free row 5 and a row 6 with its own bookmark, it waits on 5
        // and goes on to 7 if that is free.
        m_draggedRowBook->SetRowFrom(calendarRow->RowNum());
        m_grid->viewport()->update();
        m_chart.PaintBox()->update();
    }
}

// A row drag, a join and a bookmark drag are finished first, in this order, and each returns. Only
// a left release in idle mode acts on the row buttons.
void TKX_TableCoupling::TableMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    TKX_BarDocument *document = Document();
    TKX_ChartInputState &input = m_chart.Input();
    int col = -1;
    int row = -1;
    if (!m_grid || !document)
        return;
    // A release outside the cells does not return yet, since a drag or join must end there too.
    const bool onCell = m_grid->CellAt(QPoint(x, y), col, row);
    if (!m_draggedRows.empty()) {
        std::vector<int> rows;
        // The swap empties the member before anything is moved, so the drag is over whichever way
        // this branch ends.
        rows.swap(m_draggedRows);
        m_grid->viewport()->unsetCursor();
        const TKX_CalendarRow *dropped = onCell && row >= m_grid->FixedRows() ? document->GetRowAtGridRow(row) : nullptr;
        // Document row numbers are compared, so another layer's grid row of a dragged document row
        // also counts as let go in place. A release on the header or outside the cells moves
        // nothing.
        if (dropped && !std::binary_search(rows.begin(), rows.end(), dropped->RowNum())) {
            DropRows(rows, dropped->RowNum());
        } else if (dropped) {
            // Let go where it was pressed: a click, which chooses that row alone.
            ClearGridSelection(-1, -1);
            m_chart.SelectGridRow(row);
            m_chart.Mouse().SelectBarsFromGrid();
        }
        return;
    }
    if (IsJoinMode(input.Mode)) {
        FinishJoinInTable(onCell && row >= m_grid->FixedRows() ? document->GetRowAtGridRow(row) : nullptr, row);
        return;
    }
    if (input.Mode == TKX_ChartEditMode::RowBookmarkDrag) {
        // The question comes only if the bookmark existed before the press and the pointer met no
        // other row. No is the preset answer.
        if (m_askDeleteRowBook && m_draggedRowBook &&
            CurrentPrompt().Ask(pkConfirmation, QStringLiteral("Möchten Sie das Lesezeichen löschen?"), pbYes | pbNo,
                                prNo) == prYes)
            document->RowBookMarks().DeleteAt(m_draggedRowBook->RowFrom());
        input.Mode = TKX_ChartEditMode::Idle;
        m_draggedRowBook = nullptr;
        m_askDeleteRowBook = false;
        m_grid->viewport()->update();
        // Listeners are told after every bookmark drag, whether it was made, moved, deleted or
        // left as it was.
        if (document->OnRowBookListChanged)
            document->OnRowBookListChanged(document);
        return;
    }
    if (input.Mode != TKX_ChartEditMode::Idle || button != Qt::LeftButton || !onCell)
        return;
    TKX_CalendarRow *calendarRow = document->GetRowAtGridRow(row);
    TKX_BarNode *main = calendarRow && calendarRow->HasBars() ? calendarRow->GetMainBar() : nullptr;
    if (!main)
        return;
    switch (m_grid->MouseZone()) {
    case Zone::RowTableBar:
        // The bar the plan window's dialogs take.
        m_chart.Commands().RowCommands().PopupBar = main;
        break;
    case Zone::ToggleSafety:
        main->SiGeRelevant = !main->SiGeRelevant;
        document->DocumentChanged();
        m_grid->viewport()->update();
        break;
    case Zone::JumpToBar:
        m_chart.ScrollToBar(main);
        break;
    default:
        break;
    }
}

// The rows must be sorted in ascending order. False means that nothing was moved and the selection
// is untouched.
bool TKX_TableCoupling::DropRows(const std::vector<int> &rows, int dropRow)
{
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *active = ActiveLayer();
    if (!m_grid || !document || !active || rows.empty())
        return false;
    // The target is the row before which the block goes. Rows 3 and 4 dropped on 2 give 2; dropped
    // on 7 they give 8, so they land behind row 7.
    const int target = dropRow < rows.front() ? dropRow : dropRow + 1;
    const plan_commands::Result result = plan_commands::MoveRows(*document, rows, target);
    if (!result.Changed)
        return false;
    // The table is rebuilt before rows are selected, because the grid rows asked for below belong
    // to the new order.
    UpdateGridRows(false, false);
    // The moved rows stay chosen, their bars selected, the first of them current.
    const int first = plan_commands::MovedRowsFirst(rows, target);
    ClearLayerSelection();
    ClearGridSelection(-1, -1);
    // The moved rows lie together from first on, even if they were apart before, so a count is
    // enough to select them.
    for (int r = first; r < first + int(rows.size()); ++r)
        m_chart.SelectGridRow(document->GridRowOf(r, active->Index()));
    m_grid->SetRow(document->GridRowOf(first, active->Index()));
    m_chart.SelectBarsOfSelectedRows();
    m_chart.UpdateScrollBars();
    m_chart.Invalidate();
    return true;
}

bool TKX_TableCoupling::IsJoinMode(TKX_ChartEditMode mode)
{
    return mode == TKX_ChartEditMode::JoinMulti || mode == TKX_ChartEditMode::JoinGroup ||
           mode == TKX_ChartEditMode::SiGeTarget;
}

// For a join this also selects the bars of the selected rows, because the row number compared
// comes from that call. If it returns 6, rows 1 to 5 are allowed and 6 is not.
bool TKX_TableCoupling::JoinTargetAllowed(const TKX_CalendarRow *row)
{
    TKX_CalendarLayer *active = ActiveLayer();
    if (!row || !active)
        return false;
    if (m_chart.Input().Mode == TKX_ChartEditMode::SiGeTarget) {
        // A grouping target is a row with bars none of which is selected.
        if (!row->HasBars())
            return false;
        return std::none_of(row->Bars().begin(), row->Bars().end(), [](const TKX_BarNode *bar) { return bar->Selected; });
    }
    // A join target lies above every bar that joins it.
    return row->RowNum() < m_chart.SelectBarsOfSelectedRows();
}

// Null means a release on no usable row. The target is turned into a point in the chart, and the
// chart's CommitJoin does the rest.
void TKX_TableCoupling::FinishJoinInTable(TKX_CalendarRow *row, int gridRow)
{
    TKX_BarDocument *document = Document();
    TKX_ChartInputState &input = m_chart.Input();
    SetTableCursor(ccDefault);
    if (!row) {
        // A grouping target stays in its mode after a release beside the rows, so the user can try
        // again.
        if (input.Mode != TKX_ChartEditMode::SiGeTarget) {
            // Released beside the rows: the join is given up.
            input.Mode = TKX_ChartEditMode::Idle;
            m_chart.SetJoinPending(false);
        }
        return;
    }
    // A row that is itself selected cannot be the grouping target; the mode stays on here too.
    if (input.Mode == TKX_ChartEditMode::SiGeTarget && (gridRow <= 0 || m_grid->RowSelect(gridRow)))
        return;
    if (input.Mode != TKX_ChartEditMode::SiGeTarget)
        m_chart.SelectBarsOfSelectedRows();
    // The chart's own release on the same document row of its active layer finishes the join.
    TKX_CalendarLayer *active = ActiveLayer();
    // The row may belong to another layer, so the active layer's row with the same number is
    // taken.
    const TKX_CalendarRow *target = active ? active->GetRow(row->RowNum()) : nullptr;
    if (!document || !target)
        return;
    // TopOffset is read next, so the offsets must be brought up to date first.
    document->Layers().UpdateRowOffsets();
    // This is the middle of the row as seen in the scrolled chart: a row at 200 with height 40,
    // scrolled by 120, gives 200 - 120 + 20 = 100.
    const int chartY = target->TopOffset - m_chart.TopRowOffset() + target->Height() / 2;
    m_chart.Mouse().CommitJoin(QPoint(1, chartY));
}

void TKX_TableCoupling::SetTableCursor(TKX_ChartCursor cursor)
{
    // The cursors are made on first use and kept by the coupling.
    if (!m_cursors)
        m_cursors = std::make_unique<TKX_ChartCursors>();
    m_grid->viewport()->setCursor(m_cursors->Cursor(cursor));
}

void TKX_TableCoupling::ShowAddressHint(const TKX_CalendarRow *row, int col)
{
    // The address column of a row whose bar has an enterprise shows its address as the hint.
    QString hint;
    const TKX_BarNode *main = row && row->HasBars() ? row->GetMainBar() : nullptr;
    // Columns 0 and 1 are not looked up and so have no hint.
    const TKX_ProfilField *column = col > 1 ? ColumnAtHeader(col) : nullptr;
    if (main && main->AddressItem && column && column->Link() == kTableMouseAddressLink)
        hint = main->AddressItem->AddressText();
    // An unchanged hint ends here, so the tip is not shown again with every mouse move. Leaving
    // the address gives an empty hint, which hides it.
    if (hint == m_grid->toolTip())
        return;
    m_grid->setToolTip(hint);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), hint, m_grid);
}

// WireTableEvents calls this. Unlike the handlers saved there, earlier mouse handlers are replaced
// without being kept.
void TKX_TableCoupling::WireTableMouse()
{
    m_grid->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        TableMouseDown(button, shift, x, y);
    };
    m_grid->OnMouseMove = [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
        TableMouseMove(buttons, shift, x, y);
    };
    m_grid->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        TableMouseUp(button, shift, x, y);
    };
    // A double click on a column's header is the owner's (the column text optimisation).
    m_grid->OnDblClick = [this](int col, int row) {
        // A double click on a data row or on a fixed column's header gives no column and is
        // ignored.
        const TKX_ProfilField *column = row == 0 && col >= m_grid->FixedCols() ? ColumnAtHeader(col) : nullptr;
        if (column && m_chart.OnColumnHeaderDblClicked)
            m_chart.OnColumnHeaderDblClicked(column->Name());
    };
}

void TKX_TableCoupling::UnwireTableMouse()
{
    m_grid->OnMouseDown = nullptr;
    m_grid->OnDblClick = nullptr;
    m_grid->OnMouseMove = nullptr;
    m_grid->OnMouseUp = nullptr;
    // A drag still under way is dropped; the move and release handlers test this pointer before
    // they use it.
    m_draggedRowBook = nullptr;
}
