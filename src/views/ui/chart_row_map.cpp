// The row mapping of the chart: table rows and document rows, and the rows under a y position.

#include "views/ui/chart_row_map.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "platform/grid_row_layout.h"

#include <algorithm>
#include <climits>

// Translates between table rows, document rows and pixel positions. Row numbers are converted by
// the document, while scroll values come from the row layout shared with the table, so both views
// follow one position. Visible rows are counted on the map's own layer or, without one, on the
// document's active layer. That choice reads the document unchecked, so its callers test for a
// document first. Without a document or a layout the public methods answer with defaults.
const TKX_CalendarLayer *TKX_ChartRowMap::CountingLayer() const
{
    return m_activeLayer ? m_activeLayer : m_document->GetActiveLayer();
}

int TKX_ChartRowMap::GridRowOf(int row, int layerIndex) const
{
    return m_document ? m_document->GridRowOf(row, layerIndex) : 0;
}

int TKX_ChartRowMap::DocumentRowOf(int gridRow) const
{
    return m_document ? m_document->DocumentRowOf(gridRow) : 1;
}

int TKX_ChartRowMap::GridRowOfVisibleRow(int count) const
{
    if (count == 0 || !m_document)
        return GridRowOf(1, 0);
    const TKX_CalendarLayer *layer = CountingLayer();
    if (!layer || layer->GetRowCount() == 0)
        return GridRowOf(1, 0);
    int visible = 0;
    // Starts at the last row, so a count beyond the visible rows ends there.
    int rowNum = layer->GetRowCount();
    for (int r = 1; r <= layer->GetRowCount(); ++r) {
        // Hidden rows do not raise the count: if row 2 of 3 is hidden, a count of 2 gives row 3.
        if (layer->GetRow(r)->Visible() && ++visible >= count) {
            rowNum = r;
            break;
        }
    }
    return GridRowOf(rowNum, layer->Index());
}

int TKX_ChartRowMap::VisibleRowsToTop() const
{
    if (!m_document)
        return 0;
    const TKX_CalendarRow *top = m_document->GetRowAtGridRow(TopGridRow());
    const TKX_CalendarLayer *layer = CountingLayer();
    if (!top || !layer)
        return 0;
    int visible = 0;
    // The top row may come from a layer with more rows than the counting one, so the smaller
    // number bounds the loop.
    for (int r = 1; r <= std::min(top->RowNum(), layer->GetRowCount()); ++r) {
        if (layer->GetRow(r)->Visible())
            ++visible;
    }
    return visible;
}

// ---- rows under a y position ----------------------------------------------------------------

TKX_CalendarRow *TKX_ChartRowMap::RowAtY(int &layerIndex, int y) const
{
    if (!m_document || m_document->RowCount() < 1)
        return nullptr;
    const TKX_CalendarLayerItems &layers = m_document->Layers();
    // The rows' offsets grow with the row number (and, within a row, with the layer), so the
    // last document row whose first visible layer's row starts at or above y is the only one
    // whose bands can hold y.
    const TKX_CalendarLayer *first = nullptr;
    for (const auto &layer : layers) {
        if (layer->Visible()) {
            first = layer.get();
            break;
        }
    }
    if (!first)
        return nullptr;
    const int count = std::min(m_document->RowCount(), first->GetRowCount());
    int lo = 1;
    int hi = count;
    int found = 0;
    // Finds the last row starting at or above y. With offsets 0, 20 and 50 and y = 30, row 2 is
    // noted, row 3 is rejected, and 2 remains.
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (first->GetRow(mid)->TopOffset <= y) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // y lies above the first row.
    if (found == 0)
        return nullptr;
    for (const auto &layer : layers) {
        // Layers can differ in length, so a layer without this row is passed over.
        if (!layer->Visible() || found > layer->GetRowCount())
            continue;
        TKX_CalendarRow *row = layer->GetRow(found);
        // The bottom is exclusive, so a y on the border of two touching rows belongs to the lower
        // one. layerIndex is written only on a hit.
        if (row && row->Visible() && row->TopOffset <= y && y < row->GetBottom()) {
            layerIndex = layer->Index();
            return row;
        }
    }
    return nullptr;
}

TKX_CalendarRow *TKX_ChartRowMap::RowAtY(int y) const
{
    int layerIndex = -1;
    return RowAtY(layerIndex, y);
}

int TKX_ChartRowMap::RowNumberAtY(int &layerIndex, int y) const
{
    const TKX_CalendarRow *row = RowAtY(layerIndex, y);
    return row ? row->RowNum() : 0;
}

int TKX_ChartRowMap::TopRowOffset() const
{
    // The 64-bit offset is capped before the cast, which could otherwise give a wrong value.
    return m_document && m_layout ? int(std::min<int64_t>(m_layout->Offset(), INT_MAX)) : 0;
}

int TKX_ChartRowMap::TopGridRow() const
{
    // The header row 0 is not reported as the top row.
    return m_layout ? std::max(m_layout->TopRow(), 1) : 1;
}

void TKX_ChartRowMap::SetTopGridRow(int gridRow)
{
    if (m_layout)
        m_layout->ScrollToRow(gridRow);
}

int TKX_ChartRowMap::VisibleTableRows() const
{
    return m_layout ? m_layout->RowsThatFit() : 0;
}

int TKX_ChartRowMap::WholeTableRowsInView() const
{
    return m_layout ? m_layout->WholeRowsInView() : 0;
}
