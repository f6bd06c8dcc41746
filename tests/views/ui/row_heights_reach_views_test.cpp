#include "table_fixture.h"

#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "views/row_layout.h"

#include <QCoreApplication>

#include <functional>

// The rows' heights reach the row layout that chart and table share whichever operation changed
// them, once that operation is over; a repaint of rows that did not change does not read them
// again (a plan of 100,000 rows is painted at every scroll step).
TEST_F(TableCoupling, AHeightChangedByAnyOperationReachesChartAndTable)
{
    for (int r = 1; r <= 8; ++r)
        Activity(r, QStringLiteral("Vorgang %1").arg(r), Day(3, 4), 2);
    Rebuild();
    QCoreApplication::processEvents();
    TKX_RowLayout &layout = m_chart.RowLayout();
    layout.TakeHeightsFromDocument();
    m_chart.grab();
    EXPECT_FALSE(layout.TakeHeightsFromDocument()) << "nothing changed since the rows were taken";
    ExpectRowsLineUp();

    TKX_CalendarRow &second = *Layer(0).GetRow(2);
    auto tableHeight = [&](int row, int layer) { return m_grid.RowHeights(m_chart.Rows().GridRowOf(row, layer)); };
    const struct {
        const char *what;
        std::function<void()> change;
        std::function<int()> shown; // a height the table shows afterwards
        int expected;
    } cases[] = {
        {"a row's own height",
         [&] {
             second.SetOwnSettings(true);
             second.SetHeight(57);
         },
         [&] { return tableHeight(2, 0); }, 57},
        {"a row hidden", [&] { Layer(0).GetRow(3)->SetVisible(false); }, [&] { return tableHeight(3, 0); }, 0},
        {"the rows of the active layer", [&] { Layer(0).SetActRowHeight(33); }, [&] { return tableHeight(4, 0); }, 33},
        {"the rows of the passive layer", [&] { Layer(1).SetPasRowHeight(11); }, [&] { return tableHeight(4, 1); }, 11},
        {"the plan's row height", [&] { m_document.SetDefaultRowHeight(29); }, [&] { return tableHeight(4, 0); }, 29},
        {"rows added", [&] { m_document.SetRowCount(m_document.RowCount() + 3); }, [&] { return m_grid.RowCount(); },
         2 * (m_document.RowCount() + 3) + 1},
        {"a layer hidden", [&] { Layer(1).SetVisible(false); }, [&] { return m_grid.RowCount(); },
         m_document.RowCount() + 3 + 1},
        {"a hidden row shown", [&] { Layer(0).GetRow(3)->SetVisible(true); }, [&] { return tableHeight(3, 0); }, 29},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const quint64 generation = m_document.Layers().RowLayoutGeneration();
        c.change();
        EXPECT_NE(m_document.Layers().RowLayoutGeneration(), generation);
        // No paint and no scroll is asked for: the change alone brings the rows into line.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.shown(), c.expected);
        ExpectRowsLineUp();
        EXPECT_EQ(m_chart.RowLayout().Count(), m_grid.RowCount());
        EXPECT_FALSE(layout.TakeHeightsFromDocument());
    }
}
