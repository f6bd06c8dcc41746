// How the document window divides itself between table and chart when a plan opens.

#include "plan_window_fixture.h"
#include "views/ui/adv_string_grid.h"

#include <QSplitter>

namespace {

class PlanWindowLayoutTest : public PlanWindowFixture
{
};

} // namespace

TEST_F(PlanWindowLayoutTest, TheTablePaneOpensWideEnoughForDurationStartAndEnd)
{
    TfrmPlan &window = OpenExamplePlan();
    QTest::qWait(50);
    const TKX_AdvStringGrid &table = window.Table();
    // With the end date in the last column, the sum of all column widths is the width the table
    // pane needs to show it whole.
    ASSERT_EQ(table.Cells(table.ColCount() - 1, 0), QStringLiteral("Ende"));
    int columns = 0;
    for (int col = 0; col < table.ColCount(); ++col)
        columns += table.ColWidths(col);
    EXPECT_GE(window.Splitter()->sizes().value(0), columns) << "the end date shows whole";
    // Integer arithmetic: in a window 1000 pixels wide the table pane may take at most 666.
    EXPECT_LE(window.Splitter()->sizes().value(0), window.width() * 2 / 3) << "the chart keeps its room";
}
