#pragma once

#include "calendar/day_node.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_interaction.h"
#include "document/commands/row_edit_commands.h"
#include "foundation/types.h"
#include "platform/ui/string_grid.h"
#include "views/chart_cursor.h"
#include "views/cell_texts.h"
#include "views/chart_marks.h"
#include "views/rtf_cell_codec.h"

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class QFont;
class QImage;
class QPainter;
class QVariant;
class TKX_AdvStringGrid;
class TKX_BarCalendar;
class TKX_BarDocument;
class TKX_CalendarField;
class TKX_CalendarLayer;
class TKX_ChartCursors;
class TKX_DisplayLengths;
class TKX_FieldList;
class TKX_FormattedTextsAhead;
class TKX_GridLine;
struct TKX_Font;
class TKX_ProfilField;
class TKX_RowBookMark;

// How the bar chart drives the activity table that stands beside it. The chart owns one
// coupling and answers the document's table role through it; without a table every operation
// does nothing (HasTable false) and the chart keeps only its own row state.
//
// Columns come from the document's column profile: a profile column stands in table column
// Position + 1 while the profile's version text sorts before "4.0", else in column Position;
// column 0 is the fixed row-number column. Rows: one per document row and visible layer,
// interleaved in layer order after the header row (the chart's GridRowOf), each exactly as high
// as the chart draws the row (0 for a hidden one), so table and chart line up pixel for pixel.
class TKX_TableCoupling : public TKX_ActivityTable
{
public:
    // How wide a folded (not expanded) column is.
    static constexpr int kFoldedColumnWidth = 20;

    explicit TKX_TableCoupling(TKX_BarCalendar &chart);
    ~TKX_TableCoupling() override;
    TKX_TableCoupling(const TKX_TableCoupling &) = delete;
    TKX_TableCoupling &operator=(const TKX_TableCoupling &) = delete;

    TKX_AdvStringGrid *Grid() const;
    // Couples the table (null forgets it): gives it the table settings and the rich-text codec,
    // takes over its events and, with a document bound, rebuilds the rows.
    void SetAdvStringGrid(TKX_AdvStringGrid *grid);
    // The chart bound another document (or none).
    void DocumentChanged();
    // The chart took another row layout: the table reads the same one.
    void RowLayoutChanged();

    // ---- what the chart keeps for the table ----------------------------------------------------
    // First and last document row the next UpdateGridRows rebuilds (read as integers); all rows
    // when empty.
    QStringList PendingRowRange;
    // A value of a column with the tree display on and the value's shown flag cleared is not
    // written (see-row rule instead).
    bool TreeDisplay = true;
    bool TreeView() const override { return TreeDisplay; }
    void SetTreeView(bool on) override { TreeDisplay = on; }
    // While set, bars' cells are neither written nor measured and their value texts not
    // refreshed: set by a caller that rebuilds all rows (UpdateGridRows) right after steps that
    // would write them all once more.
    bool BarCellsDeferred = false;
    // With one layer shown, the rows whose cells are written before their formatted texts go
    // to be measured on other threads (0: every row is fitted as soon as it is written).
    size_t MeasuredRowsPerBatch = 2048;
    // Fired when a cell edit ends (before the validation).
    std::function<void()> OnEndEditCell;

    // ---- columns --------------------------------------------------------------------------------
    // The table column of a profile column by its position (the "4.0" rule).
    int TableColumnOf(const TKX_ProfilField &column) const;
    bool PositionsBeforeVersion4() const;
    void UpdateColumns() override;
    void LoadProfile(const QString &fileName);
    void SyncColumnPositions();
    // After the user moved a column: the profile's columns take the order of the table's
    // headers (and positions by it), and every bar's values their columns' new list indexes.
    void SyncFieldIndexes();
    // The table's column-moved event: the profile follows the table and the document is told.
    void GridColumnMoved(int fromIndex, int toIndex);
    // The table scrolled its rows itself (Ctrl+End, Ctrl+Home, a step beyond the rows in view):
    // the chart shows the same rows.
    void GridTopLeftChanged();
    void RebindFieldValues();
    bool IsColumnShown(const TKX_ProfilField &column) const;
    int ColumnOfCaption(const QString &caption) const override;
    int ColumnOfCaptionNoCase(const QString &text) const override;
    int VisibleColumnOfCaption(const QString &caption) const;
    int GridColumnOfField(int fieldIndex) const;

    // The widths the plan file keeps: the width of the table column that shows a profile column
    // (-1 when none does), a width read from the file, which also stands at the next column
    // rebuild, and a folded column narrowed.
    int TableColumnWidth(const TKX_ProfilField &column) const override;
    void SetTableColumnWidth(const TKX_ProfilField &column, int width) override;
    void NarrowFoldedColumn(const TKX_ProfilField &column) override;

    // ---- rows -----------------------------------------------------------------------------------
    bool HasTable() const override;
    void UpdateGridRows(bool equalHeights = false, bool keepNumbers = false) override;
    bool IsRebuildingRows() const override { return m_rebuildingRows; }
    void SetGridRowsLocked(bool locked) override;
    int TableRowCount() const override;
    void SetTableRowCount(int count) override;
    void SetTableVisibleLayers(int count) override;
    int TableVisibleRowCount() const override;
    int TopGridRow() const override;
    void SetTopGridRow(int gridRow) override;
    int TableCurrentRow() const override;
    void SetTableCurrentRow(int row) override;
    int TableRowHeight(int row) const override;
    // The table measures a row's texts: the document's row takes that height afterwards.
    void SetTableRowHeight(int gridRow, int height);
    void UpdateRowNumbers() override;
    bool HierarchicalNumbering() const override;
    bool RowNumbering() const override;
    TKX_CalendarRow *CurrentRowObject() const override;
    void SetCurrentRowObject(TKX_CalendarRow *row) override;
    void SaveGridPosition() override;
    void RestoreGridPosition() override;
    void BeginTableUpdate() override;
    void EndTableUpdate() override;
    void RefreshTable() override;
    void ClearRowCells(TKX_CalendarRow *row, bool withChildRows) override;
    void UpdateRowCellsAllLayers(TKX_BarNode *bar) override;
    void ClearGridSelection(int from, int to) override;
    // The chart's row command.
    void InsertRowsAtSelection() override;
    bool IsFixedCellSelected(int gridRow) const override;

    // The chart's refresh and bulk-update bracket (paint lock, table update, paint suspended).
    void RefreshAll();
    void RepaintAll();
    void BeginUpdate();
    void EndUpdate();
    bool InBulkUpdate() const { return m_bulkUpdate; }

    // The chart's font for texts ("Arial;8;clBlack;"): the canvas takes it and the document
    // its mean character width, by which column widths become character counts.
    void SetCalendarFont(const QString &fontText);

    // ---- layers ---------------------------------------------------------------------------------
    TKX_CalendarLayer *FirstVisibleLayer() const;
    TKX_CalendarLayer *LastVisibleLayer() const;
    void ActivateLayer(TKX_CalendarLayer *layer);
    // Parents above the bar (0 for none and for undated entries).
    static int BarLevel(const TKX_BarNode *bar);

    // ---- cells ----------------------------------------------------------------------------------
    QString TableCellText(int col, int gridRow) const override;
    void SetTableCellText(int col, int gridRow, const QString &text) override;
    void WriteBarCells(TKX_BarNode *bar, int gridRow) override;
    void UpdateBarCells(TKX_BarNode *bar) override { UpdateBarCells(bar, false); }
    void UpdateBarCells(TKX_BarNode *bar, bool selectRow);
    void HoldBarCells(bool datesAlone) override;
    void ReleaseBarCells() override;
    // Takes the table row back into its bar (a new one for a typed empty row) through the plan's
    // row edit: col is the edited real column (0 or -1: the first shown column). False when
    // something typed was not taken as typed.
    bool ApplyCells(int gridRow, int col);
    // The start a new bar of the row gets: the day after the end of the nearest dated bar above
    // (with the chart's new-bar option), else the day after the first day in view; on a working
    // day, at its working start. The chart answers the document's question with it.
    TDateTime DefaultStartDate(const TKX_CalendarRow &row) const;
    // The day at the chart's horizontal scroll position (0 without days).
    TDateTime FirstVisibleDay() const;
    void ApplyRowCells(int gridRow, bool, int col) override { ApplyCells(gridRow, col); }
    // The table's cell validation.
    void GridCellValidate(int col, int row, QString &value, bool &valid);
    // A block of cells (rows of tab-separated texts, as a spreadsheet copies them) typed into the
    // table from the current cell on: each cell through the same reading and checks as a cell
    // typed by hand (a refused one keeps the plan's value and tells why), all of it one undo
    // step. Locked cells and cells beyond the table are left out. True when a cell was taken.
    bool PasteTextBlock(const QString &text);

    // ---- the table's events (table_events.cpp) --------------------------------------------------
    // A data cell is locked on a layer that is not active or not enabled, in a read-only or
    // coordination column, and in a coordination bar's date columns; nothing is edited while a
    // join waits or the plan is read-only.
    void GridCanEditCell(int row, int col, bool &canEdit);
    // The current row skips the hidden rows of the active layer in the direction it moves.
    void GridCellChanging(int oldRow, int oldCol, int newRow, int newCol, bool &allow);
    // The editor a cell opens in, by its column: formatted texts in the rich editor, integers
    // and numbers in digit editors (durations and amounts as bare numbers), dates in the date
    // picker and times in the time picker (an empty cell, where a value is typed afresh, in the
    // text editor).
    void GridGetEditorType(int col, int row, TKX_EditorType &editor);
    // Keys clear the chart's selection; Ctrl+Enter goes to the same layer's row of the next
    // activity; every key also reaches the chart's running drag.
    void GridKeyDown(int &key, Qt::KeyboardModifiers shift);
    // The wheel scrolls the chart's rows, which the table follows.
    void GridMouseWheel(bool up, bool &handled);
    // Every bar of the active layer unselected and every row of it unmarked (not while a join
    // waits for its target).
    void ClearLayerSelection();
    bool ActiveLayerHasSelection() const;
    // ---- selection colours and modes (table_selection.cpp) --------------------------------------
    // Rows selected as bars show in the highlight colours; a current cell alone, a cell being
    // edited or a row chosen for its popup in the info colours.
    static const QColor kActiveSelectionColor;
    static const QColor kPassiveSelectionColor;
    void SetActiveSelectionColours();
    void SetPassiveSelectionColours();
    bool PassiveSelectionColours() const;
    // How the table's selection came about last.
    TKX_SelectionState SelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(TKX_SelectionState mode) { m_selectionMode = mode; }
    // Whether a cell (or, in the select-rows loop, a row) may be chosen. A row chosen in the
    // number column's row zone carries the row mark exactly while it belongs to the active
    // layer; while a cell is edited every cell may be chosen; otherwise a row is chosen as its
    // bar only when it lies on the active layer and its main bar is dated and not yet selected.
    // The current cell still moves into an empty row of the active layer, where an activity is
    // typed.
    void GridSelectCell(int col, int row, bool &canSelect);
    // After the select-rows loop set a row: rows chosen or a cell chosen show as bars, a cell
    // chosen while editing as a cell.
    void GridAfterSelectCell(int col, int row);
    // After the select-rows loop: the bars of the selected rows are selected; rows without a
    // selected bar (a cell clicked, a row without bar) keep the info colours.
    void GridEndSelect();
    // The focus came into the table while bars are selected: the table waits for the press
    // that brought it (or the next turn of the event loop) before it draws again.
    void GridEnter();
    // The focus left the table and its editors: an open editor's text goes into its cell.
    void GridExit();
    // Shift with a press in column 0 selects the rows from the first press's row to this one
    // (only rows with bars unless rows are chosen in column 0); a press without Shift moves the
    // first row there.
    void SelectRowRange(Qt::KeyboardModifiers shift);

    // ---- the mouse over the table (table_mouse.cpp) ---------------------------------------------
    // A press in a row's bookmark zone makes its bookmark (when it has none) and drags it; a
    // release on the row it was pressed on asks whether to delete it. Alt+click in the number
    // column or the expand button opens or closes a group or multi bar; the safety button
    // toggles the bar's health-and-safety mark, the jump button scrolls the chart to the bar; a
    // right press on a header folds its column or unfolds it.
    void TableMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TableMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void TableMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // Rows dragged in the number column: a press on a chosen row of the active layer takes the
    // chosen rows, a release on another row puts them there (before it when it lies above them,
    // after it below them) with their bars, as one undo step; the moved rows stay chosen.
    bool RowDragRunning() const { return !m_draggedRows.empty(); }
    // Moves the document rows so that they stand at the row dropped on (see above); true when
    // the plan changed.
    bool DropRows(const std::vector<int> &rows, int dropRow);
    // The table side of the chart's join and grouping modes: the cursor over a row tells
    // whether it can take the selected bars; a release on it joins them as a release on the
    // chart's row would, a release beside the rows gives the join up.
    static bool IsJoinMode(TKX_ChartEditMode mode);
    bool JoinTargetAllowed(const TKX_CalendarRow *row);
    void FinishJoinInTable(TKX_CalendarRow *row, int gridRow);
    void SetTableCursor(TKX_ChartCursor cursor);
    // The hint over an address cell: the address of the bar's enterprise.
    void ShowAddressHint(const TKX_CalendarRow *row, int col);
    // The profile column whose name the header of the displayed column carries.
    const TKX_ProfilField *ColumnAtHeader(int col) const;
    // Shows a value of a bar being dragged (a date, a whole number, a time or an amount) in the
    // row's column of that link kind, and selects the row.
    void ShowDragValue(const QVariant &value, int linkKind, TKX_CalendarRow *row);
    // The running start, end, times and durations of a bar dragged in the chart (moved or
    // stretched to start..end) shown in its row, which is selected.
    void ShowDragValues(TKX_BarNode &bar, TDateTime start, TDateTime end);
    // A drag ended without a change: the row of the dragged bar shows the plan's values again.
    void EndDragValues();
    // The duration shown while a bar is dragged between two dates: a working-day group or multi
    // bar sums its children's, every other bar counts the day list (a milestone: 1).
    int DragDurationDays(TKX_DurationType durationType, TKX_BarNode *bar, TDateTime date1, TDateTime date2) const
    {
        return DragDuration(false, durationType, bar, date1, date2);
    }
    int DragDurationMinutes(TKX_DurationType durationType, TKX_BarNode *bar, TDateTime date1, TDateTime date2) const
    {
        return DragDuration(true, durationType, bar, date1, date2);
    }
    // The font chosen by the user for the selected rows' values (rows selected as bars) or for
    // the current cell's value; a row without a bar gets an undated entry to carry it. True
    // when any value took a font it did not have (or an entry was made).
    bool ApplyCellFont(const TKX_Font &font);
    bool IsEditingCell() const override;
    void EndCellEditing() override { CommitCellEditor(); }
    QString DefaultCellFontText() const override;

    // ---- the table's drawing (table_drawing.cpp) ------------------------------------------------
    // The header colour of a folded column.
    static const QColor kFoldedHeaderColor;
    // False for a displayed column whose profile column merges its cells over the layers' rows
    // (with the chart's MergeRows); true for every other column.
    bool IsUnmergedColumn(int col) const;
    // Every row ends with the row line; with several layers shown (or a bold line of width 1)
    // the last layer row of a document row ends with the bold layer line instead.
    void GridGetCellBorder(int row, int col, QPen &pen, TKX_CellBorders &borders);
    // Column 0 in the numbering font; the rows in their colours, the other layers' rows in small
    // texts, the values in their fonts; a folded column's header yellow.
    void GridGetCellColor(int row, int col, QBrush &brush, QFont &font, QColor &fontColor);
    // The alignment bits of the column's profile column.
    void GridGetAlignment(int row, int col, Qt::Alignment &horizontal, Qt::Alignment &vertical);
    // The node column indents the texts of bars with a parent by their nesting level.
    void GridGetBarNodeType(int col, int row);
    // The marks column 0 draws for a table row, right to left: a group or multi bar open or
    // closed, the row bookmark, notes, the health-and-safety mark.
    std::vector<const QImage *> RowMarks(int row) const;
    void GridDrawCell(QPainter &painter, int col, int row, const QRect &rect);

    // ---- chart operations for the table ---------------------------------------------------------
    void SetBoldLayerLine(const TKX_GridLine &line);
    void AddRowBookmarkAtGridRow(int gridRow);
    void RefreshVisibleTableRows();
    void AddBarsOfGridRow(int gridRow, std::vector<TKX_BarNode *> *list) const;
    bool IsCellTextEditing() const;
    void CommitCellEditor();
    void SelectCurrentGridRow();
    void RememberCellText(int col, int row);
    void RestoreCellText();
    void ForgetCellText() { m_cellMemo.clear(); }
    QString CellMemo() const { return m_cellMemo; }
    // Column, row and text of the memo; false (0, 0, empty) unless both are above 0.
    bool ReadCellMemo(int &col, int &row, QString &text) const;
    void MergeRowCells() override;
    // The shape tool window's drawing mode on or off: on, the chart's selection and the table's
    // rows are given up and the chart draws a background with the next drag.
    void ToggleCreateShapeMode();
    void MoveGridRow(TKX_CalendarRow *row, int index, bool toEnd) override;

    // ---- row heights ----------------------------------------------------------------------------
    // The height a row needs for its texts. The chart measures the table's columns (a null
    // field list); a print form passes its printed columns, which are measured whether the
    // table shows them or not, as formatted text only where the form holds them, and with the
    // print flag the row's share of a merged cell is not taken apart by layers.
    int MeasureRowHeight(TKX_CalendarRow *row, bool useStored);
    int MeasureRowHeight(TKX_CalendarRow *row, const TKX_FieldList *fieldList, bool forPrint, bool useStored);
    // The measuring rich edit's resize event: while it measures, it takes the height asked for.
    void MeasureEditResize(int gridRow, int newHeight);
    // What the measuring rich edit last asked for and how high it became (0 when its text was
    // empty).
    int MeasureEditHeight() const { return m_measureEdit.Height; }
    int MeasureEditRequestedHeight() const { return m_measureEdit.ReqHeight; }
    void AdjustRowHeight(int gridRow, bool lock, bool useStored) override;
    void AdjustAllRowHeights();
    void ResetRowHeight(int gridRow);
    int BarTextsRowHeight(TKX_BarNode *bar);
    // The in-place rich editor grew or shrank while typing.
    void GridRTFResize(int gridRow, int newHeight);
    // Height of a plain text in a font on the chart's canvas.
    int PlainTextHeight(const QString &text, const QFont &font) const;
    int ValueTextHeight(const TKX_CalendarField &value, const QString &text) const;
    // Height the rich text needs at a width (the measuring rich edit's request).
    int RichTextHeight(const QString &text, int width) const;

    // ---- optimal column widths ------------------------------------------------------------------
    void RefreshFieldCells() override;
    // The width the bar's cell of a column needs (also stored as the value's cell size); the
    // value is the one the column's name finds in the bar's list.
    int FitFieldCell(int col, TKX_BarNode &bar, TKX_ProfilField &column);
    int FitFieldCell(int col, TKX_BarNode &bar, TKX_ProfilField &column, TKX_CalendarField *value);
    int MaxLevelIndentWidth() const;
    // Fits the columns that take part to their captions and stored cell widths; true when a
    // formatted-text column changed its width.
    bool AutoSizeColumns();

private:
    // Column lookups by caption through one table while it lives (a rebuild of many rows).
    class CaptionCache
    {
    public:
        explicit CaptionCache(TKX_TableCoupling &coupling);
        ~CaptionCache();
        CaptionCache(const CaptionCache &) = delete;
        CaptionCache &operator=(const CaptionCache &) = delete;

    private:
        TKX_TableCoupling &m_coupling;
        bool m_owner = false;
    };

    TKX_BarDocument *Document() const;
    TKX_CalendarLayer *ActiveLayer() const;
    void WireEvents();
    void WireTableEvents();
    void UnwireTableEvents();
    void WireTableMouse();
    void UnwireTableMouse();
    void WireTableDrawing();
    void UnwireTableDrawing();
    void FillRichEditPopup();
    // Takes the coupling's handlers, codec and document off the table.
    void Unwire();
    // What the table last wrote into the cell of a value whose cell shows its stored text alone
    // (TKX_CellTexts::ShownAsStored, and the number column while the numbers stand), kept with
    // the value's mark (TKX_CalendarField::ShownInTable) while nothing of the value changes. The
    // text shares its characters with the cell's: while the cell points at the same characters,
    // nothing was written into it since, and a value left alone needs no new look at its cell.
    struct ShownCell {
        QString Text;
        int Col = -1;
        // The cell showed what a write makes of the value: its stored text, or for a value of
        // an amount or actual-date kind its cell text from the source below, which refreshing
        // the value from the bar left as it was.
        bool ShowsValue = false;
        // For an amount or actual-date kind: the source and the formats the cell was made with.
        TKX_CellSource Source;
        quint64 Formats = 0;
        QChar Thousands;
        // A formatted cell that a write leaves as it is in every layer (empty, or rich text
        // without line marks).
        bool RichAsIs = false;
        // The value's text held no line mark that the active layer turns into a line break.
        bool NoLineMarks = false;
    };
    // The kept cells of the bar's values by their index in its list; null when the table does
    // not keep them (it is not its document's table).
    std::vector<ShownCell> *ShownCellsOf(const TKX_BarNode &bar);
    // True when writing the value from its bar would leave its cell (col) as it stands: the value
    // and the cell are as the table left them.
    // source: that of a value of an amount or actual-date kind.
    bool CellShowsValue(const TKX_BarNode &bar, const TKX_CalendarField &value, const TKX_ProfilField *column,
                        const TKX_CellSource *source, const ShownCell &shown, int col, int gridRow) const;
    // Keeps what the value's cell shows after a write from its bar.
    void KeepShownCell(const TKX_BarNode &bar, TKX_CalendarField &value, int kind, const TKX_CellSource *source,
                       ShownCell &shown, int col, int gridRow);
    void WriteValue(TKX_BarNode &bar, TKX_CalendarField &value, int gridRow, bool fromBar);
    // The same with the value's profile column looked up already (GetProfileField), and the
    // value's kept cell when the table keeps one.
    void WriteValue(TKX_BarNode &bar, TKX_CalendarField &value, const TKX_ProfilField *column, int gridRow,
                    bool fromBar, ShownCell *shown = nullptr);
    // The write itself, into the value's table column col.
    void WriteCell(TKX_BarNode &bar, TKX_CalendarField &value, const TKX_ProfilField *column, int col, int kind,
                   int dataType, int gridRow, bool fromBar);
    void WriteHiddenValue(TKX_BarNode &bar, TKX_CalendarField &value, int gridRow);
    void WriteFormattedText(TKX_BarNode &bar, TKX_CalendarField &value, int col, int gridRow);
    int RealColumnCount() const;
    // The real table column whose header carries the profile column's name; -1 when none.
    int ShownColumnOf(const TKX_ProfilField &column) const;
    // Loads a formatted cell text into the measuring rich edit at a column width.
    void MeasureInEdit(const QString &text, int width, int gridRow);
    // The first real column from `first` on that carries each header caption.
    QHash<QString, int> HeaderColumns(int first) const;
    void FitActiveRow(TKX_BarNode &bar, int gridRow);
    // True when the cell shows the bar's formatted value as a write would leave it.
    bool FormattedTextShown(const TKX_BarNode &bar, const TKX_CalendarField &value, int col, int gridRow) const;
    // WriteBarCells without fitting the row; false when it wrote nothing (and has nothing to fit).
    bool WriteBarValues(TKX_BarNode *bar, int gridRow);
    // Adds the cell texts that MeasureRowHeight lays out for the bar's row to measure.
    void AddMeasuredTexts(TKX_BarNode &bar, int gridRow, std::vector<QString> &texts) const;
    // Adds the bar's formatted values whose shown texts writing its cells reads.
    void AddFormattedTexts(TKX_BarNode &bar, TKX_FormattedTextsAhead &ahead) const;
    void TakeDigitWidths();
    TKX_BarNode *NewEntryInRow(int rowNum);
    // The row's cells for the plan's row edit, the edited cell's text replaced by typed (when
    // given).
    plan_commands::RowEdit RowEditOf(int gridRow, int realCol, const QString *typed) const;
    plan_commands::RowEditResult ApplyTypedRow(int gridRow, int realCol, const QString *typed);
    int DragDuration(bool minutes, TKX_DurationType durationType, TKX_BarNode *bar, TDateTime date1, TDateTime date2) const;

    TKX_BarCalendar &m_chart;
    // The marks column 0 draws.
    TKX_ChartMarks m_marks;
    // The table's handlers from before it was coupled, called after the coupling's own.
    std::function<void(int, int, bool &)> m_previousCanEditCell;
    std::function<void(int, int, int, int, bool &)> m_previousCellChanging;
    std::function<void(int, int, bool &)> m_previousSelectCell;
    // The cell the current cell is moving to (the table asks whether it may be chosen right
    // after the cell change was allowed); (-1, -1) otherwise.
    QPoint m_cellMoveTarget{-1, -1};
    // The document row and layer whose cells show a running drag's values (0, -1: none).
    std::pair<int, int> m_dragShownRow{0, -1};
    // The row bookmark dragged in the table's fixed columns, and whether its release asks to
    // delete it (it was there before the press and has not moved).
    TKX_RowBookMark *m_draggedRowBook = nullptr;
    bool m_askDeleteRowBook = false;
    TKX_SelectionState m_selectionMode = TKX_SelectionState::RowsChosen;
    // The document rows dragged in the number column (ascending); empty while none are.
    std::vector<int> m_draggedRows;
    // Where the row-range selection of column 0 starts (set by the first press there).
    bool m_rangeAnchorSet = false;
    int m_rangeAnchorRow = 0;
    // A table update begun when the focus came in, ended by the press or the next turn.
    bool m_enterUpdate = false;
    // The table's cursors while a join or grouping target is chosen.
    std::unique_ptr<TKX_ChartCursors> m_cursors;
    // A cell editor was asked for and its end not reported yet.
    bool m_cellEditStarted = false;
    // Null once the table is gone (the table may be destroyed before the chart).
    QPointer<TKX_AdvStringGrid> m_grid;
    TKX_RtfCellCodec m_codec;
    bool m_rebuildingRows = false;
    bool m_bulkUpdate = false;
    int m_savedRow = 0;
    int m_savedTopRow = 0;
    QString m_cellMemo;
    QHash<QString, int> m_captionColumns;
    // The captions looked up while the captions are cached, each with its column: the values of
    // a column share their caption's characters, so a caption met before is found by where they
    // stand, without hashing it (the copy kept here holds them as they are).
    mutable std::vector<std::pair<QString, int>> m_captionsMet;
    // Widths read from the plan file by internal column name, until the columns are rebuilt.
    QHash<QString, int> m_givenWidths;
    bool m_captionsCached = false;
    // The height of one line of plain text, by font, and the last font measured.
    mutable QHash<QString, int> m_lineHeights;
    mutable QString m_lastFontName;
    mutable int m_lastFontSize = 0;
    mutable int m_lastFontStyle = 0;
    mutable int m_lastFontHeight = -1;
    // The chart's hidden rich edit that measures formatted texts (a layout of the text, no
    // widget): its size requests and its height.
    struct MeasuringEdit {
        bool Measuring = false;
        int ReqWidth = 0;
        int ReqHeight = 0;
        int Height = 0;
    };
    MeasuringEdit m_measureEdit;
    // The formatted-text columns took their digit widths (again after a column rebuild).
    bool m_digitWidthsTaken = false;
    // The widest node indent while every cell is fitted; -1 outside that pass.
    int m_maxLevelIndent = -1;
    // The widest node indent as a scheduling operation found it (its stamp and the active
    // layer's structure stamp then): a move fits the cells of every bar it moves, and each fit
    // would walk the layer again.
    struct KeptLevelIndent {
        quint64 Operation = 0;
        const void *Layer = nullptr;
        quint64 Structure = 0;
        int Width = 0;
    } m_keptLevelIndent;
    int LevelIndentWidthOfCell();
    // The formatted lengths known while RefreshFieldCells fits every cell.
    TKX_DisplayLengths *m_displayLengths = nullptr;
    // The first-word widths of body cell texts in the table's font, by text, for held writes.
    mutable QHash<QString, int> m_firstWordWidths;
    mutable QFont m_firstWordFont;
    int FirstWordWidthOfCell(int displayed, int gridRow) const;
    // The bar cell writes held (HoldBarCells): the bars in the order last asked for (an entry
    // asked for again later is null), each with whether its row is to become the current one.
    int m_cellsHeld = 0;
    // How many of the holds are not for dates alone; while the held writes of holds for dates
    // alone are made, the outline numbers stand (m_numbersStand).
    int m_heldForMore = 0;
    bool m_numbersStand = false;
    // While the held writes of holds for dates alone are made: no write changed the shape of a
    // row's texts (a formatted text, an emptied or filled cell, another count of lines), so the
    // rows written keep their measured heights. Once false, it stays so until the release ends.
    bool m_rowHeightsStand = false;
    // The layers' structure stamps when the first hold began: a hold for dates alone whose edit
    // changed a row after all (a counterpart that follows its bar's row) numbers anew.
    std::vector<std::pair<const TKX_CalendarLayer *, quint64>> m_heldStructures;
    struct HeldCells {
        TKX_BarNode *Bar = nullptr;
        bool SelectRow = false;
    };
    std::vector<HeldCells> m_heldCells;
    QHash<const TKX_BarNode *, size_t> m_heldAt;
    // While the held writes are made: the bars whose cells are written already.
    QSet<const TKX_BarNode *> *m_cellsWritten = nullptr;
    // The cells kept for the bars written last (ShownCell), by bar.
    QHash<const TKX_BarNode *, std::vector<ShownCell>> m_shownCells;
};
