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
    SetOffset(0);
}

void TKX_RowLayout::TakeHeightsFromDocument()
{
    if (!m_document)
        return;
    TKX_CalendarLayerItems &layers = m_document->Layers();
    layers.UpdateRowOffsets();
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
    EndUpdate();
}
