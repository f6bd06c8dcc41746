/*
 * Drives a chart widget with synthetic mouse, wheel and key events and checks the result: edit
 * mode, cursor, bar places, table cells and the number and names of undo steps. The fixture builds
 * a small plan for the chart tests and turns dates and rows into widget points, so a gesture can
 * be written as "from this bar to that day". Hover, press, moves and release reach the widget
 * synchronously, which lets a test look at the state in the middle of a drag. Tests that loop over
 * cases usually take the result back with Undo, tell the chart through ShowPlanReadAgain and then
 * fetch the bar pointers again, because undo reads the bars anew. The cursor pictures are checked
 * at one place without the fixture.
 */
#include "table_fixture.h"

#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/charthost/chart_canvas.h"
#include "calendar/ui/date_ruler.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "document/undo/undo_snapshots.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "views/row_layout.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_cursors.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_zoom.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <set>

namespace
{
// A real chart with its table, bound to a plan with undo snapshots, edited with the mouse:
// "Mauern" Monday 11 to Friday 15 March on row 2, "Putzen" linked after it (end to start) on
// row 3, "Dach" 1 to 5 April on row 8; rows 5 to 7 are empty. A day is 12 pixels wide.
class ChartEditing : public TableCoupling
{
protected:
    // Bars, link and row count are in place before undo is switched on, so the plan built here is
    // the one the tests return to with Undo. The snapshots' folder is set before EnableUndo.
    // Rebuild and Paint come last, when table and chart have the whole plan to show.
    ChartEditing()
    {
        m_chart.Zoom().ZoomDays();
        m_chart.Zoom().ShowPeriodStart();
        m_mauern = Activity(2, QStringLiteral("Mauern"), Day(3, 11), 5);
        m_putzen = Activity(3, QStringLiteral("Putzen"), Day(3, 18), 3);
        m_dach = Activity(8, QStringLiteral("Dach"), Day(4, 1), 5);
        m_document.Links().CreateLink(m_mauern, m_putzen, ltEndStart, 0);
        // Rows 9 to 12 are spare room below Dach. The tests need them: a selection copied three
        // rows down takes Dach from row 8 to row 11.
        m_document.SetRowCount(12);
        m_document.SetUndoFolder(m_undo.path());
        m_document.EnableUndo();
        Rebuild();
        Paint();
    }

    // A pointer move over the paint box with the buttons and keys held.
    void Move(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // A move event names no button that caused it, hence NoButton; the held ones go into
        // buttons. sendEvent handles the event before it returns and does not take ownership, so
        // the event can live on the stack and the caller can check the chart at once.
        QWidget *box = m_chart.PaintBox();
        QMouseEvent event(QEvent::MouseMove, pos, box->mapToGlobal(pos), Qt::NoButton, buttons, keys);
        QApplication::sendEvent(box, &event);
    }

    // Press, two moves (the first decides the axis) and release; the keys are held from the
    // first move on (Ctrl at the press would only toggle the bar's selection).
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The move without buttons comes first, so the chart has seen the pointer hover over the
        // starting point before the press.
        QWidget *box = m_chart.PaintBox();
        Move(from, Qt::NoButton);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        // The first move goes 8 pixels towards the target and so fixes the axis. A difference in x
        // wins over one in y: from (100, 40) to (184, 40) it goes to (108, 40), while with equal x
        // it goes 8 pixels up or down.
        const QPoint first = to.x() != from.x() ? QPoint(from.x() + (to.x() > from.x() ? 8 : -8), from.y())
                                                : QPoint(from.x(), from.y() + (to.y() > from.y() ? 8 : -8));
        Move(first, Qt::LeftButton, keys);
        Move(to, Qt::LeftButton, keys);
        QTest::mouseRelease(box, Qt::LeftButton, keys, to);
    }

    // The pointer from GetRow is dereferenced unchecked, so the row must exist in the layer. The
    // reference belongs to the layer and should not be kept over an undo.
    const TKX_CalendarRow &Row(int row, int layer = 0) const { return *Layer(layer).GetRow(row); }
    // The middle of a bar on its row, dx pixels further.
    QPoint Middle(const TKX_BarNode &bar, int dx = 0) const
    {
        // Dates are numbers of days, so their average is the day in the middle: for Mauern, 11 to
        // 15 March, a point on Wednesday 13. That is far enough from both edges to grab the bar
        // for a move and not for stretching.
        return PointOf((bar.StartDate + bar.EndDate) / 2, Row(bar.Row, bar.GetLayerIndex()), dx);
    }
    // A point inside the bar near its start or end edge.
    QPoint NearStart(const TKX_BarNode &bar) const { return PointOf(bar.StartDate, Row(bar.Row), 4); }
    QPoint NearEnd(const TKX_BarNode &bar) const
    {
        // DateToPixel with true gives the right side of the end day in chart pixels. Subtracting
        // the scroll position makes it a widget position, and 2 pixels less put it inside the bar,
        // where the cursor for stretching the end appears.
        const int x =
            m_document.DayList()->DateToPixel(true, bar.EndDate) - m_chart.HorizontalScrollPosition() - 2;
        return {x, Middle(bar).y()};
    }
    // Cut to whole pixels so it can be used in QPoint arithmetic. At 12 pixels a day a drag of 7
    // days is 84 pixels.
    int DayWidth() const { return int(m_document.DayList()->DayWidth()); }

    // "dd.MM.-dd.MM. row r" of the bar.
    static std::string Place(const TKX_BarNode *bar)
    {
        // A missing bar becomes "-", which keeps a failed check readable instead of crashing and
        // also serves as the expected value where no bar should be there.
        if (!bar)
            return "-";
        return (DateTimeToQDate(bar->StartDate).toString(QStringLiteral("dd.MM.")) + QLatin1Char('-') +
                DateTimeToQDate(bar->EndDate).toString(QStringLiteral("dd.MM.")) +
                QStringLiteral(" row %1").arg(bar->Row))
            .toStdString();
    }
    // Gives nullptr for a row without a bar, but the row itself must exist. Tests use it to get
    // valid bar pointers again after a drop or an undo.
    TKX_BarNode *At(int row, int layer = 0) const { return Layer(layer).GetRow(row)->GetMainBar(); }

    // The folder and the snapshots in it are removed when the test's fixture is destroyed, so
    // tests share no undo files.
    QTemporaryDir m_undo;
    // The three bars belong to the document's layer and are only pointed to here. After an undo or
    // redo they must be fetched again with At before they are read.
    TKX_BarNode *m_mauern = nullptr;
    TKX_BarNode *m_putzen = nullptr;
    TKX_BarNode *m_dach = nullptr;
};
} // namespace

TEST_F(ChartEditing, AClickSelectsTheBarAndItsTableRowAndTheTableSelectsBars)
{
    QWidget *box = m_chart.PaintBox();
    Move(Middle(*m_mauern), Qt::NoButton);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, Middle(*m_mauern));
    // Table rows are counted differently from plan rows, so a plan row and its layer are
    // translated before the table is asked.
    const int gridRow = m_chart.Rows().GridRowOf(2, 0);
    EXPECT_TRUE(m_mauern->Selected);
    EXPECT_FALSE(m_putzen->Selected);
    EXPECT_TRUE(m_grid.RowSelect(gridRow));
    EXPECT_EQ(m_grid.Row(), gridRow);
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");

    // Rows chosen in the table select their bars, and only those.
    m_grid.ClearRowSelect();
    m_grid.SetRowSelect(m_chart.Rows().GridRowOf(3, 0), true);
    m_grid.SetRowSelect(m_chart.Rows().GridRowOf(8, 0), true);
    // SetRowSelect marks rows only in the table. The bars follow when the handler for a finished
    // selection runs, so the test calls it itself, after making sure that one is set.
    ASSERT_TRUE(m_grid.OnEndSelect);
    m_grid.OnEndSelect();
    EXPECT_FALSE(m_mauern->Selected);
    EXPECT_TRUE(m_putzen->Selected);
    EXPECT_TRUE(m_dach->Selected);
}

TEST_F(ChartEditing, DraggingABarMovesItWithItsSuccessorsInOneUndoStep)
{
    // dx is counted in days and moves the bar sideways. A row other than 0 moves it down to that
    // row instead, with the dates kept.
    struct Case {
        const char *name;
        int dx, row;
        const char *mauern, *putzen;
    };
    // Dates are laid out over working days. Four days before Monday 11 is Thursday 7; five working
    // days from there are the 7th, 11th, 12th, 13th and 14th, as the 8th is free and the 9th and
    // 10th are a weekend. Putzen then follows on the 15th, 18th and 19th. When only the row
    // changes, Putzen stays where it is.
    const Case cases[] = {
        {"a week later", 7, 0, "18.03.-22.03. row 2", "25.03.-27.03. row 3"},
        // Over the bank holiday on Friday 8 March.
        {"four days earlier", -4, 0, "07.03.-14.03. row 2", "15.03.-19.03. row 3"},
        {"to the empty row 6", 0, 6, "11.03.-15.03. row 6", "18.03.-20.03. row 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = m_document.UndoPosition();
        const QPoint from = Middle(*m_mauern);
        // The distance between the rows is taken from their top offsets, so it holds whatever
        // heights the rows between them have.
        const QPoint to =
            c.row ? QPoint(from.x(), Middle(*m_mauern).y() + Row(c.row).TopOffset - Row(2).TopOffset)
                  : QPoint(from.x() + c.dx * DayWidth(), from.y());
        Drag(from, to);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        // The bar and its linked successor both change, yet the drag counts as a single step, so
        // one Undo brings both back.
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        // Looked up by row and not through the old pointer, so the check sees what the layer
        // really holds after the drop.
        m_mauern = m_document.Layers().GetItem(0)->Bars().FindByRow(c.row ? c.row : 2);
        m_putzen = At(3);
        EXPECT_EQ(Place(m_mauern), c.mauern);
        EXPECT_EQ(Place(m_putzen), c.putzen);
        // Undo returns 0 on success. The order that follows matters: the chart learns that the
        // plan was read again, paints it, and then the pointers are fetched anew, because the next
        // case starts by asking m_mauern for its place.
        ASSERT_EQ(m_document.Undo(), 0);
        m_chart.ShowPlanReadAgain();
        Paint();
        m_mauern = At(2);
        m_putzen = At(3);
        EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
    }
}

TEST_F(ChartEditing, ARowThatHoldsABarRefusesTheDrop)
{
    const int steps = m_document.UndoPosition();
    const QPoint from = Middle(*m_mauern);
    QWidget *box = m_chart.PaintBox();
    Move(from, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    Move(from + QPoint(0, 8));
    // The pointer keeps its x at 13 March while Putzen starts on the 18th, so it is over Putzen's
    // row but not over the bar. Even though the two bars would not overlap in time, the row counts
    // as taken.
    const QPoint onPutzen(from.x(), Middle(*m_putzen).y());
    Move(onPutzen);
    EXPECT_EQ(m_chart.Input().Cursor, ccHandGrabNo);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, onPutzen);
    // The undo position is the proof that the refused drop changed nothing: not even an empty step
    // may be recorded.
    EXPECT_EQ(m_document.UndoPosition(), steps);
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
    EXPECT_EQ(Place(m_putzen), "18.03.-20.03. row 3");
}

// With Ctrl held from the first move on, the vertical drag leaves Mauern on row 2 and puts a
// second bar with the same dates and text on row 6, as one undo step.
TEST_F(ChartEditing, CtrlCopiesTheBarOnceIntoAFreeRow)
{
    const int bars = Layer(0).Bars().Count();
    const int steps = m_document.UndoPosition();
    const QPoint from = Middle(*m_mauern);
    const QPoint to(from.x(), from.y() + Row(6).TopOffset - Row(2).TopOffset);
    Drag(from, to, Qt::ControlModifier);
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    EXPECT_EQ(Layer(0).Bars().Count(), bars + 1);
    EXPECT_EQ(Place(At(2)), "11.03.-15.03. row 2");
    EXPECT_EQ(Place(At(6)), "11.03.-15.03. row 6");
    EXPECT_EQ(At(6)->GetActivityPlainText(), QStringLiteral("Mauern"));
}

// A sideways copy has no free row of its own, so the rows below make room. The new dates, 18 to 22
// March, stand on row 2, the old ones go to row 3 and Putzen moves from row 3 to row 4. Putzen
// keeps 18 to 20 March: it does not follow the bar with the later dates.
TEST_F(ChartEditing, ACtrlDragSidewaysPutsTheCopyIntoThePressedRowWithTheNewDates)
{
    // Pressed at once, or clicked first (then the selection of one is dragged).
    for (const bool clickFirst : {false, true}) {
        SCOPED_TRACE(clickFirst ? "clicked first" : "pressed at once");
        // The undo at the end of the round before has replaced the bars, so the pointer is fetched
        // at the start of each round.
        m_mauern = At(2);
        if (clickFirst) {
            Move(Middle(*m_mauern), Qt::NoButton);
            QTest::mouseClick(m_chart.PaintBox(), Qt::LeftButton, Qt::NoModifier, Middle(*m_mauern));
            ASSERT_TRUE(m_mauern->Selected);
            // The drag presses at the place just clicked. Waiting longer than the double-click
            // interval keeps that press from being taken as the second half of a double click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
        const int bars = Layer(0).Bars().Count();
        const int steps = m_document.UndoPosition();
        Drag(Middle(*m_mauern), Middle(*m_mauern, 7 * DayWidth()), Qt::ControlModifier);
        EXPECT_NE(m_chart.Input().Cursor, ccHandGrabNo);
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        EXPECT_EQ(Layer(0).Bars().Count(), bars + 1);
        EXPECT_EQ(Place(At(2)), "18.03.-22.03. row 2");
        EXPECT_EQ(Place(At(3)), "11.03.-15.03. row 3");
        EXPECT_EQ(At(3)->GetActivityPlainText(), QStringLiteral("Mauern"));
        EXPECT_EQ(Place(At(4)), "18.03.-20.03. row 4");
        ASSERT_EQ(m_document.Undo(), 0);
        m_chart.ShowPlanReadAgain();
        Paint();
    }
}

TEST_F(ChartEditing, StretchingMovesOneEndAndTheTableShowsTheNewDates)
{
    // start chooses which edge is pulled, to is the day it is pulled to, and duration is the
    // resulting number of working days.
    struct Case {
        const char *name;
        bool start;
        TDateTime to;
        const char *mauern;
        int duration;
    };
    // From Monday 11 to Tuesday 19 there are 5 + 2 = 7 working days. Pulling the end back to
    // Wednesday 6 goes past the start, so the ends change places: the bar runs from the 6th to the
    // old start on the 11th, and its working days are the 6th, 7th and 11th, which makes 3.
    const Case cases[] = {
        {"end to Tuesday 19", false, Day(3, 19), "11.03.-19.03. row 2", 7},
        {"start to Wednesday 13", true, Day(3, 13), "13.03.-15.03. row 2", 3},
        // Over the bank holiday on Friday 8 March.
        {"end back past the start", false, Day(3, 6), "06.03.-11.03. row 2", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = m_document.UndoPosition();
        const QPoint from = c.start ? NearStart(*m_mauern) : NearEnd(*m_mauern);
        Move(from, Qt::NoButton);
        // The edge is recognised while hovering, before the press, so this check shows that the
        // point really lies in the grip of the wanted end and not in the middle of the bar.
        EXPECT_EQ(m_chart.Input().Cursor, c.start ? ccSizeL : ccSizeR);
        Drag(from, PointOf(c.to, Row(2), 3));
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        m_mauern = At(2);
        EXPECT_EQ(Place(m_mauern), c.mauern);
        EXPECT_EQ(m_mauern->Duration, c.duration);
        // After the release the table must show the same duration as the bar, with its unit "at"
        // behind the number.
        EXPECT_EQ(Cell("Dauer", m_chart.Rows().GridRowOf(2, 0)), QStringLiteral("%1 at").arg(c.duration));
        ASSERT_EQ(m_document.Undo(), 0);
        m_chart.ShowPlanReadAgain();
        Paint();
        m_mauern = At(2);
    }
}

// Under a time zoom the day's columns show working hours only: the column after Friday's
// 17:00 is Saturday's. While the end of "Dach" (to Friday 5 April, 17:00) is stretched a
// quarter hour into Saturday, the row shows the end the bar takes at the release (Monday 8
// April, 17:00, one day more), not Saturday at 08:15.
TEST_F(ChartEditing, AnEndStretchedPastTheWorkingDayShowsTheEndItTakes)
{
    // The end time's column shows from the hours zoom on (the drag's values go to it by its kind;
    // the bars, made before it, keep no value of it).
    AddColumn(QStringLiteral("Endezeit"), blkEndTime, kDate);
    m_chart.Zoom().ZoomQuarterHours();
    Rebuild();
    // The column exists in the table only after the zoom and the Rebuild, so its index is checked
    // before cells are read by its name.
    ASSERT_GE(Col("Endezeit"), 0);
    // Puts the start of Saturday 6 April 400 pixels from the left edge. The end of Friday and the
    // first quarter hours of Saturday are then both in view and can be reached by the pointer.
    m_chart.SetHorizontalScrollPosition(m_document.DayList()->DateToPixel(false, Day(4, 6)) - 400);
    Paint();
    ASSERT_EQ(Place(m_dach), "01.04.-05.04. row 8");
    const int gridRow = m_chart.Rows().GridRowOf(8, 0);
    const QPoint from = NearEnd(*m_dach);
    const QPoint to = PointOf(Day(4, 6, 8, 15), Row(8), 1);
    QWidget *box = m_chart.PaintBox();
    Move(from, Qt::NoButton);
    ASSERT_EQ(m_chart.Input().Cursor, ccSizeR);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    Move(QPoint(from.x() + 1, from.y()));
    Move(to);
    // These three cells are read while the button is still down, so they show the proposal of the
    // running drag and not a value stored in the bar.
    EXPECT_EQ(Cell("Ende", gridRow).toStdString(), "08.04.2024");
    EXPECT_EQ(Cell("Endezeit", gridRow).toStdString(), "17:00");
    // Monday to Friday are 5 days and Monday 8 April is the sixth; Saturday and Sunday add
    // nothing. During the drag the cell holds the bare number, without the unit seen after a
    // finished stretch.
    EXPECT_EQ(Cell("Dauer", gridRow).toStdString(), "6");
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    // After the release the bar itself must end where the table announced it during the drag,
    // including the time 17:00.
    m_dach = At(8);
    EXPECT_EQ(Place(m_dach), "01.04.-08.04. row 8");
    EXPECT_EQ(m_dach->EndDate, Day(4, 8, 17));
    EXPECT_EQ(Cell("Ende", gridRow).toStdString(), "08.04.2024");
}

TEST_F(ChartEditing, TheSelectionMovesAndIsCopiedAsAWhole)
{
    m_mauern->SetSelected(true);
    m_dach->SetSelected(true);
    Paint();
    const int steps = m_document.UndoPosition();
    // Two days on, both bars start on a Wednesday and step over the weekend: Mauern covers 13, 14,
    // 15, 18 and 19 March, Dach 3, 4, 5, 8 and 9 April. Putzen follows on Wednesday 20.
    Drag(Middle(*m_mauern), Middle(*m_mauern, 2 * DayWidth()));
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    EXPECT_EQ(Place(At(2)), "13.03.-19.03. row 2");
    EXPECT_EQ(Place(At(8)), "03.04.-09.04. row 8");
    // Putzen, not selected, follows Mauern as it does when Mauern is dragged alone.
    EXPECT_EQ(Place(At(3)), "20.03.-22.03. row 3");
    ASSERT_EQ(m_document.Undo(), 0);
    m_chart.ShowPlanReadAgain();
    Paint();

    // The bars after the undo are new objects, so both are selected again before the second half
    // of the test.
    At(2)->SetSelected(true);
    At(8)->SetSelected(true);
    const int bars = Layer(0).Bars().Count();
    const QPoint from = Middle(*At(2));
    // Three rows down: Mauern's copy goes to row 5 and Dach's to row 11, both empty. Two new bars
    // still make one undo step, and steps is still the right base because the undo above went back
    // to it.
    Drag(from, QPoint(from.x(), from.y() + Row(5).TopOffset - Row(2).TopOffset), Qt::ControlModifier);
    EXPECT_EQ(Layer(0).Bars().Count(), bars + 2);
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
}

TEST_F(ChartEditing, ASelectionDraggedToOtherRowsIsRefusedWhereOneOfItsBarsFindsNoRow)
{
    // Mauern (row 2) and Dach (row 8) selected, Dach pressed and dragged to another row.
    struct Case {
        int row;
        bool refused;
        const char *mauern;
        const char *dach;
    };
    // The rows keep their distance, so Mauern moves by as many rows as Dach. To row 7 is one up (2
    // to 1) and to row 10 two down (2 to 4). To row 6 would put Mauern on row 0, and to row 9 on
    // row 3, which is taken; then neither bar moves.
    const Case cases[] = {
        {7, false, "11.03.-15.03. row 1", "01.04.-05.04. row 7"},
        {6, true, "11.03.-15.03. row 2", "01.04.-05.04. row 8"},  // Mauern above row 1
        {9, true, "11.03.-15.03. row 2", "01.04.-05.04. row 8"},  // Mauern onto Putzen
        {10, false, "11.03.-15.03. row 4", "01.04.-05.04. row 10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        m_mauern = At(2);
        m_dach = At(8);
        m_mauern->SetSelected(true);
        m_dach->SetSelected(true);
        Paint();
        const int steps = m_document.UndoPosition();
        QWidget *box = m_chart.PaintBox();
        const QPoint from = Middle(*m_dach);
        const QPoint to(from.x(), from.y() + Row(c.row).TopOffset - Row(8).TopOffset);
        Move(from, Qt::NoButton);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        // The first 8 pixels go in the direction of the target row, which makes this a vertical
        // drag before the real distance is covered.
        Move(QPoint(from.x(), from.y() + (c.row > 8 ? 8 : -8)));
        Move(to);
        ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingSelection);
        // The refusal is already known while the button is down: proposal and cursor have to
        // agree, and the release then acts on it.
        EXPECT_EQ(m_chart.Input().Proposal.IsRefused(), c.refused);
        EXPECT_EQ(m_chart.Input().Cursor, c.refused ? ccHandGrabNo : ccHandGrab);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(m_document.UndoPosition(), c.refused ? steps : steps + 1);
        // The move changes the bars in place, so the pointers taken before the drag may still be
        // read here. They go stale with the undo below.
        EXPECT_EQ(Place(m_mauern), c.mauern);
        EXPECT_EQ(Place(m_dach), c.dach);
        if (!c.refused) {
            ASSERT_EQ(m_document.Undo(), 0);
            m_chart.ShowPlanReadAgain();
        }
        // A refused case has no undo to reset the plan, so the selection is cleared by hand; the
        // next case then starts from the same state.
        m_document.GetActiveLayer()->Bars().DeselectAll();
    }
}

TEST_F(ChartEditing, EscapePutsEverythingBackAsItWasBeforeThePress)
{
    // Dach is selected first because the press on Mauern changes the selection. That makes it
    // visible whether Escape brings back the choice as well as the dates.
    m_dach->SetSelected(true);
    const int steps = m_document.UndoPosition();
    QWidget *box = m_chart.PaintBox();
    const QPoint from = Middle(*m_mauern);
    Move(from, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    Move(from + QPoint(8, 0));
    Move(from + QPoint(5 * DayWidth(), 0));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    // The button is still down when Escape ends the drag, so a release follows in any case. It
    // must not commit the five days the pointer has travelled.
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(5 * DayWidth(), 0));
    EXPECT_EQ(m_document.UndoPosition(), steps);
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
    EXPECT_EQ(Place(m_putzen), "18.03.-20.03. row 3");
    EXPECT_TRUE(m_dach->Selected);
    EXPECT_FALSE(m_mauern->Selected);
    // Putzen still has its one link from Mauern, so the cancelled move has neither dropped nor
    // doubled it.
    EXPECT_EQ(m_putzen->InLinks.size(), 1u);
}

TEST_F(ChartEditing, ALinkIsDrawnFromBarToBarAndTheHalvesHitGiveItsType)
{
    // The half of the first bar that is clicked gives the link's first end and the half of the
    // second bar the other. End of Mauern to start of Dach, for example, is ltEndStart.
    struct Case {
        bool fromStart, toStart;
        TKX_LinkType type;
    };
    for (const Case &c :
         {Case{false, true, ltEndStart}, Case{true, true, ltStartStart},
          Case{false, false, TKX_LinkType::EndEnd}, Case{true, false, TKX_LinkType::StartEnd}}) {
        SCOPED_TRACE(int(c.type));
        QWidget *box = m_chart.PaintBox();
        const int steps = m_document.UndoPosition();
        const QPoint from = c.fromStart ? NearStart(*m_mauern) : NearEnd(*m_mauern);
        // With Shift held, the same place near an edge that would offer stretching offers the
        // start of a link instead.
        Move(from, Qt::NoButton, Qt::ShiftModifier);
        EXPECT_EQ(m_chart.Input().Cursor, ccHandPoint);
        QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, from);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Pointing);
        // A click on an empty place leaves the line open.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 20), Row(6)));
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Pointing);
        const QPoint to = c.toStart ? NearStart(*m_dach) : NearEnd(*m_dach);
        Move(to, Qt::NoButton);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        // One link to Putzen comes from the fixture, so a new one makes two, and it is the last in
        // the list.
        ASSERT_EQ(m_mauern->OutLinks.size(), 2u);
        const TKX_LinkNode *link = m_mauern->OutLinks.back();
        EXPECT_EQ(link->ToBar, m_dach);
        EXPECT_EQ(link->LinkType, c.type);
        ASSERT_EQ(m_document.Undo(), 0);
        m_chart.ShowPlanReadAgain();
        Paint();
        // ToBar is compared with m_dach by address, so the bars of the plan before the undo would
        // make the next round fail.
        m_mauern = At(2);
        m_putzen = At(3);
        m_dach = At(8);
    }
}

TEST_F(ChartEditing, AFrameSelectsTheBarsItTouchesAndTheRowRangeAllBarsOfItsRows)
{
    QWidget *box = m_chart.PaintBox();
    // From before Mauern on row 1 to below Putzen: Mauern and Putzen, not Dach.
    const QPoint from = PointOf(Day(3, 6), Row(1));
    // The frame ends on 19 March while Putzen runs to the 20th: a bar counts as soon as the frame
    // touches it and need not lie wholly inside. Dach is out by its row as well as by its dates.
    const QPoint to = PointOf(Day(3, 19), Row(4));
    // Shift decides by what is under the pointer: on an empty place it starts a frame, on a bar it
    // starts a link.
    QTest::mousePress(box, Qt::LeftButton, Qt::ShiftModifier, from);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::FrameSelect);
    Move(to, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::ShiftModifier, to);
    EXPECT_TRUE(m_mauern->Selected);
    EXPECT_TRUE(m_putzen->Selected);
    EXPECT_FALSE(m_dach->Selected);
    // Bars chosen in the chart must also be chosen in the table, so both sides are checked for the
    // two bars inside and the one outside.
    EXPECT_TRUE(m_grid.RowSelect(m_chart.Rows().GridRowOf(2, 0)));
    EXPECT_TRUE(m_grid.RowSelect(m_chart.Rows().GridRowOf(3, 0)));
    EXPECT_FALSE(m_grid.RowSelect(m_chart.Rows().GridRowOf(8, 0)));

    // Shift+Ctrl on Putzen down to row 9: every bar of rows 3 to 9.
    m_mauern->SetSelected(false);
    m_putzen->SetSelected(false);
    const QPoint onPutzen = Middle(*m_putzen);
    Move(onPutzen, Qt::NoButton, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::mousePress(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, onPutzen);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::RowRangeSelect);
    // The pointer stays at 20 March and Dach starts only on 1 April, so its selection below shows
    // that the row range goes by rows alone and ignores the dates.
    const QPoint row9 = PointOf(Day(3, 20), Row(9));
    Move(row9, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, row9);
    EXPECT_FALSE(m_mauern->Selected);
    EXPECT_TRUE(m_putzen->Selected);
    EXPECT_TRUE(m_dach->Selected);
}

TEST_F(ChartEditing, TheZoomRectangleShowsItsDaysOverTheWholeWidth)
{
    QWidget *box = m_chart.PaintBox();
    const double before = m_document.DayList()->DayWidth();
    m_chart.Zoom().StartZoomRectangle(true);
    Move({100, 30}, Qt::NoButton);
    EXPECT_EQ(m_chart.Input().Cursor, ccZoomWindow);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, {100, 30});
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::ZoomRectangle);
    Move({300, 60});
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, {300, 60});
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_FALSE(m_chart.Input().ZoomRectangleArmed);
    // The rectangle is 300 - 100 = 200 pixels wide and is stretched over the whole box, so the day
    // grows by box width / 200. With a box of 800 pixels that would be four times, from 12 to 48
    // pixels. The height of the rectangle plays no part in the expected width.
    EXPECT_NEAR(m_document.DayList()->DayWidth(), before * box->width() / 200.0, 0.5);
}

TEST_F(ChartEditing, ALabelIsMovedAndResizedAsOneUndoStepEach)
{
    TKX_LabelList &labels = m_document.Annotations().Labels();
    TKX_Label *label =
        labels.AddLabelWithValues(QStringLiteral("Hinweis"), 6, 6, Day(3, 25), Day(3, 29), true, bsSolid, -1);
    label->SetWidth(96);
    label->SetHeight(30);
    // Box is worked out from the dates, rows and sizes, so it is brought up to date before the
    // test takes pointer positions from it.
    label->UpdateGeometry();
    m_document.DocumentChanged();
    Paint();
    QWidget *box = m_chart.PaintBox();
    // Read after the label has been added and announced, so only the two drags are counted.
    const int steps = m_document.UndoPosition();
    const QPoint middle(label->Box.Left + 48, label->Box.Top + 15);
    Move(middle, Qt::NoButton);
    EXPECT_EQ(m_chart.Input().Cursor, ccSizeAll);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::LabelMove);
    // Two days are 24 pixels to the right and the row offsets give one row down, so the label
    // should start on 27 March in row 7. A label moves on both axes in the same drag, unlike a bar
    // without Alt.
    const QPoint moved = middle + QPoint(2 * DayWidth(), Row(7).TopOffset - Row(6).TopOffset);
    Move(moved);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, moved);
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    EXPECT_EQ(m_document.UndoSnapshots().UndoName(), QStringLiteral("Beschriftung verschieben"));
    EXPECT_DOUBLE_EQ(label->DateFrom, Day(3, 27));
    EXPECT_EQ(label->RowFrom, 7);
    EXPECT_EQ(label->DiffX, 96);

    Paint();
    // The label has moved, so its box is worked out again before the right edge is read from it;
    // the old box would give a point beside the label.
    label->UpdateGeometry();
    const QPoint rightEdge(label->Box.Right - 1, label->Box.Top + 15);
    Move(rightEdge, Qt::NoButton);
    EXPECT_EQ(m_chart.Input().Cursor, ccSizeWE);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, rightEdge);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::LabelResize);
    // 24 pixels more turn the width of 96 into 120. The left side stays, which is why the start
    // date is still 27 March afterwards.
    Move(rightEdge + QPoint(24, 0));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, rightEdge + QPoint(24, 0));
    EXPECT_EQ(m_document.UndoPosition(), steps + 2);
    EXPECT_EQ(m_document.UndoSnapshots().UndoName(), QStringLiteral("Beschriftungsgröße ändern"));
    EXPECT_EQ(label->DiffX, 120);
    EXPECT_DOUBLE_EQ(label->DateFrom, Day(3, 27));
}

TEST_F(ChartEditing, TheJoinActionsFinishWithADropOnARowAboveTheSelection)
{
    // The same gesture is run once for each kind of summary bar. They differ in the armed mode, in
    // the kind of the bar that is made and in the name of the undo step.
    struct Case {
        TKX_ChartEditMode mode;
        TKX_BarKind kind;
    };
    for (const Case &c :
         {Case{TKX_ChartEditMode::JoinMulti, bkMulti}, Case{TKX_ChartEditMode::JoinGroup, bkGroup}}) {
        SCOPED_TRACE(int(c.kind));
        QWidget *box = m_chart.PaintBox();
        m_chart.Table().ClearGridSelection(-1, -1);
        // Rows 3 and 8 are chosen and row 2 between the target and them is not, so that the test
        // can tell selected bars from bars that merely lie below the drop.
        m_chart.SelectGridRow(m_chart.Rows().GridRowOf(3, 0));
        m_chart.SelectGridRow(m_chart.Rows().GridRowOf(8, 0));
        m_chart.Commands().StartJoin(c.mode);
        ASSERT_EQ(m_chart.Input().EditMode(), c.mode);
        const int steps = m_document.UndoPosition();
        // Row 5 lies below the first selected row: refused, the mode stays armed.
        const QPoint below = PointOf(Day(3, 12), Row(5));
        Move(below, Qt::NoButton);
        EXPECT_EQ(m_chart.Input().Cursor, ccNoDrop);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, below);
        EXPECT_EQ(m_chart.Input().EditMode(), c.mode);
        EXPECT_EQ(m_document.UndoPosition(), steps);
        const QPoint above = PointOf(Day(3, 12), Row(1));
        Move(above, Qt::NoButton);
        EXPECT_EQ(m_chart.Input().Cursor, ccArrowMulti);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, above);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        EXPECT_EQ(m_document.UndoSnapshots().UndoName(),
                  c.kind == bkMulti ? QStringLiteral("In Multivorgang eingliedern")
                                    : QStringLiteral("In Sammelvorgang eingliedern"));
        // The drop on the empty row 1 makes a new bar there, which becomes the parent of Putzen
        // and Dach. Mauern on row 2 was not chosen and stays without a parent.
        ASSERT_NE(At(1), nullptr);
        EXPECT_EQ(At(1)->Kind, c.kind);
        EXPECT_EQ(At(3)->ParentBar, At(1));
        EXPECT_EQ(At(8)->ParentBar, At(1));
        EXPECT_EQ(At(2)->ParentBar, nullptr);
        ASSERT_EQ(m_document.Undo(), 0);
        m_chart.ShowPlanReadAgain();
        Paint();
    }
}

TEST_F(ChartEditing, DragsScrollAtEachEdgeByTheOvershoot)
{
    // With 200 rows the plan is higher than the box, so there is something to scroll to. Rebuild
    // and UpdateScrollBars carry the new count into table and scroll range.
    m_document.SetRowCount(200);
    Rebuild();
    m_chart.UpdateScrollBars();
    Paint();
    QWidget *box = m_chart.PaintBox();
    const int width = box->width();
    // A range drawn on row 6 towards the right edge and back to the left one.
    m_chart.SetHorizontalScrollPosition(600);
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
    // The day is found from the pixel, so the press lies 400 pixels into the visible part whatever
    // dates are scrolled into view.
    const QPoint from =
        PointOf(m_document.DayList()->PixelToDate(m_chart.HorizontalScrollPosition() + 400), Row(6));
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    struct Case {
        int x;
        int step;
    };
    // Up to 14 pixels past the edge the expected step is the overshoot itself. From 15 on the
    // expected values are the overshoot divided by 15: 15 gives 1, 150 gives 10, and 30 pixels
    // past the left edge give -2.
    for (const Case &c : {Case{width + 14, 14}, Case{width + 15, 1}, Case{width + 150, 10}, Case{-30, -2}}) {
        const QPoint pos(c.x, from.y());
        Move(pos);
        ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::RangeSelect);
        EXPECT_TRUE(m_chart.Mouse().IsAutoScrolling()) << c.x;
        const int before = m_chart.HorizontalScrollPosition();
        // The step is called directly instead of waiting for the running auto scroll, which makes
        // the distance exact. The position is read after the move, so scrolling done by the move
        // itself would not be counted.
        m_chart.Mouse().AutoScrollStep(pos);
        EXPECT_EQ(m_chart.HorizontalScrollPosition() - before, c.step) << c.x;
    }
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_FALSE(m_chart.Mouse().IsAutoScrolling());

    // A bar dragged down (rows only) past the bottom edge and up past the top one.
    m_chart.SetHorizontalScrollPosition(0);
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
    Paint();
    const QPoint onMauern = Middle(*m_mauern);
    Move(onMauern, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, onMauern);
    Move(onMauern + QPoint(0, 8));
    // Here x holds a vertical position, as the bar is dragged past the bottom and the top. The
    // step is counted in rows: 5 pixels below give 1 and 3 pixels above give -1.
    for (const Case &c : {Case{box->height() + 5, 1}, Case{-3, -1}}) {
        const QPoint pos(onMauern.x(), c.x);
        Move(pos);
        // Whole rows: the scroll bar counts pixels, the step is a row.
        const int before = m_chart.Rows().TopGridRow();
        m_chart.Mouse().AutoScrollStep(pos);
        EXPECT_EQ(m_chart.Rows().TopGridRow() - before, c.step) << c.x;
        // The pixel offset must match the start of the top row, so a scroll during a drag does not
        // stop in the middle of a row.
        EXPECT_EQ(m_chart.TopRowOffset(), m_chart.RowLayout().ScrollTop(m_chart.Rows().TopGridRow())) << c.x;
    }
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(m_chart.Mouse().IsAutoScrolling());
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
}

TEST_F(ChartEditing, TheWheelScrollsRowsAndZoomsWithCtrlAndKeysSwitchTheDragAtOnce)
{
    m_document.SetRowCount(200);
    Rebuild();
    m_chart.UpdateScrollBars();
    QWidget *box = m_chart.PaintBox();
    // 120 is one notch of a usual wheel. It goes in as the angle delta, while the pixel delta
    // stays empty. A negative delta scrolls down without keys and makes the days wider with Ctrl.
    auto wheel = [box](int delta, Qt::KeyboardModifiers keys) {
        QWheelEvent event(QPointF(50, 50), QPointF(box->mapToGlobal(QPoint(50, 50))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
    };
    // Three rows a notch (the scroll bar counts pixels).
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(m_chart.Rows().TopGridRow(), 4);
    EXPECT_EQ(m_chart.VerticalScrollPosition(), m_chart.RowLayout().ScrollTop(4));
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(m_chart.Rows().TopGridRow(), 1);
    EXPECT_EQ(m_chart.VerticalScrollPosition(), 0);
    // No partial step back beyond the top row.
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(m_chart.VerticalScrollPosition(), 0);
    const double width = m_document.DayList()->DayWidth();
    wheel(-120, Qt::ControlModifier);
    EXPECT_GT(m_document.DayList()->DayWidth(), width);
    wheel(120, Qt::ControlModifier);
    // One notch in and one out must give exactly the old width, so repeated zooming does not
    // drift.
    EXPECT_DOUBLE_EQ(m_document.DayList()->DayWidth(), width);

    // Shift over a bar shows the link cursor without a move of the mouse.
    Paint();
    Move(Middle(*m_mauern), Qt::NoButton);
    EXPECT_EQ(m_chart.Input().Cursor, ccHandFlat);
    QTest::keyPress(box, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(m_chart.Input().Cursor, ccHandPoint);
    // Ctrl during a move turns it into a copy at once.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, Middle(*m_mauern));
    Move(Middle(*m_mauern) + QPoint(0, 8));
    Move(QPoint(Middle(*m_mauern).x(), Middle(*m_mauern).y() + Row(6).TopOffset - Row(2).TopOffset));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    // No mouse move follows the key: mode and cursor have to change from the key press alone. The
    // pointer is over the empty row 6, so the cursor is the one for a copy and not for a refusal.
    QTest::keyPress(box, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::CopyingBar);
    EXPECT_EQ(m_chart.Input().Cursor, ccHandCopy);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
}

TEST_F(ChartEditing, ThePressShowsTheDayUnderThePointerAsHint)
{
    // Collects the hints in the order they are reported, so a check can take the last one and can
    // also tell whether a new one came.
    std::vector<QString> hints;
    m_chart.OnHintChange = [&hints](const QString &hint) { hints.push_back(hint); };
    QWidget *box = m_chart.PaintBox();
    // Monday 4 March is today (the fixture's clock); Friday 8 March a bank holiday.
    struct Case {
        TDateTime date;
        const char *hint;
    };
    for (const Case &c : {Case{Day(3, 4), "Montag, 4. März 2024 [KW10]\r\nHeute"},
                          Case{Day(3, 8), "Freitag, 8. März 2024 [KW10]\r\nFeiertag"},
                          Case{Day(3, 20), "Mittwoch, 20. März 2024 [KW12]"}}) {
        hints.clear();
        // Row 10 is empty, so no bar has a share in the hint. Three pixels to the right keep the
        // point clear of the border to the day before.
        const QPoint at = PointOf(c.date, Row(10), 3);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_FALSE(hints.empty());
        EXPECT_EQ(hints.back().toStdString(), c.hint);
    }
}

TEST(ChartCursors, TheOwnCursorsArePicturesOfTheResourcesAndTheOthersSystemShapes)
{
    TKX_ChartCursors cursors;
    struct Case {
        TKX_ChartCursor cursor;
        Qt::CursorShape shape;
        QPoint hotSpot;
    };
    // The first six are bitmap cursors with a given hot spot. The last three are shapes of the
    // platform; they have no picture here, so their hot spot is left empty and is not compared.
    for (const Case &c :
         {Case{ccHandFlat, Qt::BitmapCursor, {16, 16}}, Case{ccHandPoint, Qt::BitmapCursor, {12, 2}},
          Case{ccSizeL, Qt::BitmapCursor, {16, 16}}, Case{ccArrowMulti, Qt::BitmapCursor, {2, 2}},
          Case{ccZoomWindow, Qt::BitmapCursor, {11, 11}}, Case{ccPrint2, Qt::BitmapCursor, {16, 16}},
          Case{ccNoDrop, Qt::ForbiddenCursor, {}}, Case{ccSizeAll, Qt::SizeAllCursor, {}},
          Case{ccDefault, Qt::ArrowCursor, {}}}) {
        const QCursor &cursor = cursors.Cursor(c.cursor);
        EXPECT_EQ(cursor.shape(), c.shape) << c.cursor;
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << c.cursor;
            EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << c.cursor;
        }
        // Made once: the same object every time.
        EXPECT_EQ(&cursors.Cursor(c.cursor), &cursor);
    }
}

// A drag in progress (the bar's outline at its proposed place) and an open link line, as the
// screen shows them: screens/chart_drag.png and screens/chart_link_line.png.
TEST_F(ChartEditing, ScreensOfADragInProgressAndOfTheLinkLine)
{
    QWidget *box = m_chart.PaintBox();
    const QPoint from = Middle(*m_mauern);
    const QPoint to(from.x() + 5 * DayWidth(), from.y() + Row(6).TopOffset - Row(2).TopOffset);
    Move(from, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    // Alt frees the drag from its axis. The first move goes sideways, which would otherwise fix
    // the row, and still the second one reaches five days later and row 6 together.
    Move(from + QPoint(8, 0), Qt::LeftButton, Qt::AltModifier);
    Move(to, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(m_chart.Input().TargetRow, 6);
    const QImage drag = box->grab().toImage();
    // The outline is drawn in red where the bar would go: in row 6, five days later.
    const int y = Row(6).TopOffset + Row(6).Height() / 2 - m_chart.TopRowOffset();
    // Counts the pixels of exactly pure red in the band of row 6 from the left side of the first
    // day to the right side of the last. Blended or otherwise coloured pixels do not count.
    auto redIn = [&](int firstDay, int lastDay) {
        int red = 0;
        const int left =
            m_document.DayList()->DateToPixel(false, Day(3, firstDay)) - m_chart.HorizontalScrollPosition();
        const int right =
            m_document.DayList()->DateToPixel(true, Day(3, lastDay)) - m_chart.HorizontalScrollPosition();
        for (int yy = y - Row(6).Height() / 2; yy < y + Row(6).Height() / 2; ++yy)
            for (int x = left; x <= right; ++x)
                red += drag.pixelColor(x, yy) == QColor(Qt::red) ? 1 : 0;
        return red;
    };
    // Mauern 11 to 15 March, five days later: 16 to 20 March.
    EXPECT_GT(redIn(16, 20), 20);
    EXPECT_EQ(redIn(11, 14), 0);
    // Saving does not create folders, so the directory is made first. The macro must be a string
    // literal, as it is joined with the file name at compile time.
    QDir().mkpath(QStringLiteral(KORVINA_SCREENS_DIR));
    EXPECT_TRUE(drag.save(QStringLiteral(KORVINA_SCREENS_DIR "/chart_drag.png")));
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);

    Move(NearEnd(*m_mauern), Qt::NoButton, Qt::ShiftModifier);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, NearEnd(*m_mauern));
    // Only a hover over Dach, no click: the line is caught while it is open. Escape then drops it,
    // and Mauern keeps just the link to Putzen.
    Move(NearStart(*m_dach), Qt::NoButton);
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Pointing);
    EXPECT_TRUE(box->grab().save(QStringLiteral(KORVINA_SCREENS_DIR "/chart_link_line.png")));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_EQ(m_mauern->OutLinks.size(), 1u);
}

TEST_F(ChartEditing, ADragEndsCleanlyWhenThePlanIsClosedUnderIt)
{
    QWidget *box = m_chart.PaintBox();
    const QPoint from = Middle(*m_mauern);
    Move(from, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    Move(from + QPoint(30, 0));
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    // Only the tie between chart and document is cut. The document and its bars live on in the
    // fixture, which is why Mauern may still be read at the end.
    m_chart.SetBarDocument(nullptr);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_EQ(m_chart.Input().MovedBar(), nullptr);
    // The release that follows finds nothing to commit.
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
}

// The plan reads its bars anew under a running drag (undo, redo, a reload of the plan) or a
// command frees the dragged bar: the drag ends as Esc ends it, and the moves and the release that
// follow neither read the bars it held nor commit anything.
TEST_F(ChartEditing, ADragEndsWhenThePlanReadsItsBarsAnewOrItsBarGoes)
{
    using M = TKX_ChartEditMode;
    // The cases build on each other and cannot be reordered: the first undoes the shift of Dach,
    // the second needs that undo to have something to redo, and the last empties the plan.
    QWidget *box = m_chart.PaintBox();
    // One step to take back: Dach a week later.
    Drag(Middle(*m_dach), Middle(*m_dach, 7 * DayWidth()));
    ASSERT_EQ(Place(At(8)), "08.04.-12.04. row 8");
    // Taken after the shift of Dach, so the undo case ends at steps - 1, the redo returns to steps
    // and clearing the plan leaves the position alone.
    const int steps = m_document.UndoPosition();
    struct Case {
        const char *what;
        bool stretch;
        std::function<void()> command;
        const char *dach; // Dach after the command and the rest of the drag
        int steps;
    } cases[] = {
        {"undo under a move", false, [this] { ASSERT_EQ(m_document.Undo(), 0); },
         "01.04.-05.04. row 8", -1},
        {"redo under a stretch", true, [this] { ASSERT_EQ(m_document.Redo(), 0); },
         "08.04.-12.04. row 8", 0},
        {"the plan read again under a move", false,
         [this] { m_document.ClearPlan(); },
         "-", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKX_BarNode *dach = At(8);
        ASSERT_NE(dach, nullptr);
        Layer(0).Bars().DeselectAll(); // a bar pressed alone is dragged alone
        const QPoint from = c.stretch ? NearEnd(*dach) : Middle(*dach);
        Move(from, Qt::NoButton);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        Move(from + QPoint(8, 0));
        Move(from + QPoint(2 * DayWidth(), 0));
        ASSERT_EQ(m_chart.Input().EditMode(), c.stretch ? M::SizingEnd : M::MovingBar);
        // The command runs with the button down and the drag holding the bar. Mode and held bar
        // are checked right after it, before the chart is told that the plan was read again.
        c.command();
        EXPECT_EQ(m_chart.Input().EditMode(), M::Idle) << "the drag ended";
        EXPECT_EQ(m_chart.Input().MovedBar(), nullptr);
        m_chart.ShowPlanReadAgain();
        // The gesture goes on as a user's hand would: one more move and a release further right.
        // If the ended drag still reacted, Dach would change its dates or a step would be added.
        Move(from + QPoint(3 * DayWidth(), 0));
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(4 * DayWidth(), 0));
        // After the plan is cleared the row may be missing, which At could not stand. So the row
        // is tested first, and a missing row or bar is shown as "-".
        const TKX_CalendarRow *row8 = Layer(0).GetRow(8);
        EXPECT_EQ(Place(row8 && row8->HasBars() ? At(8) : nullptr), c.dach);
        EXPECT_EQ(m_document.UndoPosition(), steps + c.steps) << "the release committed nothing";
    }
}

// A command frees the bar a drag holds (the drag is not told): the next move finds the bar gone
// by its serial number and ends the drag instead of reading freed memory.
TEST_F(ChartEditing, ADragWhoseBarWasFreedEndsAtTheNextMove)
{
    QWidget *box = m_chart.PaintBox();
    const QPoint from = Middle(*m_dach);
    Move(from, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    Move(from + QPoint(8, 0));
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    ASSERT_EQ(m_chart.Input().MovedBar(), m_dach);
    const int steps = m_document.UndoPosition();
    // Deletes the bar straight from the layer's list, a path that adds no undo step: the position
    // compared at the end was read before this line.
    Layer(0).Bars().DeleteBar(m_dach);
    // The bar is gone, so the pointer is cleared and the rest of the test asks the row instead.
    m_dach = nullptr;
    EXPECT_TRUE(m_chart.Input().HeldBarGone());
    Move(from + QPoint(2 * DayWidth(), 0));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(2 * DayWidth(), 0));
    EXPECT_EQ(m_document.UndoPosition(), steps);
    EXPECT_FALSE(Layer(0).GetRow(8)->HasBars());
}

TEST_F(ChartEditing, ABarDrawnOverARangeIsOneUndoStep)
{
    QWidget *box = m_chart.PaintBox();
    // The second round shows that after an undo the same gesture works again and starts from the
    // same undo position.
    for (int round = 0; round < 2; ++round) {
        const int steps = m_document.UndoPosition();
        // The press is on the empty row 6, so there is no bar to take hold of. Both points lie 3
        // pixels into their day, and the bar covers the first day as well as the last: 19 to 21
        // March.
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 19), Row(6), 3));
        Move(PointOf(Day(3, 21), Row(6), 3));
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 21), Row(6), 3));
        EXPECT_EQ(m_document.UndoPosition(), steps + 1) << round;
        EXPECT_EQ(m_document.UndoSnapshots().UndoName(), QStringLiteral("Balken zeichnen")) << round;
        EXPECT_EQ(Place(At(6)), "19.03.-21.03. row 6") << round;
        // Undo takes back the new bar alone: the bars drawn before stay.
        ASSERT_EQ(m_document.Undo(), 0);
        m_chart.ShowPlanReadAgain();
        Paint();
        EXPECT_EQ(At(6), nullptr) << round;
        EXPECT_EQ(Place(At(2)), "11.03.-15.03. row 2") << round;
    }
}

TEST_F(ChartEditing, TheShapeAndLabelToolsFinishWithAFrameAsOneUndoStepEach)
{
    QWidget *box = m_chart.PaintBox();
    struct Case {
        TKX_ChartEditMode tool;
        TKX_ChartCursor cursor;
    };
    for (const Case &c : {Case{TKX_ChartEditMode::ShapeTool, ccCreateShape}, Case{TKX_ChartEditMode::LabelTool, ccCreateLabel}}) {
        SCOPED_TRACE(int(c.tool));
        // Arms the tool by setting the mode directly. It stays armed over the hover move and
        // returns to Idle once the frame is finished.
        m_chart.Input().Mode = c.tool;
        const int steps = m_document.UndoPosition();
        const int shapes = m_document.Annotations().Shapes().Count();
        const int labels = m_document.Annotations().Labels().Count();
        const QPoint from = PointOf(Day(3, 25), Row(5));
        const QPoint to = PointOf(Day(3, 28), Row(7));
        Move(from, Qt::NoButton);
        EXPECT_EQ(m_chart.Input().Cursor, c.cursor);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        Move(to);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        const bool shape = c.tool == TKX_ChartEditMode::ShapeTool;
        EXPECT_EQ(m_document.UndoSnapshots().UndoName(),
                  shape ? QStringLiteral("Form zeichnen") : QStringLiteral("Beschriftung erstellen"));
        EXPECT_EQ(m_document.Annotations().Shapes().Count(), shapes + (shape ? 1 : 0));
        EXPECT_EQ(m_document.Annotations().Labels().Count(), labels + (shape ? 0 : 1));
        if (shape) {
            // The count from before the frame is the index of the new item, as it is added at the
            // end of the list.
            const TKX_Shape *made = m_document.Annotations().Shapes().GetItem(shapes);
            EXPECT_EQ(made->RowFrom(), 5);
            EXPECT_EQ(made->RowTo(), 7);
        } else {
            const TKX_Label *made = m_document.Annotations().Labels().GetItem(labels);
            EXPECT_EQ(made->RowFrom, 5);
            // The start comes from a pointer position and may carry a time of day, so the fraction
            // is cut off and just the day is compared.
            EXPECT_DOUBLE_EQ(std::trunc(made->DateFrom), Day(3, 25));
        }
    }
}

TEST_F(ChartEditing, ADragEndsWhenItsWindowLosesTheFocus)
{
    m_chart.activateWindow();
    // The chart's window must really be active first, otherwise it would have no focus to lose
    // when the second window comes up.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_chart));
    QWidget *box = m_chart.PaintBox();
    const QPoint from = Middle(*m_mauern);
    Move(from, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    Move(from + QPoint(30, 0));
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    // The button comes up after the window has lost the focus. The drag is over by then, so the 30
    // pixels travelled do not move Mauern.
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
}

TEST_F(ChartEditing, ARightPressChoosesTheRowAndOpensTheBarOrTheEmptyAreaPopupOnce)
{
    struct Case {
        const char *name;
        int row;
        bool onBar;
        const char *popupBar; // "-" for none
    };
    const Case cases[] = {
        {"on Mauern", 2, true, "11.03.-15.03. row 2"},
        {"on the empty row 6", 6, false, "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *box = m_chart.PaintBox();
        // Dach is selected before: the right press puts the choice on the pressed row alone.
        Move(Middle(*m_dach), Qt::NoButton);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, Middle(*m_dach));
        ASSERT_TRUE(m_dach->Selected);
        TKX_PopupCaptionList &barPopup = m_chart.Commands().EditCommands();
        TKX_PopupCaptionList &areaPopup = m_chart.Commands().ChartCommands();
        std::vector<QPoint> barOpened, areaOpened;
        barPopup.OnPopup = [&](int x, int y) { barOpened.emplace_back(x, y); };
        areaPopup.OnPopup = [&](int x, int y) { areaOpened.emplace_back(x, y); };
        // Both popups start with the opposite of what is expected: no bar for the one that should
        // name Mauern, and Putzen for the one that should name none. A bar left over from before
        // can therefore not pass the check.
        barPopup.PopupBar = nullptr;
        areaPopup.PopupBar = m_putzen;
        const QPoint at = c.onBar ? Middle(*m_mauern) : PointOf(Day(3, 12), Row(c.row));
        Move(at, Qt::NoButton);
        QTest::mousePress(box, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(box, Qt::RightButton, Qt::NoModifier, at);
        // One entry with the global position of the press. Comparing whole lists also shows that
        // the popup did not open twice, on press and on release, and that the other one stayed
        // closed.
        const std::vector<QPoint> once{box->mapToGlobal(at)};
        EXPECT_EQ(barOpened, c.onBar ? once : std::vector<QPoint>{});
        EXPECT_EQ(areaOpened, c.onBar ? std::vector<QPoint>{} : once);
        EXPECT_EQ(Place(c.onBar ? barPopup.PopupBar : areaPopup.PopupBar), c.popupBar);
        const int gridRow = m_chart.Rows().GridRowOf(c.row, 0);
        EXPECT_EQ(m_grid.Row(), gridRow);
        EXPECT_EQ(m_chart.ChosenGridRows(), (std::set<int>{gridRow}));
        EXPECT_FALSE(m_dach->Selected);
        // The right press chooses the row in the table but selects no bar, not even the one under
        // the pointer; the bar is handed over in PopupBar.
        EXPECT_FALSE(m_mauern->Selected);
        EXPECT_EQ(m_grid.SelectionColor(), QColor(0xff, 0xff, 0xe1));
        EXPECT_EQ(m_chart.Input().HoverBar, nullptr);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        // The handlers refer to vectors of this round, so they are taken off before those go out
        // of scope.
        barPopup.OnPopup = nullptr;
        areaPopup.OnPopup = nullptr;
    }
}

TEST_F(ChartEditing, ADoubleClickOpensAndClosesAGroupAndReportsOtherBarsAndEmptyRows)
{
    // Putzen and Dach joined under a group bar on row 1.
    QWidget *box = m_chart.PaintBox();
    m_chart.Table().ClearGridSelection(-1, -1);
    m_chart.SelectGridRow(m_chart.Rows().GridRowOf(3, 0));
    m_chart.SelectGridRow(m_chart.Rows().GridRowOf(8, 0));
    m_chart.Commands().StartJoin(TKX_ChartEditMode::JoinGroup);
    const QPoint above = PointOf(Day(3, 12), Row(1));
    Move(above, Qt::NoButton);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, above);
    TKX_BarNode *group = At(1);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Kind, bkGroup);
    ASSERT_TRUE(group->Expand);
    Paint();

    std::vector<std::string> reported;
    // Both handlers write into one list, so a check sees which of them was called, how often and
    // with what.
    m_chart.OnBarDblClicked = [&](TKX_BarNode *bar) { reported.push_back("bar " + Place(bar)); };
    m_chart.OnDocumentRowDblClicked = [&](TKX_CalendarRow *row, int layer) {
        reported.push_back("row " + std::to_string(row->RowNum()) + " layer " + std::to_string(layer));
    };
    // A double click arrives as a whole click first and the double-click event after it, closed by
    // a release. The click's own handling thus runs too and must leave no drag behind, which the
    // checks for Idle and for Mauern's place cover.
    auto doubleClick = [&](QPoint at) {
        Move(at, Qt::NoButton);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, at);
    };
    struct Case {
        const char *name;
        // The point is worked out when the case runs, not when the table is built, so it fits the
        // layout the case before has left.
        std::function<QPoint()> at;
        bool groupOpen;
        std::vector<std::string> reported;
    };
    // The first case closes the group and the second needs it closed to open it again. Neither is
    // reported, because a group bar uses the double click itself.
    const Case cases[] = {
        {"the group closes", [&] { return Middle(*group); }, false, {}},
        {"the group opens again", [&] { return Middle(*group); }, true, {}},
        {"Mauern is reported", [&] { return Middle(*m_mauern); }, true, {"bar 11.03.-15.03. row 2"}},
        {"the empty row 6 is reported", [&] { return PointOf(Day(3, 12), Row(6)); }, true, {"row 6 layer 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        doubleClick(c.at());
        Paint();
        EXPECT_EQ(group->Expand, c.groupOpen);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
    }
}

TEST_F(ChartEditing, TheRulerAddsMovesAndAfterAskingDeletesDateBookmarks)
{
    QWidget *ruler = m_chart.DateRuler();
    auto at = [&](TDateTime date) {
        // The ruler is addressed with the same day positions as the chart, less the scroll
        // position; 2 pixels more bring the point inside the day's column.
        const int x = m_document.DayList()->DateToPixel(false, date) - m_chart.HorizontalScrollPosition() + 2;
        return QPoint(x, ruler->height() / 2);
    };
    // The fixture's Move sends to the paint box, so the ruler needs a helper of its own.
    auto moveTo = [&](QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, pos, ruler->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(ruler, &event);
    };
    auto dates = [&] {
        std::vector<std::string> out;
        const TKX_ColBookList &list = m_document.ColBookMarks();
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(DateTimeToQDate(list.GetItem(i)->DateFrom()).toString(QStringLiteral("dd.MM.")).toStdString());
        return out;
    };
    int changes = 0;
    m_document.OnColBookListChanged = [&](TKX_BarDocument *) { ++changes; };
    struct Case {
        const char *name;
        TDateTime press, release;
        TKX_PromptResult answer; // prNone: no question expected
        std::vector<std::string> dates;
        int changes;
    };
    // The cases share one bookmark and run in order: it is made on the 12th, dragged to the 14th,
    // kept on No and deleted on Yes. The expected calls fit one for the end of a drag and one more
    // where a bookmark is added or deleted: 2, 1, 1 and 2.
    const Case cases[] = {
        {"a press on a free day adds one", Day(3, 12), Day(3, 12), prNone, {"12.03."}, 2},
        {"dragged two days on", Day(3, 12), Day(3, 14), prNone, {"14.03."}, 1},
        {"pressed and released on it, kept on No", Day(3, 14), Day(3, 14), prNo, {"14.03."}, 1},
        // The list announces the deletion, the end of the drag the list as it stands.
        {"pressed and released on it, deleted on Yes", Day(3, 14), Day(3, 14), prYes, {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        m_prompt.ClearLog();
        // The answer is queued before the gesture, because the question comes up while the events
        // are being handled and the test has no chance to step in there.
        if (c.answer != prNone)
            m_prompt.Queue(c.answer);
        moveTo(at(c.press), Qt::NoButton);
        QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, at(c.press));
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::RulerDrag);
        moveTo(at(c.release), Qt::LeftButton);
        QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, at(c.release));
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(dates(), c.dates);
        EXPECT_EQ(changes, c.changes);
        // Where no answer was queued the log must be empty, so a needless question fails the test.
        // The size is asserted before the first entry is read.
        ASSERT_EQ(m_prompt.Log().size(), c.answer == prNone ? 0u : 1u);
        if (c.answer != prNone) {
            EXPECT_EQ(m_prompt.Log().front().text, QStringLiteral("Möchten Sie das Lesezeichen löschen?"));
        }
    }
}

TEST_F(ChartEditing, AClickOnALabelWhileDrawingALinkMakesALeaderLineAsOneUndoStep)
{
    TKX_Label *label = m_document.Annotations().Labels().AddLabelWithValues(QStringLiteral("Hinweis"), 6, 6,
                                                                             Day(3, 25), Day(3, 29), true, bsSolid, -1);
    label->SetWidth(96);
    label->SetHeight(30);
    label->UpdateGeometry();
    m_document.DocumentChanged();
    Paint();
    QWidget *box = m_chart.PaintBox();
    const TKX_LabelLinkList &leaders = m_document.Annotations().LabelLinks();
    const int steps = m_document.UndoPosition();
    // The gesture begins like that of a bar link, from the end of Mauern; what is clicked second
    // decides between a link and a leader line.
    Move(NearEnd(*m_mauern), Qt::NoButton, Qt::ShiftModifier);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, NearEnd(*m_mauern));
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Pointing);
    const QPoint onLabel(label->Box.Left + 48, label->Box.Top + 15);
    Move(onLabel, Qt::NoButton);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, onLabel);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    EXPECT_EQ(m_document.UndoSnapshots().UndoName(), QStringLiteral("Hinweislinie erstellen"));
    ASSERT_EQ(leaders.Count(), 1);
    EXPECT_EQ(leaders.GetItem(0)->Label(), label);
    EXPECT_EQ(leaders.GetItem(0)->Bar(), m_mauern);
    // No bar link was made.
    EXPECT_EQ(m_mauern->OutLinks.size(), 1u);
    ASSERT_EQ(m_document.Undo(), 0);
    // The list is asked for again from the document, as the undo has just changed the plan's
    // annotations.
    EXPECT_EQ(m_document.Annotations().LabelLinks().Count(), 0);
}

TEST_F(ChartEditing, TheSiGeJoinFinishesWithADropOnAnUnselectedBarsRow)
{
    // Dach belongs to the structure under Mauern; Putzen is joined to it.
    m_dach->SetSiGeParent(m_mauern);
    m_document.DocumentChanged();
    QWidget *box = m_chart.PaintBox();
    m_chart.Table().ClearGridSelection(-1, -1);
    m_chart.SelectGridRow(m_chart.Rows().GridRowOf(3, 0));
    m_chart.Commands().StartSiGeJoin();
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::SiGeTarget);
    ASSERT_TRUE(m_putzen->Selected);
    // Read after the preparation, so only the join itself is counted.
    const int steps = m_document.UndoPosition();
    // An empty row and the selected bar's own row are no targets: the mode stays armed.
    for (const QPoint refused : {PointOf(Day(3, 12), Row(6)), Middle(*m_putzen)}) {
        Move(refused, Qt::NoButton);
        EXPECT_EQ(m_chart.Input().Cursor, ccNoDrop);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, refused);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::SiGeTarget);
        EXPECT_EQ(m_document.UndoPosition(), steps);
    }
    Move(Middle(*m_dach), Qt::NoButton);
    EXPECT_EQ(m_chart.Input().Cursor, ccArrowMulti);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, Middle(*m_dach));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    EXPECT_EQ(m_document.UndoSnapshots().UndoName(), QStringLiteral("In Struktur eingliedern"));
    // The drop was on Dach, but Putzen's parent becomes Mauern: a joined bar takes the target's
    // parent and so stands beside the target, not under it.
    EXPECT_EQ(m_putzen->SiGeParent(), m_mauern);
    EXPECT_EQ(m_mauern->SiGeParent(), nullptr);
    ASSERT_EQ(m_document.Undo(), 0);
    // The bar is fetched with At because m_putzen points to the plan before the undo.
    EXPECT_EQ(At(3)->SiGeParent(), nullptr);
}

TEST_F(ChartEditing, TheMoveHintNamesBarDayAndBookmarksAndStaysWhileABarIsDragged)
{
    std::vector<QString> hints;
    m_chart.OnHintChange = [&hints](const QString &hint) { hints.push_back(hint); };
    // The first bookmark covers row 2 alone and the second just 13 March, so a point can lie in
    // both, in one or in neither.
    ASSERT_TRUE(m_document.RowBookMarks().AddBookmark(QStringLiteral("Rohbau"), 2, 2, clRed, false));
    ASSERT_TRUE(m_document.ColBookMarks().AddBookmark(QStringLiteral("Richtfest"), clBlue, Day(3, 13), Day(3, 13), false));
    // The activity column makes the bar's caption.
    TKX_ProfilField *activity = m_document.Profile().FindByName(QStringLiteral("Vorgang"));
    ASSERT_NE(activity, nullptr);
    activity->SetCaption(true);
    const QString bar = m_mauern->GetCaption();
    ASSERT_EQ(bar, QStringLiteral("Mauern"));
    struct Case {
        QPoint at;
        QString hint;
    };
    const QString wednesday = QStringLiteral("Mittwoch, 13. März 2024 [KW11]");
    // The parts come in a fixed order: bar, day, row bookmark, day bookmark. On row 2 at the 13th
    // all four apply; on row 6 the bar and "Rohbau" drop out; at the 20th the day alone is left.
    for (const Case &c : {Case{PointOf(Day(3, 13), Row(2), 3), bar + "\n\r" + wednesday + "\n\rRohbau\n\rRichtfest"},
                          Case{PointOf(Day(3, 13), Row(6), 3), wednesday + "\n\rRichtfest"},
                          Case{PointOf(Day(3, 20), Row(6), 3), QStringLiteral("Mittwoch, 20. März 2024 [KW12]")}}) {
        Move(c.at, Qt::NoButton);
        ASSERT_FALSE(hints.empty());
        EXPECT_EQ(hints.back().toStdString(), c.hint.toStdString());
    }
    // The press shows the day; moving the bar reports nothing more until the release.
    QWidget *box = m_chart.PaintBox();
    const QPoint from = Middle(*m_mauern);
    Move(from, Qt::NoButton);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    Move(from + QPoint(8, 0));
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    // Taken once the drag is running, so the hint of the press is already counted and a later one
    // would show as a longer list.
    const size_t atPress = hints.size();
    const QString pressHint = hints.back();
    Move(from + QPoint(3 * DayWidth(), 0));
    EXPECT_EQ(hints.size(), atPress);
    EXPECT_EQ(hints.back(), pressHint);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(3 * DayWidth(), 0));
}
