#include "plan_window_edit_fixture.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_node_list.h"
#include "foundation/date_format.h"
#include "views/row_layout.h"
#include "views/ui/chart_row_map.h"

namespace
{

using PlanWindowTableChartEditsTest = PlanWindowEditFixture;

constexpr TDateTime k20March = 45736; // Thursday 20 March 2025
constexpr TDateTime k24March = 45740; // Monday

} // namespace

// A bar drawn in an empty row shows its duration, start and end in the table at once.
TEST_F(PlanWindowTableChartEditsTest, ABarDrawnInTheChartShowsItsValuesInTheTable)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    ASSERT_FALSE(Working(window).GetRow(70)->HasBars());
    const int undo = document.UndoPosition();

    Draw(window, 70, k20March, k24March);
    const TKX_BarNode *bar = Working(window).GetRow(70)->GetMainBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->StartDate, k20March + 8.0 / 24);
    EXPECT_DOUBLE_EQ(bar->EndDate, k24March + 17.0 / 24);
    const int gridRow = document.GridRowOf(70, 0);
    EXPECT_EQ(window.Table().Cells(ColumnOf(window, 3), gridRow), QStringLiteral("3 at"));
    EXPECT_EQ(window.Table().Cells(ColumnOf(window, 1), gridRow), QStringLiteral("20.03.2025"));
    EXPECT_EQ(window.Table().Cells(ColumnOf(window, 2), gridRow), QStringLiteral("24.03.2025"));
    EXPECT_EQ(document.UndoPosition(), undo + 1);
}

// A start typed for a bar moves it with its successor; table and document agree, and one undo
// step takes it all back.
TEST_F(PlanWindowTableChartEditsTest, ATypedStartMovesTheBarAndItsSuccessor)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    const int start = ColumnOf(window, 1);
    const int end = ColumnOf(window, 2);
    const int undo = document.UndoPosition();

    Type(window, start, 3, QStringLiteral("10.03.2025"));
    const TKX_BarNode &fence = *Working(window).GetRow(2)->GetMainBar();
    const TKX_BarNode &power = *Working(window).GetRow(3)->GetMainBar();
    EXPECT_DOUBLE_EQ(fence.StartDate, 45726 + 8.0 / 24);
    EXPECT_DOUBLE_EQ(fence.EndDate, 45727 + 17.0 / 24);
    // The successor starts with it.
    EXPECT_DOUBLE_EQ(power.StartDate, 45726 + 8.0 / 24);
    EXPECT_EQ(window.Table().Cells(start, 3), QStringLiteral("10.03.2025"));
    EXPECT_EQ(window.Table().Cells(end, 3), QStringLiteral("11.03.2025"));
    EXPECT_EQ(window.Table().Cells(start, 5), QStringLiteral("10.03.2025"));
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    Trigger("acEditUndo");
    EXPECT_EQ(window.Table().Cells(start, 3), QStringLiteral("03.03.2025"));
    EXPECT_EQ(window.Table().Cells(start, 5), QStringLiteral("03.03.2025"));
}

// The chart's date move carries a bar's successor outside any group: the successor's table row
// shows the dates it was moved to, and one undo step puts both rows back.
TEST_F(PlanWindowTableChartEditsTest, ADateMoveShowsTheMovedSuccessorsDatesInTheTable)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    Draw(window, 70, k20March, k24March);
    Draw(window, 71, k20March, k24March);
    TKX_BarNode *first = Working(window).GetRow(70)->GetMainBar();
    TKX_BarNode *second = Working(window).GetRow(71)->GetMainBar();
    ASSERT_TRUE(first && second && !first->ParentBar && !second->ParentBar);
    ASSERT_TRUE(document.Links().CreateLink(first, second, ltEndStart, 0));
    ASSERT_DOUBLE_EQ(second->StartDate, k24March + 1 + 8.0 / 24);
    const int start = ColumnOf(window, 1);
    const int end = ColumnOf(window, 2);
    const int successorRow = document.GridRowOf(71, 0);
    ASSERT_EQ(window.Table().Cells(start, successorRow), QStringLiteral("25.03.2025"));
    const int undo = document.UndoPosition();

    Working(window).Bars().DeselectAll();
    first->SetSelected(true);
    window.Chart().OnTerminChange = [](TDateTime, TDateTime &newStart, bool &) { newStart = k24March; };
    Trigger("acEditTerminMove");
    // Monday 24 to Wednesday 26 March, the successor Thursday 27 to Tuesday 1 April.
    EXPECT_EQ(DateToStr(second->StartDate), QStringLiteral("27.03.2025"));
    EXPECT_EQ(window.Table().Cells(start, successorRow), QStringLiteral("27.03.2025"));
    EXPECT_EQ(window.Table().Cells(end, successorRow), DateToStr(second->EndDate));
    EXPECT_EQ(window.Table().Cells(start, document.GridRowOf(70, 0)), QStringLiteral("24.03.2025"));
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    Trigger("acEditUndo");
    EXPECT_EQ(window.Table().Cells(start, successorRow), QStringLiteral("25.03.2025"));
    EXPECT_EQ(window.Table().Cells(start, document.GridRowOf(70, 0)), QStringLiteral("20.03.2025"));
}

// Cut takes the row's bar and its cells; Paste puts it at the table's current row, and the rows
// from there on move down by one.
TEST_F(PlanWindowTableChartEditsTest, PasteAfterCutLandsAtTheChosenRow)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    const int activity = ColumnOf(window, 13);
    const int undo = document.UndoPosition();

    window.Table().setFocus();
    window.Table().FocusCell(activity, 5);
    Trigger("acEditCut");
    EXPECT_FALSE(Working(window).GetRow(3)->HasBars());
    for (const int column : {ColumnOf(window, 3), ColumnOf(window, 1), ColumnOf(window, 2)})
        EXPECT_TRUE(window.Table().Cells(column, 5).isEmpty()) << column;
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    window.Table().FocusCell(activity, 13);
    Trigger("acEditPaste");
    EXPECT_EQ(NameAt(window, 1), QStringLiteral("Baustelleneinrichtung"));
    EXPECT_EQ(NameAt(window, 7), QStringLiteral("Baustrom und Bauwasser"));
    EXPECT_EQ(NameAt(window, 8), QStringLiteral("Baustelleneinrichtung abgenommen"));
    EXPECT_EQ(window.Table().Cells(ColumnOf(window, 1), 13), QStringLiteral("03.03.2025"));
    EXPECT_EQ(document.UndoPosition(), undo + 2);
}

// Copy and paste into an empty row below the activities puts the activity there, with its
// name and dates in the table, as one undo step.
TEST_F(PlanWindowTableChartEditsTest, CopyAndPasteIntoAnEmptyRowShowsTheActivityThere)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    const int activity = ColumnOf(window, 13);
    ASSERT_FALSE(Working(window).GetRow(70)->HasBars());

    window.Table().setFocus();
    window.Table().FocusCell(activity, 5);
    Trigger("acEditCopy");
    const int undo = document.UndoPosition();
    const int gridRow = document.GridRowOf(70, 0);
    window.Table().FocusCell(activity, gridRow);
    Trigger("acEditPaste");

    EXPECT_EQ(NameAt(window, 70), QStringLiteral("Baustrom und Bauwasser"));
    EXPECT_EQ(NameAt(window, 3), QStringLiteral("Baustrom und Bauwasser"));
    // The name cell holds formatted text.
    EXPECT_TRUE(window.Table().Cells(activity, gridRow).contains(QStringLiteral("Baustrom und Bauwasser")));
    // Without its predecessor, which was not copied, the pasted activity is recalculated to the
    // project start, keeping its three working days.
    EXPECT_EQ(window.Table().Cells(ColumnOf(window, 1), gridRow), QStringLiteral("03.03.2025"));
    EXPECT_EQ(window.Table().Cells(ColumnOf(window, 2), gridRow), QStringLiteral("05.03.2025"));
    EXPECT_EQ(document.UndoPosition(), undo + 1);
}

// The target/actual layer only mirrors the progress of a working bar: when the bar is cut, its
// mirror goes with it. A second working layer's bar in the same row is that layer's own activity
// and stays, since the cut neither selected nor copied it.
TEST_F(PlanWindowTableChartEditsTest, CutTakesTheTargetActualMirrorAlongAndLeavesOtherLayers)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    TKX_CalendarLayer &sollIst = *document.Layers().GetSollIstLayer();
    TKX_CalendarLayer &second = *document.Layers().GetItem(2);
    TKX_BarNode &power = *Working(window).GetRow(3)->GetMainBar();
    power.SetActualStart(45721 + 8.0 / 24);
    power.SetReportDate(45722);
    power.SetDonePercent(50);
    ASSERT_TRUE(sollIst.GetRow(3)->HasBars());
    ASSERT_TRUE(second.GetRow(3)->HasBars());

    window.Table().setFocus();
    window.Table().FocusCell(ColumnOf(window, 13), 5);
    Trigger("acEditCut");

    EXPECT_FALSE(Working(window).GetRow(3)->HasBars());
    EXPECT_FALSE(sollIst.GetRow(3)->HasBars());
    // The group's own mirror stays with the group, which was not cut.
    EXPECT_EQ(sollIst.Bars().Count(), 1);
    EXPECT_TRUE(sollIst.GetRow(1)->HasBars());
    EXPECT_TRUE(second.GetRow(3)->HasBars());
}

// Every edit is one undo step, and the outline numbers stand right after each undo and redo.
TEST_F(PlanWindowTableChartEditsTest, EveryEditIsOneUndoStepAndTheNumbersStayOutlined)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    const int activity = ColumnOf(window, 13);
    ASSERT_EQ(window.Table().Cells(0, 3), QStringLiteral("1.1"));

    Type(window, activity, 3, QStringLiteral("Zaun"));
    Type(window, activity, 7, QStringLiteral("Kran"));
    Draw(window, 70, k20March, k24March);
    EXPECT_EQ(NameAt(window, 2), QStringLiteral("Zaun"));
    EXPECT_EQ(NameAt(window, 4), QStringLiteral("Kran"));
    ASSERT_TRUE(Working(window).GetRow(70)->HasBars());

    const struct Step {
        const char *action;
        const char *row2, *row4;
        bool drawn;
    } steps[] = {
        {"acEditUndo", "Zaun", "Kran", false},
        {"acEditUndo", "Zaun", "Kran aufstellen", false},
        {"acEditUndo", "Bauzaun stellen", "Kran aufstellen", false},
        {"acEditRedo", "Zaun", "Kran aufstellen", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.action);
        Trigger(step.action);
        EXPECT_EQ(NameAt(window, 2), QString::fromUtf8(step.row2));
        EXPECT_EQ(NameAt(window, 4), QString::fromUtf8(step.row4));
        EXPECT_EQ(document.RowCount() >= 70 && Working(window).GetRow(70)->HasBars(), step.drawn);
        EXPECT_EQ(window.Table().Cells(0, 1), QStringLiteral("1"));
        EXPECT_EQ(window.Table().Cells(0, 3), QStringLiteral("1.1"));
        EXPECT_EQ(window.Table().Cells(0, 5), QStringLiteral("1.2"));
    }
    EXPECT_EQ(document.UndoPosition(), 1);
}

// The chart scrolls over all 10,000 activities of the large example, and Ctrl+End and Ctrl+Home
// in the table take the chart along.
TEST_F(PlanWindowTableChartEditsTest, ChartAndTableShowTheSameRowsToTheLastActivity)
{
    TfrmHaupt &main = Start();
    main.OpenDocumentFile(Example(QStringLiteral("generiert-10000.kvd")));
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    TKX_BarCalendar &chart = window->Chart();
    TKX_AdvStringGrid &table = window->Table();
    ASSERT_EQ(window->BarDocument().RowCount(), 10000);
    // One visible layer: as many table rows in view as document rows.
    const int visible = table.VisibleRowCount();
    ASSERT_GT(visible, 10);
    EXPECT_EQ(chart.Rows().VisibleTableRows(), visible);
    // The one vertical bar counts pixels: it ends where the last row's bottom meets the view's.
    const TKX_CalendarRow &last = *window->BarDocument().Layers().GetItem(0)->GetRow(10000);
    EXPECT_EQ(chart.ScrollBox()->VertScrollBar().Max(), last.GetBottom() - chart.RowLayout().ViewHeight());

    table.setFocus();
    QTest::keyClick(&table, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(table.Row(), 10000);
    EXPECT_EQ(chart.Rows().TopGridRow(), table.TopRow());
    EXPECT_GE(chart.Rows().TopGridRow() + visible, window->BarDocument().GridRowOf(10000, 0));
    EXPECT_EQ(chart.ScrollBox()->VertScrollBar().Position(), chart.TopRowOffset());
    // The last row stands at the same pixels in the table and in the chart.
    const int lastGridRow = window->BarDocument().GridRowOf(10000, 0);
    EXPECT_EQ(table.CellRect(1, lastGridRow).top() - table.FixedRowHeight(), last.TopOffset - chart.TopRowOffset());
    EXPECT_LE(last.GetBottom() - chart.TopRowOffset(), chart.PaintBox()->height());

    QTest::keyClick(&table, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(table.Row(), 1);
    EXPECT_EQ(table.TopRow(), 1);
    EXPECT_EQ(chart.Rows().TopGridRow(), 1);
}
