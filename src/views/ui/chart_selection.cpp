// The selection the chart shares with the table: a bar clicked in the chart chooses its table
// row, rows chosen in the table select their bars.

#include "views/ui/chart_mouse.h"

#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"

void TKX_ChartMouse::DeselectAllBars()
{
    if (!m_chart.d->m_document)
        return;
    for (const auto &layer : m_chart.d->m_document->Layers())
        layer->Bars().DeselectAll();
}

void TKX_ChartMouse::SelectBarRow(TKX_BarNode &bar)
{
    const int gridRow = m_chart.d->m_rows.GridRowOf(bar.Row, bar.GetLayerIndex());
    if (gridRow < 1)
        return;
    m_chart.Table().ClearGridSelection(-1, -1);
    m_chart.SelectGridRow(gridRow);
    m_chart.Table().SetTableCurrentRow(gridRow);
    if (!bar.Selected)
        bar.SetSelected(true);
    m_chart.Invalidate();
}

void TKX_ChartMouse::SelectBarsFromGrid()
{
    TKX_BarDocument *document = m_chart.d->m_document;
    if (!document)
        return;
    // The table's chosen rows are the chart's.
    if (TKX_AdvStringGrid *grid = m_chart.AdvStringGrid()) {
        for (int g = 1; g < grid->RowCount(); ++g) {
            const bool chosen = grid->RowSelect(g);
            if (chosen != (m_chart.ChosenGridRows().count(g) > 0))
                m_chart.SelectGridRow(g, chosen);
        }
    }
    if (TKX_CalendarLayer *active = document->GetActiveLayer())
        active->Bars().DeselectAll();
    m_chart.SelectBarsOfSelectedRows();
    m_chart.Invalidate();
}
