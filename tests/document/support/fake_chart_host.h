/*
 * Stands in for a chart so that document code can run in tests without a window. The four role
 * accessors return the object itself, so calls through any role end in the same public fields. A
 * test sets those fields beforehand to steer the answers, or reads them afterwards to see what the
 * document did. Setters only store their value and trigger no repaint or other count.
 */
#pragma once

#include "document/charthost/chart_host.h"

#include <QString>

#include <map>
#include <utility>

// A chart with a table, for tests: it keeps what the document writes into its table and counts
// the calls a test looks at. It plays every role of the chart host itself.
class FakeChartHost : public TKX_ChartHost,
                      public TKX_ChartCanvas,
                      public TKX_ActivityTable,
                      public TKX_TextMeasuring,
                      public TKX_ChartInteraction
{
public:
    TKX_ChartCanvas &Canvas() override { return *this; }
    TKX_ActivityTable &Table() override { return *this; }
    TKX_TextMeasuring &Measuring() override { return *this; }
    TKX_ChartInteraction &Interaction() override { return *this; }

    // ---- canvas ----
    TKX_CalendarLayer *ActiveLayer() const override { return m_activeLayer; }
    void SetActiveLayer(TKX_CalendarLayer *layer) override { m_activeLayer = layer; }
    void Repaint() override { ++repaints; }
    void Invalidate() override { ++invalidates; }
    void SetPaintSuspended(bool suspended) override { paintSuspended = suspended; }

    // ---- table ----
    void UpdateGridRows(bool, bool) override { ++updateGridRows; }
    bool HierarchicalNumbering() const override { return hierarchicalNumbering; }
    bool HasTable() const override { return hasTable; }
    int TableRowCount() const override { return tableRows; }
    // Only the number changes: cells written beyond a smaller count stay in the map and can still
    // be read.
    void SetTableRowCount(int rows) override { tableRows = rows; }
    int TableCurrentRow() const override { return currentRow; }
    void SetTableCurrentRow(int row) override { currentRow = row; }
    void SetTopGridRow(int row) override { topRow = row; }
    int TopGridRow() const override { return topRow; }
    QString TableCellText(int col, int row) const override
    {
        // Looks up without inserting, so reading an unwritten cell gives an empty text and leaves
        // the map as it was.
        auto it = cells.find({col, row});
        return it == cells.end() ? QString() : it->second;
    }
    void SetTableCellText(int col, int row, const QString &text) override { cells[{col, row}] = text; }
    // Having an entry selects the row, whatever bool is stored with it.
    bool IsFixedCellSelected(int row) const override { return selectedRows.count(row) > 0; }
    QString DefaultCellFontText() const override { return defaultCellFont; }

    // ---- interaction ----
    TKX_ChartEditMode EditMode() const override { return editMode; }
    void BeginBusy() override { ++busyDepth; }
    void EndBusy() override { --busyDepth; }

    TKX_CalendarLayer *m_activeLayer = nullptr;
    TKX_ChartEditMode editMode = TKX_ChartEditMode::Idle;
    QString defaultCellFont;
    bool hasTable = true;
    bool hierarchicalNumbering = false;
    bool paintSuspended = false;
    int tableRows = 0;
    int currentRow = 1;
    int topRow = 1;
    int updateGridRows = 0;
    int repaints = 0;
    int invalidates = 0;
    // Begin minus end calls: two nested pairs go 1, 2, 1, 0, so a balanced run ends at 0.
    int busyDepth = 0;
    // Keyed by column first, then row.
    std::map<std::pair<int, int>, QString> cells;
    std::map<int, bool> selectedRows;
};
