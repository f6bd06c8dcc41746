#include "chart_fixture.h"

#include "calendar/date_ruler_style.h"
#include "calendar/day_node.h"
#include "document/charthost/chart_canvas.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "foundation/ui/ph_scroll_box.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/chart_zoom.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <QStyle>

namespace
{
class ChartZoom : public ChartFixture
{
};

int ScrollBarExtent()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
} // namespace

TEST_F(ChartZoom, FixedZoomsSetTheDayWidthAndTheRulerRows)
{
    struct Case {
        const char *name;
        void (TKX_ChartZoom::*command)();
        double width;
        TKX_DateRulerStyle rows;
    };
    const Case cases[] = {
        {"days", &TKX_ChartZoom::ZoomDays, 12, drsM | drsW | drsD},
        {"hours", &TKX_ChartZoom::ZoomHours, 170, drsW | drsD | drsHour},
        {"half hours", &TKX_ChartZoom::ZoomHalfHours, 251, drsD | drsHour | drsHalfHour},
        {"quarter hours", &TKX_ChartZoom::ZoomQuarterHours, 650, drsD | drsHour | drsQuaterHour},
    };
    for (const Case &c : cases) {
        (m_chart.Zoom().*c.command)();
        EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), c.width) << c.name;
        EXPECT_DOUBLE_EQ(m_document.DayList()->DayWidth(), c.width) << c.name;
        EXPECT_DOUBLE_EQ(m_document.DayWidth, c.width) << c.name;
        EXPECT_EQ(m_chart.Ruler().Style(), c.rows) << c.name;
    }
}

// Every zoom command keeps the selected bar in view (in the middle when it fits, else its start 40
// pixels from the left edge), or with nothing selected the place shown in the middle: at the
// middle again, the day and how far into it.
TEST_F(ChartZoom, AZoomKeepsTheSelectedBarOrElseTheMiddleInView)
{
    const int width = m_chart.PaintBox()->width();
    // Thursday 19 September 2024, 2 working days, far from the period's start.
    TKX_BarNode *bar = NewBar(0, 2, Day(9, 19, 8), 2);
    ASSERT_EQ(bar->EndDate, Day(9, 20, 17));
    struct Case {
        const char *name;
        std::function<void(TKX_ChartZoom &)> zoom;
    };
    const Case cases[] = {
        {"hours", [](TKX_ChartZoom &z) { z.ZoomHours(); }},
        {"quarter hours", [](TKX_ChartZoom &z) { z.ZoomQuarterHours(); }},
        {"half hours", [](TKX_ChartZoom &z) { z.ZoomHalfHours(); }},
        {"days", [](TKX_ChartZoom &z) { z.ZoomDays(); }},
        {"in", [](TKX_ChartZoom &z) { z.ZoomIn(); }},
        {"out", [](TKX_ChartZoom &z) { z.ZoomOut(); }},
        {"previous", [](TKX_ChartZoom &z) { z.ZoomPrevious(); }},
    };
    const TKX_DayList &days = *m_document.DayList();
    bar->SetSelected(true);
    for (const Case &c : cases) {
        m_chart.SetHorizontalScrollPosition(0);
        c.zoom(m_chart.Zoom());
        const int left = days.DateToPixel(false, bar->StartDate);
        const int right = days.DateToPixel(true, bar->EndDate);
        const int position = m_chart.HorizontalScrollPosition();
        // An oracle of the rule: the bar's middle at the view's, or its start 40 pixels in.
        const int expected = right - left <= width - 80 ? (left + right - width) / 2 : left - 40;
        EXPECT_EQ(position, expected) << c.name;
        EXPECT_GE(left - position, 0) << c.name << ": the bar starts in view";
    }

    bar->SetSelected(false);
    for (const Case &c : cases) {
        m_chart.Zoom().ZoomDays();
        m_chart.SetHorizontalScrollPosition(days.DateToPixel(false, Day(6, 3)) + 6 - width / 2);
        // The middle lies half way into Monday 3 June.
        c.zoom(m_chart.Zoom());
        const int middle = m_chart.HorizontalScrollPosition() + width / 2;
        const double into = (middle - days.DateToPixel(false, Day(6, 3))) / days.DayWidth();
        EXPECT_NEAR(into, 0.5, 1.0 / days.DayWidth() + 1e-9) << c.name;
    }
}

TEST_F(ChartZoom, RulerRowsSwitchAtTheThresholds)
{
    struct Case {
        double width;
        TKX_DateRulerStyle rows;
    };
    for (const Case &c :
         {Case{9.99, drsY | drsM | drsW}, Case{10, drsM | drsW | drsD}, Case{69.99, drsM | drsW | drsD},
          Case{70, drsW | drsD | drsHour}, Case{249.99, drsW | drsD | drsHour},
          Case{250, drsD | drsHour | drsHalfHour}, Case{324.99, drsD | drsHour | drsHalfHour},
          Case{325, drsD | drsHour | drsQuaterHour}}) {
        m_chart.SetZoomFactor(c.width);
        EXPECT_EQ(m_chart.Ruler().Style(), c.rows) << c.width;
    }
    // Below the fit width the days fill the window, whatever was asked.
    EXPECT_EQ(RulerStyleForDayWidth(0.4, TKX_DayNode::DefaultZoomLimits), drs10Y | drs5Y | drsY);
    EXPECT_EQ(RulerStyleForDayWidth(0.9, TKX_DayNode::DefaultZoomLimits), drs5Y | drsY | drsM);
}

TEST_F(ChartZoom, ZoomInAndOutStepByOneAndAHalf)
{
    m_chart.Zoom().ZoomDays();
    m_chart.Zoom().ZoomIn();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 18);
    m_chart.Zoom().ZoomOut();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 12);

    m_chart.SetZoomFactor(799);
    m_chart.Zoom().ZoomIn();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 1198.5);
    m_chart.SetZoomFactor(800);
    m_chart.Zoom().ZoomIn();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 800) << "at 800 zoom in does nothing";
}

TEST_F(ChartZoom, ZoomAllFitsThePeriodAndANarrowRequestKeepsTheFitWidth)
{
    const int n = m_document.DayList()->Count();
    const double w = m_chart.width() + ScrollBarExtent();
    m_chart.Zoom().ZoomDays();
    m_chart.Zoom().ZoomAll();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), w / (n - 1));
    EXPECT_EQ(m_chart.Ruler().Style(), drsY | drsM | drsW);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), 0);

    // Narrower than the fit width: the fit width w / (n + 1); the scroll-range refit then
    // stretches the days to w / (n - 1) while ZoomFactor keeps the fit value.
    m_chart.SetZoomFactor(1);
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), w / (n + 1));
    EXPECT_DOUBLE_EQ(m_document.DayList()->DayWidth(), w / (n - 1));
    // A request of 0 or less is taken as 20.
    m_chart.SetZoomFactor(0);
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 20);
}

TEST_F(ChartZoom, ZoomPreviousWalksTheHistoryBackAndStopsAtItsStart)
{
    m_chart.SetZoomFactor(12);
    m_chart.SetZoomFactor(30);
    m_chart.SetZoomFactor(100);
    m_chart.Zoom().ZoomPrevious();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 30) << "the factor before the third change";
    m_chart.Zoom().ZoomPrevious();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 12) << "the factor before the second change";
    EXPECT_EQ(m_chart.TimeGrid().ZoomHistory().Count(), 3) << "restores add no entries";
    // The first entry holds the width before any zoom (0 becomes 20).
    m_chart.Zoom().ZoomPrevious();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 20);
    // Stepped back past the first entry: nothing happens.
    m_chart.Zoom().ZoomPrevious();
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 20);
    EXPECT_EQ(m_chart.TimeGrid().ZoomHistory().Index(), -1);
}

TEST_F(ChartZoom, ScrollRangesFollowTheAxisAndTheRows)
{
    m_chart.Zoom().ZoomDays();
    const TphScrollBar &horz = m_chart.ScrollBox()->HorzScrollBar();
    EXPECT_EQ(horz.Max(), m_document.DayList()->TotalWidth() + ScrollBarExtent() - m_chart.width());
    EXPECT_EQ(horz.SmallChange(), 12);
    m_chart.Zoom().ZoomHours();
    // One hour of the working span (8 to 17: nine slots) per step.
    EXPECT_EQ(horz.SmallChange(), qRound(170.0 / 9));
    // The vertical bar counts pixels: from the first row's top to where the last row's bottom
    // meets the paint box's, a page the paint box's height, a step a row's.
    const TphScrollBar &vert = m_chart.ScrollBox()->VertScrollBar();
    int bottom = 0;
    for (int l = 0; l < m_document.Layers().Count(); ++l)
        if (Layer(l).Visible())
            bottom = std::max(bottom, Layer(l).GetRow(m_document.RowCount())->GetBottom());
    EXPECT_EQ(vert.Min(), 0);
    EXPECT_EQ(vert.Max(), bottom - m_chart.PaintBox()->height());
    EXPECT_EQ(vert.LargeChange(), m_chart.PaintBox()->height());
    EXPECT_EQ(vert.SmallChange(), m_document.DefaultRowHeight());
}

TEST_F(ChartZoom, ScrollToBarShowsItsStart41PixelsFromTheLeft)
{
    m_chart.Zoom().ZoomDays();
    TKX_BarNode *bar = NewBar(0, 3, Day(9, 2), 5);
    m_chart.ScrollToBar(bar);
    const int start = m_document.DayList()->DateToPixel(false, bar->StartDate);
    EXPECT_EQ(start - m_chart.HorizontalScrollPosition(), 41);
    EXPECT_EQ(m_chart.Ruler().ScrollBarPos(), m_chart.HorizontalScrollPosition());

    // Near the period's end the view stops one pixel before the maximum.
    TKX_BarNode *late = NewBar(0, 4, Day(12, 30), 1);
    m_chart.ScrollToBar(late);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), m_chart.ScrollBox()->HorzScrollBar().Max() - 1);
    // A bar without a start leaves the view alone.
    TKX_BarNode *undated = Layer(0).Bars().AddBar();
    m_chart.ScrollToBar(undated);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), m_chart.ScrollBox()->HorzScrollBar().Max() - 1);
}

TEST_F(ChartZoom, ZoomExtentsShowsTheBarsOfTheActiveLayer)
{
    const TKX_BarNode *first = NewBar(0, 2, Day(5, 6), 5);
    const TKX_BarNode *last = NewBar(0, 5, Day(5, 27), 5);
    m_chart.Zoom().ZoomExtents();
    const TKX_DayList &days = *m_document.DayList();
    // Monday 6 to Friday 31 May: 25 days between and three to spare.
    const int span = days.IndexOfDate(last->EndDate) - days.IndexOfDate(first->StartDate) + 3;
    EXPECT_EQ(span, 28);
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), double(m_chart.PaintBox()->width()) / span);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), days.DateToPixel(false, first->StartDate) - 10);
}

TEST_F(ChartZoom, JumpToBookmarksCentresOneDateAndFitsSeveral)
{
    Paint();
    m_chart.Zoom().ZoomDays();
    const TKX_DayList &days = *m_document.DayList();
    TKX_ColBookList dates(&m_document);
    dates.AddBookmark(QStringLiteral("Abnahme"), -1, Day(7, 15), Day(7, 15), true);
    m_chart.Zoom().JumpToBookmarks(&dates, nullptr);
    // 786 pixels of 12-pixel days: the window starts half its days (32.5) before Monday 15 July,
    // at the right edge of 12 June.
    ASSERT_EQ(m_chart.PaintBox()->width(), 786);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), days.DateToPixel(false, Day(6, 13)));
    EXPECT_EQ(days.DateToPixel(false, Day(7, 15)) - m_chart.HorizontalScrollPosition(), 384);

    // Two dates: 42 days apart and three to spare, the first 10 pixels from the left.
    dates.AddBookmark(QStringLiteral("Richtfest"), -1, Day(6, 3), Day(6, 3), true);
    m_chart.Zoom().JumpToBookmarks(&dates, nullptr);
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 786.0 / 45);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), days.DateToPixel(false, Day(6, 3)) - 10);
    EXPECT_LT(days.DateToPixel(true, Day(7, 15)) - m_chart.HorizontalScrollPosition(), 786);

    // Rows: one bookmark, or the middle of the first and the last, half the rows in view (13
    // rows of 22 pixels, so 6) below the top row, not above row 1.
    ASSERT_EQ(m_chart.PaintBox()->height() / m_document.DefaultRowHeight(), 13);
    struct Case {
        std::vector<int> rows;
        int topRow;
    };
    for (const Case &c :
         {Case{{40}, 34}, Case{{40, 10}, 19}, Case{{2, 40, 10}, 15}, Case{{8, 2}, 1}, Case{{3}, 1}}) {
        TKX_RowBookList rows(&m_document);
        for (int row : c.rows)
            rows.AddBookmark(QString::number(row), row, row, -1, true);
        m_chart.SetTopGridRow(50);
        m_chart.Zoom().JumpToBookmarks(nullptr, &rows);
        EXPECT_EQ(m_chart.Rows().TopGridRow(), c.topRow) << c.rows.front();
    }
    // Hidden rows above the bookmark do not count.
    Layer(0).GetRow(3)->SetVisible(false);
    Layer(0).GetRow(4)->SetVisible(false);
    TKX_RowBookList hidden(&m_document);
    hidden.AddBookmark(QStringLiteral("Dach"), 40, 40, -1, true);
    m_chart.Zoom().JumpToBookmarks(nullptr, &hidden);
    EXPECT_EQ(m_chart.Rows().TopGridRow(), 32);
}

TEST_F(ChartZoom, VerticalScrollMovesTheTopRowAndItsOffset)
{
    Paint();
    int events = 0;
    m_chart.OnTopRowChange = [&](int, int) { ++events; };
    // The bar moved to row 5's top (in pixels): row 5 stands at the top, 0 pixels below it.
    const int top = Layer(0).GetRow(5)->TopOffset;
    m_chart.SetVerticalScrollPosition(top);
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Vertical);
    EXPECT_EQ(m_chart.Rows().TopGridRow(), 5);
    EXPECT_EQ(m_chart.TopRowOffset(), top);
    EXPECT_EQ(events, 1);
    // The same top row again: no event, the scroll bar stays.
    m_chart.SetTopGridRow(5);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(m_chart.ScrollBox()->VertScrollBar().Position(), top);
    // Half a row further: the same top row, the rows 11 pixels higher.
    m_chart.SetVerticalScrollPosition(top + 11);
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Vertical);
    EXPECT_EQ(m_chart.Rows().TopGridRow(), 5);
    EXPECT_EQ(m_chart.TopRowOffset(), top + 11);
}

TEST(ChartWithoutPeriod, OneDayPlanAndEmptyHistoryAreHarmless)
{
    TKX_FixedClock clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope clockScope(&clock);
    TKX_BarDocument document;
    TKX_BarCalendar chart;
    chart.resize(600, 300);
    chart.Ruler().SetDateEnd(EncodeDate(2024, 3, 5));
    chart.Ruler().SetDateStart(EncodeDate(2024, 3, 4));
    chart.SetBarDocument(&document);
    document.BuildDayList(EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 4));
    ASSERT_EQ(document.DayList()->Count(), 1);
    const double before = document.DayList()->DayWidth();
    chart.Zoom().ZoomAll();
    chart.Zoom().ZoomPrevious();
    chart.Zoom().ZoomPrevious(5);
    chart.SetZoomFactor(50);
    EXPECT_DOUBLE_EQ(document.DayList()->DayWidth(), before);
    EXPECT_EQ(chart.TimeGrid().ZoomHistory().Count(), 0);
}

TEST(ChartWithoutDocument, OperationsAnswerTheirDefaults)
{
    TKX_BarCalendar chart;
    EXPECT_EQ(chart.Rows().GridRowOf(3, 0), 0);
    EXPECT_EQ(chart.Rows().DocumentRowOf(7), 1);
    EXPECT_EQ(chart.TopRowOffset(), 0);
    int layer = -1;
    EXPECT_EQ(chart.Rows().RowAtY(layer, 10), nullptr);
    EXPECT_EQ(layer, -1);
    chart.Zoom().ZoomIn();
    chart.Zoom().ZoomAll();
    chart.Zoom().ZoomPrevious();
    EXPECT_DOUBLE_EQ(chart.TimeGrid().ZoomFactor(), 0);
    EXPECT_EQ(chart.Mouse().PointerOutsideSide(QPoint(5000, 5000)), 0);
    EXPECT_EQ(chart.PaintBox()->PaintToImage().pixel(5, 5), QColor(Qt::white).rgb());
}
