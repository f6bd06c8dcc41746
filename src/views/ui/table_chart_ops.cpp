// The table coupling: the chart's small operations that keep the table in step — the bold
// layer line, bookmarks from the fixed column, the bars of a table row, the cell editor's state,
// the remembered cell text, merged cells and moved rows.

#include "views/ui/table_coupling.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "platform/ui/grid_inplace_edit.h"
#include "platform/ui/grid_rich_edit.h"
#include "views/grid_line.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_cursors.h"
#include "views/ui/chart_input_state.h"
#include "foundation/ui/flicker_free_paint_box.h"

#include <QApplication>

void TKX_TableCoupling::SetBoldLayerLine(const TKX_GridLine &line)
{
    // Without a table there is nothing to draw on. The line is not remembered either, so a caller
    // has to set it again once a grid exists.
    if (!m_grid)
        return;
    // The first call creates the bold row object. Later calls change its pen and visibility in
    // place, so a hidden line keeps its object.
    if (m_grid->BoldRow) {
        m_grid->BoldRow->Pen = line.Pen;
        m_grid->BoldRow->SetVisible(line.Visible());
    } else {
        m_grid->BoldRow = std::make_unique<TKX_GridBoldRow>(line.Pen, line.Visible());
    }
    m_grid->Refresh();
}

void TKX_TableCoupling::AddRowBookmarkAtGridRow(int gridRow)
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    const TKX_CalendarRow *row = document->GetRowAtGridRow(gridRow);
    // A row that already carries a bookmark is left as it is, so its bookmark is not replaced by
    // one with the default colour.
    if (!row || row->BookMark)
        return;
    TKX_RowBookList &list = document->RowBookMarks();
    list.AddBookmark(list.NamePrefix, row->RowNum(), row->RowNum(), list.DefaultColor, false);
}

void TKX_TableCoupling::RefreshVisibleTableRows()
{
    if (!m_grid)
        return;
    // The range ends at the last visible row: with top row 5 and 10 visible rows it runs from 5 to
    // 14.
    ClearGridSelection(m_grid->TopRow(), m_grid->TopRow() + m_grid->VisibleRowCount() - 1);
    m_grid->Refresh();
    // The chart area is a widget of its own, so refreshing the grid does not repaint it. update()
    // only schedules the painting.
    m_chart.PaintBox()->update();
}

// Appends to the list without clearing it, so bars of several rows can be gathered in one list.
// Calling it twice for the same row adds its bars twice.
void TKX_TableCoupling::AddBarsOfGridRow(int gridRow, std::vector<TKX_BarNode *> *list) const
{
    const TKX_BarDocument *document = Document();
    if (!list || !document)
        return;
    if (const TKX_CalendarRow *row = document->GetRowAtGridRow(gridRow))
        list->insert(list->end(), row->Bars().begin(), row->Bars().end());
}

// True only while an editor is open and the focus is on neither the grid nor its inplace editor.
// IsEditingCell answers the same question without regard to focus.
bool TKX_TableCoupling::IsCellTextEditing() const
{
    if (!m_grid || m_grid->hasFocus())
        return false;
    if (m_grid->InplaceEditor() && m_grid->InplaceEditor()->hasFocus())
        return false;
    return m_grid->EditorMode();
}

bool TKX_TableCoupling::IsEditingCell() const
{
    return m_grid && m_grid->EditorMode();
}

void TKX_TableCoupling::CommitCellEditor()
{
    // Focus on the grid itself leaves the editor alone, while focus in the inplace editor does not
    // prevent the commit.
    if (!m_grid || m_grid->hasFocus() || !m_grid->EditorMode())
        return;
    // Ending the editing takes the open editor's text (plain, rich or picker) into the cell.
    m_grid->HideInplaceEdit();
}

void TKX_TableCoupling::SelectCurrentGridRow()
{
    if (!m_grid)
        return;
    // With rows carrying their own selection the current cell is chosen only through its row;
    // the grid highlights it as the focus cell either way, which is no choice of the user's.
    const int row = m_grid->Row();
    const bool selected = m_grid->MouseActions.DisjunctRowSelect ? m_grid->RowSelect(row)
                                                                 : m_grid->IsSelected(m_grid->Col(), row);
    if (!selected)
        m_grid->SetRowSelect(row, true);
}

void TKX_TableCoupling::RememberCellText(int col, int row)
{
    if (!m_grid)
        return;
    int memoCol = 0;
    int memoRow = 0;
    QString text;
    ReadCellMemo(memoCol, memoRow, text);
    // A second call for the same cell keeps the text remembered first, so changes made in between
    // do not overwrite it. Another cell replaces the memo.
    if (memoCol == col && memoRow == row)
        return;
    // The cell text must be filled in last: chained arg() calls would otherwise replace a marker
    // such as %2 inside the text itself.
    m_cellMemo = QStringLiteral("%1;%2;%3").arg(col).arg(row).arg(m_grid->Cells(col, row));
}

void TKX_TableCoupling::RestoreCellText()
{
    if (m_cellMemo.isEmpty())
        return;
    int col = 0;
    int row = 0;
    QString text;
    // The table may have shrunk since the text was remembered, so the position is checked against
    // the present size before writing.
    if (ReadCellMemo(col, row, text) && m_grid && col < m_grid->ColCount() && row < m_grid->RowCount())
        m_grid->SetCells(col, row, text);
    // While CellEditing is set the memo stays, so the same text can be restored again.
    if (!m_grid || !m_grid->CellEditing)
        ForgetCellText();
}

bool TKX_TableCoupling::ReadCellMemo(int &col, int &row, QString &text) const
{
    col = 0;
    row = 0;
    text.clear();
    const qsizetype first = m_cellMemo.indexOf(u';');
    // Only the first two semicolons separate, so the text may contain more: "3;7;a;b" gives column
    // 3, row 7 and the text "a;b".
    const qsizetype second = first < 0 ? -1 : m_cellMemo.indexOf(u';', first + 1);
    if (second < 0)
        return false;
    col = StrToIntSafe(m_cellMemo.left(first), 0);
    row = StrToIntSafe(m_cellMemo.mid(first + 1, second - first - 1), 0);
    // Column 0 and row 0 are refused, so their cells are never restored. The numbers already read
    // stay in col and row, and RememberCellText compares them without looking at the result.
    if (col <= 0 || row <= 0)
        return false;
    text = m_cellMemo.mid(second + 1);
    return true;
}

void TKX_TableCoupling::MergeRowCells()
{
    const TKX_BarDocument *document = Document();
    if (!m_grid || !document || !m_chart.MergeRows)
        return;
    m_grid->BeginUpdate();
    // At least 1, because this is also the step of the row loop below, which would never end with
    // 0.
    const int layers = std::max(1, document->Layers().GetVisibleCount());
    const TKX_ProfilDef &profile = document->Profile();
    for (int i = 0; i < profile.Count(); ++i) {
        const TKX_ProfilField *column = profile.GetField(i);
        if (!column->MergeCol())
            continue;
        const int c = VisibleColumnOfCaption(column->Name());
        if (c < 0 || c >= m_grid->ColCount())
            continue;
        // Row 0 holds the captions, so merging starts at 1, one block per group of layers. With 8
        // grid rows and 3 layers the blocks start at 1, 4 and 7, and the last is cut to 1 row.
        for (int row = 1; row < m_grid->RowCount(); row += layers)
            m_grid->MergeCells(c, row, 1, std::min(layers, m_grid->RowCount() - row));
    }
    m_grid->EndUpdate();
}

void TKX_TableCoupling::MoveGridRow(TKX_CalendarRow *row, int index, bool toEnd)
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document || !row || !row->Layer() || m_grid->RowCount() < 2)
        return;
    TKX_CalendarLayer *layer = row->Layer();
    // The target comes from the document, so the row must already have its new number there when
    // it is moved up from the end.
    const int t = document->GridRowOf(row->RowNum(), layer->Index());
    const int height = layer->Active() ? layer->ActRowHeight() : layer->PasRowHeight();
    const int last = m_grid->RowCount() - 1;
    const int v = std::max(1, document->Layers().GetVisibleCount());
    if (toEnd) {
        // With one fixed row, index 4 and one visible layer this gives grid row 5.
        const int from = (m_grid->FixedRows() + index) * v;
        if (from < 1 || from > last)
            return;
        m_grid->MoveRow(from, last);
        // The height is set again at the destination, taken from the row's layer and its active
        // state.
        m_grid->SetRowHeights(last, height);
    } else {
        if (t < 1 || t > last)
            return;
        // Here the row being placed is expected at the end of the grid, and is moved from there to
        // its document position.
        m_grid->MoveRow(last, t);
        m_grid->SetRowHeights(t, height);
    }
}

void TKX_TableCoupling::ToggleCreateShapeMode()
{
    TKX_ChartInputState &input = m_chart.Input();
    m_chart.PaintBox()->unsetCursor();
    if (input.Mode == TKX_ChartEditMode::ShapeTool) {
        input.Mode = TKX_ChartEditMode::Idle;
        return;
    }
    // Shape creation starts only from Idle, so another mode in progress is not replaced.
    if (input.Mode != TKX_ChartEditMode::Idle)
        return;
    // The cursors are created on first use and kept for later toggles.
    if (!m_cursors)
        m_cursors = std::make_unique<TKX_ChartCursors>();
    m_chart.PaintBox()->setCursor(m_cursors->Cursor(ccCreateShape));
    ClearLayerSelection();
    ClearGridSelection(-1, -1);
    input.Mode = TKX_ChartEditMode::ShapeTool;
}
