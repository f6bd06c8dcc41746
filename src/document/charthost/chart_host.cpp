#include "document/charthost/chart_host.h"

TKX_ChartHost &NullChartHost()
{
    // The null roles keep no state, so one host serves every document without a chart.
    static TKX_NullChartHost host;
    return host;
}
