// The table coupling: the table's events that make table and chart one editor — which cells may
// be edited, the current row skipping hidden rows, the keys and the wheel acting on the chart.

#include "views/ui/table_coupling.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/cell_edit.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"

#include <QGuiApplication>

namespace
{

// The kinds a coordination bar takes from its members: its cells of these cannot be edited.
bool IsMemberDateKind(int kind)
{
    // The three ranges are closed and rest on the order of the blk constants, so a kind inserted
    // between two bounds joins its range without a change here.
    return (kind >= blkStartDate && kind <= blkDuration) || (kind >= blkDurationMinutes && kind <= blkEndTime) ||
           (kind >= blkActualStart && kind <= blkDonePercent);
}

} // namespace

// The field is found through the caption in grid row 0, so the answer follows what the header
// shows. An index outside the grid gives null, and the callers test for null before they use the
// field.
const TKX_ProfilField *TKX_TableCoupling::ColumnAtHeader(int col) const
{
    const TKX_BarDocument *document = Document();
    if (!m_grid || !document || col < 0 || col >= m_grid->ColCount())
        return nullptr;
    return document->Profile().FindByName(m_grid->Cells(col, 0));
}

// Bars and row marks of the active layer are cleared together so that they cannot disagree. While
// the grid's selection is suspended nothing is cleared. There is no repaint here; callers that
// need one ask the paint box for it.
void TKX_TableCoupling::ClearLayerSelection()
{
    if (m_grid && m_grid->SelectionSuspended)
        return;
    TKX_CalendarLayer *active = ActiveLayer();
    if (!active)
        return;
    active->Bars().DeselectAll();
    for (int r = 1; r <= active->GetRowCount(); ++r)
        active->GetRow(r)->Mark = false;
}

// Only selected bars count: a row whose Mark is set but which has no selected bar does not make
// this true.
bool TKX_TableCoupling::ActiveLayerHasSelection() const
{
    const TKX_CalendarLayer *active = ActiveLayer();
    if (!active)
        return false;
    for (const auto &bar : active->Bars())
        if (bar->Selected)
            return true;
    return false;
}

// The row's layer, the column and the document may each refuse; only then is the bar selection
// dropped and the earlier handler asked. Without a grid or document canEdit stays as the caller
// set it.
void TKX_TableCoupling::GridCanEditCell(int row, int col, bool &canEdit)
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    bool locked = false;
    // The header row and column 0 skip the cell tests, so only a suspended selection or a
    // read-only document refuses them.
    if (row >= 1 && col > 0) {
        const TKX_CalendarLayer *layer = document->GetLayerAtGridRow(row);
        if (!layer) {
            canEdit = false;
            return;
        }
        locked = !layer->Active() || !layer->Enabled;
        const TKX_CalendarRow *calendarRow = document->GetRowAtGridRow(row);
        const TKX_BarNode *main = calendarRow && calendarRow->HasBars() ? calendarRow->GetMainBar() : nullptr;
        if (const TKX_ProfilField *column = ColumnAtHeader(col)) {
            // A column linked to blkStartDate is locked on a coordination bar by the last test,
            // while on a bar of another kind that test leaves it open.
            locked = locked || column->ReadOnly() || column->Link() == blkCoordination ||
                     (main && main->Kind == bkCoordination && IsMemberDateKind(column->Link()));
        }
    }
    // A refusal returns before CellEditing is touched and before the earlier handler is called.
    if (m_grid->SelectionSuspended || document->IsReadOnly() || locked) {
        canEdit = false;
        return;
    }
    canEdit = true;
    m_grid->CellEditing = false;
    // CellEditing becomes true only for a data cell outside a table update. GridGetEditorType
    // reads it before it replaces the editor's start text.
    if (!m_grid->Updating() && row >= 1 && col > 0) {
        // Starting an edit drops the selected bars, unless Ctrl is held.
        if (ActiveLayerHasSelection() && !(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
            ClearLayerSelection();
            m_chart.PaintBox()->update();
        }
        m_grid->CellEditing = true;
    }
    // The earlier handler runs last and gets canEdit by reference, so it can still turn the
    // permission into a refusal.
    if (m_previousCanEditCell)
        m_previousCanEditCell(row, col, canEdit);
}

// Moves to row 0 or above are left undecided. Otherwise a running edit is reported as ended,
// hidden rows are skipped, the earlier handler is asked, and the chart hears only of a move that
// is allowed.
void TKX_TableCoupling::GridCellChanging(int oldRow, int oldCol, int newRow, int newCol, bool &allow)
{
    TKX_BarDocument *document = Document();
    if (!m_grid || newRow <= 0)
        return;
    // GridGetEditorType sets the flag. It is cleared before the call, so a cell change caused by
    // the handler does not report the same edit twice. The report comes even if the move is then
    // refused.
    if (OnEndEditCell && m_cellEditStarted) {
        m_cellEditStarted = false;
        OnEndEditCell();
    }
    if (m_grid->SelectionSuspended) {
        allow = false;
        return;
    }
    allow = true;
    if (!m_grid->Updating() && document && newRow != oldRow) {
        // The current row does not stop on a hidden row of the active layer: it goes on in the
        // direction it moved.
        const TKX_CalendarRow *target = document->GetRowAtGridRow(newRow);
        const TKX_CalendarLayer *layer = target ? target->Layer() : nullptr;
        // Only hidden rows of the active layer are skipped; a row of another layer is accepted as
        // it is.
        if (layer && layer == ActiveLayer() && !target->Visible()) {
            const int step = newRow < oldRow ? -1 : 1;
            int r = target->RowNum();
            const TKX_CalendarRow *found = nullptr;
            // The search starts one row past the target. With rows 6 and 7 hidden, a move down
            // from 5 to 6 finds 8, and a move up from 8 to 7 finds 5.
            for (r += step; r >= 1 && r <= document->RowCount() && !found; r += step) {
                const TKX_CalendarRow *candidate = layer->GetRow(r);
                if (candidate && candidate->Visible())
                    found = candidate;
            }
            // With no visible row left in that direction t is 0, which never equals newRow, so the
            // move is refused.
            const int t = found ? document->GridRowOf(found->RowNum(), layer->Index()) : 0;
            if (t != newRow) {
                allow = false;
                if (t >= m_grid->FixedRows())
                    m_grid->SetRow(t);
                return;
            }
        }
    }
    if (m_previousCellChanging)
        m_previousCellChanging(oldRow, oldCol, newRow, newCol, allow);
    if (allow) {
        // The point holds the column as x and the row as y.
        m_cellMoveTarget = QPoint(newCol, newRow);
        m_chart.CurrentCellChanging(newCol, newRow);
    }
}

// The editor starts as Normal and changes only where the column calls for it, so an empty date or
// time cell gets the plain text editor.
void TKX_TableCoupling::GridGetEditorType(int col, int row, TKX_EditorType &editor)
{
    if (!m_grid || !Document() || col == 0 || col >= RealColumnCount())
        return;
    RememberCellText(col, row);
    editor = TKX_EditorType::Normal;
    if (const TKX_ProfilField *column = ColumnAtHeader(col)) {
        const QString text = m_grid->Cells(col, row);
        // An empty cell takes a value typed afresh, in any of the forms the plan reads; a rich
        // text is no date.
        const bool pickable = !text.trimmed().isEmpty() && !text.contains(QLatin1String("rtf"));
        const int kind = column->Link();
        const int dataType = column->DataType();
        if (kind == blkStartTime || kind == blkEndTime || dataType == pdtTime) {
            // Times are edited as times whatever data type their column was given.
            if (pickable)
                editor = TKX_EditorType::Time;
        } else if (dataType == pdtFormattedText) {
            editor = TKX_EditorType::RichEdit;
        } else if (dataType == pdtInteger || dataType == pdtNumber) {
            editor = dataType == pdtInteger ? TKX_EditorType::Numeric : TKX_EditorType::Float;
            // The editor may start with a barer text than the cell shows, but only while a data
            // cell is really being edited.
            const QString bare = TKX_CellEdit::EditorText(*column, text);
            if (m_grid->CellEditing && bare != text)
                m_grid->SetEditorStartText(bare);
        } else if (dataType == pdtDate && pickable) {
            editor = TKX_EditorType::Date;
        }
    }
    SetPassiveSelectionColours();
    m_selectionMode = TKX_SelectionState::RowsExtended;
    // The next GridCellChanging takes this flag as the sign that an edit must be reported as
    // ended.
    m_cellEditStarted = true;
}

void TKX_TableCoupling::GridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!m_grid)
        return;
    // Other modifiers are masked out, so an arrow key of the number pad counts as pressed without
    // a modifier.
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool edgeLeft = key == Qt::Key_Left && m_grid->Col() == m_grid->FixedCols();
    const bool edgeRight = key == Qt::Key_Right && m_grid->Col() == m_grid->ColCount() - 1;
    // Left in the first data column and Right in the last column keep the selected bars.
    if (held == Qt::NoModifier && !edgeLeft && !edgeRight && ActiveLayerHasSelection())
        ClearLayerSelection();
    if (held == Qt::ShiftModifier && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        ClearLayerSelection();
        m_selectionMode = TKX_SelectionState::RowsExtended;
    }
    if (held == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The same layer's row of the next activity.
        ClearLayerSelection();
        m_grid->StepRowDown();
        m_chart.Mouse().ChartKeyDown(key, shift);
        // The key is zeroed only after the chart has received it, because it is passed by
        // reference and the caller must not act on it again.
        key = 0;
        return;
    }
    m_chart.Mouse().ChartKeyDown(key, shift);
}

void TKX_TableCoupling::GridMouseWheel(bool up, bool &handled)
{
    // The chart scrolls the rows of both, so that they stay side by side.
    handled = true;
    const int lines = m_chart.PaintBox()->ScrollLines();
    // Wheel up asks for a negative number of lines: with 3 scroll lines it is -3 up and 3 down.
    m_chart.Mouse().ChartScrollRequest(false, up ? -lines : lines);
}

// Call this once per UnwireTableEvents. A second call in a row would save the coupling's own
// handlers as the earlier ones, and GridCanEditCell would then call itself without end. The grid
// must exist.
void TKX_TableCoupling::WireTableEvents()
{
    m_previousCanEditCell = m_grid->OnCanEditCell;
    m_previousCellChanging = m_grid->OnCellChanging;
    m_previousSelectCell = m_grid->OnSelectCell;
    m_grid->OnCanEditCell = [this](int row, int col, bool &canEdit) { GridCanEditCell(row, col, canEdit); };
    m_grid->OnPasteBlock = [this](const QString &text) { PasteTextBlock(text); };
    m_grid->OnCellChanging = [this](int oldRow, int oldCol, int newRow, int newCol, bool &allow) {
        GridCellChanging(oldRow, oldCol, newRow, newCol, allow);
    };
    // Here the column comes before the row, unlike in OnCanEditCell and OnCellChanging.
    m_grid->OnSelectCell = [this](int col, int row, bool &canSelect) { GridSelectCell(col, row, canSelect); };
    m_grid->OnStartSelect = [this] { ClearLayerSelection(); };
    m_grid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { GridKeyDown(key, shift); };
    m_grid->OnKeyUp = [this](int &key, Qt::KeyboardModifiers shift) { m_chart.Mouse().ChartKeyDown(key, shift); };
    m_grid->OnMouseWheelUp = [this](Qt::KeyboardModifiers, const QPoint &, bool &handled) {
        GridMouseWheel(true, handled);
    };
    m_grid->OnMouseWheelDown = [this](Qt::KeyboardModifiers, const QPoint &, bool &handled) {
        GridMouseWheel(false, handled);
    };
    WireTableMouse();
    m_grid->OnColumnSize = [this](int col, bool &allow) {
        // A folded column keeps its width.
        if (const TKX_ProfilField *column = ColumnAtHeader(col))
            allow = column->Expanded();
    };
}

// The three saved handlers go back to the grid and the copies are emptied. Without a preceding
// WireTableEvents the copies are empty and the grid would lose handlers it had.
void TKX_TableCoupling::UnwireTableEvents()
{
    m_grid->OnCanEditCell = m_previousCanEditCell;
    m_grid->OnCellChanging = m_previousCellChanging;
    m_previousCanEditCell = nullptr;
    m_grid->OnSelectCell = m_previousSelectCell;
    m_previousCellChanging = nullptr;
    m_previousSelectCell = nullptr;
    m_grid->OnStartSelect = nullptr;
    m_grid->OnKeyDown = nullptr;
    m_grid->OnKeyUp = nullptr;
    m_grid->OnMouseWheelUp = nullptr;
    m_grid->OnMouseWheelDown = nullptr;
    m_grid->OnColumnSize = nullptr;
    UnwireTableMouse();
}
