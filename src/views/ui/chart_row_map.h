#pragma once

class TKX_BarDocument;
class TKX_CalendarLayer;
class TKX_CalendarRow;

// The chart's row mapping, shared with the table: table rows to document rows and back (one rule
// with the document), the visible rows of the active layer, and the table row at the top of the
// chart. It needs no widget: the chart and its table read the same map.
class TKX_ChartRowMap
{
public:
    TKX_BarDocument *Document() const { return m_document; }
    void SetDocument(TKX_BarDocument *document) { m_document = document; }
    // The layer the chart shows as active; null when none (the document's active layer counts).
    TKX_CalendarLayer *ActiveLayer() const { return m_activeLayer; }
    void SetActiveLayer(TKX_CalendarLayer *layer) { m_activeLayer = layer; }

    // Table row of a document row on a layer; 0 without a document.
    int GridRowOf(int row, int layerIndex) const;
    // Document row of a table row; 1 without a document, 0 for the header row.
    int DocumentRowOf(int gridRow) const;
    // The table row of the count-th visible row of the active layer (0: the first row).
    int GridRowOfVisibleRow(int count) const;
    // Visible rows of the active layer from row 1 through the row at the top table row.
    int VisibleRowsToTop() const;

    // The visible row of a visible layer whose band holds row-space y (top inclusive, bottom
    // exclusive); null without one. Logarithmic in the number of rows.
    TKX_CalendarRow *RowAtY(int &layerIndex, int y) const;
    TKX_CalendarRow *RowAtY(int y) const;
    int RowNumberAtY(int &layerIndex, int y) const;
    // Pixel position of the top table row in row space (what the rows shown above it take). A
    // coupled table with tableRowCount rows (-1: none) limits the top row to its own rows.
    int TopRowOffset(int tableRowCount = -1) const;

    int TopGridRow() const { return m_topRow; }
    void SetTopGridRow(int gridRow) { m_topRow = gridRow; }
    // Table rows shown at once (the coupled table's count).
    int VisibleTableRows() const { return m_visibleTableRows; }
    void SetVisibleTableRows(int rows) { m_visibleTableRows = rows; }
    // True while the chart moves its rows and the table's with them.
    bool IsScrolling() const { return m_scrolling; }
    void SetScrolling(bool scrolling) { m_scrolling = scrolling; }

private:
    // The active layer of the map, else the document's.
    const TKX_CalendarLayer *CountingLayer() const;

    TKX_BarDocument *m_document = nullptr;
    TKX_CalendarLayer *m_activeLayer = nullptr;
    int m_topRow = 1;
    int m_visibleTableRows = 0;
    bool m_scrolling = false;
};
