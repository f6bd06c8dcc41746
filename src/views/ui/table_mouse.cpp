// The table coupling: the mouse over the activity table — row bookmarks pressed, dragged and
// deleted in the fixed columns, the row buttons of the second fixed column and the column
// header's folding.

#include "views/ui/table_coupling.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_field.h"
#include "foundation/prompt.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"

namespace
{
using Zone = TKX_GridMouseZone;

bool IsBookmarkZone(Zone zone)
{
    return zone == Zone::DragBookmark || zone == Zone::CreateBookmark;
}
} // namespace

void TKX_TableCoupling::TableMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TKX_BarDocument *document = Document();
    TKX_ChartInputState &input = m_chart.Input();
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
        if (calendarRow->BookMark && calendarRow->BookMark->RowFrom() > 0) {
            input.Mode = TKX_ChartEditMode::RowBookmarkDrag;
            m_draggedRowBook = calendarRow->BookMark;
            m_askDeleteRowBook = existed;
        }
        ClearLayerSelection();
        ClearGridSelection(-1, -1);
        m_grid->SetRowSelect(row, true);
        m_grid->viewport()->update();
        m_chart.PaintBox()->update();
        return;
    }
    const bool toggle = (col == 0 && (shift & Qt::AltModifier)) || zone == Zone::ExpandCollapse;
    if (button == Qt::LeftButton && toggle && main && (main->Kind == bkMulti || main->Kind == bkGroup)) {
        main->SetExpand(!main->Expand);
        document->DocumentChanged();
        UpdateGridRows(false, false);
        return;
    }
    // A right press on a data row opens the row popup of the plan window.
    if (button == Qt::RightButton && row == 0 && col >= m_grid->FixedCols()) {
        // The header folds its column to a narrow one and unfolds it again.
        TKX_ProfilField *column = const_cast<TKX_ProfilField *>(ColumnAtHeader(col));
        if (!column)
            return;
        if (column->Expanded()) {
            if (column->DisplayLength() == 0)
                column->SetDisplayLength(column->Length());
            column->SetExpanded(false);
            m_grid->SetColWidths(col, kFoldedColumnWidth);
        } else {
            column->SetExpanded(true);
            m_grid->SetColWidths(col, TKX_ValueServices::GetColumnWidth(*document, *column));
        }
    }
}

void TKX_TableCoupling::TableMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)
{
    TKX_BarDocument *document = Document();
    TKX_ChartInputState &input = m_chart.Input();
    int col = -1;
    int row = -1;
    if (!m_grid || !document || !m_grid->CellAt(QPoint(x, y), col, row))
        return;
    const bool dragging = input.Mode == TKX_ChartEditMode::RowBookmarkDrag;
    if (input.Mode != TKX_ChartEditMode::Idle && !dragging)
        return;
    TKX_CalendarRow *calendarRow = document->GetRowAtGridRow(row);
    m_grid->RowHasBookmark = calendarRow && calendarRow->BookMark;
    if (!dragging || !calendarRow || !m_draggedRowBook)
        return;
    if (calendarRow->BookMark != m_draggedRowBook)
        m_askDeleteRowBook = false;
    // Onto a row with another bookmark it does not go: it stays on the last free row.
    if (!calendarRow->BookMark) {
        m_draggedRowBook->SetRowFrom(calendarRow->RowNum());
        m_grid->viewport()->update();
        m_chart.PaintBox()->update();
    }
}

void TKX_TableCoupling::TableMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    TKX_BarDocument *document = Document();
    TKX_ChartInputState &input = m_chart.Input();
    int col = -1;
    int row = -1;
    if (!m_grid || !document)
        return;
    const bool onCell = m_grid->CellAt(QPoint(x, y), col, row);
    if (input.Mode == TKX_ChartEditMode::RowBookmarkDrag) {
        if (m_askDeleteRowBook && m_draggedRowBook &&
            CurrentPrompt().Ask(pkConfirmation, QStringLiteral("Möchten Sie das Lesezeichen löschen?"), pbYes | pbNo,
                                prNo) == prYes)
            document->RowBookMarks().DeleteAt(m_draggedRowBook->RowFrom());
        input.Mode = TKX_ChartEditMode::Idle;
        m_draggedRowBook = nullptr;
        m_askDeleteRowBook = false;
        m_grid->viewport()->update();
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
    m_draggedRowBook = nullptr;
}
