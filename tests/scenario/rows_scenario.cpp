#include "rows_scenario_support.h"

#include "document/plan/calendar_layer_items.h"

#include <QLabel>
#include <QLineEdit>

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

namespace
{
// The displayed table column whose header reads the caption; -1 when none does.
int ColumnWithHeader(TKX_AdvStringGrid &grid, const QString &caption)
{
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.Cells(c, 0) == caption)
            return c;
    return -1;
}
} // namespace

// The numbers of the last activities of a large plan ("499.10") show whole in their column.
TEST_F(RowsScenario, TheShownNumbersOfTheLastRowsFitTheirColumn)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("generiert-10000.kvd"));
    TKX_AdvStringGrid &grid = plan.Table();
    const int nr = ColumnWithHeader(grid, QStringLiteral("Nr."));
    ASSERT_GE(nr, 0);
    grid.setFocus();
    ASSERT_TRUE(grid.FocusCell(grid.FixedCols(), 1));
    TableKey(plan, Qt::Key_End, Qt::ControlModifier);
    int checked = 0;
    for (int g = grid.TopRow(); g < grid.RowCount(); ++g) {
        const QString text = grid.Cells(nr, g);
        if (text.isEmpty())
            continue;
        ++checked;
        EXPECT_LE(grid.CellNeededWidth(nr, g), grid.ColWidths(nr)) << "\"" << text.toStdString() << "\" in row " << g;
    }
    EXPECT_GE(checked, 10);
}

// A bar's hint beside the project frame moves neither the title and the dates nor the table.
TEST_F(RowsScenario, ABarsHintMovesNeitherTheHeaderFieldsNorTheTable)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TKX_AdvStringGrid &grid = plan.Table();
    auto where = [&] {
        return std::vector<QRect>{QRect(plan.TitleEdit()->mapToGlobal(QPoint(0, 0)), plan.TitleEdit()->size()),
                                  QRect(plan.TitlePanel()->mapToGlobal(QPoint(0, 0)), plan.TitlePanel()->size()),
                                  grid.CellRect(1, 3).translated(grid.viewport()->mapToGlobal(QPoint(0, 0)))};
    };
    const std::vector<QRect> before = where();
    // The pointer over the first row's bar: its hint shows (date, week and the bar's caption).
    const TKX_BarNode *bar = nullptr;
    for (int g = 1; g < grid.RowCount() && !bar; ++g)
        if (const TKX_CalendarRow *row = plan.BarDocument().GetRowAtGridRow(g))
            if (const TKX_BarNode *main = row->GetMainBar(); main && main->Kind == bkStandard)
                bar = main;
    ASSERT_NE(bar, nullptr);
    QWidget *box = plan.Chart().PaintBox();
    const QRect rect = bar->Geometry.BarRect.translated(-plan.Chart().HorizontalScrollPosition(), 0);
    QTest::mouseMove(box, rect.center());
    Settle();
    QTest::mouseMove(box, rect.center() + QPoint(1, 0));
    Settle();
    ASSERT_TRUE(WaitFor([&] { return plan.HintLabel()->isVisible(); }));
    ASSERT_FALSE(plan.HintLabel()->text().isEmpty());
    EXPECT_EQ(where(), before);
}

// At a scale factor of 2 (a screen of high density) the plan's title shows whole and the table
// shows every column of the plan's profile up to "Ende" without scrolling, as at scale 1. Run
// by its own CTest entry with QT_SCALE_FACTOR=2.
TEST_F(RowsScenario, AtScaleFactorTwoTheTitleAndTheEndColumnShow)
{
    if (qgetenv("QT_SCALE_FACTOR") != "2")
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    QLineEdit &title = *plan.TitleEdit();
    EXPECT_GE(title.height(), title.sizeHint().height()) << "the title's line is cut";
    EXPECT_LE(QFontMetrics(title.font()).horizontalAdvance(title.text()) + 8, title.width()) << "the title is cut";
    TKX_AdvStringGrid &grid = plan.Table();
    const int end = ColumnWithHeader(grid, QStringLiteral("Ende"));
    ASSERT_GE(end, 0);
    const QRect header = grid.CellRect(end, 0);
    EXPECT_GT(header.width(), 0);
    EXPECT_LE(header.right(), grid.viewport()->width()) << "the \"Ende\" column lies beyond the table's edge";
    ExpectChartBesideTable(plan, QStringLiteral("scale factor 2"));
}
