#include "rows_scenario_support.h"

#include "document/plan/calendar_layer_items.h"

// Rows that change their heights in the document (a row given a height of its own, a row
// filtered out, the layer's row height) stand at the same pixels in the chart and the table as
// soon as the change is over: nothing but the change itself tells the views, no rebuild of the
// table and no scrolling.
TEST_F(RowsScenario, RowsChangedInTheDocumentStandBesideTheirBars)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TKX_BarDocument &document = plan.BarDocument();
    TKX_CalendarLayer &active = *document.GetActiveLayer();
    TKX_AdvStringGrid &grid = plan.Table();
    grid.setFocus();
    ASSERT_TRUE(grid.FocusCell(grid.FixedCols(), 1));
    Settle();
    ASSERT_GE(active.GetRowCount(), 6);

    active.SetActRowHeight(active.ActRowHeight() + 9);
    TKX_CalendarRow &tall = *active.GetRow(2);
    tall.SetOwnSettings(true);
    tall.SetHeight(3 * active.ActRowHeight());
    active.GetRow(4)->SetVisible(false);
    ExpectChartBesideTable(plan, QStringLiteral("heights changed"));
    EXPECT_EQ(grid.RowHeights(document.GridRowOf(2, active.Index())), tall.Height());
    EXPECT_EQ(grid.RowHeights(document.GridRowOf(4, active.Index())), 0);

    TableKey(plan, Qt::Key_PageDown);
    ExpectChartBesideTable(plan, QStringLiteral("Page Down after the change"));
    active.GetRow(4)->SetVisible(true);
    TableKey(plan, Qt::Key_Home, Qt::ControlModifier);
    ExpectChartBesideTable(plan, QStringLiteral("a row shown again, Ctrl+Home"));
}
