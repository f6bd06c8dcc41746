// The chart's time grid, text measurer and input state, each without a chart widget.

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "foundation/date_helpers.h"
#include "foundation/font.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_text_measurer.h"
#include "views/ui/chart_time_grid.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
// A ruler over March 2024 with days of its own.
class ChartTimeGridAlone : public ::testing::Test
{
protected:
    // March gives 31 days, and the day list counts from 0, so 1 March is the day at index 0.
    ChartTimeGridAlone()
    {
        m_ruler.SetDateEnd(EncodeDateTime(2024, 3, 31, 0, 0, 0));
        m_ruler.SetDateStart(EncodeDateTime(2024, 3, 1, 0, 0, 0));
    }

    // Finds the day by its date, not by counting from the first one. The index goes into GetDay
    // and is dereferenced unchecked, so `day` must lie within the ruler's range, 1 to 31.
    const TKX_DayNode &Day(int day) const
    {
        const TKX_DayList &days = *m_ruler.DayList();
        return *days.GetDay(days.IndexOfDate(EncodeDateTime(2024, 3, day, 0, 0, 0)));
    }

    TKX_DateRulerModel m_ruler;
    // Starts unbound; a test that needs days binds m_ruler itself. Being declared after m_ruler,
    // the grid is destroyed first and so never outlives the ruler it points to.
    TKX_ChartTimeGrid m_grid;
};
} // namespace

TEST_F(ChartTimeGridAlone, WithoutABoundRulerThereAreNoDays)
{
    EXPECT_EQ(m_grid.Days(), nullptr);
    EXPECT_EQ(m_grid.FirstDay(), nullptr);
    // Day(4) exists in the fixture's ruler, but the grid has not been given that ruler. It falls
    // back to one slot a day, starting at slot 0, instead of failing.
    EXPECT_EQ(m_grid.SlotsPerDay(Day(4), tuHour), 1);
    EXPECT_EQ(m_grid.SlotsPerDay(EncodeDateTime(2024, 3, 4, 0, 0, 0), TKX_DaySlot::QuarterHour), 1);
    EXPECT_EQ(m_grid.FirstShownSlot(Day(4), tuHour), 0);
    // Without a ruler a slot is neither shown nor non-working, so a false from one question does
    // not mean a true from the other.
    EXPECT_FALSE(m_grid.IsShownSlot(Day(4), 8, tuHour));
    EXPECT_FALSE(m_grid.IsNonWorkingSlot(Day(4), 2, tuHour));
    EXPECT_FALSE(m_grid.IsHourRulerShown(drsHour | drsHalfHour | drsQuaterHour));
}

TEST_F(ChartTimeGridAlone, TheBoundRulersDaysAndTheirSlots)
{
    m_grid.Bind(&m_ruler);
    // The same pointer is expected: the grid hands on the ruler's own list, not a copy. The test
    // stops here on a mismatch because FirstDay() is dereferenced below.
    ASSERT_EQ(m_grid.Days(), m_ruler.DayList());
    EXPECT_EQ(m_grid.FirstDay(), m_ruler.DayList()->GetDay(0));
    EXPECT_EQ(m_grid.FirstDay()->Date, EncodeDateTime(2024, 3, 1, 0, 0, 0));

    // Days of 24 hours: every slot shows, none before the first.
    m_ruler.SetShowNonWorkingHours(true);
    // Each case names one slot size twice, since SlotsPerDay takes either a day with a unit or a
    // date with a TKX_DaySlot. Both must agree: 24 hours give 24 * 2 = 48 half hours and 24 * 4 =
    // 96 quarter hours.
    struct Case {
        int unit;
        TKX_DaySlot slot;
        int perDay;
    };
    for (const Case &c : {Case{tuHour, TKX_DaySlot::Hour, 24}, Case{tuHalfHour, TKX_DaySlot::HalfHour, 48},
                          Case{tuQuarterHour, TKX_DaySlot::QuarterHour, 96}}) {
        EXPECT_EQ(m_grid.SlotsPerDay(Day(4), c.unit), c.perDay) << c.unit;
        EXPECT_EQ(m_grid.SlotsPerDay(EncodeDateTime(2024, 3, 4, 0, 0, 0), c.slot), c.perDay) << c.unit;
        EXPECT_EQ(m_grid.FirstShownSlot(Day(4), c.unit), 0) << c.unit;
        EXPECT_TRUE(m_grid.IsShownSlot(Day(4), 0, c.unit)) << c.unit;
        // Slots count from 0, so the last quarter hour of the day is 95.
        EXPECT_TRUE(m_grid.IsShownSlot(Day(4), c.perDay - 1, c.unit)) << c.unit;
        EXPECT_FALSE(m_grid.IsShownSlot(Day(4), -1, c.unit)) << c.unit;
    }
}

TEST_F(ChartTimeGridAlone, TimeRowsShowFromTheirDayWidth)
{
    m_grid.Bind(&m_ruler);
    TKX_DayList &days = *m_ruler.DayList();
    // A reference into the first day's node, so the test relies on SetStyle and SetDayWidth
    // leaving that node in place.
    const std::array<double, 9> &limits = m_grid.FirstDay()->ZoomLimits;
    m_ruler.SetStyle(drsD | drsHour | drsHalfHour);
    // The limit itself is wide enough: at exactly limits[0] the hour row shows, one less hides it.
    days.SetDayWidth(limits[0]);
    EXPECT_TRUE(m_grid.IsHourRulerShown(drsHour));
    // The half hours have a limit of their own, so the answer expected at this width is worked out
    // from the two limits.
    EXPECT_EQ(m_grid.IsHourRulerShown(drsHalfHour), limits[0] >= limits[1]);
    EXPECT_FALSE(m_grid.IsHourRulerShown(drsQuaterHour)) << "the ruler shows no quarter hours";
    days.SetDayWidth(limits[0] - 1);
    EXPECT_FALSE(m_grid.IsHourRulerShown(drsHour));
    // Width alone is not enough: with only the day row in the style, even a day wider than
    // limits[2] shows no time row. Asking for three rows at once gives false when none of them
    // shows.
    m_ruler.SetStyle(drsD);
    days.SetDayWidth(limits[2] + 1);
    EXPECT_FALSE(m_grid.IsHourRulerShown(drsHour | drsHalfHour | drsQuaterHour));
}

TEST_F(ChartTimeGridAlone, TheZoomFactorAndItsHistory)
{
    EXPECT_EQ(m_grid.ZoomFactor(), 0);
    m_grid.KeepZoomFactor(30);
    // Factor and history are kept apart: keeping 30 adds no entry, and recording 12 leaves the
    // factor at 30.
    m_grid.ZoomHistory().Record(12);
    EXPECT_EQ(m_grid.ZoomFactor(), 30);
    EXPECT_EQ(m_grid.ZoomHistory().Count(), 1);
}

TEST(ChartTextMeasurerAlone, MeasuresInTheCanvasFont)
{
    TKX_ChartTimeGrid grid;
    TKX_ChartTextMeasurer measurer(grid);
    QWidget canvas;
    measurer.SetCanvas(&canvas);
    const QString text = QStringLiteral("Hallo Welt");
    // The expected width is measured with Qt in the same font, so the test does not depend on
    // which fonts are installed.
    EXPECT_EQ(measurer.CanvasTextWidth(text), QFontMetrics(canvas.font()).horizontalAdvance(text));
    const int plain = measurer.CanvasTextWidth(text);
    measurer.SetCanvasFontStyle(fsBold | fsItalic);
    EXPECT_TRUE(canvas.font().bold());
    EXPECT_TRUE(canvas.font().italic());
    EXPECT_FALSE(canvas.font().underline());
    EXPECT_GT(measurer.CanvasTextWidth(text), plain);
    // A style replaces the one before instead of adding to it, so bold is gone again.
    measurer.SetCanvasFontStyle(fsUnderline | fsStrikeOut);
    EXPECT_FALSE(canvas.font().bold());
    EXPECT_TRUE(canvas.font().underline());
    EXPECT_TRUE(canvas.font().strikeOut());
    // An empty text is as high as a space.
    const QFont font(QStringLiteral("Arial"), 12);
    EXPECT_EQ(measurer.CanvasTextHeight(QString(), font), QFontMetrics(font).boundingRect(QStringLiteral(" ")).height());
    // The slots come from the time grid: none bound, one slot a day.
    EXPECT_EQ(measurer.SlotsPerDay(EncodeDateTime(2024, 3, 4, 0, 0, 0), TKX_DaySlot::Hour), 1);
}

TEST(ChartInputStateAlone, AnswersTheInteractionRole)
{
    TKX_ChartInputState input;
    // The same object seen through its interface, so what is set on `input` must show in `role`
    // and the other way round.
    TKX_ChartInteraction &role = input;
    TKX_BarNode *const bar = reinterpret_cast<TKX_BarNode *>(&input); // never dereferenced
    EXPECT_EQ(role.EditMode(), TKX_ChartEditMode::Idle);
    input.Mode = TKX_ChartEditMode::SizingEnd;
    // Held bars are found through the chart's lookup, by layer and serial.
    const TKX_HeldBar held{0, 17};
    // Both layer and serial must match; any other held bar yields nullptr, which is how a deleted
    // bar looks to the input state.
    input.FindBar = [&](const TKX_HeldBar &asked) {
        return asked.Layer == held.Layer && asked.Serial == held.Serial ? bar : nullptr;
    };
    input.SetMovedBar(held);
    EXPECT_EQ(input.MovedBar(), bar);
    EXPECT_FALSE(input.HeldBarGone());
    input.DragShift = 17;
    EXPECT_EQ(role.EditMode(), TKX_ChartEditMode::SizingEnd);
    role.ResetDragOffset();
    EXPECT_EQ(input.DragShift, 0);
    role.SetPopupBar(bar);
    EXPECT_EQ(input.HoverBar, bar);

    // Cancelling forgets the drag, not the bar under the pointer.
    input.SetLinkSource(held);
    EXPECT_EQ(input.LinkSource(), bar);
    // A held bar the plan no longer has is gone.
    input.SetLinkSource(TKX_HeldBar{0, 18});
    EXPECT_EQ(input.LinkSource(), nullptr);
    // The moved bar, serial 17, is still found; one missing held bar is enough.
    EXPECT_TRUE(input.HeldBarGone());
    input.DragFrame = QRect(3, 4, 5, 6);
    input.TargetRow = 4;
    input.NewStart = 45000;
    input.CancelDrag();
    EXPECT_EQ(input.Mode, TKX_ChartEditMode::Idle);
    EXPECT_EQ(input.MovedBar(), nullptr);
    EXPECT_EQ(input.LinkSource(), nullptr);
    // Holding no bar is not the same as holding one that is gone, so cancelling also clears this
    // answer.
    EXPECT_FALSE(input.HeldBarGone());
    // The cleared frame has its left edge at -1 and thus differs from a default QRect, whose left
    // edge is 0.
    EXPECT_EQ(input.DragFrame, QRect(-1, 0, 0, 0));
    EXPECT_EQ(input.TargetRow, 0);
    EXPECT_EQ(input.NewStart, 0);
    EXPECT_EQ(input.HoverBar, bar);
}

TEST(ChartInputStateAlone, BusyScopesNestUnderOneWaitCursor)
{
    TKX_ChartInputState input;
    // The override cursor belongs to the whole application, so one left over from elsewhere would
    // spoil the checks below.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const TKX_BusyScope outer(input);
        // Destroyed before `outer`; the depth goes from 2 back to 0, and the wait cursor must be
        // gone once both have ended.
        const TKX_BusyScope inner(input);
        EXPECT_EQ(input.BusyDepth(), 2);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(input.BusyDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The depth stays at 0 instead of falling to -1, which would leave the count of the next scope
    // one short.
    input.EndBusy();
    EXPECT_EQ(input.BusyDepth(), 0) << "an unmatched end changes nothing";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
