/*
 * Passes activation on to the layer itself and ignores null.
 */
#include "document/support/fake_chart_host.h"

#include "document/plan/calendar_layer.h"

void FakeChartHost::ActivateLayer(TKX_CalendarLayer *layer)
{
    if (layer)
        layer->SetActive(true);
}
