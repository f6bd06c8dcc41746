#pragma once

#include "calendar/date_ruler_style.h"
#include "foundation/types.h"

#include <QString>

#include <optional>

class QFont;
class QPainter;
class QRect;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_CalendarRow;

// Everything the plan document, its layers, rows and bars ask of the bar chart that shows the
// document, and of the chart's activity table. The chart (in the views library) implements it
// and binds itself with TKX_BarDocument::SetChart. A document without a chart holds a null
// host: it then behaves the same in everything but drawing — layer changes, selection, row
// heights and scheduling never depend on a chart being there; only these calls are skipped.
//
// Every operation has a neutral default (nothing happens, or an empty answer), so that a chart
// or a test double overrides what it takes part in.
class TKX_ChartHost
{
public:
    virtual ~TKX_ChartHost() = default;

    // ---- painting ---------------------------------------------------------------------------
    // Repaints the chart's paint box at once.
    virtual void Repaint() {}
    // Marks the paint box for repainting.
    virtual void Invalidate() {}
    // Invalidates an area of the paint box (chart pixels).
    virtual void InvalidateArea(const QRect &) {}
    // Re-syncs date ruler and table with the horizontal scroll position and repaints.
    virtual void RepaintVisibleArea() {}
    // Painting, scroll changes and scroll-bar updates return at once while suspended.
    virtual void SetPaintSuspended(bool) {}
    // Recomputes the horizontal and vertical scroll ranges.
    virtual void UpdateScrollBars() {}
    // Bulk change of the chart (table lock, paint box lock); nestable.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    // The day width of the chart in pixels (a value <= 0 becomes 20).
    virtual void SetZoomFactor(double) {}
    // The rows the chart's date ruler shows now (the day list lays its days out by them).
    virtual std::optional<TKX_DateRulerStyle> RulerStyle() const { return std::nullopt; }

    // ---- layers and rows --------------------------------------------------------------------
    // The chart's active layer (the one its commands and selection act on); null when none.
    virtual TKX_CalendarLayer *ActiveLayer() const { return nullptr; }
    virtual void SetActiveLayer(TKX_CalendarLayer *) {}
    // Makes the document layer with the layer's index the active one.
    virtual void ActivateLayer(TKX_CalendarLayer *) {}
    // Rebuilds the table rows from the document (row count, heights, hidden rows, cells).
    virtual void UpdateGridRows(int, bool /*equalHeights*/, bool /*keepNumbers*/) {}
    // True while the chart rebuilds its own rows (the document then leaves the table alone).
    virtual bool IsRebuildingRows() const { return false; }
    // Makes UpdateGridRows do nothing while locked (around loading and pasting).
    virtual void SetGridRowsLocked(bool) {}
    // Syncs the table's row marks with the selected bars of the active layer; with fire the
    // chart reports the selection.
    virtual void SelectBarsFromGrid(bool /*fire*/) {}
    // Sets the document row's and the table row's height to the measured height.
    virtual void AdjustRowHeight(int /*gridRow*/, bool /*lock*/, bool /*useStored*/) {}
    // Mirrors a document row move in the table: to the end, or the last table row to the
    // row's position.
    virtual void MoveGridRow(TKX_CalendarRow *, int /*index*/, bool /*toEnd*/) {}
    // Merges the cells of each document row over its visible-layer rows where asked for.
    virtual void MergeRowCells() {}
    // Fills column 0 with row numbers (or running numbers).
    virtual void UpdateRowNumbers() {}
    // Unselects the table rows of a range (-1: first data row / last row).
    virtual void ClearGridSelection(int /*from*/, int /*to*/) {}
    // Makes a table row the chart's top row.
    virtual void SetTopGridRow(int) {}
    // Pixel position of the chart's top table row; bars subtract it on screen.
    virtual int TopRowOffset() const { return 0; }
    // Hierarchical outline numbers are switched on (bars then number themselves 1.2.3).
    virtual bool HierarchicalNumbering() const { return false; }
    // Column 0 shows running numbers instead of row numbers.
    virtual bool RowNumbering() const { return false; }
    // The document row under a y position of the chart, null when none.
    virtual TKX_CalendarRow *RowAtY(int) const { return nullptr; }
    // The document row shown at the table's current row, null when none.
    virtual TKX_CalendarRow *CurrentRowObject() const { return nullptr; }
    virtual void SetCurrentRowObject(TKX_CalendarRow *) {}

    // ---- cells ------------------------------------------------------------------------------
    // Writes a bar's field values into a table row.
    virtual void WriteBarCells(TKX_BarNode *, int /*gridRow*/) {}
    // Takes the edited texts of a table row into its bar (creating the bar when missing).
    virtual void ApplyRowCells(int /*gridRow*/, bool, int /*col*/) {}
    // Rewrites the cells of the bar's row from its values.
    virtual void UpdateBarCells(TKX_BarNode *) {}
    // Rewrites the cells of the main bar of the bar's document row on every layer.
    virtual void UpdateRowCellsAllLayers(TKX_BarNode *) {}
    // Empties the cells of a document row (with the rows of its children when asked).
    virtual void ClearRowCells(TKX_CalendarRow *, bool /*withChildRows*/) {}
    // Rewrites the cell of every field value of the current layer's bars.
    virtual void RefreshFieldCells() {}
    // Rebuilds the table columns from the document's profile.
    virtual void UpdateColumns() {}
    // The table column whose header text equals the caption; -1 when none.
    virtual int ColumnOfCaption(const QString &) const { return -1; }
    // The table column (from 1) whose header text equals the text ignoring case; 1 when none.
    virtual int ColumnOfCaptionNoCase(const QString &) const { return 1; }
    // Remembers the table's current and top row (before filtering) and restores them after a
    // rebuild, skipping hidden rows.
    virtual void SaveGridPosition() {}
    virtual void RestoreGridPosition() {}
    // Inserts as many empty document rows above each run of selected table rows of the
    // active layer, then rebuilds and reselects the table.
    virtual void InsertRowsAtSelection() {}

    // ---- the activity table -----------------------------------------------------------------
    // False for a chart without table; every table call below is then left alone.
    virtual bool HasTable() const { return false; }
    virtual int TableRowCount() const { return 0; }
    virtual void SetTableRowCount(int) {}
    // The table interleaves the rows of this many visible layers.
    virtual void SetTableVisibleLayers(int) {}
    virtual int TableTopRow() const { return 0; }
    virtual void SetTableTopRow(int) {}
    virtual int TableCurrentRow() const { return 0; }
    virtual void SetTableCurrentRow(int) {}
    virtual void SetVerticalScrollPosition(int) {}
    virtual int TableRowHeight(int) const { return 0; }
    virtual void SetTableRowHeight(int /*gridRow*/, int /*height*/) {}
    // Text of a cell; column 0 holds the row titles.
    virtual QString TableCellText(int /*col*/, int /*gridRow*/) const { return {}; }
    virtual void SetTableCellText(int /*col*/, int /*gridRow*/, const QString &) {}
    // The fixed-column cell of the table row is selected (row selection for inserts/deletes).
    virtual bool IsFixedCellSelected(int /*gridRow*/) const { return false; }
    virtual void BeginTableUpdate() {}
    virtual void EndTableUpdate() {}
    // A cell is being edited; EndCellEditing ends the editing.
    virtual bool IsEditingCell() const { return false; }
    virtual void EndCellEditing() {}
    virtual void RefreshTable() {}

    // ---- measuring --------------------------------------------------------------------------
    // Height of a text in a font, measured on the chart's canvas.
    virtual int CanvasTextHeight(const QString &, const QFont &) const { return 0; }
    virtual int CanvasTextWidth(const QString &) const { return 0; }
    // Sets the style of the canvas font that CanvasTextWidth measures with (QFont style bits:
    // 1 bold, 2 italic, 4 underline, 8 strike-out).
    virtual void SetCanvasFontStyle(int) {}
    // Number of hour (unit 0), half-hour (1) or quarter-hour (2) slots shown per day, at least 1.
    virtual int SlotsPerDay(TDateTime /*day*/, int /*unit*/) const { return 1; }
    // Size of the chart's paint box and its horizontal scroll position, in pixels.
    virtual int PaintBoxWidth() const { return 0; }
    virtual int PaintBoxHeight() const { return 0; }
    virtual int HorizontalScrollPosition() const { return 0; }
    // To be called after a scroll position was set from outside: kind 0 horizontal, 1 vertical.
    virtual void ScrollBoxChange(int /*kind*/) {}
    virtual void DrawRichText(const QString &, QPainter &, const QRect &) {}

    // ---- bars -------------------------------------------------------------------------------
    // The bar the chart is dragging, null when none.
    virtual TKX_BarNode *DraggedBar() const { return nullptr; }
    // A bar whose move ended resets the chart's vertical drag offset.
    virtual void ResetDragOffset() {}
    // Start date for a new bar in the row (0: none proposed).
    virtual TDateTime DefaultStartDate(TKX_CalendarRow *) const { return 0; }
    // The chart's interaction mode (in mode 3 the end setter skips its extension check and the
    // link-conflict test answers false).
    virtual int InteractionMode() const { return 0; }
    // Set by a bar while its OnBarChange handler runs.
    virtual void SetInBarChange(bool) {}
    // True while the chart selects many bars at once (all of a layer, or a dragged rectangle).
    virtual bool IsBulkSelecting() const { return false; }
    // The chart's selection state (0 to 3); bars move row marks along only in state 0.
    virtual int SelectionState() const { return 0; }
    // Buffers are drawn hatched, in the buffer colour.
    virtual bool BuffersHatched() const { return false; }
    virtual TColor BufferColor() const { return 0; }
    // The table's default cell font as a font text; empty when the chart has none.
    virtual QString DefaultCellFontText() const { return {}; }
    // True when the chart reports selected bars to a handler.
    virtual bool HasSelectBarNodeHandler() const { return false; }
    virtual void SetPopupBar(TKX_BarNode *) {}
    virtual void ScrollToBar(TKX_BarNode *) {}
    virtual void MarkCriticalChain(bool) {}
    virtual void MarkLongestWays(bool) {}
};
