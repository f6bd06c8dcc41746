/*
 * Checks how the chart turns a pointer position into an editing decision. HoverTest maps a point
 * in the paint box to a row, a layer, a bar or label, a zone and a cursor, and PressEditMode takes
 * that result and picks the edit mode. Some tests call the two directly, others send mouse events
 * to the paint box and read the outcome from the chart's input state. That state outlives a single
 * press, so tests that press several times cancel or release in between. The pure calculations for
 * bar zones and label handles are also tested alone, with plain numbers.
 */
#include "chart_fixture.h"

#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/calendar_field_list.h"
#include "document/charthost/chart_host.h"
#include "document/charthost/chart_interaction.h"
#include "document/profiles/profil_def.h"
#include "views/ui/chart_display.h"
#include "views/chart_cursor.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_zoom.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace
{
// Gives each test a chart with two visible layers and one five-day bar on each, already painted,
// so that pixel positions can be read at once.
class ChartHitTest : public ChartFixture
{
protected:
    ChartHitTest()
    {
        // With the second layer visible, each document row shows a band for layer 0 and directly
        // below it one for layer 1. The expectations on row bottoms and on table rows rest on this
        // alternation.
        Layer(1).SetVisible(true);
        m_chart.Zoom().ZoomDays();
        m_chart.Zoom().ShowPeriodStart();
        // Monday 11 to Friday 15 March on row 2 of the working layer: 5 days of 12 pixels.
        m_bar = NewBar(0, 2, Day(3, 11), 5);
        m_other = NewBar(1, 4, Day(3, 11), 5);
        Paint();
    }

    // The visible extent of a bar as the hover test sees it.
    std::pair<int, int> Extent(const TKX_BarNode &bar) const
    {
        // Dates map to positions along the whole time axis, so the scroll position is taken off to
        // get paint box pixels. The bar starts 2 pixels inside its first day: 5 days of 12 pixels
        // make 60, which leaves a width of 58.
        const int scroll = m_chart.HorizontalScrollPosition();
        return {m_document.DayList()->DateToPixel(false, bar.StartDate) - scroll + 2,
                m_document.DayList()->DateToPixel(true, bar.EndDate) - scroll};
    }

    // A pointer move over the paint box, as the window system delivers it.
    void Move(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QWidget *box = m_chart.PaintBox();
        // A move has no button that caused it, so the first button argument stays empty and the
        // held buttons go into the second. sendEvent delivers the event before it returns, so the
        // caller can check the chart's state on the next line.
        QMouseEvent event(QEvent::MouseMove, pos, box->mapToGlobal(pos), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }

    // On layer 0, row 2; most tests aim at this bar.
    TKX_BarNode *m_bar = nullptr;
    // On layer 1, row 4, over the same dates as m_bar. Its row keeps it apart from m_bar, its
    // layer makes it the bar that cannot be edited.
    TKX_BarNode *m_other = nullptr;
};
} // namespace

TEST_F(ChartHitTest, RowAtYFindsTheBandOfEveryVisibleRow)
{
    // A hidden row in the middle makes the search skip an entry that lies between two visible
    // bands.
    Layer(0).GetRow(3)->SetVisible(false);
    Paint();
    // Cross-check the logarithmic search against a walk over every row and layer.
    auto walk = [&](int y, int &layerIndex) -> TKX_CalendarRow * {
        for (int r = 1; r <= m_document.RowCount(); ++r)
            for (int l = 0; l < m_document.Layers().Count(); ++l) {
                TKX_CalendarRow *row = Layer(l).GetRow(r);
                // The bands are half open: the top pixel belongs to the row, the bottom one does
                // not. Neighbouring bands therefore never both claim a pixel, and the first match
                // is the only one.
                if (Layer(l).Visible() && row->Visible() && row->TopOffset <= y && y < row->GetBottom()) {
                    layerIndex = l;
                    return row;
                }
            }
        return nullptr;
    };
    // The loop runs from 3 pixels above the first row to 5 below the last one, so that misses at
    // both ends are compared as well.
    const int end = Layer(1).GetRow(m_document.RowCount())->GetBottom() + 5;
    for (int y = -3; y <= end; ++y) {
        // Both layer variables start at the same odd value. The walk leaves its own untouched on a
        // miss, so the comparison also requires that RowAtY does not write the layer when it
        // returns no row.
        int expectedLayer = -7;
        int layer = -7;
        TKX_CalendarRow *expected = walk(y, expectedLayer);
        EXPECT_EQ(m_chart.Rows().RowAtY(layer, y), expected) << y;
        EXPECT_EQ(layer, expectedLayer) << y;
    }
    // A pointer exactly on a row's bottom belongs to the next row.
    const TKX_CalendarRow &row = *Layer(0).GetRow(2);
    int layer = -1;
    EXPECT_EQ(m_chart.Rows().RowAtY(layer, row.GetBottom()), Layer(1).GetRow(2));
    EXPECT_EQ(m_chart.Rows().RowNumberAtY(layer, row.TopOffset), 2);
    EXPECT_EQ(layer, 0);
}

TEST_F(ChartHitTest, HoverNamesRowLayerBarAndZone)
{
    const auto [left, right] = Extent(*m_bar);
    ASSERT_EQ(right - left, 58);
    const TKX_CalendarRow &row = *Layer(0).GetRow(2);
    // Row offsets count from the top of all rows, while HoverTest expects paint box coordinates,
    // so the offset of the top row is subtracted. Half the height puts the pointer in the middle
    // of the row.
    const int y = row.TopOffset + row.Height() / 2 - m_chart.TopRowOffset();
    // The points sit on either side of each zone border. With the left edge at 0 and the right
    // edge at 58, pixels 1 and 11 are in the start zone, 12 and 45 in the middle, 46 and 57 in the
    // end zone.
    struct Case {
        int x;
        TKX_BarZone zone;
        TKX_ChartCursor cursor;
    };
    // Zones of round(58 x 20 %) = 12 pixels at both ends.
    for (const Case &c :
         {Case{left + 1, TKX_BarZone::Start, ccSizeL}, Case{left + 11, TKX_BarZone::Start, ccSizeL},
          Case{left + 12, TKX_BarZone::Middle, ccHandFlat}, Case{right - 13, TKX_BarZone::Middle, ccHandFlat},
          Case{right - 12, TKX_BarZone::End, ccSizeR}, Case{right - 1, TKX_BarZone::End, ccSizeR}}) {
        const TKX_ChartHover hover = m_chart.Mouse().HoverTest({c.x, y}, Qt::NoModifier);
        EXPECT_EQ(hover.Row, 2) << c.x;
        EXPECT_EQ(hover.LayerIndex, 0) << c.x;
        EXPECT_EQ(hover.Bar, m_bar) << c.x;
        EXPECT_EQ(hover.Zone, c.zone) << c.x;
        EXPECT_EQ(hover.Cursor, c.cursor) << c.x;
        // Besides returning its result, HoverTest leaves the bar it found in the shared input
        // state.
        EXPECT_EQ(m_chart.Input().HoverBar, m_bar);
    }
    // Beside the bar and with Shift held.
    const TKX_ChartHover beside = m_chart.Mouse().HoverTest({right + 30, y}, Qt::NoModifier);
    // A miss on the bar still names the row, which a press on an empty place needs.
    EXPECT_EQ(beside.Bar, nullptr);
    EXPECT_EQ(beside.Row, 2);
    EXPECT_EQ(beside.Cursor, ccDefault);
    EXPECT_EQ(m_chart.Mouse().HoverTest({left + 20, y}, Qt::ShiftModifier).Cursor, ccHandPoint);
}

TEST_F(ChartHitTest, BarsOfOtherLayersAreFoundButNotEditable)
{
    // The returned value is the index of the new layer and is used below to address its rows and
    // bars.
    const int third = m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Haupt"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
    TKX_BarNode *passive = NewBar(third, 4, Day(3, 11), 5);
    // The target/actual layer's bar too, with its layer enabled: never editable.
    Layer(1).Enabled = true;
    Paint();
    struct Case {
        int layer;
        TKX_BarNode *bar;
    };
    // Both bars lie in document row 4 over the same days, so only the height of the pointer, taken
    // from the layer's own row, decides which one is found.
    for (const Case &c : {Case{third, passive}, Case{1, m_other}}) {
        const TKX_CalendarRow &row = *Layer(c.layer).GetRow(4);
        const TKX_ChartHover hover = m_chart.Mouse().HoverTest(PointOf(Day(3, 13), row), Qt::NoModifier);
        EXPECT_EQ(hover.Row, 4) << c.layer;
        EXPECT_EQ(hover.LayerIndex, c.layer);
        EXPECT_EQ(hover.Bar, c.bar) << c.layer;
        EXPECT_EQ(hover.Zone, TKX_BarZone::None) << c.layer;
        EXPECT_EQ(hover.Cursor, ccDefault) << c.layer;
        // The press then hits no editable place: no-drop, no mode.
        EXPECT_EQ(m_chart.Mouse().PressEditMode(hover, Qt::NoModifier), TKX_ChartEditMode::Idle) << c.layer;
        // HoverTest proposed the default cursor; it is the press that changes the cursor in the
        // input state to no-drop.
        EXPECT_EQ(m_chart.Input().Cursor, ccNoDrop) << c.layer;
    }
    // With edits on other layers allowed the main layer's bar gets its zones.
    m_document.ACMNotActiveLayer = true;
    const TKX_ChartHover hover =
        m_chart.Mouse().HoverTest(PointOf(Day(3, 13), *Layer(third).GetRow(4)), Qt::NoModifier);
    EXPECT_EQ(hover.Zone, TKX_BarZone::Middle);
    EXPECT_EQ(hover.Cursor, ccHandFlat);
}

TEST_F(ChartHitTest, ZonesOfClippedAndNarrowBars)
{
    // The zone is 20 % of the visible width, rounded: 10 pixels give 2, 12 give 2.4 and so 2, 13
    // give 2.6 and so 3, and 2 give 0.4 and so 0. A bar from -50 to 100 is first cut to 0 to 100
    // and gets 20, not 30. An end that is cut off, or lies exactly on the edge of the box, has no
    // zone.
    struct Case {
        int left, right, width;
        bool leftZone, rightZone;
        int zone;
    };
    for (const Case &c : {Case{10, 20, 800, true, true, 2}, Case{10, 12, 800, true, true, 0},
                          Case{-50, 100, 800, false, true, 20}, Case{700, 800, 800, true, false, 20},
                          Case{10, 22, 800, true, true, 2} /* 2.4 */, Case{0, 25, 800, false, true, 5},
                          Case{100, 112, 800, true, true, 2}, Case{100, 102, 800, true, true, 0},
                          Case{100, 125, 800, true, true, 5}, Case{100, 112 + 1, 800, true, true, 3}}) {
        const TKX_BarZones zones = TKX_BarZones::Of(c.left, c.right, c.width);
        // The flags depend on the position alone: a bar 2 pixels wide keeps both of them although
        // its zone width is 0.
        EXPECT_EQ(zones.HasLeftZone, c.leftZone) << c.left << "-" << c.right;
        EXPECT_EQ(zones.HasRightZone, c.rightZone) << c.left << "-" << c.right;
        EXPECT_EQ(zones.ZoneWidth, c.zone) << c.left << "-" << c.right;
    }
    // A bar ending exactly at the box width has no right zone.
    EXPECT_FALSE(TKX_BarZones::Of(5, 30, 30).HasRightZone);
    EXPECT_TRUE(TKX_BarZones::Of(5, 29, 30).HasRightZone);
}

TEST_F(ChartHitTest, LabelHandlesPreferCorners)
{
    // Handles 0 to 3 are the left, right, top and bottom edge, 4 to 7 the corners from top left to
    // bottom right, and 8 the inside. The point (102, 52) lies in the left margin and in the top
    // margin, and the corner 4 must win over the edges 0 and 2.
    struct Case {
        int x, y, handle;
        TKX_ChartCursor cursor;
    };
    // A label from (100, 50) to (200, 100): margins 10 and 5 pixels.
    for (const Case &c :
         {Case{105, 75, 0, ccSizeWE}, Case{195, 75, 1, ccSizeWE}, Case{150, 52, 2, ccSizeNS},
          Case{150, 98, 3, ccSizeNS}, Case{102, 52, 4, ccSizeNWSE}, Case{198, 52, 5, ccSizeNESW},
          Case{102, 98, 6, ccSizeNESW}, Case{198, 98, 7, ccSizeNWSE}, Case{150, 75, 8, ccSizeAll}}) {
        const TKX_LabelHandle handle = TKX_LabelHandle::At(c.x, c.y, 100, 50, 200, 100);
        EXPECT_EQ(handle.Handle, c.handle) << c.x << "," << c.y;
        EXPECT_EQ(handle.Cursor, c.cursor) << c.x << "," << c.y;
    }
}

TEST_F(ChartHitTest, HoverOverALabelNamesItsHandle)
{
    TKX_LabelList &labels = m_document.Annotations().Labels();
    labels.Quiet = true;
    TKX_Label *label =
        labels.AddLabelWithValues(QStringLiteral("Hinweis"), 6, 6, Day(4, 1), Day(4, 10), true, bsSolid, -1);
    ASSERT_NE(label, nullptr);
    label->SetWidth(100);
    label->SetHeight(40);
    label->UpdateGeometry();
    const TKX_Rect box = label->Box;
    // The points below are worked out from this box; without a width the middle and the corner
    // would not be apart.
    ASSERT_GT(box.Width(), 0);
    const TKX_ChartHover middle =
        m_chart.Mouse().HoverTest({box.Left + box.Width() / 2, box.Top + box.Height() / 2}, Qt::NoModifier);
    EXPECT_EQ(middle.Bar, nullptr);
    EXPECT_EQ(middle.Label, label);
    EXPECT_EQ(middle.LabelHandle, 8);
    EXPECT_EQ(middle.Cursor, ccSizeAll);
    EXPECT_EQ(m_chart.Mouse().PressEditMode(middle, Qt::NoModifier), TKX_ChartEditMode::LabelMove);
    // The press has started a label move. It is ended here so that the corner is hovered and
    // pressed from a fresh state.
    m_chart.Mouse().CancelMouseAction();
    const TKX_ChartHover corner = m_chart.Mouse().HoverTest({box.Right - 1, box.Bottom - 1}, Qt::NoModifier);
    EXPECT_EQ(corner.LabelHandle, 7);
    EXPECT_EQ(m_chart.Mouse().PressEditMode(corner, Qt::NoModifier), TKX_ChartEditMode::LabelResize);
}

TEST_F(ChartHitTest, JoinModesMarkRowsAboveTheSelectionAsDropTargets)
{
    // The only selected bar is in row 6, so row 3 lies above the selection and row 8 below it. In
    // this mode an empty place in a row is enough for a drop target; no bar has to be under the
    // pointer.
    TKX_BarNode *selected = NewBar(0, 6, Day(3, 18), 3);
    selected->SetSelected(true);
    Paint();
    m_chart.Input().Mode = TKX_ChartEditMode::JoinMulti;
    const TKX_ChartHover above = m_chart.Mouse().HoverTest(PointOf(Day(3, 20), *Layer(0).GetRow(3)), Qt::NoModifier);
    EXPECT_EQ(above.Row, 3);
    EXPECT_TRUE(above.DropTarget);
    EXPECT_EQ(above.Cursor, ccArrowMulti);
    const TKX_ChartHover below = m_chart.Mouse().HoverTest(PointOf(Day(3, 20), *Layer(0).GetRow(8)), Qt::NoModifier);
    EXPECT_FALSE(below.DropTarget);
    EXPECT_EQ(below.Cursor, ccNoDrop);

    // SiGe grouping targets a row whose first bar is not selected.
    m_chart.Input().Mode = TKX_ChartEditMode::SiGeTarget;
    // Row 2 counts although 20 March lies beside its bar, which ends on the 15th: the row decides,
    // not the day. Row 6 fails because its bar is the selected one, row 9 because it has no bar.
    EXPECT_TRUE(m_chart.Mouse().HoverTest(PointOf(Day(3, 20), *Layer(0).GetRow(2)), Qt::NoModifier).DropTarget);
    EXPECT_FALSE(m_chart.Mouse().HoverTest(PointOf(Day(3, 20), *Layer(0).GetRow(6)), Qt::NoModifier).DropTarget);
    EXPECT_FALSE(m_chart.Mouse().HoverTest(PointOf(Day(3, 20), *Layer(0).GetRow(9)), Qt::NoModifier).DropTarget);
}

TEST_F(ChartHitTest, PressChoosesTheModeFromTheHoverResult)
{
    const auto [left, right] = Extent(*m_bar);
    const TKX_CalendarRow &row = *Layer(0).GetRow(2);
    const int y = row.TopOffset + row.Height() / 2 - m_chart.TopRowOffset();
    struct Case {
        const char *name;
        QPoint point;
        Qt::KeyboardModifiers modifiers;
        bool selected;
        TKX_ChartEditMode mode;
    };
    // The bar is 58 pixels wide with zones of 12, so left + 2 and right - 2 fall into the zones
    // and left + 25 into the middle. The same middle point gives four different modes, depending
    // on selection and modifier keys.
    const Case cases[] = {
        {"start zone", {left + 2, y}, Qt::NoModifier, false, TKX_ChartEditMode::SizingStart},
        {"end zone", {right - 2, y}, Qt::NoModifier, false, TKX_ChartEditMode::SizingEnd},
        {"middle of a selected bar",
         {left + 25, y},
         Qt::NoModifier,
         true,
         TKX_ChartEditMode::MovingSelection},
        {"middle, not yet held", {left + 25, y}, Qt::NoModifier, false, TKX_ChartEditMode::Idle},
        {"shift on a bar", {left + 25, y}, Qt::ShiftModifier, false, TKX_ChartEditMode::Pointing},
        {"shift+ctrl on a bar",
         {left + 25, y},
         Qt::ShiftModifier | Qt::ControlModifier,
         false,
         TKX_ChartEditMode::RowRangeSelect},
        {"shift on empty space", {right + 40, y}, Qt::ShiftModifier, false, TKX_ChartEditMode::FrameSelect},
        // Beside the bar of its row: the row is not empty, the press shows no-drop.
        {"beside the row's bar", {right + 40, y}, Qt::NoModifier, false, TKX_ChartEditMode::Idle},
        {"an empty row", PointOf(Day(3, 20), *Layer(0).GetRow(3)), Qt::NoModifier, false,
         TKX_ChartEditMode::PressEmpty},
    };
    for (const Case &c : cases) {
        // A mode started by the case before would still be active, so it is cancelled first. The
        // selection is set before the hover test, because the mode for the middle of a bar depends
        // on it.
        m_chart.Mouse().CancelMouseAction();
        m_bar->SetSelected(c.selected);
        const TKX_ChartHover hover = m_chart.Mouse().HoverTest(c.point, c.modifiers);
        EXPECT_EQ(m_chart.Mouse().PressEditMode(hover, c.modifiers), c.mode) << c.name;
    }
    // Ctrl toggles the selection and starts nothing.
    m_chart.Mouse().CancelMouseAction();
    m_bar->SetSelected(false);
    const TKX_ChartHover hover = m_chart.Mouse().HoverTest({left + 25, y}, Qt::ControlModifier);
    EXPECT_EQ(m_chart.Mouse().PressEditMode(hover, Qt::ControlModifier), TKX_ChartEditMode::Idle);
    // The mode alone would not show that Ctrl did anything, since a plain press here is idle too.
    // The selection going from false to true does.
    EXPECT_TRUE(m_bar->Selected);
}

TEST_F(ChartHitTest, PressOnThePaintBoxStartsSizingOrMovingAndReleaseEndsIt)
{
    const auto [left, right] = Extent(*m_bar);
    const TKX_CalendarRow &row = *Layer(0).GetRow(2);
    const int y = row.TopOffset + row.Height() / 2 - m_chart.TopRowOffset();
    QWidget *box = m_chart.PaintBox();
    Move({right - 2, y});
    EXPECT_EQ(m_chart.Input().Cursor, ccSizeR);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, {right - 2, y});
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::SizingEnd);
    EXPECT_EQ(m_chart.Input().MovedBar(), m_bar);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, {right + 10, y});
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);

    // A press in the middle of an unselected bar waits for the hold time; a move before it
    // starts moving the bar at once.
    Move({left + 25, y});
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, {left + 25, y});
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    // The left button is passed as held, which makes this move a drag. The bar is not selected, so
    // the mode is MovingBar and not MovingSelection.
    Move({left + 40, y}, Qt::LeftButton);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::MovingBar);
    EXPECT_EQ(m_chart.Input().Cursor, ccHandGrab);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, {left + 40, y});
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
}

TEST_F(ChartHitTest, TopRowOffsetFollowsTheTopRow)
{
    EXPECT_EQ(m_chart.TopRowOffset(), 0);
    // Two visible layers: table row 5 shows row 3 of layer 0, so the offset is the bottom of
    // row 2 on layer 1 (table row 4).
    m_chart.SetTopGridRow(5);
    // The table rows run through the layers of each document row: 1 and 2 are row 1 on layers 0
    // and 1, 3 and 4 are row 2, and 5 is row 3 on layer 0.
    EXPECT_EQ(m_chart.TopRowOffset(), Layer(1).GetRow(2)->GetBottom());
    // Hidden rows above the top row take no pixels: the top row's band still starts at the top.
    Layer(1).GetRow(2)->SetVisible(false);
    Layer(1).GetRow(3)->SetVisible(false);
    m_chart.UpdateScrollBars();
    m_chart.SetTopGridRow(5);
    // Table row 5 still means row 3 of layer 0, so hidden rows keep their table numbers and lose
    // only their height.
    EXPECT_EQ(m_chart.TopRowOffset(), Layer(0).GetRow(3)->TopOffset);
    EXPECT_EQ(m_chart.TopRowOffset(), Layer(1).GetRow(1)->GetBottom() + Layer(0).GetRow(2)->Height());
}

TEST_F(ChartHitTest, PointerOutsideSideLetsBelowWin)
{
    const QPoint origin = m_chart.PaintBox()->mapToGlobal(QPoint(0, 0));
    const QSize size = m_chart.PaintBox()->size();
    struct Case {
        QPoint offset;
        int side;
    };
    // The sides are 0 for inside, 1 right, 2 below, 3 left and 4 above. The edges are not alike: x
    // equal to the width still counts as inside, while x = 0 already counts as left. Beyond the
    // bottom right corner both 1 and 2 would fit, and 2 is expected.
    for (const Case &c : {Case{{10, 10}, 0}, Case{{size.width() + 1, 10}, 1}, Case{{size.width(), 10}, 0},
                          Case{{0, 10}, 3}, Case{{10, size.height() + 5}, 2}, Case{{-5, 10}, 3},
                          Case{{10, -5}, 4}, Case{{size.width() + 5, size.height() + 5}, 2}}) {
        const QPoint global = origin + c.offset;
        EXPECT_EQ(m_chart.Mouse().PointerOutsideSide(global), c.side) << c.offset.x() << "," << c.offset.y();
    }
}

TEST_F(ChartHitTest, TheRowsBarsAtADateAreTheDaySearchsHits)
{
    // A second bar in a row, one with a time of day, and the two layers' bars in row 4.
    NewBar(0, 2, Day(3, 18), 2);
    TKX_BarNode *timed = NewBar(0, 6, Day(3, 12), 1);
    timed->SetStartDate(Day(3, 12, 10, 30));
    NewBar(0, 4, Day(3, 13), 3);
    Paint();
    // From 8 to 22 March in steps of six hours there are 57 dates for each row, so 2 layers and 8
    // rows give 912 comparisons. A quarter of a day is exact in binary, so the date does not drift
    // and the last one is reached.
    for (int layer = 0; layer < 2; ++layer)
        for (int r = 1; r <= 8; ++r)
            for (TDateTime date = Day(3, 8); date <= Day(3, 22); date += 0.25) {
                std::vector<TKX_BarNode *> byRow;
                std::vector<TKX_BarNode *> byDay;
                Layer(layer).Bars().FindRowBarsAt(r, date, byRow);
                Layer(layer).Bars().FindBarAt(r, &byDay, date, date, 0, 0);
                // The vectors are compared element by element, so both searches must also return
                // the bars in the same order.
                EXPECT_EQ(byRow, byDay) << "layer " << layer << ", row " << r << ", " << date;
            }
}

TEST_F(ChartHitTest, APressOnAnEmptyPlaceDrawsANewBarOverTheRange)
{
    QWidget *box = m_chart.PaintBox();
    const TKX_DayList &days = *m_document.DayList();
    // Dates count in days, so minutes are divided by the 1440 of a day: a working day starting at
    // minute 480 would begin a third of a day after midnight.
    auto workStart = [&](TDateTime day) { return day + days.WorkStartMinute(day) / 1440.0; };
    auto workEnd = [&](TDateTime day) { return day + days.WorkEndMinute(day) / 1440.0; };
    int selectEnds = 0;
    m_chart.OnSelectEnd = [&](TKX_CalendarRow *, TDateTime, TDateTime) { ++selectEnds; };
    const TKX_CalendarRow &row5 = *Layer(0).GetRow(5);
    const int count = Layer(0).Bars().Count();

    // A click: released within 5 pixels and before 21 ticks, it creates nothing.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 19), row5, 3));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::PressEmpty);
    // From offset 3 to offset 7 is a move of 4 pixels, just under the limit, so the press must not
    // turn into a range.
    Move(PointOf(Day(3, 19), row5, 7), Qt::LeftButton);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::PressEmpty);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 19), row5, 7));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_EQ(Layer(0).Bars().Count(), count);
    EXPECT_EQ(selectEnds, 0);

    // A drag over Tuesday 19 to Friday 22 March, either way, draws one bar over those working
    // days into the pressed row.
    struct Case {
        int row;
        TDateTime from, to;
    };
    // The second drag runs backwards. The start and end expected below are the same for both, so
    // the range has to be put in order before the bar is made. Tuesday to Friday gives the
    // duration of 4.
    for (const Case &c : {Case{5, Day(3, 19), Day(3, 22)}, Case{7, Day(3, 22), Day(3, 19)}}) {
        const TKX_CalendarRow &row = *Layer(0).GetRow(c.row);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, PointOf(c.from, row, 3));
        Move(PointOf(c.to, row, 3), Qt::LeftButton);
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::RangeSelect) << c.row;
        // The proposed range shows in the pressed row, whatever row the pointer is over.
        Move(PointOf(c.to, *Layer(0).GetRow(9), 3), Qt::LeftButton);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, PointOf(c.to, *Layer(0).GetRow(9), 3));
        EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
        TKX_BarNode *bar = Layer(0).Bars().FindByRow(c.row);
        ASSERT_NE(bar, nullptr) << c.row;
        EXPECT_EQ(bar->Kind, bkStandard);
        EXPECT_DOUBLE_EQ(bar->StartDate, workStart(Day(3, 19))) << c.row;
        EXPECT_DOUBLE_EQ(bar->EndDate, workEnd(Day(3, 22))) << c.row;
        EXPECT_EQ(bar->Duration, 4) << c.row;
        EXPECT_EQ(bar->Color, Layer(0).ColStandardbalken);
    }
    // One new bar for each drag also shows that nothing was drawn into row 9, where the button was
    // released.
    EXPECT_EQ(Layer(0).Bars().Count(), count + 2);
    EXPECT_EQ(selectEnds, 2);

    // Held for 21 ticks and released without moving: one working day.
    const TKX_CalendarRow &row8 = *Layer(0).GetRow(8);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 20), row8, 3));
    // The ticks are counted by hand, so the test does not have to wait for a timer.
    for (int tick = 0; tick < 21; ++tick)
        m_chart.Mouse().CountTick();
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 20), row8, 3));
    TKX_BarNode *held = Layer(0).Bars().FindByRow(8);
    ASSERT_NE(held, nullptr);
    EXPECT_DOUBLE_EQ(held->StartDate, workStart(Day(3, 20)));
    EXPECT_DOUBLE_EQ(held->EndDate, workEnd(Day(3, 20)));

    // A row holding an undated entry: the entry takes the range and becomes a standard bar.
    TKX_BarNode *undated = Layer(0).Bars().AddBar();
    undated->SetBarStyle(bkUndated);
    undated->SetRow(10);
    // Taken after the undated entry was added, so an unchanged count at the end shows that the
    // entry was reused and no second bar was drawn.
    const int before = Layer(0).Bars().Count();
    const TKX_CalendarRow &row10 = *Layer(0).GetRow(10);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 25), row10, 3));
    Move(PointOf(Day(3, 26), row10, 3), Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, PointOf(Day(3, 26), row10, 3));
    EXPECT_EQ(Layer(0).Bars().Count(), before);
    EXPECT_EQ(undated->Kind, bkStandard);
    EXPECT_DOUBLE_EQ(undated->StartDate, workStart(Day(3, 25)));
    EXPECT_DOUBLE_EQ(undated->EndDate, workEnd(Day(3, 26)));
}

TEST_F(ChartHitTest, TheHintFollowsTheHoverBarAndIsEmptiedWhenThePointerLeavesIt)
{
    std::vector<QString> hints;
    m_chart.OnHintChange = [&hints](const QString &hint) { hints.push_back(hint); };
    // Without the date hint the hover bar's caption alone is the hint.
    m_chart.Display().SetShowDateHint(false);
    // The activity column makes the bar's caption.
    TKX_NewColumn column;
    column.Name = QStringLiteral("Vorgang");
    column.Position = -1;
    column.Link = 13;
    column.Caption = true;
    column.IndexInCapt = 0;
    m_document.Profile().AddField(column);
    // The bar's fields are created from the profile, so the column has to be in the profile before
    // this call, and the text can be set only afterwards.
    m_bar->FieldValues().CreateFromProfile(&m_document.Profile());
    m_bar->SetActivityText(QStringLiteral("Mauerwerk"));
    const auto [left, right] = Extent(*m_bar);
    const TKX_CalendarRow &row = *Layer(0).GetRow(2);
    const int y = row.TopOffset + row.Height() / 2 - m_chart.TopRowOffset();

    // Of the six events four are reported: the first move gives the caption, the second nothing
    // new, the third an empty hint, the fourth nothing new, the fifth the caption again, and the
    // leave event empties it.
    Move({left + 20, y});
    Move({left + 25, y}); // the same hint is not reported again
    Move({right + 30, y});
    Move({right + 40, y});
    Move({left + 20, y});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_chart.PaintBox(), &leave);
    const QString caption = QStringLiteral("Mauerwerk");
    // Stops here if the caption itself is wrong, so that a failure of the next check concerns the
    // order of the reports.
    ASSERT_EQ(m_bar->GetCaption(), caption);
    EXPECT_EQ(hints, (std::vector<QString>{caption, QString(), caption, QString()}));
}
