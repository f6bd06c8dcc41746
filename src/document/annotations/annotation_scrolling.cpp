/*
 * Moves and zooms the chart so that given dates or rows come into view. The date methods take day
 * positions and pixels from the document's day list and set them on the chart's canvas, and
 * zooming ends by scrolling to its first date. The row method counts table lines over the active
 * layer's rows and sets the table's top line.
 */
#include "document/annotations/annotation_scrolling.h"

#include "calendar/day_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"

#include <algorithm>

void TKX_AnnotationScrolling::ZoomToDates(TDateTime from, TDateTime to)
{
    TKX_ChartCanvas &canvas = m_document.Chart().Canvas();
    const TKX_DayList *days = m_document.DayList();
    if (!days)
        return;
    // Days at indexes 10 and 14 give a span of 7; in a 700 pixel wide paint box that makes a
    // factor of 100. A range reversed by three days or more gives no positive span, so the zoom
    // stays and only the scrolling happens.
    const int span = days->IndexOfDate(to) - days->IndexOfDate(from) + 3;
    if (span > 0)
        canvas.SetZoomFactor(double(canvas.PaintBoxWidth()) / span);
    // Runs after the zoom is set, so the date's pixel is looked up with the new factor in place.
    ScrollToDate(from);
}

void TKX_AnnotationScrolling::ScrollToDate(TDateTime date)
{
    TKX_ChartCanvas &canvas = m_document.Chart().Canvas();
    const TKX_DayList *days = m_document.DayList();
    if (!days)
        return;
    // A date at pixel 250 scrolls to 240; one at pixel 6 would give -4 and is held at 0.
    canvas.SetHorizontalScrollPosition(std::max(0, days->DateToPixel(false, date) - 10));
    canvas.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

void TKX_AnnotationScrolling::ScrollToRows(int rowFrom, int rowTo)
{
    TKX_ChartHost &chart = m_document.Chart();
    const TKX_CalendarLayer *active = m_document.GetActiveLayer();
    if (!active)
        return;
    const int visibleLayers = m_document.Layers().GetVisibleCount();
    // Lines of the rows up to each end, in one pass over the rows.
    int shown = 0;
    int t1 = 0;
    int t2 = 0;
    const int last = std::min(std::max(rowFrom, rowTo), active->GetRowCount());
    for (int r = 1; r <= last; ++r) {
        if (active->GetRow(r)->Visible())
            ++shown;
        // A hidden end row takes the count of the shown rows before it.
        if (r == rowFrom)
            t1 = shown * visibleLayers;
        if (r == rowTo)
            t2 = shown * visibleLayers;
    }
    const int top = t1 + (t2 - t1) / 2 - chart.Table().TableVisibleRowCount() / 2;
    chart.Table().SetTopGridRow(std::max(top, 1));
}
