/*
 * Drives a real time-space diagram with mouse, wheel and key events and checks the shapes,
 * selection, drags and picture that result. The horizontal axis is the way along a road, the
 * vertical axis is time. Tests create their items first and then call Show, because painting lays
 * out the rulers and fills the items' points and rectangles. Pointer positions are computed from
 * those rulers through At, so they follow the layout instead of fixed pixels. The ruler test needs
 * no widget and works on rulers of its own.
 */
#include "../../document/support/link_test_fixture.h"

#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "views/time_space_drawing.h"
#include "views/time_space_rulers.h"
#include "views/ui/time_space_calendar.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace
{

// A real diagram, 800 x 400 pixels, over a road of 20 km on the Monday-Friday calendar of the
// link fixture (1 March .. 28 June 2024), 12 pixels a day.
class TimeSpaceDiagramTest : public LinkFixture
{
protected:
    // Sets up the plan before a diagram exists: the profile type, a route from 0 to 20, a step of
    // 1 and a label at every fifth step. That gives 21 ticks, with long ones at 0, 5, 10, 15 and
    // 20.
    TimeSpaceDiagramTest()
    {
        m_document.Profile().SetProfilType(QString::fromLatin1(kPtTimeSpace));
        TKX_TSCalendarHeader &settings = List().Settings();
        TKX_TimeSpaceItem &project = settings.HeaderItem();
        project.SetWayStart(0);
        project.SetWayEnd(20);
        project.SetWayLength(20);
        settings.SetScaling(1);
        settings.SetLabelSteps(5);
        settings.Title = QStringLiteral("B 27 Ortsumgehung");
    }

    TKX_TimeSpaceList &List() const { return m_document.TimeSpaceItems(); }

    // An item of a new bar from a start over working days, from way start to way end.
    TKX_TimeSpaceItem *NewItem(TDateTime start, int days, double from, double to, int shape = tssLine,
                               TColor color = 0x0000C0)
    {
        TKX_BarNode *bar = NewBar(start, days);
        bar->SetColor(color);
        TKX_TimeSpaceItem *item = List().AddBarItem(bar);
        item->SetWayStart(from);
        item->SetWayEnd(to);
        // The length keeps its sign: an item running back from 19 to 4 is given -15.
        item->SetWayLength(to - from);
        item->SetDuration(days);
        item->SetShape(shape);
        return item;
    }

    // Call this after the items are added and before At or any look at ShapePoints or Rect. The
    // final grab forces a paint even if the platform has not drawn the window yet.
    void Show()
    {
        m_diagram = std::make_unique<TKX_TimeSpaceCalendar>(m_document);
        m_diagram->resize(800, 400);
        m_diagram->SetDayHeight(12);
        m_diagram->show();
        m_diagram->SetActive(true);
        QCoreApplication::processEvents();
        m_diagram->grab(); // paints once: rulers and items are laid out
    }

    // Turns a way and a date into a widget pixel. Without endOfDay the point is the upper edge of
    // the day, with it the lower edge; dy then shifts it. At 12 pixels a day, a dy of 6 is the
    // middle of the day.
    QPoint At(double way, TDateTime date, bool endOfDay = false, int dy = 0) const
    {
        const QPointF p = m_diagram->ToScreen(
            {m_diagram->WayRuler().WayToX(way), m_diagram->TimeRuler().DateToY(endOfDay, date)});
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())) + dy);
    }

    // Belongs to the derived fixture, so it is destroyed before the base's document, on which the
    // diagram was built.
    std::unique_ptr<TKX_TimeSpaceCalendar> m_diagram;
};

TEST_F(TimeSpaceDiagramTest, ALineWalksOverWorkingDaysAndRunsStraightDownOverTheWeekend)
{
    // Thursday 7 to Wednesday 13 March, five working days, 1 km a day from km 10 to km 15.
    TKX_TimeSpaceItem *item = NewItem(Start(3, 7), 5, 10, 15);
    Show();
    const TKX_WayRuler &way = m_diagram->WayRuler();
    const TKX_TimeRuler &time = m_diagram->TimeRuler();
    // Thursday and Friday cover 2 km, so the line reaches km 12 at the end of 8 March. It stays at
    // km 12 until the end of Sunday the 10th, then Monday to Wednesday add the last 3 km. The
    // weekend therefore needs two points at the same way.
    const std::vector<QPointF> expected = {
        {way.WayToX(10), time.DateToY(false, Day(3, 7))},
        {way.WayToX(12), time.DateToY(true, Day(3, 8))},
        {way.WayToX(12), time.DateToY(true, Day(3, 10))},
        {way.WayToX(15), time.DateToY(true, Day(3, 13))},
    };
    EXPECT_EQ(item->ShapePoints, expected);
    EXPECT_TRUE(item->Shown);
    // From the upper edge of the 7th to the lower edge of the 8th are two whole days of 12 pixels.
    EXPECT_EQ(time.DateToY(true, Day(3, 8)) - time.DateToY(false, Day(3, 7)), 24);
    EXPECT_EQ(item->Rect, QRectF(QPointF(way.WayToX(10), time.DateToY(false, Day(3, 7))),
                                 QPointF(way.WayToX(15), time.DateToY(true, Day(3, 13)))));
}

TEST_F(TimeSpaceDiagramTest, AnAreaClosesOverTheRectanglesLeftEdgeAndARectangleFillsIt)
{
    TKX_TimeSpaceItem *area = NewItem(Start(3, 4), 5, 0, 5, tssClosedLowerLeft);
    TKX_TimeSpaceItem *box = NewItem(Start(3, 11), 5, 6, 8, tssRectangle);
    TKX_TimeSpaceItem *calendar = NewItem(Start(3, 18), 5, 9, 11);
    calendar->Bar()->DurationType = TKX_DurationType::CalendarDays;
    Show();
    const QRectF r = area->Rect;
    // Monday 4 to Friday 8 March crosses no weekend, so the line itself gives only its start and
    // end; the other two points close the area. The size is asserted first because the next checks
    // index up to 3.
    ASSERT_EQ(area->ShapePoints.size(), 4u); // start, end, lower left, upper left
    EXPECT_EQ(area->ShapePoints[2], r.bottomLeft());
    EXPECT_EQ(area->ShapePoints[3], r.topLeft());
    // The outline runs round the rectangle and repeats its first corner, which makes five points
    // for four corners.
    EXPECT_EQ(box->ShapePoints, (std::vector<QPointF>{box->Rect.topLeft(), box->Rect.topRight(),
                                                      box->Rect.bottomRight(), box->Rect.bottomLeft(),
                                                      box->Rect.topLeft()}));
    // A bar counted in calendar days is one straight line.
    EXPECT_EQ(calendar->ShapePoints.size(), 2u);
    // Inside an area is a hit; beside a line is none.
    EXPECT_EQ(m_diagram->ItemsAt(m_diagram->ToScreen(r.center()).toPoint()),
              std::vector<TKX_TimeSpaceItem *>{area});
    // The area ends at km 5, so km 20 on one of its days must find nothing.
    EXPECT_TRUE(m_diagram->ItemsAt(At(20, Day(3, 5))).empty());
}

TEST_F(TimeSpaceDiagramTest, AClickSelectsTheFrontItemUnderThePointer)
{
    // Both rectangles cover the same days. At km 5 they overlap and the one added later wins; at
    // km 10 only the wider one is left to hit.
    TKX_TimeSpaceItem *back = NewItem(Start(3, 4), 5, 2, 12, tssRectangle);
    TKX_TimeSpaceItem *front = NewItem(Start(3, 4), 5, 4, 6, tssRectangle);
    // A line straight down (way start equal to way end) can be hit as well.
    TKX_TimeSpaceItem *vertical = NewItem(Start(3, 18), 5, 16, 16);
    Show();
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(5, Day(3, 5), false, 6));
    EXPECT_EQ(m_diagram->SelectedItem(), front);
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(10, Day(3, 5), false, 6));
    EXPECT_EQ(m_diagram->SelectedItem(), back);
    // This item's rectangle has no width, so a plain test for a point inside it would not be
    // enough to find the line.
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(16, Day(3, 19), false, 6));
    EXPECT_EQ(m_diagram->SelectedItem(), vertical);
    // A click beside all items gives up the selection that the previous click made.
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(19, Day(3, 5), false, 6));
    EXPECT_EQ(m_diagram->SelectedItem(), nullptr);
    // Over the rulers nothing happens.
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, QPoint(5, 200));
    EXPECT_EQ(m_diagram->SelectedItem(), nullptr);
}

TEST_F(TimeSpaceDiagramTest, AClickKeepsOnlyTheBarOfTheHitItemSelected)
{
    TKX_TimeSpaceItem *first = NewItem(Start(3, 4), 5, 2, 12, tssRectangle);
    TKX_TimeSpaceItem *second = NewItem(Start(3, 18), 5, 2, 12, tssRectangle);
    // Selected on the bar directly, not through the diagram, so the click has to clear a selection
    // that the diagram did not make itself.
    first->Bar()->SetSelected(true);
    Show();
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(5, Day(3, 19), false, 6));
    EXPECT_EQ(m_diagram->SelectedItem(), second);
    EXPECT_FALSE(first->Bar()->Selected);
    EXPECT_TRUE(second->Bar()->Selected);
    // A click beside every item leaves no bar selected.
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(19, Day(3, 11), false, 6));
    EXPECT_EQ(m_diagram->SelectedItem(), nullptr);
    EXPECT_FALSE(second->Bar()->Selected);
}

TEST_F(TimeSpaceDiagramTest, ADoubleClickAsksToShowTheSelectedItemsBar)
{
    TKX_TimeSpaceItem *item = NewItem(Start(3, 4), 5, 2, 12, tssRectangle);
    Show();
    // Records each request, so the comparison below also shows that one double click asks exactly
    // once.
    std::vector<TKX_BarNode *> jumps;
    QObject::connect(m_diagram.get(), &TKX_TimeSpaceCalendar::JumpRequested,
                     [&jumps](TKX_BarNode *bar) { jumps.push_back(bar); });
    // Without a selected item a double click does nothing.
    QTest::mouseDClick(m_diagram.get(), Qt::LeftButton, {}, At(19, Day(3, 5), false, 6));
    EXPECT_TRUE(jumps.empty());
    // The same point is used for the click and the double click, so the item selected by the first
    // is also the one under the second.
    const QPoint inside = At(5, Day(3, 5), false, 6);
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, inside);
    ASSERT_EQ(m_diagram->SelectedItem(), item);
    QTest::mouseDClick(m_diagram.get(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(jumps, std::vector<TKX_BarNode *>{item->Bar()});
    // The double click moved nothing.
    EXPECT_EQ(m_diagram->Mode(), TKX_TimeSpaceCalendar::mmIdle);
    EXPECT_EQ(item->WayStart(), 2);
    EXPECT_EQ(item->Bar()->StartDate, Start(3, 4));
}

TEST_F(TimeSpaceDiagramTest, TheWheelScrollsTheDaysAndWithCtrlAsksTheChartToZoom)
{
    Show();
    std::vector<bool> zooms;
    QObject::connect(m_diagram.get(), &TKX_TimeSpaceCalendar::ZoomRequested,
                     [&zooms](bool in) { zooms.push_back(in); });
    // Sends one wheel event over the drawing area. The pixel delta stays empty and the turn is
    // given as an angle, where 120 is one notch and a negative value turns towards the user.
    const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at = At(5, Day(3, 5));
        QWheelEvent event(at, m_diagram->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(m_diagram.get(), &event);
    };
    const int step = m_diagram->VerticalScrollBar()->singleStep();
    // With a step of zero the comparison with 3 * step would hold even if the wheel did nothing.
    ASSERT_GT(step, 0);
    wheel(-120, Qt::NoModifier);
    // One notch scrolls three single steps of the scroll bar.
    EXPECT_EQ(m_diagram->FirstRow(), 3 * step);
    wheel(120, Qt::ControlModifier);
    wheel(-240, Qt::ControlModifier);
    // Each Ctrl wheel event gives one request and only its direction counts: -240 is two notches
    // but asks just once to zoom out. The scroll position must not move meanwhile.
    EXPECT_EQ(zooms, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_diagram->FirstRow(), 3 * step);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(m_diagram->FirstRow(), 0);
}

TEST_F(TimeSpaceDiagramTest, NonWorkingDaysAreShadedOnlyWhileTheOptionIsOn)
{
    Show();
    // Saturday 9 March: its band across the diagram, away from every item.
    const QPoint saturday = At(10.37, Day(3, 9), false, 6);
    const QColor white(Qt::white);
    // The way 10.37 lies between two whole-kilometre ticks and the shift of 6 pixels is the middle
    // of the day, so the sampled pixel keeps clear of the lines at the ticks and day edges.
    EXPECT_NE(m_diagram->grab().toImage().pixelColor(saturday), white);
    // Friday at the same way is the comparison: it has to stay white while the Saturday is shaded.
    EXPECT_EQ(m_diagram->grab().toImage().pixelColor(At(10.37, Day(3, 8), false, 6)), white);
    m_diagram->SetShowNonWorkingDays(false);
    EXPECT_FALSE(m_diagram->ShowNonWorkingDays());
    EXPECT_EQ(m_diagram->grab().toImage().pixelColor(saturday), white);
}

TEST_F(TimeSpaceDiagramTest, DraggingTheItemMovesWayAndDatesTogether)
{
    TKX_TimeSpaceItem *item = NewItem(Start(3, 7), 5, 10, 15);
    Show();
    // The item is selected by a point on its line: 12 pixels are one day, and after one day the
    // line has gone from km 10 to km 11.
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(11, Day(3, 7), false, 12));
    ASSERT_EQ(m_diagram->SelectedItem(), item);
    // Selected, the item can be gripped inside its rectangle and not only on its line. No corner
    // is near this point, so the grip is the moving one.
    const QPoint from = At(12, Day(3, 11), false, 6);
    ASSERT_EQ(m_diagram->SizerAt(from), TKX_TimeSpaceCalendar::szMove);
    QTest::mousePress(m_diagram.get(), Qt::LeftButton, {}, from);
    EXPECT_EQ(m_diagram->Mode(), TKX_TimeSpaceCalendar::mmMoving);
    // The pointer travels from km 12 to km 14 and from 11 to 18 March, so the item moves by 2 km
    // and seven days.
    const QPoint to = At(14, Day(3, 18), false, 6);
    QTest::mouseMove(m_diagram.get(), to);
    EXPECT_TRUE(item->Dragging);
    QTest::mouseRelease(m_diagram.get(), Qt::LeftButton, {}, to);
    EXPECT_EQ(m_diagram->Mode(), TKX_TimeSpaceCalendar::mmIdle);
    EXPECT_FALSE(item->Dragging);
    EXPECT_EQ(item->WayStart(), 12);
    EXPECT_EQ(item->WayEnd(), 17);
    EXPECT_EQ(item->Way(), 5);
    EXPECT_EQ(item->Bar()->StartDate, Start(3, 14));
    // The bar keeps its five working days: from Thursday the 14th they are the 14th, 15th, 18th,
    // 19th and 20th, with the weekend left out.
    EXPECT_EQ(item->Bar()->EndDate, End(3, 20));
    EXPECT_EQ(item->StartDate(), Start(3, 14));
    EXPECT_EQ(item->FixingMode, wfNone);
}

TEST_F(TimeSpaceDiagramTest, DraggingACornerStretchesWayAndEndAndEscapeTakesTheDragBack)
{
    TKX_TimeSpaceItem *item = NewItem(Start(3, 7), 5, 10, 15);
    Show();
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(11, Day(3, 7), false, 12));
    ASSERT_EQ(m_diagram->SelectedItem(), item);
    // The grips belong to the selected item, so the corner can be asked for only after the click
    // above.
    const QPoint corner = m_diagram->SizerRect(TKX_TimeSpaceCalendar::szBottomRight).center();
    ASSERT_EQ(m_diagram->SizerAt(corner), TKX_TimeSpaceCalendar::szBottomRight);
    // Escape ends a drag without a change.
    QTest::mousePress(m_diagram.get(), Qt::LeftButton, {}, corner);
    EXPECT_EQ(m_diagram->Mode(), TKX_TimeSpaceCalendar::mmResizing);
    // No release follows the Escape; the press further down starts a new drag from the same
    // corner, which is still in place because nothing was changed.
    QTest::keyClick(m_diagram.get(), Qt::Key_Escape);
    EXPECT_EQ(m_diagram->Mode(), TKX_TimeSpaceCalendar::mmIdle);
    EXPECT_EQ(item->WayEnd(), 15);

    QTest::mousePress(m_diagram.get(), Qt::LeftButton, {}, corner);
    // Three pixels above the lower edge of the 15th is still inside that day, so the end goes to
    // the end of the 15th and not into the 16th.
    const QPoint to = At(18, Day(3, 15), true, -3);
    QTest::mouseMove(m_diagram.get(), to);
    QTest::mouseRelease(m_diagram.get(), Qt::LeftButton, {}, to);
    EXPECT_EQ(item->WayStart(), 10);
    EXPECT_EQ(item->WayEnd(), 18);
    EXPECT_EQ(item->Way(), 8);
    EXPECT_EQ(item->Bar()->StartDate, Start(3, 7));
    EXPECT_EQ(item->Bar()->EndDate, End(3, 15));
    // The duration follows from the new end: 7, 8 and 11 to 15 March are seven working days. The
    // start and the way start stay, since only the lower right corner was pulled.
    EXPECT_EQ(item->Duration(), 7);
}

TEST_F(TimeSpaceDiagramTest, TheWayRulerLaysOutItsTicksAtSeveralScales)
{
    struct Case {
        double start, end, scaling;
        int unit;
        std::vector<double> values;
        double storedScaling;
    };
    // A scaling of 0 lets the ruler choose a step and store it: 1 for a route of 5, 10 for a route
    // of 300. In the second case the ends are widened to whole steps, so 0.35 to 2.1 at a step of
    // 0.5 runs from 0 to 2.5.
    const Case cases[] = {
        {0, 5, 0, wuKilometre, {0, 1, 2, 3, 4, 5}, 1},
        {0.35, 2.1, 0.5, wuKilometre, {0, 0.5, 1, 1.5, 2, 2.5}, 0.5},
        {100, 400, 0, wuMetre, {100, 110}, 10}, // only the first ticks are listed
        {12, 13, 0.25, wuMetre, {12, 12.25, 12.5, 12.75, 13}, 0.25},
    };
    for (const Case &c : cases) {
        TKX_WayRuler ruler;
        ruler.WayStart = c.start;
        ruler.WayEnd = c.end;
        ruler.Scaling = c.scaling;
        ruler.Unit = c.unit;
        ruler.Left = 100;
        ruler.Width = 600;
        ruler.Rebuild();
        // Checks for at least as many ticks as listed, since a case may name only the first ones;
        // it also keeps the index below within bounds.
        ASSERT_GE(ruler.Ticks().size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(ruler.Ticks()[i].Value, c.values[i]) << c.start << " " << i;
        EXPECT_EQ(ruler.Scaling, c.storedScaling);
        EXPECT_EQ(ruler.Ticks().front().X, 100);
        // Whatever the step, the first tick sits on the left edge and the last on the right edge:
        // 100 + 600 = 700.
        EXPECT_EQ(ruler.Ticks().back().X, 700);
    }
    // Tick texts by unit: 12.345 km, 12.5 m, 7.25 ft.
    TKX_WayRuler km;
    km.WayStart = 12.345;
    km.WayEnd = 13.345;
    km.Scaling = 1;
    km.Rebuild();
    // The route starts at 12.345, but with a step of 1 the first tick goes down to 12, which is
    // why the fraction text is 000.
    EXPECT_EQ(km.Ticks().front().IntegerText, QStringLiteral("12"));
    EXPECT_EQ(km.Ticks().front().FractionText, QStringLiteral("000"));
    TKX_WayRuler metres;
    metres.WayStart = 12.5;
    metres.WayEnd = 14;
    metres.Scaling = 0.5;
    metres.Unit = wuMetre;
    metres.Rebuild();
    // 12.5 m is no whole tick: its fraction text is 50.
    EXPECT_EQ(metres.Ticks()[0].FractionText, QStringLiteral("50"));
    EXPECT_FALSE(metres.Ticks()[0].Whole);
    EXPECT_TRUE(metres.Ticks()[1].Whole);
    TKX_WayRuler feet;
    feet.WayStart = 7;
    feet.WayEnd = 8;
    feet.Scaling = 0.25;
    feet.Unit = wuFoot;
    feet.Rebuild();
    EXPECT_EQ(feet.Ticks()[1].FractionText, QStringLiteral("025"));
    // A step far too fine for the route is made coarser instead of laying out millions of ticks.
    TKX_WayRuler fine;
    fine.WayStart = 0;
    fine.WayEnd = 20000;
    fine.Scaling = 0.001;
    fine.Rebuild();
    // A step of 0.001 over 20000 would ask for twenty million ticks. The limit counts steps, and n
    // steps have n + 1 ticks.
    EXPECT_LE(fine.Ticks().size(), size_t(TKX_WayRuler::kMaxTicks + 1));
    // Snapping to whole ticks and to tenths; beyond the last tick the last tick.
    TKX_WayRuler snap;
    snap.WayStart = 0;
    snap.WayEnd = 10;
    snap.Scaling = 1;
    snap.Left = 0;
    snap.Width = 1000;
    snap.Rebuild();
    // At 1000 pixels for 10 units, one unit is 100 pixels: 340 is 3.4 and snaps to 3, while 350 is
    // exactly halfway and goes up to 4. With a raster of 0.1, 347 gives 3.5. Pixel 1200 would be
    // 12 and is held at the last tick, 10.
    EXPECT_EQ(snap.SnapWay(340, 1), 3);
    EXPECT_EQ(snap.SnapWay(360, 1), 4);
    EXPECT_EQ(snap.SnapWay(350, 1), 4);
    EXPECT_NEAR(snap.SnapWay(347, 0.1), 3.5, 1e-9);
    EXPECT_EQ(snap.SnapWay(1200, 1), 10);
}

TEST_F(TimeSpaceDiagramTest, SettingsKeptWithThePlanComeBackIntoTheRulers)
{
    TKX_TimeSpaceItem *item = NewItem(Start(3, 7), 5, 10, 15);
    (void)item;
    Show();
    const std::vector<TKX_WayTick> &ticks = m_diagram->WayRuler().Ticks();
    // A route of 20 at a step of 1 has 20 steps and so 21 ticks, counting both ends.
    ASSERT_EQ(ticks.size(), 21u);
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i].Long, i % 5 == 0) << i;
    // Set before the plan is written, since the second half of the test expects the settings to
    // come back from those bytes.
    List().Settings().Present = true;
    const QByteArray bytes = TKX_PlanFileWriter(m_document).WritePlanBytes(QStringLiteral("Plan"), false);

    TKX_BarDocument loaded;
    loaded.Calendar().SetWeekend(71);
    // The new document is given its calendar and profile type before it reads the plan bytes.
    loaded.Profile().SetProfilType(QString::fromLatin1(kPtTimeSpace));
    TKX_PlanFileReader(loaded).ReadPlanBytes(bytes);
    EXPECT_EQ(loaded.TimeSpaceItems().Settings().LabelSteps(), 5);
    EXPECT_EQ(loaded.TimeSpaceItems().Settings().Title, QStringLiteral("B 27 Ortsumgehung"));
    TKX_TimeSpaceCalendar again(loaded);
    again.resize(800, 400);
    again.SetActive(true);
    // This diagram is never shown; the grab alone lays out its ruler and fills the shape points
    // checked below.
    again.grab();
    ASSERT_EQ(again.WayRuler().Ticks().size(), 21u);
    EXPECT_TRUE(again.WayRuler().Ticks()[10].Long);
    EXPECT_FALSE(again.WayRuler().Ticks()[11].Long);
    ASSERT_EQ(loaded.TimeSpaceItems().Count(), 1);
    EXPECT_EQ(loaded.TimeSpaceItems().GetItem(0)->WayEnd(), 15);
    // The four points are the start, both ends of the weekend piece and the end, so the loaded
    // item walks over the working days again as the first one did.
    EXPECT_EQ(loaded.TimeSpaceItems().GetItem(0)->ShapePoints.size(), 4u);
}

TEST_F(TimeSpaceDiagramTest, ScreenshotOfARoad)
{
    // Earthworks as an area up the chainage, drainage as a rectangle, paving running back down.
    NewItem(Start(3, 4), 15, 0, 9, tssClosedLowerLeft, 0x3070A0);
    NewItem(Start(3, 13), 8, 3, 7, tssRectangle, 0xA06020);
    // The way start is greater than the way end, so this line runs back towards km 4 as time goes
    // on.
    TKX_TimeSpaceItem *paving = NewItem(Start(3, 25), 12, 19, 4, tssLine, 0x202020);
    paving->PenWidth = 3;
    paving->SetText(QStringLiteral("Asphalt"));
    TKX_TimeSpaceItem *kerb = NewItem(Start(3, 18), 10, 12, 20, tssLine, 0x00A000);
    kerb->PenStyle = 1;
    kerb->SetText(QStringLiteral("Bordsteine"));
    Show();
    // Selects an item before the picture is taken, so the screenshot shows a selection as well.
    QTest::mouseClick(m_diagram.get(), Qt::LeftButton, {}, At(5, Day(3, 14), false, 6));
    const QImage shot = m_diagram->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(KORVINA_SCREENS_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/time_space_diagram.png")));
    // The paving line is drawn in its colour a little way along its first piece.
    ASSERT_GE(paving->ShapePoints.size(), 2u);
    // One tenth of the first piece is taken instead of its middle, which keeps the sample close to
    // the start of the line.
    const QPointF middle = paving->ShapePoints[0] + (paving->ShapePoints[1] - paving->ShapePoints[0]) / 10;
    // The point must lie inside the 400 pixels of the picture, or the pixel read below would mean
    // nothing.
    ASSERT_LT(m_diagram->ToScreen(middle).y(), 398);
    // The mask removes the alpha byte. All three channels of this grey are equal, so the
    // comparison does not depend on the order in which a TColor stores red and blue.
    EXPECT_EQ(shot.pixelColor(m_diagram->ToScreen(middle).toPoint()).rgb() & 0xFFFFFF, 0x202020u);
}

} // namespace
