#include "rows_scenario_support.h"

#include "document/plan/calendar_layer_items.h"

// The chart and the table show the same rows at the same pixels whatever scrolls them: keys in
// the table, the wheel over either, the scroll bar dragged, with rows of one height and with the
// short rows of a second layer between them.
struct RowsCase {
    const char *example;
    bool secondLayer; // the plan's second layer shown too: its short rows between the activities'
};

class RowsBesideBars : public RowsScenario, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(RowsBesideBars, EveryKindOfScrollKeepsTheBarsBesideTheirRows)
{
    const RowsCase c = GetParam();
    TfrmPlan &plan = OpenExampleMaximised(QString::fromLatin1(c.example));
    TKX_BarDocument &document = plan.BarDocument();
    // Equal heights: the active layer's rows alone; mixed: the second layer's short rows too.
    TKX_CalendarLayer *second = document.Layers().GetItem(1);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < document.Layers().Count(); ++i) {
        TKX_CalendarLayer *layer = document.Layers().GetItem(i);
        const bool shown = layer->Active() || (c.secondLayer && layer == second);
        if (layer->Visible() != shown)
            layer->SetVisible(shown);
    }
    Settle();
    ASSERT_EQ(document.Layers().CountVisible(), c.secondLayer ? 2 : 1);
    TKX_AdvStringGrid &grid = plan.Table();
    grid.setFocus();
    ASSERT_TRUE(grid.FocusCell(grid.FixedCols(), 1));
    Settle();
    ExpectChartBesideTable(plan, QStringLiteral("opened"));

    TableKey(plan, Qt::Key_PageDown);
    ExpectChartBesideTable(plan, QStringLiteral("Page Down"));
    TableKey(plan, Qt::Key_PageDown);
    ExpectChartBesideTable(plan, QStringLiteral("Page Down twice"));
    TableKey(plan, Qt::Key_PageUp);
    ExpectChartBesideTable(plan, QStringLiteral("Page Up"));
    TableKey(plan, Qt::Key_End, Qt::ControlModifier);
    ExpectChartBesideTable(plan, QStringLiteral("Ctrl+End"));
    TableKey(plan, Qt::Key_PageUp);
    ExpectChartBesideTable(plan, QStringLiteral("Page Up from the end"));
    TableKey(plan, Qt::Key_Home, Qt::ControlModifier);
    ExpectChartBesideTable(plan, QStringLiteral("Ctrl+Home"));
    for (int i = 0; i < 45; ++i)
        TableKey(plan, Qt::Key_Down);
    ExpectChartBesideTable(plan, QStringLiteral("arrow down beyond the rows in view"));
    for (int i = 0; i < 40; ++i)
        TableKey(plan, Qt::Key_Up);
    ExpectChartBesideTable(plan, QStringLiteral("arrow up"));

    WheelAt(*grid.viewport(), QPoint(grid.viewport()->width() / 2, grid.viewport()->height() / 2), 3);
    ExpectChartBesideTable(plan, QStringLiteral("wheel over the table"));
    QWidget &box = *plan.Chart().PaintBox();
    WheelAt(box, QPoint(box.width() / 2, box.height() / 2), 4);
    ExpectChartBesideTable(plan, QStringLiteral("wheel over the chart"));
    WheelAt(box, QPoint(box.width() / 2, box.height() / 2), -1);
    ExpectChartBesideTable(plan, QStringLiteral("wheel back over the chart"));

    QScrollBar *bar = RowScrollBar(plan);
    ASSERT_NE(bar, nullptr);
    DragThumb(*bar, bar->height() / 3);
    ExpectChartBesideTable(plan, QStringLiteral("scroll bar dragged down"));
    DragThumb(*bar, -bar->height() / 7);
    ExpectChartBesideTable(plan, QStringLiteral("scroll bar dragged up"));
}

INSTANTIATE_TEST_SUITE_P(Examples, RowsBesideBars,
                         ::testing::Values(RowsCase{"rohbau-lindenstrasse.kvd", false},
                                           RowsCase{"rohbau-lindenstrasse.kvd", true},
                                           RowsCase{"generiert-10000.kvd", false},
                                           RowsCase{"generiert-10000.kvd", true}),
                         [](const auto &info) {
                             return std::string(info.param.example[0] == 'r' ? "Rohbau" : "Generiert10000") +
                                    (info.param.secondLayer ? "MixedHeights" : "EqualHeights");
                         });
