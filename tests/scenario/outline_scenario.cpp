#include "scenario_fixture.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_row_map.h"

#include <QMdiSubWindow>
#include <QProcess>

// Rows inserted with Ctrl+Einfg in the building-shell example, chosen and inserted on the real
// desktop (xdotool), the numbers read where the user reads them: in the table's number column.
// Group 1 "Baustelleneinrichtung" stands on row 1 with its activities 1.1 to 1.6 on rows 2 to 7;
// group 2 "Erdarbeiten" follows on row 8.
namespace
{

class OutlineScenario : public ScenarioFixture
{
protected:
    static void Xdo(const QStringList &arguments)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
        QTest::qWait(60);
    }

    // The number column's texts of the active layer's rows first..last, as the table shows them.
    static QStringList Numbers(TfrmPlan &plan, int first, int last)
    {
        Settle();
        const TKX_BarDocument &document = plan.BarDocument();
        const int active = document.GetActiveLayer()->Index();
        QStringList texts;
        for (int r = first; r <= last; ++r) {
            const int g = plan.Chart().Rows().GridRowOf(r, active);
            texts << (plan.Table().RowHeights(g) > 0 ? plan.Table().Cells(0, g) : QStringLiteral("(hidden)"));
        }
        return texts;
    }

    // The row chosen by a click on its number, then Ctrl+Einfg, as a user inserts a row above it.
    static void InsertAbove(TfrmPlan &plan, int row)
    {
        TKX_AdvStringGrid &table = plan.Table();
        const QRect cell =
            table.CellRect(0, plan.Chart().Rows().GridRowOf(row, plan.BarDocument().GetActiveLayer()->Index()));
        ASSERT_TRUE(table.viewport()->rect().contains(cell.center())) << "row " << row << " lies in view";
        const QPoint global = table.viewport()->mapToGlobal(cell.center());
        Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+Insert")});
        QTest::qWait(100);
    }
};

} // namespace

// Between 1.3 "Kran aufstellen" and 1.4 "Container stellen" one row, then above the new row a
// second: both are numbered inside group 1 and the groups after it keep their numbers, in the
// window and in the plan saved and opened again.
TEST_F(OutlineScenario, RowsInsertedInsideAGroupAreNumberedInsideIt)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    const QString fileName = plan.FileName();
    ASSERT_EQ(Numbers(plan, 1, 9).join(' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 2 2.1");

    InsertAbove(plan, 5);
    EXPECT_EQ(Numbers(plan, 1, 10).join(' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 2 2.1");
    InsertAbove(plan, 5);
    const std::string inserted = "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 2 2.1";
    EXPECT_EQ(Numbers(plan, 1, 11).join(' ').toStdString(), inserted);

    // Saved (Ctrl+S), closed and opened again.
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    Settle();
    auto *window = qobject_cast<QMdiSubWindow *>(plan.parentWidget());
    ASSERT_NE(window, nullptr);
    window->close();
    Settle();
    TfrmHaupt &main = *m_window;
    main.OpenDocumentFile(fileName);
    Settle();
    TfrmPlan *reopened = main.CurrentPlanForm();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Numbers(*reopened, 1, 11).join(' ').toStdString(), inserted);
}
