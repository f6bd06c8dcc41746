// The activity table's events beside a real chart: the wheel, the keys, which cells may be edited
// and where the current row may stop.

#include "table_fixture.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_row.h"
#include "views/ui/chart_input_state.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "calendar/ui/date_ruler.h"

#include <QApplication>
#include <QWheelEvent>

namespace
{

// Adds to the coupled table and chart the steps these tests share: filling the plan with
// activities, sending a wheel step, and comparing the rows of both views. The tests send their
// input to the widgets and then read back the table, the chart and the document.
class TableEvents : public TableCoupling
{
protected:
    // Puts one activity in each of the rows 1 to count, all starting on 4 March. The rebuild comes
    // after the last of them, so a test that adds a bar later has to call Rebuild() again.
    void Rows(int count)
    {
        for (int r = 1; r <= count; ++r)
            Activity(r, QStringLiteral("Vorgang %1").arg(r), Day(3, 4), 2);
        Rebuild();
        Paint();
    }

    // A delta of 120 is one notch of the wheel, positive when turned away from the user. The pixel
    // delta stays null, so the angle is all the grid has to go by. sendEvent delivers at once, and
    // the caller can check the result on the next line.
    void Wheel(int delta)
    {
        const QPoint at(100, 100);
        QWheelEvent event(at, m_grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_grid.viewport(), &event);
    }

    // Every table row in view stands at the pixels where the chart draws its document row: the
    // row's top below the table's header is its top in the chart's paint box.
    void ExpectRowsSideBySide(const char *step)
    {
        // Counts the rows really compared. The loop passes over rows out of view, and without the
        // count it would also succeed having compared none.
        int compared = 0;
        for (int g = 1; g < m_grid.RowCount(); ++g) {
            const QRect cell = m_grid.CellRect(1, g);
            if (cell.height() <= 0 || cell.bottom() < m_grid.FixedRowHeight() || cell.top() > m_grid.viewport()->height())
                continue;
            const TKX_CalendarRow *row = m_document.GetRowAtGridRow(g);
            ASSERT_NE(row, nullptr) << step;
            // The table measures from the viewport's top, header included, the chart from its
            // first row in view. With a header of 20 pixels, a cell at 50 stands at 30, and so
            // does a row at offset 130 when the chart's top offset is 100.
            EXPECT_EQ(cell.top() - m_grid.FixedRowHeight(), row->TopOffset - m_chart.TopRowOffset())
                << step << ": table row " << g;
            ++compared;
        }
        EXPECT_GT(compared, 3) << step;
    }
};

} // namespace

TEST_F(TableEvents, TheWheelOverTheTableScrollsTableAndChartTogetherBothWays)
{
    // Set before Rows(), whose rebuild then sees all 80 rows. They must not all fit in the view,
    // or the wheel would have nothing to scroll.
    m_document.SetRowCount(80);
    Rows(80);
    ASSERT_EQ(m_grid.TopRow(), 1);
    Wheel(-120);
    const int down = m_grid.TopRow();
    EXPECT_GT(down, 1) << "a step towards the user scrolls down";
    EXPECT_EQ(m_chart.Rows().TopGridRow(), down) << "the chart shows the same rows";
    ExpectRowsSideBySide("wheel");
    Wheel(-120);
    EXPECT_GT(m_grid.TopRow(), down);
    // Two steps up take back the two steps down, so both views must be at row 1 again, the first
    // one below the header row 0.
    Wheel(120);
    Wheel(120);
    EXPECT_EQ(m_grid.TopRow(), 1) << "a step away from the user scrolls back up";
    EXPECT_EQ(m_chart.Rows().TopGridRow(), 1);
}

TEST_F(TableEvents, CtrlEnterGoesToTheSameLayersRowOfTheNextActivity)
{
    Rows(6);
    // Two layers show: each activity has two table rows.
    const int t = m_chart.Rows().GridRowOf(2, 0);
    m_grid.setFocus();
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Vorgang")), t));
    QTest::keyClick(&m_grid, Qt::Key_Return, Qt::ControlModifier);
    // Moving down by a single table row would not reach activity 3, since activity 2 fills two.
    // The target is asked of the chart's row mapping and not computed from t.
    EXPECT_EQ(m_grid.Row(), m_chart.Rows().GridRowOf(3, 0));
    EXPECT_FALSE(m_grid.EditorMode()) << "Ctrl+Enter opens no editor";
}

TEST_F(TableEvents, PageAndCtrlHomeEndMoveTheCurrentRowAsInAnyTable)
{
    m_document.SetRowCount(60);
    Rows(60);
    m_grid.setFocus();
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Vorgang")), 1));
    QTest::keyClick(&m_grid, Qt::Key_End, Qt::ControlModifier);
    // RowCount() includes the header, so the last row that can be current is one less.
    EXPECT_EQ(m_grid.Row(), m_grid.RowCount() - 1);
    EXPECT_EQ(m_chart.Rows().TopGridRow(), m_grid.TopRow()) << "the chart follows the table";
    ExpectRowsSideBySide("Ctrl+End");
    QTest::keyClick(&m_grid, Qt::Key_PageUp);
    ExpectRowsSideBySide("Page Up");
    EXPECT_LT(m_grid.Row(), m_grid.RowCount() - 1);
    QTest::keyClick(&m_grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(m_grid.Row(), 1);
    EXPECT_EQ(m_grid.TopRow(), 1);
    EXPECT_EQ(m_chart.Rows().TopGridRow(), 1);
    QTest::keyClick(&m_grid, Qt::Key_PageDown);
    // How far a page goes depends on the height of the viewport, so the test asks only that the
    // row has left row 1 and, after the second page, that both views still agree.
    EXPECT_GT(m_grid.Row(), 1);
    QTest::keyClick(&m_grid, Qt::Key_PageDown);
    ExpectRowsSideBySide("Page Down");
}

TEST_F(TableEvents, LockedCellsCannotBeEdited)
{
    Rows(3);
    // Row 4 is the first one Rows(3) leaves free, and row 5 stays empty for the last case. The
    // rebuild after the style change brings the new bar into the table.
    TKX_BarNode *coordination = NewBar(0, 4, Day(3, 4), 2);
    coordination->SetBarStyle(bkCoordination);
    Rebuild();
    struct Case {
        const char *what;
        int row;
        int layer;
        const char *column;
        bool editable;
    };
    const Case cases[] = {
        {"an activity's start", 1, 0, "Beginn", true},
        {"the passive layer's row", 1, 1, "Beginn", false},
        {"a coordination bar's start", 4, 0, "Beginn", false},
        {"a coordination bar's text", 4, 0, "Vorgang", true},
        {"an empty row", 5, 0, "Vorgang", true},
    };
    for (const Case &c : cases) {
        // Starts as true for each case, so a refusal can only come from the coupling having
        // cleared it.
        bool canEdit = true;
        Coupling().GridCanEditCell(m_chart.Rows().GridRowOf(c.row, c.layer), m_grid.DisplColIndex(Col(c.column)), canEdit);
        EXPECT_EQ(canEdit, c.editable) << c.what;
    }
    m_document.SetIsReadOnly(true);
    bool canEdit = true;
    // The activity's own row in layer 0, where none of the locks above applies: a refusal here
    // comes from the read-only plan alone.
    Coupling().GridCanEditCell(m_chart.Rows().GridRowOf(1, 0), m_grid.DisplColIndex(Col("Vorgang")), canEdit);
    EXPECT_FALSE(canEdit) << "a read-only plan";
    m_document.SetIsReadOnly(false);
}

TEST_F(TableEvents, TheCurrentRowSkipsHiddenRowsInTheDirectionItMoves)
{
    Rows(6);
    Layer(0).GetRow(3)->SetVisible(false);
    // The visibility is set on the document's row directly, and this call brings the table's rows
    // in line with it. GridRowOf still gives a table row for the hidden row 3, and that row is the
    // target of both moves below.
    Coupling().UpdateGridRows();
    m_grid.setFocus();
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Vorgang")), m_chart.Rows().GridRowOf(2, 0)));
    m_grid.SetRow(m_chart.Rows().GridRowOf(3, 0));
    EXPECT_EQ(m_grid.Row(), m_chart.Rows().GridRowOf(4, 0)) << "down onto the hidden row: on to row 4";
    // The same target as before, but now the current row is 4, so the move runs upwards. The order
    // matters: the first move has to end on row 4 for this one to test the other direction.
    m_grid.SetRow(m_chart.Rows().GridRowOf(3, 0));
    EXPECT_EQ(m_grid.Row(), m_chart.Rows().GridRowOf(2, 0)) << "up onto it: on to row 2";
}

TEST_F(TableEvents, ABarDraggedInTheChartShowsItsRunningDatesInItsRowUntilTheDragEnds)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    Paint();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    ASSERT_EQ(Cell("Beginn", t), QStringLiteral("04.03.2024"));
    QWidget *box = m_chart.PaintBox();
    const TKX_CalendarRow &row = *Layer(0).GetRow(1);
    // 6 March lies inside the bar, away from both ends, so the press takes hold of the whole bar
    // and not of one edge.
    const QPoint from = PointOf(Day(3, 6), row, 2);
    // Taken from two neighbouring days as the chart places them, so the drag distances hold at
    // whatever scale the chart has.
    const int dayWidth = PointOf(Day(3, 7), row).x() - PointOf(Day(3, 6), row).x();
    QTest::mouseMove(box, from);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    // The last offset is seven day widths, which takes the start from 4 March to 11 March. The
    // moves are built by hand to carry the left button as held.
    for (int dx : {8, 2 * dayWidth, 7 * dayWidth}) {
        QMouseEvent move(QEvent::MouseMove, from + QPoint(dx, 0), box->mapToGlobal(from + QPoint(dx, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    }
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    // The frame the chart draws a week later: 11 March to 18 March (the bar ended on 11 March,
    // after the bank holiday), six working days.
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("11.03.2024"));
    EXPECT_EQ(Cell("Ende", t), QStringLiteral("18.03.2024"));
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("6"));
    EXPECT_TRUE(m_grid.RowSelect(t)) << "the table shows the dragged row";
    EXPECT_EQ(bar->StartDate, Day(3, 4, 8)) << "nothing of the plan changes while dragging";
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("04.03.2024")) << "given up, the row shows the plan again";
    // The plan's own duration comes with its unit, while the running value above is the bare
    // number. The text therefore also tells which of the two the cell shows.
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("5 at"));
    // Escape ended the drag with the button still down. The release gives it back, at the place of
    // the last move.
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(7 * dayWidth, 0));
}

TEST_F(TableEvents, ADateBookmarkDraggedPastTheChartsEdgeScrollsByTheOvershootUntilThePointerComesBack)
{
    Rows(3);
    QWidget *ruler = m_chart.DateRuler();
    QWidget *box = m_chart.PaintBox();
    // Ruler and paint box are separate widgets with their own origins, so an x of the box goes
    // through screen coordinates to become one of the ruler.
    const auto rulerX = [&](int boxX) { return ruler->mapFromGlobal(box->mapToGlobal(QPoint(boxX, 0))).x(); };
    const auto moveTo = [&](int x) {
        const QPoint pos(x, ruler->height() / 2);
        QMouseEvent event(QEvent::MouseMove, pos, ruler->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(ruler, &event);
    };
    const QPoint press(rulerX(40), ruler->height() / 2);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::RulerDrag);
    // The press itself has made the bookmark that the drag then moves. Its date is kept now, for
    // comparison after the scrolling.
    ASSERT_EQ(m_document.ColBookMarks().Count(), 1);
    const TDateTime pressed = m_document.ColBookMarks().GetItem(0)->DateFrom();
    const int start = m_chart.HorizontalScrollPosition();
    // Ten pixels beyond the right edge: steps of ten pixels.
    moveTo(rulerX(box->width() + 10));
    // The single move above is the only one sent, so the chart has to go on scrolling by itself
    // while the macro lets events run. Three steps of ten give the 30 pixels. How many steps have
    // passed by the next line is open, hence the check by remainder.
    QTRY_VERIFY(m_chart.HorizontalScrollPosition() >= start + 30);
    EXPECT_EQ((m_chart.HorizontalScrollPosition() - start) % 10, 0);
    EXPECT_GT(m_document.ColBookMarks().GetItem(0)->DateFrom(), pressed) << "the bookmark follows the day under the pointer";
    // Back inside: the scrolling stops.
    moveTo(rulerX(box->width() - 20));
    const int stopped = m_chart.HorizontalScrollPosition();
    // Waits with the event loop running, so that a scroll step still to come would show up as a
    // changed position.
    QTest::qWait(100);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), stopped);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(rulerX(box->width() - 20), ruler->height() / 2));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_EQ(m_document.ColBookMarks().Count(), 1) << "a moved bookmark is kept without a question";
}

TEST_F(TableEvents, RowBookmarksAreMadeDraggedAndAfterAskingDeletedInTheNumberColumn)
{
    Rows(5);
    QWidget *port = m_grid.viewport();
    // The bookmark zone of the number column: its last pixels.
    const auto at = [&](int row) {
        // Worked out anew at each call from the current column width and row position, three
        // pixels inside the right edge of column 0.
        const int t = m_chart.Rows().GridRowOf(row, 0);
        return QPoint(m_grid.ColWidths(0) - 3, m_grid.CellRect(0, t).center().y());
    };
    const auto moveTo = [&](QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, pos, port->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };
    const auto rows = [&] {
        std::vector<int> out;
        const TKX_RowBookList &list = m_document.RowBookMarks();
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.GetItem(i)->RowFrom());
        return out;
    };
    int changes = 0;
    m_document.OnRowBookListChanged = [&](TKX_BarDocument *) { ++changes; };
    struct Case {
        const char *name;
        int press, release;
        TKX_PromptResult answer; // prNone: no question expected
        std::vector<int> rows;
        int changes;
    };
    // The list announces a new and a deleted bookmark, the end of the drag the list as it stands.
    const Case cases[] = {
        {"a press on a row without one makes one", 2, 2, prNone, {2}, 2},
        {"dragged two rows down", 2, 4, prNone, {4}, 1},
        {"pressed and released on it, kept on No", 4, 4, prNo, {4}, 1},
        {"pressed and released on it, deleted on Yes", 4, 4, prYes, {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        m_prompt.ClearLog();
        // An answer is queued only where a question is expected. The size of the log at the end
        // shows whether one was asked.
        if (c.answer != prNone)
            m_prompt.Queue(c.answer);
        moveTo(at(c.press), Qt::NoButton);
        moveTo(at(c.press), Qt::NoButton);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at(c.press));
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::RowBookmarkDrag);
        // Visits each row on the way and leaves the last to the move after the loop: from 2 to 4
        // it sends rows 2 and 3, then 4. With press and release on the same row the loop does
        // nothing.
        for (int r = c.press; r != c.release; r += c.release > c.press ? 1 : -1)
            moveTo(at(r), Qt::LeftButton);
        moveTo(at(c.release), Qt::LeftButton);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at(c.release));
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(m_prompt.Log().size(), c.answer == prNone ? 0u : 1u);
    }
}

TEST_F(TableEvents, ARightPressOnAHeaderFoldsItsColumnAndASecondOneUnfoldsIt)
{
    Rows(2);
    const int col = m_grid.DisplColIndex(Col("Kosten"));
    const int width = m_grid.ColWidths(col);
    // A column no wider than the folded width would make the checks below say nothing about
    // folding.
    ASSERT_GT(width, TKX_TableCoupling::kFoldedColumnWidth);
    const QPoint header(m_grid.CellRect(col, 0).center());
    QTest::mousePress(m_grid.viewport(), Qt::RightButton, Qt::NoModifier, header);
    EXPECT_EQ(m_grid.ColWidths(col), TKX_TableCoupling::kFoldedColumnWidth);
    EXPECT_FALSE(m_document.Profile().FindByName(QStringLiteral("Kosten"))->Expanded());
    // The header's centre is taken again, because the column has become narrower and the old point
    // may lie over its neighbour.
    QTest::mousePress(m_grid.viewport(), Qt::RightButton, Qt::NoModifier, m_grid.CellRect(col, 0).center());
    EXPECT_TRUE(m_document.Profile().FindByName(QStringLiteral("Kosten"))->Expanded());
    EXPECT_GT(m_grid.ColWidths(col), TKX_TableCoupling::kFoldedColumnWidth);
}
