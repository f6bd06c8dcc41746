#pragma once

#include <QString>

class TKX_BarNode;
class TKX_CalendarRow;
class TKX_ProfilField;

// What the plan document asks of the chart's activity table: its rows (one fixed row 0, then
// the document rows of the visible layers interleaved), their heights and cells, and the
// coupling of bars to rows. The chart implements it; every operation has a neutral default,
// which is also the answer of a document without a chart (HasTable false).
class TKX_ActivityTable
{
public:
    virtual ~TKX_ActivityTable() = default;

    // False for a chart without table; the row and cell calls are then left alone.
    virtual bool HasTable() const { return false; }
    // The table's tree display (a health-and-safety plan's values shown as a tree), which a plan
    // keeps with its header.
    virtual bool TreeView() const { return true; }
    virtual void SetTreeView(bool) {}

    // ---- rows -------------------------------------------------------------------------------
    // Rebuilds the table rows from the document (row count, heights, hidden rows, cells).
    virtual void UpdateGridRows(bool /*equalHeights*/ = false, bool /*keepNumbers*/ = false) {}
    // True while the chart rebuilds its own rows (the document then leaves the table alone).
    virtual bool IsRebuildingRows() const { return false; }
    // Makes UpdateGridRows do nothing while locked (around loading and pasting).
    virtual void SetGridRowsLocked(bool) {}
    virtual int TableRowCount() const { return 0; }
    virtual void SetTableRowCount(int) {}
    // The table interleaves the rows of this many visible layers.
    virtual void SetTableVisibleLayers(int) {}
    // Number of table rows the chart shows at once.
    virtual int TableVisibleRowCount() const { return 0; }
    // The table row at the top of the rows that chart and table show side by side; making a
    // row the top row scrolls both (the one row layout they share).
    virtual int TopGridRow() const { return 0; }
    virtual void SetTopGridRow(int) {}
    virtual int TableCurrentRow() const { return 0; }
    virtual void SetTableCurrentRow(int) {}
    // The heights of the table rows are those of the document's rows: the chart's row layout
    // takes them when they change (TKX_ChartCanvas::RowHeightsChanged).
    virtual int TableRowHeight(int) const { return 0; }
    // Sets the document row's and the table row's height to the measured height.
    virtual void AdjustRowHeight(int /*gridRow*/, bool /*lock*/, bool /*useStored*/) {}
    // Mirrors a document row move: to the end, or the last table row to the row's position.
    virtual void MoveGridRow(TKX_CalendarRow *, int /*index*/, bool /*toEnd*/) {}
    // Merges the cells of each document row over its visible-layer rows where asked for.
    virtual void MergeRowCells() {}
    // Fills column 0 with row numbers (or running numbers).
    virtual void UpdateRowNumbers() {}
    // Hierarchical outline numbers are switched on (bars then number themselves 1.2.3).
    virtual bool HierarchicalNumbering() const { return false; }
    // Column 0 shows running numbers instead of row numbers.
    virtual bool RowNumbering() const { return false; }
    // The document row shown at the current table row, null when none.
    virtual TKX_CalendarRow *CurrentRowObject() const { return nullptr; }
    virtual void SetCurrentRowObject(TKX_CalendarRow *) {}
    // Remembers the current and top row (before filtering) and restores them after a rebuild,
    // skipping hidden rows.
    virtual void SaveGridPosition() {}
    virtual void RestoreGridPosition() {}
    // Inserts as many empty document rows above each run of selected table rows of the active
    // layer, then rebuilds and reselects the table.
    virtual void InsertRowsAtSelection() {}
    virtual void BeginTableUpdate() {}
    virtual void EndTableUpdate() {}
    virtual void RefreshTable() {}

    // ---- selection --------------------------------------------------------------------------
    // Syncs the row marks with the selected bars of the active layer; with fire the chart
    // reports the selection.
    virtual void SelectBarsFromGrid(bool /*fire*/) {}
    // Unselects the table rows of a range (-1: first data row / last row).
    virtual void ClearGridSelection(int /*from*/, int /*to*/) {}
    // The fixed-column cell of the table row is selected (row selection for inserts/deletes).
    virtual bool IsFixedCellSelected(int /*gridRow*/) const { return false; }

    // ---- cells ------------------------------------------------------------------------------
    // Text of a cell; column 0 holds the row titles.
    virtual QString TableCellText(int /*col*/, int /*gridRow*/) const { return {}; }
    virtual void SetTableCellText(int /*col*/, int /*gridRow*/, const QString &) {}
    // Writes a bar's field values into a table row.
    virtual void WriteBarCells(TKX_BarNode *, int /*gridRow*/) {}
    // Takes the edited texts of a table row into its bar (creating the bar when missing).
    virtual void ApplyRowCells(int /*gridRow*/, bool, int /*col*/) {}
    // Rewrites the cells of the bar's row from its values.
    virtual void UpdateBarCells(TKX_BarNode *) {}
    // While held (the holds nest), UpdateBarCells notes the bar and the last hold's release
    // writes its cells once, from the values the bar has then, in the order the bars were last
    // asked for: a move writes a group's row once, not once for every member it carries. Only
    // around an edit that keeps every bar it touches (a move). A hold for dates alone promises
    // that rows and hierarchy stay: the outline numbers are then left as they stand, which
    // numbering a bar in a group would otherwise work out for its whole layer.
    virtual void HoldBarCells(bool /*datesAlone*/) {}
    virtual void ReleaseBarCells() {}
    // Rewrites the cells of the main bar of the bar's document row on every layer.
    virtual void UpdateRowCellsAllLayers(TKX_BarNode *) {}
    // Empties the cells of a document row (with the rows of its children when asked).
    virtual void ClearRowCells(TKX_CalendarRow *, bool /*withChildRows*/) {}
    // Rewrites the cell of every field value of the current layer's bars.
    virtual void RefreshFieldCells() {}
    // Rebuilds the columns from the document's profile.
    virtual void UpdateColumns() {}
    // The current width in pixels of the table column that shows the profile column; -1 when
    // the table shows none.
    virtual int TableColumnWidth(const TKX_ProfilField &) const { return -1; }
    virtual void SetTableColumnWidth(const TKX_ProfilField &, int /*width*/) {}
    // Narrows the table column of a profile column that was folded.
    virtual void NarrowFoldedColumn(const TKX_ProfilField &) {}
    // The column whose header text equals the caption; -1 when none.
    virtual int ColumnOfCaption(const QString &) const { return -1; }
    // The column (from 1) whose header text equals the text ignoring case; 1 when none.
    virtual int ColumnOfCaptionNoCase(const QString &) const { return 1; }
    // A cell is being edited; EndCellEditing ends the editing.
    virtual bool IsEditingCell() const { return false; }
    virtual void EndCellEditing() {}
    // The default cell font as a font text; empty when the chart has none.
    virtual QString DefaultCellFontText() const { return {}; }
};

// Holds the table's bar cell writes for a scope (TKX_ActivityTable::HoldBarCells).
class TKX_BarCellsHeld
{
public:
    TKX_BarCellsHeld(TKX_ActivityTable &table, bool datesAlone) : m_table(table) { m_table.HoldBarCells(datesAlone); }
    ~TKX_BarCellsHeld() { m_table.ReleaseBarCells(); }
    TKX_BarCellsHeld(const TKX_BarCellsHeld &) = delete;
    TKX_BarCellsHeld &operator=(const TKX_BarCellsHeld &) = delete;

private:
    TKX_ActivityTable &m_table;
};
