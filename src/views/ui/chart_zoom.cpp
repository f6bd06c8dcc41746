// The chart's zoom commands: zooming in and out, to the whole period, to the bars, to a
// dragged rectangle, to fixed day, hour and quarter-hour widths, and back through the history.

#include "views/ui/chart_zoom.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/ui/chart_cursors.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pixels left of a selected bar's start when the bar is wider than the view (and, centred, at
// least this much room on either side).
constexpr int kBarMargin = 40;
} // namespace

// Each zoom ends by reporting a horizontal scroll change. It comes last because the chart must
// already hold its final day width and position by then.
void TKX_ChartZoom::AfterZoomCommand()
{
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

// Reads pixels at the present day width, so it has to run before SetZoomFactor. Without days it
// returns an anchor whose dates are all 0, which ShowViewAnchor takes as nothing to do.
TKX_ChartZoom::ViewAnchor TKX_ChartZoom::TakeViewAnchor() const
{
    ViewAnchor anchor;
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!days || days->IsEmpty())
        return anchor;
    // A selected bar wins over the middle of the view, but only with a start date above 0. An
    // undated one falls through to the middle.
    if (const TKX_CalendarLayer *layer = m_chart.d->m_rows.ActiveLayer())
        if (const TKX_BarNode *bar = layer->Bars().GetFirstSelected(); bar && bar->StartDate > 0) {
            anchor.BarStart = bar->StartDate;
            // An end before the start is lifted to the start, so the anchor never spans backwards.
            anchor.BarEnd = std::max(bar->StartDate, bar->EndDate);
            return anchor;
        }
    const int middle = m_chart.HorizontalScrollPosition() + m_chart.d->m_paintBox->width() / 2;
    const TDateTime day = std::floor(days->GetDay(days->IndexOfPixel(middle))->Date);
    anchor.Day = day;
    // The place is kept as a fraction of a day, because a pixel offset would lose its meaning at
    // another width. With days 20 pixels wide, a middle 10 pixels into the day gives 0.5, which is
    // 20 pixels once days are 40 wide.
    if (days->DayWidth() > 0)
        anchor.IntoDay = double(middle - days->DateToPixel(false, day)) / days->DayWidth();
    return anchor;
}

void TKX_ChartZoom::ShowViewAnchor(const ViewAnchor &anchor)
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    const int width = m_chart.d->m_paintBox->width();
    if (!days || days->IsEmpty() || (anchor.BarStart == 0 && anchor.Day == 0))
        return;
    int position = 0;
    if (anchor.BarStart > 0) {
        const int left = days->DateToPixel(false, anchor.BarStart);
        const int right = days->DateToPixel(true, anchor.BarEnd);
        // In a view 800 wide, a bar from pixel 1000 to 1400 fits into 720 and is centred: (2400 -
        // 800) / 2 = 800, which puts it at 200 to 600 in the view. A bar from 1000 to 2000 does
        // not fit, so the position becomes 960 and its start stays visible.
        position = right - left <= width - 2 * kBarMargin ? (left + right - width) / 2 : left - kBarMargin;
    } else {
        position = int(std::lround(days->DateToPixel(false, anchor.Day) + anchor.IntoDay * days->DayWidth())) -
                   width / 2;
    }
    // A place near the start of the period can give a negative position, which is raised to 0
    // before the chart applies its own clamp.
    m_chart.SetHorizontalScrollPosition(std::max(0, position));
    m_chart.ClampHorizontalPosition();
}

void TKX_ChartZoom::ZoomKeepingView(double width)
{
    // The order matters: the anchor is measured at the old width and turned back into a scroll
    // position at the new one.
    const ViewAnchor anchor = TakeViewAnchor();
    m_chart.SetZoomFactor(width);
    ShowViewAnchor(anchor);
    AfterZoomCommand();
}

void TKX_ChartZoom::ZoomIn()
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // The limit is compared with the width before the step, not with the width about to be asked
    // for.
    if (!days || days->DayWidth() >= ZoomInLimit)
        return;
    ZoomKeepingView(days->DayWidth() * ZoomStep);
}

void TKX_ChartZoom::ZoomOut()
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!days || days->DayWidth() <= 0)
        return;
    ZoomKeepingView(days->DayWidth() / ZoomStep);
}

void TKX_ChartZoom::ZoomAll()
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // A one-day plan has nothing to spread over the window (and no n - 1 to divide by).
    if (!days || days->Count() <= 1)
        return;
    // No anchor is taken here, since the view goes to the start of the period. 101 days in 1000
    // pixels give a day width of 10.
    m_chart.SetHorizontalScrollPosition(0);
    m_chart.SetZoomFactor(double(m_chart.ClientWidthWithBar()) / (days->Count() - 1));
    AfterZoomCommand();
}

// With two dates given, the grid must have days; the callers here test that first. When either
// date is 0 the width and horizontal position stay, yet the rows are still brought into view if
// asked for.
void TKX_ChartZoom::ZoomToDates(TDateTime first, TDateTime last, bool withTable)
{
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (first != 0 && last != 0 && m_chart.d->m_paintBox->width() > 0) {
        // The difference of the indexes is one less than the days covered, so 3 leaves room for
        // two more days. Days 10 to 14 give 4 + 3 = 7, and 700 pixels then make each day 100 wide.
        const int span = days->IndexOfDate(last) - days->IndexOfDate(first) + 3;
        m_chart.SetZoomFactor(double(m_chart.d->m_paintBox->width()) / span);
        // Worked out after the new width is set, as the pixel of a date depends on it. The 10
        // pixels keep the first date off the left edge.
        m_chart.SetHorizontalScrollPosition(std::max(0, days->DateToPixel(false, first) - 10));
        m_chart.ClampHorizontalPosition();
    }
    if (withTable)
        ShowRowsWithBars();
    AfterZoomCommand();
}

void TKX_ChartZoom::ShowRowsWithBars()
{
    // When no row in view carries a bar, the first table row whose row carries one comes to the
    // top.
    const int last = m_chart.d->m_rows.TopGridRow() + std::max(m_chart.d->m_rows.VisibleTableRows(), 1);
    // The end is inclusive, so one row beyond the visible count is looked at too: from top row 5
    // with 10 visible rows, rows 5 to 15.
    for (int g = m_chart.d->m_rows.TopGridRow(); g <= last; ++g) {
        const TKX_CalendarRow *row = m_chart.d->m_document->GetRowAtGridRow(g);
        if (row && row->HasBars())
            return;
    }
    const int count = m_chart.d->m_document->GridRowCount();
    // Starts at 1 because grid row 0 is the caption row. If no row carries a bar, the table stays
    // where it is.
    for (int g = 1; g < count; ++g) {
        const TKX_CalendarRow *row = m_chart.d->m_document->GetRowAtGridRow(g);
        if (row && row->HasBars()) {
            m_chart.SetTopGridRow(m_chart.d->m_rows.GridRowOf(row->RowNum(), row->Layer()->Index()));
            m_chart.ScrollBoxChange(TKX_ScrollAxis::Vertical);
            return;
        }
    }
}

void TKX_ChartZoom::ZoomExtents()
{
    const TKX_CalendarLayer *layer = m_chart.d->m_rows.ActiveLayer();
    if (!m_chart.d->m_timeGrid.Days() || !layer)
        return;
    // 100000 stands for "no start found yet"; a start date at or above it would not be taken.
    TDateTime first = 100000;
    TDateTime last = 0;
    for (const auto &bar : layer->Bars()) {
        // A start whose whole-day part is 0 is no date and must not pull the period back to day 0.
        // The end of such a bar still counts below.
        if (bar->StartDate < first && std::trunc(bar->StartDate) != 0)
            first = bar->StartDate;
        if (bar->EndDate > last)
            last = bar->EndDate;
    }
    // Without a dated start, 0 is passed on, so ZoomToDates leaves the width alone and only looks
    // after the rows.
    ZoomToDates(first == 100000 ? 0 : first, last, true);
}

void TKX_ChartZoom::ZoomSelected()
{
    const TKX_CalendarLayer *layer = m_chart.d->m_rows.ActiveLayer();
    if (!m_chart.d->m_timeGrid.Days() || !layer)
        return;
    TDateTime first = 100000;
    TDateTime last = 0;
    bool zeroStart = false;
    for (const auto &bar : layer->Bars()) {
        if (!bar->Selected)
            continue;
        zeroStart = zeroStart || bar->StartDate == 0;
        first = std::min(first, bar->StartDate);
        last = std::max(last, bar->EndDate);
    }
    // One selected bar without a start is enough to fall back to all bars of the layer. The same
    // happens when nothing is selected, as first then keeps its 100000.
    if (zeroStart || first == 100000 || first == 0 || last == 0) {
        ZoomExtents();
        return;
    }
    ZoomToDates(first, last, true);
}

void TKX_ChartZoom::ZoomPrevious(int index)
{
    if (!m_chart.d->m_timeGrid.Days())
        return;
    // -1 asks for the history's current entry; other values pick an entry directly. An empty
    // history fails the range test below, before the restoring flag is touched.
    const int i = index == -1 ? m_chart.d->m_timeGrid.ZoomHistory().Index() : index;
    if (i < 0 || i >= m_chart.d->m_timeGrid.ZoomHistory().Count())
        return; // nothing to go back to
    const ViewAnchor anchor = TakeViewAnchor();
    // The flag covers both taking the entry and setting the width, and is cleared before the view
    // is put back. An early return added in between would leave it set.
    m_chart.d->m_timeGrid.ZoomHistory().SetRestoring(true);
    const std::optional<double> factor = m_chart.d->m_timeGrid.ZoomHistory().TakePrevious(i);
    m_chart.SetZoomFactor(*factor);
    m_chart.d->m_timeGrid.ZoomHistory().SetRestoring(false);
    ShowViewAnchor(anchor);
    AfterZoomCommand();
}

void TKX_ChartZoom::ZoomDays()
{
    if (!m_chart.d->m_timeGrid.FirstDay())
        return;
    ZoomKeepingView(ZoomDaysWidth);
}

// The callback picks the width out of the first day's limits, so the hour widths follow that day's
// thresholds, while ZoomDays uses a constant. Without days nothing happens.
void TKX_ChartZoom::ZoomToFixedWidth(double (*width)(const std::array<double, 9> &limits))
{
    if (const TKX_DayNode *first = m_chart.d->m_timeGrid.FirstDay())
        ZoomKeepingView(width(first->ZoomLimits));
}

void TKX_ChartZoom::ZoomHours()
{
    ZoomToFixedWidth(ZoomHoursWidth);
}

void TKX_ChartZoom::ZoomHalfHours()
{
    ZoomToFixedWidth(ZoomHalfHoursWidth);
}

void TKX_ChartZoom::ZoomQuarterHours()
{
    ZoomToFixedWidth(ZoomQuarterHoursWidth);
}

// Only scrolls; the day width stays as it is.
void TKX_ChartZoom::ShowPeriodStart()
{
    if (!m_chart.d->m_document)
        return;
    m_chart.SetHorizontalScrollPosition(1);
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

void TKX_ChartZoom::ZoomToRectangle(int left, int right)
{
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // An empty rectangle would mean a division by zero below. Returning here also leaves the
    // rectangle armed, so the next drag can still zoom.
    if (!days || m_chart.d->m_paintBox->width() <= 0 || right - left == 0)
        return;
    // The date under the left edge is taken at the old width, then looked up again at the new one
    // to become the left edge of the view.
    const TDateTime date = days->PixelToDate(m_chart.HorizontalScrollPosition() + left);
    // The width grows by the ratio of view to rectangle: 250 pixels dragged in a view of 1000 give
    // 0.25, so a day width of 20 becomes 80. The cast keeps the inner division from being cut to
    // an integer.
    m_chart.SetZoomFactor(days->DayWidth() / (double(right - left) / m_chart.d->m_paintBox->width()));
    m_chart.SetHorizontalScrollPosition(days->DateToPixel(false, date));
    m_chart.ClampHorizontalPosition();
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
    // One arming serves one zoom.
    m_chart.d->m_input.ZoomRectangleArmed = false;
}

void TKX_ChartZoom::StartZoomRectangle(bool on)
{
    m_chart.d->m_input.ZoomRectangleArmed = on;
    m_chart.SetPaintBoxCursor(ccZoomWindow);
}

// ---- bookmarks ------------------------------------------------------------------------------

void TKX_ChartZoom::JumpToBookmarks(const TKX_ColBookList *dates, const TKX_RowBookList *rows)
{
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!days || days->IsEmpty())
        return;
    // Starting values for the minimum and maximum search; the counts, not these values, decide
    // below whether there is anything to show. Only the DateFrom of each bookmark is read.
    TDateTime first = 999999;
    TDateTime last = 0;
    const int dateCount = dates ? dates->Count() : 0;
    for (int i = 0; i < dateCount; ++i) {
        first = std::min(first, dates->GetItem(i)->DateFrom());
        last = std::max(last, dates->GetItem(i)->DateFrom());
    }
    int firstRow = 9999999;
    int lastRow = 0;
    const int rowCount = rows ? rows->Count() : 0;
    for (int i = 0; i < rowCount; ++i) {
        firstRow = std::min(firstRow, rows->GetItem(i)->RowFrom());
        lastRow = std::max(lastRow, rows->GetItem(i)->RowFrom());
    }
    if (dateCount == 1) {
        const TDateTime left = days->GetDay(days->IndexOfPixel(m_chart.HorizontalScrollPosition()))->Date;
        const TDateTime right = days->GetDay(days->IndexOfPixel(m_chart.HorizontalScrollPosition() +
                                                                m_chart.d->m_paintBox->width()))
                                    ->Date;
        // Half the shown span goes before the date, and the day width is unchanged. With days 100
        // to 140 in view, a bookmark on day 130 puts day 110 at the left edge.
        m_chart.SetHorizontalScrollPosition(std::max(0, days->DateToPixel(true, first - (right - left) / 2)));
        m_chart.ClampHorizontalPosition();
        m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
    } else if (dateCount > 1 && first != 0 && last != 0) {
        // The table is left out because the row bookmarks below decide the vertical position.
        ZoomToDates(first, last, false);
    }
    if (rowCount == 0)
        return;
    const TKX_CalendarLayer *active = m_chart.d->m_document->GetActiveLayer();
    const int v = std::max(1, m_chart.d->m_document->Layers().GetVisibleCount());
    // Turns a row number into a table row: hidden rows up to and including r drop out, and each
    // remaining row takes one table row per visible layer. Row 10 with 2 hidden rows and 3 visible
    // layers gives (10 - 2) * 3 = 24. Without an active layer no row counts as hidden.
    auto tableRow = [&](int r) {
        int hidden = 0;
        for (int i = 1; active && i <= std::min(r, active->GetRowCount()); ++i)
            hidden += active->GetRow(i)->Visible() ? 0 : 1;
        return (r - hidden) * v;
    };
    const int half = m_chart.d->m_rows.WholeTableRowsInView() / 2;
    if (rowCount == 1) {
        // Table row 24 with 10 whole rows in view gives 24 - 5 = 19 as the top row. The lower
        // bound of 1 keeps the caption row out.
        m_chart.SetTopGridRow(std::max(1, tableRow(firstRow) - half));
    } else {
        const int a = tableRow(firstRow);
        // Only the outermost bookmarks count. Table rows 10 and 30 have their middle at 20, and
        // with 10 rows in view the top row becomes 15; bookmarks further apart than the view may
        // both lie outside it.
        const int m = a + (tableRow(lastRow) - a) / 2;
        if (m - half < 1)
            m_chart.SetTopGridRow(1);
        else
            m_chart.SetTopGridRow(m - half);
    }
    m_chart.ScrollBoxChange(TKX_ScrollAxis::Vertical);
}
