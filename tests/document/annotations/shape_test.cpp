/*
 * Checks the rules a shape keeps while its rows and dates change: rows stay inside the plan, the
 * start never passes the end, and the calendar rows of each layer know which shapes begin or end
 * in them. The setters do this work themselves, so the tests set one value and look at what else
 * moved. Counters for changes and list events show how often the document reports an edit.
 */
#include "annotation_fixture.h"

#include <algorithm>

namespace
{

bool Registered(const TKX_CalendarRow *row, const TKX_Shape *shape)
{
    // Compares pointers, so it finds this very shape and not one with equal values.
    return std::find(row->Shapes.begin(), row->Shapes.end(), shape) != row->Shapes.end();
}

class ShapeTest : public AnnotationFixture
{
};

struct RowCase {
    int rowCount;
    int requested;
    int expected;
};

class ShapeRowTest : public ShapeTest, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(ShapeRowTest, RowsAreClampedToValidRows)
{
    const RowCase c = GetParam();
    m_document.SetRowCount(c.rowCount);
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 2, 2, Day(3, 4), Day(3, 8), true, bsSolid, -1);
    // The last row is checked before the first row is set, so that the second setter cannot
    // influence the first result.
    shape->SetRowTo(c.requested);
    EXPECT_EQ(shape->RowTo(), c.expected);
    shape->SetRowFrom(c.requested);
    EXPECT_EQ(shape->RowFrom(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Clamps, ShapeRowTest,
                         ::testing::Values(RowCase{50, 50, 49}, RowCase{50, 0, 1}, RowCase{50, -3, 1},
                                           RowCase{50, 10, 10}, RowCase{50, 49, 49},
                                           // a plan of one row keeps row 1, never row 0
                                           RowCase{1, 5, 1}, RowCase{1, 0, 1}));

TEST_F(ShapeTest, ShapeIsRegisteredInItsFirstAndLastRowOfEveryLayer)
{
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 5, 5, Day(3, 4), Day(3, 8), true, bsSolid, -1);
    // The shape now spans rows 3 to 5. Only the two ends hold an entry; row 4 in between does not.
    shape->SetRowFrom(3);
    for (const auto &layer : m_document.Layers()) {
        EXPECT_TRUE(Registered(layer->GetRow(3), shape));
        EXPECT_TRUE(Registered(layer->GetRow(5), shape));
        EXPECT_FALSE(Registered(layer->GetRow(4), shape));
    }
    shape->SetRowTo(8);
    // Moving an end must take the entry out of the old row, or that row would go on listing a
    // shape that no longer ends there.
    EXPECT_FALSE(Registered(Layer().GetRow(5), shape));
    EXPECT_TRUE(Registered(Layer().GetRow(8), shape));

    Shapes().DeleteShape(0);
    for (const auto &layer : m_document.Layers()) {
        EXPECT_TRUE(layer->GetRow(3)->Shapes.empty());
        EXPECT_TRUE(layer->GetRow(8)->Shapes.empty());
    }
}

TEST_F(ShapeTest, MovingTheFirstDatePastTheEndKeepsTheLength)
{
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 2, 4, Day(3, 4), Day(3, 8), true, bsSolid, -1);
    int events = 0;
    m_document.OnShapeListChanged = [&events](TKX_BarDocument *) { ++events; };

    // Still before the end, so only the start moves and the shape shrinks from 4 to 2 days.
    shape->SetDateFrom(Day(3, 6));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(shape->DateTo(), Day(3, 8));

    shape->SetDateFrom(Day(3, 20));
    EXPECT_EQ(events, 1);
    // The length kept is the current one of 2 days, not the 4 days from the beginning: 20 + 2 =
    // 22.
    EXPECT_EQ(shape->DateTo(), Day(3, 22));

    shape->SetDateTo(Day(3, 10));
    EXPECT_EQ(events, 2);
    // The same rule in the other direction: an end before the start pulls the start along, 10 - 2
    // = 8.
    EXPECT_EQ(shape->DateFrom(), Day(3, 8));
}

TEST_F(ShapeTest, AddingAShapeIsOneChangeWithDefaults)
{
    Shapes().NamePrefix = QStringLiteral("Hintergrund");
    int events = 0;
    m_document.OnShapeListChanged = [&events](TKX_BarDocument *) { ++events; };
    const int changes = m_document.ChangeCount();

    // An empty caption is replaced by the prefix and the position counted from 0, and a colour of
    // -1 by the default colour.
    Shapes().AddShape(QString(), 2, 3, Day(3, 4), Day(3, 8), true, bsCross, -1);
    TKX_Shape *second = Shapes().AddShape(QString(), 2, 3, Day(3, 4), Day(3, 8), true, bsSolid, 255);

    EXPECT_EQ(m_document.ChangeCount(), changes + 2);
    // Each added shape raises the list event three times but counts as one change.
    EXPECT_EQ(events, 6);
    EXPECT_EQ(Shapes().GetItem(0)->Caption(), QStringLiteral("Hintergrund 0"));
    EXPECT_EQ(second->Caption(), QStringLiteral("Hintergrund 1"));
    EXPECT_EQ(Shapes().GetItem(0)->Color(), 0xFFC488);
    EXPECT_EQ(Shapes().GetItem(0)->BrushStyle(), bsCross);
    EXPECT_EQ(second->Color(), 255);
    EXPECT_TRUE(second->Font().IsBold());
    EXPECT_EQ(second->VAlignment(), 3);
    EXPECT_EQ(second->OrderOfPaint(), gInFront);

    Shapes().DeleteShape(0);
    EXPECT_EQ(m_document.ChangeCount(), changes + 3);
    EXPECT_EQ(Shapes().Count(), 1);
}

TEST_F(ShapeTest, AfterLoadingTheDocumentReportsItsShapes)
{
    int events = 0;
    m_document.OnShapeListChanged = [&events](TKX_BarDocument *) { ++events; };
    m_document.NotifyBookAndShapeLists();
    // An empty list is not reported.
    EXPECT_EQ(events, 0);
    Shapes().Quiet = true;
    Shapes().AddShape(QStringLiteral("s"), 2, 3, Day(3, 4), Day(3, 8), true, bsSolid, -1);
    m_document.NotifyBookAndShapeLists();
    // An addition raises three events unless Quiet is set, so a total of 1 shows that the list
    // stayed silent until the document reported it.
    EXPECT_EQ(events, 1);
}

TEST_F(ShapeTest, HasVisibleRows)
{
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 2, 3, Day(3, 4), Day(3, 8), true, bsSolid, -1);
    EXPECT_TRUE(shape->HasVisibleRows());
    for (const auto &layer : m_document.Layers())
        for (int r = 2; r <= 3; ++r)
            layer->GetRow(r)->SetVisible(false);
    EXPECT_FALSE(shape->HasVisibleRows());
    // The other rows of the plan are still visible, and they count once the shape uses all rows.
    shape->SetUseAllRows(true);
    EXPECT_TRUE(shape->HasVisibleRows());
}

TEST_F(ShapeTest, WholePlanShiftMovesShapesByDays)
{
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 2, 3, Day(3, 4), Day(3, 5), true, bsSolid, -1);
    EXPECT_TRUE(ShiftShapes(Shapes(), -10));
    EXPECT_EQ(shape->DateFrom(), Day(3, 4) - 10);
    EXPECT_EQ(shape->DateTo(), Day(3, 5) - 10);
    // The shift of 7 days is longer than the shape. Moving the start alone would pass the end and
    // drag it along, and adding 7 to the end afterwards would count the shift twice.
    EXPECT_TRUE(ShiftShapes(Shapes(), 7));
    EXPECT_EQ(shape->DateFrom(), Day(3, 4) - 3);
    EXPECT_EQ(shape->DateTo(), Day(3, 5) - 3);
}

} // namespace
