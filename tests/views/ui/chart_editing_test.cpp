#include "table_fixture.h"

#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_cursors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// A real chart with its table, bound to a plan with undo snapshots, edited with the mouse:
// "Mauern" Monday 11 to Friday 15 March on row 2, "Putzen" linked after it (end to start) on
// row 3, "Dach" 1 to 5 April on row 8; rows 5 to 7 are empty. A day is 12 pixels wide.
class ChartEditing : public TableCoupling
{
protected:
    ChartEditing()
    {
        m_chart.Zoom().ZoomDays();
        m_mauern = Activity(2, QStringLiteral("Mauern"), Day(3, 11), 5);
        m_putzen = Activity(3, QStringLiteral("Putzen"), Day(3, 18), 3);
        m_dach = Activity(8, QStringLiteral("Dach"), Day(4, 1), 5);
        m_document.Links().CreateLink(m_mauern, m_putzen, ltEndStart, 0);
        m_document.SetRowCount(12);
        m_document.SetUndoFolder(m_undo.path());
        m_document.EnableUndo();
        Rebuild();
        Paint();
    }

    // A pointer move over the paint box with the buttons and keys held.
    void Move(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QWidget *box = m_chart.PaintBox();
        QMouseEvent event(QEvent::MouseMove, pos, box->mapToGlobal(pos), Qt::NoButton, buttons, keys);
        QApplication::sendEvent(box, &event);
    }

    // Press, two moves (the first decides the axis) and release; the keys are held from the
    // first move on (Ctrl at the press would only toggle the bar's selection).
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QWidget *box = m_chart.PaintBox();
        Move(from, Qt::NoButton);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        const QPoint first = to.x() != from.x() ? QPoint(from.x() + (to.x() > from.x() ? 8 : -8), from.y())
                                                 : QPoint(from.x(), from.y() + (to.y() > from.y() ? 8 : -8));
        Move(first, Qt::LeftButton, keys);
        Move(to, Qt::LeftButton, keys);
        QTest::mouseRelease(box, Qt::LeftButton, keys, to);
    }

    const TKX_CalendarRow &Row(int row, int layer = 0) const { return *Layer(layer).GetRow(row); }
    // The middle of a bar on its row, dx pixels further.
    QPoint Middle(const TKX_BarNode &bar, int dx = 0) const
    {
        return PointOf((bar.StartDate + bar.EndDate) / 2, Row(bar.Row, bar.GetLayerIndex()), dx);
    }
    // A point inside the bar near its start or end edge.
    QPoint NearStart(const TKX_BarNode &bar) const { return PointOf(bar.StartDate, Row(bar.Row), 4); }
    QPoint NearEnd(const TKX_BarNode &bar) const
    {
        const int x = m_document.DayList()->DateToPixel(true, bar.EndDate) - m_chart.HorizontalScrollPosition() - 2;
        return {x, Middle(bar).y()};
    }
    int DayWidth() const { return int(m_document.DayList()->DayWidth()); }

    // "dd.MM.-dd.MM. row r" of the bar.
    static std::string Place(const TKX_BarNode *bar)
    {
        if (!bar)
            return "-";
        return (DateTimeToQDate(bar->StartDate).toString(QStringLiteral("dd.MM.")) + QLatin1Char('-') +
                DateTimeToQDate(bar->EndDate).toString(QStringLiteral("dd.MM.")) +
                QStringLiteral(" row %1").arg(bar->Row))
            .toStdString();
    }
    TKX_BarNode *At(int row, int layer = 0) const { return Layer(layer).GetRow(row)->GetMainBar(); }

    QTemporaryDir m_undo;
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
    ASSERT_TRUE(m_grid.OnEndSelect);
    m_grid.OnEndSelect();
    EXPECT_FALSE(m_mauern->Selected);
    EXPECT_TRUE(m_putzen->Selected);
    EXPECT_TRUE(m_dach->Selected);
}

TEST_F(ChartEditing, DraggingABarMovesItWithItsSuccessorsInOneUndoStep)
{
    struct Case {
        const char *name;
        int dx, row;
        const char *mauern, *putzen;
    };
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
        const QPoint to = c.row ? QPoint(from.x(), Middle(*m_mauern).y() + Row(c.row).TopOffset - Row(2).TopOffset)
                                : QPoint(from.x() + c.dx * DayWidth(), from.y());
        Drag(from, to);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        m_mauern = m_document.Layers().GetItem(0)->Bars().FindByRow(c.row ? c.row : 2);
        m_putzen = At(3);
        EXPECT_EQ(Place(m_mauern), c.mauern);
        EXPECT_EQ(Place(m_putzen), c.putzen);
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
    const QPoint onPutzen(from.x(), Middle(*m_putzen).y());
    Move(onPutzen);
    EXPECT_EQ(m_chart.Input().Cursor, ccHandGrabNo);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, onPutzen);
    EXPECT_EQ(m_document.UndoPosition(), steps);
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
    EXPECT_EQ(Place(m_putzen), "18.03.-20.03. row 3");
}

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

TEST_F(ChartEditing, StretchingMovesOneEndAndTheTableShowsTheNewDates)
{
    struct Case {
        const char *name;
        bool start;
        TDateTime to;
        const char *mauern;
        int duration;
    };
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
        EXPECT_EQ(m_chart.Input().Cursor, c.start ? ccSizeL : ccSizeR);
        Drag(from, PointOf(c.to, Row(2), 3));
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        m_mauern = At(2);
        EXPECT_EQ(Place(m_mauern), c.mauern);
        EXPECT_EQ(m_mauern->Duration, c.duration);
        EXPECT_EQ(Cell("Dauer", m_chart.Rows().GridRowOf(2, 0)), QStringLiteral("%1 at").arg(c.duration));
        ASSERT_EQ(m_document.Undo(), 0);
        m_chart.ShowPlanReadAgain();
        Paint();
        m_mauern = At(2);
    }
}

TEST_F(ChartEditing, TheSelectionMovesAndIsCopiedAsAWhole)
{
    m_mauern->SetSelected(true);
    m_dach->SetSelected(true);
    Paint();
    const int steps = m_document.UndoPosition();
    Drag(Middle(*m_mauern), Middle(*m_mauern, 2 * DayWidth()));
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    EXPECT_EQ(Place(At(2)), "13.03.-19.03. row 2");
    EXPECT_EQ(Place(At(8)), "03.04.-09.04. row 8");
    ASSERT_EQ(m_document.Undo(), 0);
    m_chart.ShowPlanReadAgain();
    Paint();

    At(2)->SetSelected(true);
    At(8)->SetSelected(true);
    const int bars = Layer(0).Bars().Count();
    const QPoint from = Middle(*At(2));
    Drag(from, QPoint(from.x(), from.y() + Row(5).TopOffset - Row(2).TopOffset), Qt::ControlModifier);
    EXPECT_EQ(Layer(0).Bars().Count(), bars + 2);
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
}

TEST_F(ChartEditing, EscapePutsEverythingBackAsItWasBeforeThePress)
{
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
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(5 * DayWidth(), 0));
    EXPECT_EQ(m_document.UndoPosition(), steps);
    EXPECT_EQ(Place(m_mauern), "11.03.-15.03. row 2");
    EXPECT_EQ(Place(m_putzen), "18.03.-20.03. row 3");
    EXPECT_TRUE(m_dach->Selected);
    EXPECT_FALSE(m_mauern->Selected);
    EXPECT_EQ(m_putzen->InLinks.size(), 1u);
}
