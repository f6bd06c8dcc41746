#include "document/charthost/chart_host.h"

#include "document/plan/calendar_layer.h"

void TKX_ChartCanvas::ActivateLayer(TKX_CalendarLayer *layer)
{
    if (layer)
        layer->SetActive(true);
}

TKX_ChartHost &NullChartHost()
{
    // The null roles keep no state, so one host serves every document without a chart.
    static TKX_NullChartHost host;
    return host;
}
