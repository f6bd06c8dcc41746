// Rows dragged in the number column of the activity table beside a real chart: they go to
// another place with their bars on every layer, as one undo step.

#include "table_fixture.h"

#include "document/bars/bar_node.h"
#include "document/commands/row_move_commands.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "document/scheduling/link_node_list.h"

#include <QApplication>
#include <QTemporaryDir>

namespace
{

// Six activities V1 to V6 stand in rows 1 to 6 of the first layer, and undo is on. The helpers
// take and return plan rows and turn them into table rows through GridRowOf, so expectations can
// be read as row numbers of the plan.
class TableRowDrag : public TableCoupling
{
protected:
    TableRowDrag()
    {
        for (int r = 1; r <= 6; ++r)
            Activity(r, QStringLiteral("V%1").arg(r), Day(3, 4) + r, 2);
        m_document.SetUndoFolder(m_undo.path());
        m_document.EnableUndo();
        Rebuild();
        Paint();
    }

    QPoint NumberCell(int row) const
    {
        const QRect cell = m_grid.CellRect(0, m_chart.Rows().GridRowOf(row, 0));
        return {cell.left() + 2, cell.center().y()};
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QWidget *port = m_grid.viewport();
        // Qt gives a move event no button of its own; the buttons held down travel in the separate
        // buttons argument.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, port->mapToGlobal(at), button, buttons, keys);
        QApplication::sendEvent(port, &event);
    }

    void Click(int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, NumberCell(row), Qt::NoButton, keys);
        Send(QEvent::MouseButtonPress, NumberCell(row), Qt::LeftButton, keys);
        Send(QEvent::MouseButtonRelease, NumberCell(row), Qt::NoButton, keys);
    }

    void Drag(int from, int to)
    {
        Send(QEvent::MouseMove, NumberCell(from), Qt::NoButton);
        Send(QEvent::MouseButtonPress, NumberCell(from), Qt::LeftButton);
        EXPECT_TRUE(Coupling().RowDragRunning());
        // Passes over the rows on the way except the last, which the move after the loop reaches:
        // Drag(3, 5) sends moves to 3, 4 and then 5, Drag(5, 2) to 5, 4, 3 and then 2.
        for (int r = from; r != to; r += to > from ? 1 : -1)
            Send(QEvent::MouseMove, NumberCell(r), Qt::LeftButton);
        Send(QEvent::MouseMove, NumberCell(to), Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, NumberCell(to), Qt::NoButton);
        EXPECT_FALSE(Coupling().RowDragRunning());
    }

    // The activity texts of the working layer's rows, in row order, as the bars say and as the
    // table shows them.
    QStringList Order()
    {
        QStringList bars;
        for (int r = 1; r <= 6; ++r) {
            const TKX_BarNode *bar = Layer(0).GetRow(r)->GetMainBar();
            // A question mark stands for a row without a main bar or one whose bar holds another
            // row number, so a move that updates only one side fails the comparison.
            bars << (bar && bar->Row == r ? bar->GetActivityText() : QStringLiteral("?"));
            EXPECT_EQ(Cell("Vorgang", m_chart.Rows().GridRowOf(r, 0)), bars.back()) << r;
        }
        return bars;
    }

    std::vector<int> Chosen() const
    {
        std::vector<int> rows;
        for (int r = 1; r <= 6; ++r)
            if (m_grid.RowSelect(m_chart.Rows().GridRowOf(r, 0)))
                rows.push_back(r);
        return rows;
    }

    QTemporaryDir m_undo;
};

} // namespace

TEST_F(TableRowDrag, ChosenRowsDraggedDownGoBelowTheRowTheyAreDroppedOnInOneUndoStep)
{
    TKX_BarNode *v2 = Layer(0).GetRow(2)->GetMainBar();
    TKX_BarNode *v3 = Layer(0).GetRow(3)->GetMainBar();
    m_document.Links().CreateLink(v2, v3, ltEndStart, 0);
    TKX_BarNode *other = NewBar(1, 2, Day(3, 5), 1);
    ASSERT_TRUE(m_document.RowBookMarks().AddBookmark(QString(), 2, 2, -1, false));
    Click(2);
    Click(3, Qt::ShiftModifier);
    ASSERT_EQ(Chosen(), (std::vector<int>{2, 3}));
    const int steps = m_document.UndoPosition();
    // Row 3 is gripped but row 2 is chosen too, so both move. Dragged down, they land below row 5:
    // V4 and V5 move up two places to rows 2 and 3, and the pair takes rows 4 and 5.
    Drag(3, 5);
    EXPECT_EQ(Order(), QStringList({"V1", "V4", "V5", "V2", "V3", "V6"}));
    EXPECT_EQ(Chosen(), (std::vector<int>{4, 5})) << "the moved rows stay chosen";
    EXPECT_TRUE(v2->Selected);
    EXPECT_TRUE(v3->Selected);
    EXPECT_EQ(other->Row, 4) << "the other layer's bar of the row goes along";
    EXPECT_EQ(Layer(1).GetRow(4)->GetMainBar(), other);
    EXPECT_EQ(v2->Duration, 2) << "dates stay";
    EXPECT_EQ(v2->OutLinks.size(), 1u) << "links stay";
    EXPECT_EQ(m_document.RowBookMarks().GetItem(0)->RowFrom(), 2) << "the bookmark stays at its number";
    EXPECT_EQ(Layer(0).GetRow(2)->BookMark, m_document.RowBookMarks().GetItem(0));
    EXPECT_EQ(Cell("Vorgang", m_chart.Rows().GridRowOf(4, 0)), QStringLiteral("V2"));
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    ExpectRowsLineUp();

    ASSERT_EQ(m_document.Undo(), 0);
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(Order(), QStringList({"V1", "V2", "V3", "V4", "V5", "V6"}));
    ASSERT_EQ(m_document.Redo(), 0);
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(Order(), QStringList({"V1", "V4", "V5", "V2", "V3", "V6"}));
}

// V5 takes row 2 and V2 to V4 move down one place each; the current table row goes along to row 2.
TEST_F(TableRowDrag, ARowDraggedUpGoesAboveTheRowItIsDroppedOn)
{
    Click(5);
    Drag(5, 2);
    EXPECT_EQ(Order(), QStringList({"V1", "V5", "V2", "V3", "V4", "V6"}));
    EXPECT_EQ(Chosen(), std::vector<int>{2});
    EXPECT_EQ(m_grid.Row(), m_chart.Rows().GridRowOf(2, 0));
}

TEST_F(TableRowDrag, AClickOnAChosenRowOnlyChoosesIt)
{
    Click(2);
    Click(4, Qt::ShiftModifier);
    const int steps = m_document.UndoPosition();
    // Press and release on the same row inside the chosen block 2 to 4 move nothing, write no undo
    // step and leave row 3 alone chosen.
    Click(3);
    EXPECT_EQ(Order(), QStringList({"V1", "V2", "V3", "V4", "V5", "V6"}));
    EXPECT_EQ(Chosen(), std::vector<int>{3});
    EXPECT_EQ(m_document.UndoPosition(), steps);
}

TEST_F(TableRowDrag, TheMoveCommandPutsScatteredRowsTogetherInTheirOrder)
{
    struct Case {
        std::vector<int> rows;
        // The rows go in front of the target, counted before the move, so 7 means behind the last
        // of six rows.
        int target;
        QStringList order;
        bool changed;
    };
    // With {1, 3} and 7, V2, V4, V5 and V6 close up and the two rows follow. Rows 3 and 4 put in
    // front of row 4 or row 5 stay where they are, so nothing changes.
    const Case cases[] = {
        {{2, 5}, 1, {"V2", "V5", "V1", "V3", "V4", "V6"}, true},
        {{1, 3}, 7, {"V2", "V4", "V5", "V6", "V1", "V3"}, true},
        {{3, 4}, 4, {"V1", "V2", "V3", "V4", "V5", "V6"}, false},
        {{3, 4}, 5, {"V1", "V2", "V3", "V4", "V5", "V6"}, false},
    };
    for (const Case &c : cases) {
        const plan_commands::Result result = plan_commands::MoveRows(m_document, c.rows, c.target);
        // The command is called without the drag, so the table's rows are brought up to date
        // before Order() compares them with the bars.
        Coupling().UpdateGridRows();
        EXPECT_EQ(result.Changed, c.changed) << c.target;
        EXPECT_EQ(Order(), c.order) << c.target;
        // Undoing each change gives the next case the order V1 to V6 again.
        if (result.Changed) {
            ASSERT_EQ(m_document.Undo(), 0);
            m_chart.ShowPlanReadAgain();
        }
    }
    EXPECT_EQ(plan_commands::MovedRowsFirst({2, 5}, 1), 1);
    // Both chosen rows lie above the target and leave gaps there: 7 - 2 = 5. In the line before,
    // none lies above row 1, so the result stays 1.
    EXPECT_EQ(plan_commands::MovedRowsFirst({1, 3}, 7), 5);
    m_document.SetIsReadOnly(true);
    EXPECT_TRUE(plan_commands::MoveRows(m_document, {2}, 5).Refused);
    m_document.SetIsReadOnly(false);
}
