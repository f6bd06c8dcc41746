#include "views/row_layout.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"

#include <algorithm>
#include <vector>

void TKX_RowLayout::SetDocument(TKX_BarDocument *document)
{
    m_document = document;
    m_taken = false;
    SetOffset(0);
}

TKX_RowLayout::Source TKX_RowLayout::CurrentSource() const
{
    const TKX_CalendarLayerItems &layers = m_document->Layers();
    return {layers.RowLayoutGeneration(), m_document->RowCount(), layers.Count(), RowsRevision()};
}

bool TKX_RowLayout::TakeHeightsFromDocument()
{
    if (!m_document)
        return false;
    TKX_CalendarLayerItems &layers = m_document->Layers();
    // Stacking the rows afresh (when a change left them due) is part of the change.
    layers.UpdateRowOffsets();
    if (m_taken && CurrentSource() == m_takenFrom)
        return false;
    std::vector<const TKX_CalendarLayer *> visible;
    for (const auto &layer : layers)
        if (layer->Visible())
            visible.push_back(layer.get());
    const int rows = m_document->RowCount();
    BeginUpdate();
    if (FixedRows() < 1)
        SetFixedRows(1);
    if (!m_countFromTable)
        Resize(int(visible.size()) * rows + 1, 0);
    // Table row by table row in the order GridRowOf gives: document row, then visible layer.
    int gridRow = 1;
    for (int r = 1; r <= rows && gridRow < Count(); ++r) {
        for (const TKX_CalendarLayer *layer : visible) {
            if (gridRow >= Count())
                break;
            const TKX_CalendarRow *row = r <= layer->GetRowCount() ? layer->GetRow(r) : nullptr;
            SetHeight(gridRow, row && row->Visible() ? row->Height() : 0);
            ++gridRow;
        }
    }
    // Before the watchers are told: what they do with the heights does not make them due again.
    m_taken = true;
    m_takenFrom = CurrentSource();
    EndUpdate();
    return true;
}
