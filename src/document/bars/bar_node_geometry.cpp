// The screen rectangles of a bar: where the chart draws it, finds it under the mouse and
// anchors its links. Rectangles hold the edges as the chart computes them: right and bottom are
// the first pixel outside.

#include "document/bars/bar_node.h"

#include "calendar/date_ruler_style.h"
#include "calendar/day_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/bar_links.h"
#include "foundation/date_helpers.h"

#include <algorithm>
#include <cmath>

// Takes the right edge as the last pixel inside, but the bottom as given: a rect from 100 to 149
// is stored as 100 to 150. The bar's edges come first, because the target, actual, buffer and
// corner positions start from them.
void TKX_BarNode::CalcBounds(const QRect &rect, const QRect &clipRect)
{
    const TKX_DayList *days = GetDayList();
    const bool haveDays = days && !days->IsEmpty();
    int left = rect.left();
    int right = rect.right();
    int top = rect.top();
    int bottom = rect.bottom();
    const int offset = ScreenTopOffset();
    top -= offset;
    bottom -= offset;
    Geometry.BarRect.setCoords(left, top, right + 1, bottom);
    // The buffer starts with no width at the bar's right edge and is widened below only when one
    // is shown.
    Geometry.BufferRect.setCoords(right + 1, top, right + 1, bottom);
    right += 1;
    BufferDate = EndDate;
    Geometry.TargetLeft = Geometry.ActualLeft = Geometry.BarRect.left();
    Geometry.TargetRight = Geometry.ActualRight = Geometry.BarRect.right();

    const double spanDays = EndDate - StartDate;
    // The start day and end day both count: a span of 4.3 days over 100 pixels is 5 days of 20
    // pixels. Spans under one day get 0, which puts each date computed this way at the left edge.
    const double pixelsPerDay = spanDays < 1 ? 0 : (right - left) / (std::trunc(spanDays) + 1);
    auto pixelOf = [&](TDateTime date, bool rightEdge) {
        // The right edge of a day adds one day: with the bar at 100 and 20 pixels per day, the day
        // two after the start ends at 160.
        if (Printing || !haveDays)
            return left + static_cast<int>(std::lround(
                              (DateOf(date) - DateOf(StartDate) + (rightEdge ? 1 : 0)) * pixelsPerDay));
        return days->DateToPixel(rightEdge, date);
    };
    // Without progress the edges preset above are reset to 0.
    if (DonePercent == 0) {
        Geometry.TargetLeft = Geometry.TargetRight = 0;
        Geometry.ActualLeft = Geometry.ActualRight = 0;
    } else {
        if (ActualStart > 0 && ActualStart != StartDate)
            Geometry.TargetLeft = pixelOf(ActualStart, false);
        if (ReportDate > 0 && ReportDate != EndDate)
            Geometry.TargetRight = pixelOf(ReportDate, false);
        Geometry.ActualLeft = Geometry.TargetRight;
        // The actual part begins where the target part ends; a forecast not later than the report
        // date leaves it without width.
        if (ForecastEnd > ReportDate)
            Geometry.ActualRight = pixelOf(ForecastEnd, true);
        else
            Geometry.ActualRight = Geometry.ActualLeft;
    }

    const int buffer = GetBuffer(*this);
    if (buffer > 0 && ShowBuffer && haveDays) {
        const TKX_DurationType type = GetBufferDurationType(*this);
        // Counting begins on the day after the end, and a result without a time takes the end's
        // time.
        TDateTime date = days->IncDays(buffer, type, DateOf(EndDate) + 1);
        if (!HasTimePart(date))
            date += TimeOf(EndDate);
        BufferDate = date;
        if (Printing)
            Geometry.BufferRect = clipRect;
        else
            Geometry.BufferRect.setRight(days->DateToPixel(true, BufferDate) + 1);
    }

    int cornerLeft = Geometry.BarRect.left();
    int cornerRight = Geometry.BarRect.right();
    // On screen, the 1 taken off undoes the one added to the buffer's right edge, so the corner
    // lies on the pixel the day list gave.
    if (buffer > 0 && ShowBuffer)
        cornerRight = Geometry.BufferRect.right() - 1;
    if (Kind == bkMilestone) {
        // Both corners move in by half the width: without a buffer, a milestone from 100 to 120
        // has both at 110.
        const int half = (Geometry.BarRect.right() - Geometry.BarRect.left()) / 2;
        cornerLeft += half;
        cornerRight -= half;
    }
    Geometry.CornerLeft = cornerLeft;
    Geometry.CornerRight = cornerRight;
    CornersPlaced = true;
}

int TKX_BarNode::ScreenTopOffset() const
{
    return Printing ? 0 : GetBarCalendar().Canvas().TopRowOffset();
}

QRect TKX_BarNode::PlanBarRect() const
{
    // Adds back the offset that CalcBounds took off.
    return Geometry.BarRect.translated(0, ScreenTopOffset());
}

void TKX_BarNode::SetBounds(const QRect &rect)
{
    TKX_ChartCanvas &canvas = GetBarCalendar().Canvas();
    QRect before;
    // The old area must be read before CalcBounds overwrites the geometry, or the place the bar
    // leaves would not be repainted.
    GetInvalidateRect(before);
    canvas.InvalidateArea(before.normalized());
    // The rectangle given holds right and bottom as the first pixel outside; CalcBounds takes
    // the last pixel inside, as painting hands it over.
    QRect inner;
    inner.setCoords(rect.left(), rect.top(), rect.right() - 1, rect.bottom());
    CalcBounds(inner, inner);
    // The area is marked for repainting once when the bar stays where it was (most bars a
    // scheduling step touches do).
    QRect after;
    GetInvalidateRect(after);
    if (after != before)
        canvas.InvalidateArea(after.normalized());
}

void TKX_BarNode::GetInvalidateRect(QRect &rect) const
{
    int left = Geometry.BarRect.left();
    int top = Geometry.BarRect.top();
    int right = Geometry.BarRect.right();
    int bottom = Geometry.BarRect.bottom();
    if (ShowBuffer)
        right = std::max(right, Geometry.BufferRect.right());
    const TKX_CalendarLayer *layer = GetLayer();
    // On this layer the target and actual parts can reach beyond the bar, so the area grows to
    // hold them.
    if (layer && layer->Category == latSollIstLayer) {
        bottom = std::max(bottom, Geometry.TargetRect().bottom());
        right = std::max(right, Geometry.ActualRight);
    }
    // The sides get the bar's height plus 5 pixels, top and bottom just 5: a bar from 100 to 150
    // and 20 to 36 yields 79 to 171 and 15 to 41.
    const int height = bottom - top;
    left -= height;
    right += height;
    rect.setCoords(left - 5, top - 5, right + 5, bottom + 5);
}

void TKX_BarNode::Invalidate()
{
    QRect rect;
    GetInvalidateRect(rect);
    InvalidateArea(rect);
}

void TKX_BarNode::InvalidateArea(const QRect &rect)
{
    // Normalizing exchanges reversed edges, so the canvas is given a rectangle with left before
    // right.
    GetBarCalendar().Canvas().InvalidateArea(rect.normalized());
}
