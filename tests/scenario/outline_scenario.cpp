#include "scenario_fixture.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/table_coupling.h"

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


    // A click on the cell of the column in the active layer's row.
    static void ClickCell(TfrmPlan &plan, int column, int row)
    {
        TKX_AdvStringGrid &table = plan.Table();
        const QRect cell =
            table.CellRect(column, plan.Chart().Rows().GridRowOf(row, plan.BarDocument().GetActiveLayer()->Index()));
        ASSERT_TRUE(table.viewport()->rect().contains(cell.center())) << "row " << row << " lies in view";
        const QPoint global = table.viewport()->mapToGlobal(cell.center());
        Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
    }

    // The row chosen by a click on its number, then Ctrl+Einfg, as a user inserts a row above it.
    static void InsertAbove(TfrmPlan &plan, int row)
    {
        ClickCell(plan, 0, row);
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+Insert")});
        QTest::qWait(100);
    }

    // Saved (Ctrl+S), closed and opened again; null when the window did not close.
    TfrmPlan *SaveAndReopen(TfrmPlan &plan)
    {
        const QString fileName = plan.FileName();
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        Settle();
        auto *window = qobject_cast<QMdiSubWindow *>(plan.parentWidget());
        if (!window)
            return nullptr;
        window->close();
        Settle();
        m_window->OpenDocumentFile(fileName);
        Settle();
        return m_window->CurrentPlanForm();
    }

    static int Column(TfrmPlan &plan, const char *caption)
    {
        return plan.Chart().TableCoupling().ColumnOfCaption(QString::fromUtf8(caption));
    }

    // The text typed key by key into the row's cell of the column, then Enter.
    static void TypeInto(TfrmPlan &plan, const char *caption, int row, const QString &text)
    {
        ClickCell(plan, Column(plan, caption), row);
        QTest::qWait(700); // no double click with the next click
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        Settle();
    }

    static QString Cell(TfrmPlan &plan, const char *caption, int row)
    {
        return plan.Table().AllCells(Column(plan, caption),
                                     plan.Chart().Rows().GridRowOf(row, plan.BarDocument().GetActiveLayer()->Index()));
    }
};

} // namespace

// Between 1.3 "Kran aufstellen" and 1.4 "Container stellen" one row, then above the new row a
// second: both are numbered inside group 1 and the groups after it keep their numbers, in the
// window and in the plan saved and opened again.
TEST_F(OutlineScenario, RowsInsertedInsideAGroupAreNumberedInsideIt)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    ASSERT_EQ(RowNumbers(plan, 1, 9).join(' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 2 2.1");

    InsertAbove(plan, 5);
    EXPECT_EQ(RowNumbers(plan, 1, 10).join(' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 2 2.1");
    InsertAbove(plan, 5);
    const std::string inserted = "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 2 2.1";
    EXPECT_EQ(RowNumbers(plan, 1, 11).join(' ').toStdString(), inserted);

    TfrmPlan *reopened = SaveAndReopen(plan);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(RowNumbers(*reopened, 1, 11).join(' ').toStdString(), inserted);
}

// An activity typed into a row inserted between 1.3 and 1.4, its name and then its start a week
// after group 1's end (24.03.2025): the row stays 1.4, the activities after it 1.5 on, group 2
// keeps its number, and group 1 ends with the new activity.
TEST_F(OutlineScenario, AnActivityTypedIntoARowInsertedInsideAGroupKeepsTheRowsNumber)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    ASSERT_EQ(RowNumbers(plan, 1, 9).join(' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 2 2.1");
    ASSERT_EQ(Cell(plan, "Ende", 1).toStdString(), "24.03.2025");

    InsertAbove(plan, 5);
    TypeInto(plan, "Vorgang", 5, QStringLiteral("Bauzaun stellen"));
    TypeInto(plan, "Start", 5, QStringLiteral("31.03.2025"));
    ASSERT_TRUE(Cell(plan, "Vorgang", 5).contains(QStringLiteral("Bauzaun stellen")));
    ASSERT_EQ(Cell(plan, "Start", 5).toStdString(), "31.03.2025");
    const std::string numbers = "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 2 2.1";
    EXPECT_EQ(RowNumbers(plan, 1, 10).join(' ').toStdString(), numbers);
    EXPECT_EQ(Cell(plan, "Ende", 1).toStdString(), "31.03.2025");
    EXPECT_EQ(Cell(plan, "Ende", 5).toStdString(), "31.03.2025");

    // Saved, closed and opened again, the plan numbers its rows anew: the same numbers.
    TfrmPlan *reopened = SaveAndReopen(plan);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(RowNumbers(*reopened, 1, 10).join(' ').toStdString(), numbers);
    EXPECT_EQ(Cell(*reopened, "Ende", 1).toStdString(), "31.03.2025");
}
