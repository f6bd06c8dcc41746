#pragma once

#include "document/charthost/activity_table.h"
#include "document/charthost/chart_canvas.h"
#include "document/charthost/chart_interaction.h"
#include "document/charthost/text_measuring.h"

// The bar chart that shows a plan document, as the document sees it: four small interfaces by
// role (canvas and scrolling, activity table, text measuring, running interaction). The chart
// binds itself with TKX_BarDocument::SetChart and may implement several roles in one object.
// A document without a chart answers the null host, whose roles are the neutral defaults: it
// then behaves the same in everything but drawing — layer changes, selection, row heights and
// scheduling never depend on a chart being there, and model code never checks for one.
class TKX_ChartHost
{
public:
    virtual ~TKX_ChartHost() = default;

    virtual TKX_ChartCanvas &Canvas() = 0;
    virtual TKX_ActivityTable &Table() = 0;
    virtual TKX_TextMeasuring &Measuring() = 0;
    virtual TKX_ChartInteraction &Interaction() = 0;
    // False only for the null host (a document without a chart).
    virtual bool IsBound() const { return true; }

    // A chart is bound and no bar is being moved by its mouse interaction (the end setter's
    // extension check and the link-conflict test run only then).
    bool IsOutsideBarMove() { return IsBound() && Interaction().EditMode() != TKX_ChartEditMode::MovingBar; }
};

// The host of a document without a chart.
class TKX_NullChartHost final : public TKX_ChartHost
{
public:
    TKX_ChartCanvas &Canvas() override { return m_canvas; }
    TKX_ActivityTable &Table() override { return m_table; }
    TKX_TextMeasuring &Measuring() override { return m_measuring; }
    TKX_ChartInteraction &Interaction() override { return m_interaction; }
    bool IsBound() const override { return false; }

private:
    TKX_ChartCanvas m_canvas;
    TKX_ActivityTable m_table;
    TKX_TextMeasuring m_measuring;
    TKX_ChartInteraction m_interaction;
};

// The null host, for model objects that stand in no document (it holds no state).
TKX_ChartHost &NullChartHost();
