// The table coupling: the selection colours of the table by how its selection came about, the
// select-rows events, the row range of column 0 and the focus coming into and leaving the table.

#include "views/ui/table_coupling.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

const QColor TKX_TableCoupling::kActiveSelectionColor = QColor(0x00, 0x78, 0xd7);
const QColor TKX_TableCoupling::kPassiveSelectionColor = QColor(0xff, 0xff, 0xe1);

void TKX_TableCoupling::SetActiveSelectionColours()
{
    if (!m_grid || m_grid->SelectionColor() == kActiveSelectionColor)
        return;
    m_grid->SetSelectionColor(kActiveSelectionColor);
    m_grid->SetSelectionTextColor(Qt::white);
    m_grid->SelectionRTFKeep = false;
}

void TKX_TableCoupling::SetPassiveSelectionColours()
{
    if (!m_grid || m_grid->SelectionColor() == kPassiveSelectionColor)
        return;
    m_grid->SetSelectionColor(kPassiveSelectionColor);
    m_grid->SetSelectionTextColor(Qt::black);
    m_grid->SelectionRTFKeep = true;
}

bool TKX_TableCoupling::PassiveSelectionColours() const
{
    return m_grid && m_grid->SelectionColor() == kPassiveSelectionColor;
}

void TKX_TableCoupling::GridAfterSelectCell(int, int)
{
    if (!m_grid || m_grid->SelectionSuspended)
        return;
    if (m_selectionMode == TKX_SelectionState::RowsChosen || m_selectionMode == TKX_SelectionState::CellChosen)
        SetActiveSelectionColours();
    else if (m_selectionMode == TKX_SelectionState::CellEditing)
        SetPassiveSelectionColours();
    RestoreCellText();
}

void TKX_TableCoupling::GridEndSelect()
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document || m_grid->SelectionSuspended)
        return;
    if (m_grid->CellEditing && m_grid->SelectionColor() != kActiveSelectionColor && m_grid->RowSelectCount() >= 3) {
        // A drag over three rows or more from a cell being edited selects no rows: the current
        // one stays.
        ClearLayerSelection();
        ClearGridSelection(-1, -1);
        m_chart.SelectGridRow(m_grid->Row());
        return;
    }
    m_chart.Mouse().SelectBarsFromGrid();
    const bool rowsChosen = m_grid->RowSelectCount() > 0 && m_selectionMode == TKX_SelectionState::RowsChosen &&
                            m_grid->MouseZone() != TKX_GridMouseZone::CreateBookmark;
    if (ActiveLayerHasSelection() || rowsChosen) {
        SetActiveSelectionColours();
    } else {
        SetPassiveSelectionColours();
        if (TKX_CalendarLayer *active = ActiveLayer())
            active->Bars().DeselectAll();
    }
    m_chart.PaintBox()->update();
}

void TKX_TableCoupling::GridEnter()
{
    if (!m_grid || m_enterUpdate || !ActiveLayerHasSelection() || m_chart.Input().Mode != TKX_ChartEditMode::Idle)
        return;
    m_enterUpdate = true;
    m_grid->BeginUpdate();
    // A focus that came by the keyboard brings no press: the update ends with this turn.
    QPointer<TKX_AdvStringGrid> grid = m_grid;
    QTimer::singleShot(0, m_grid, [this, grid] {
        if (grid && m_enterUpdate) {
            m_enterUpdate = false;
            grid->EndUpdate();
        }
    });
}

void TKX_TableCoupling::GridExit()
{
    CommitCellEditor();
}

void TKX_TableCoupling::SelectRowRange(Qt::KeyboardModifiers shift)
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    const int current = m_grid->Row();
    const bool extend = m_rangeAnchorSet && (shift & Qt::ShiftModifier);
    if (!extend) {
        m_rangeAnchorSet = true;
        m_rangeAnchorRow = current;
        if (!(shift & Qt::ShiftModifier))
            return;
    }
    // The rows from the start to this row, and only those; the grid's selection rectangle
    // follows, so that the release selects the same rows.
    const int from = std::max(std::min(m_rangeAnchorRow, current), 1);
    const int to = std::min(std::max(m_rangeAnchorRow, current), m_grid->RowCount() - 1);
    ClearGridSelection(-1, -1);
    const QRect rectangle = m_grid->Selection();
    m_grid->SetSelection(QRect(QPoint(rectangle.left(), from), QPoint(rectangle.right(), to)));
    for (int g = from; g <= to; ++g) {
        TKX_CalendarRow *row = document->GetRowAtGridRow(g);
        const bool selected = m_selectionMode == TKX_SelectionState::RowsChosen || (row && row->HasBars());
        m_chart.SelectGridRow(g, selected);
        if (row)
            row->Mark = selected;
    }
}
