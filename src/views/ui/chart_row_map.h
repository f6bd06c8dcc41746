#pragma once

class TKX_BarDocument;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_GridRowLayout;

// The chart's row mapping, shared with the table: table rows to document rows and back (one rule
// with the document) and the visible rows of the active layer. Where the rows stand (the top
// row, the offset, the rows in view) it reads from the row layout that the chart and the table
// share; it keeps no position of its own. It needs no widget.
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
    // The shared row layout (not owned); null: the rows stand unscrolled.
    TKX_GridRowLayout *Layout() const { return m_layout; }
    void SetLayout(TKX_GridRowLayout *layout) { m_layout = layout; }
    // Pixels of row space scrolled out above the view: the layout's offset.
    int TopRowOffset() const;

    // The table row at the top of the view (the one the offset lies in).
    int TopGridRow() const;
    void SetTopGridRow(int gridRow);
    // Table rows wholly in view from the top row on.
    int VisibleTableRows() const;
    // Table rows a user sees whole (no partly scrolled-out top row, no hidden row).
    int WholeTableRowsInView() const;
    // True while the chart moves its rows and the table's with them.
    bool IsScrolling() const { return m_scrolling; }
    void SetScrolling(bool scrolling) { m_scrolling = scrolling; }

private:
    // The active layer of the map, else the document's.
    const TKX_CalendarLayer *CountingLayer() const;

    TKX_BarDocument *m_document = nullptr;
    TKX_CalendarLayer *m_activeLayer = nullptr;
    TKX_GridRowLayout *m_layout = nullptr;
    bool m_scrolling = false;
};
