// The day width, scroll ranges, scrolling and the jump to a bar of the chart.

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"
#include "views/ui/table_coupling.h"

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/ui/date_ruler.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/ui/ph_scroll_box.h"

#include <QApplication>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>

// Keeps the chart's two axes in step with their scroll bars. Horizontally, the bar's pixel
// position is the state: a new day width changes the axis width, UpdateScrollBars derives the
// range from it, the position is set again, and ScrollBoxChange hands it to the ruler and
// repaints. Vertically, the shared row layout owns the offset: ShowRowRange copies it to the bar,
// and ScrollBoxChange carries a moved bar back to the layout. Ranges therefore have to be set
// before positions.
int TKX_BarCalendar::ClientWidthWithBar() const
{
    const int bar =
        QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    return width() + bar;
}

int TKX_BarCalendar::HorizontalScrollPosition() const
{
    return d->m_scrollBox->HorzScrollBar().Position();
}

void TKX_BarCalendar::SetHorizontalScrollPosition(int position)
{
    d->m_scrollBox->HorzScrollBar().SetPosition(position);
}

int TKX_BarCalendar::VerticalScrollPosition() const
{
    return d->m_scrollBox->VertScrollBar().Position();
}

void TKX_BarCalendar::SetVerticalScrollPosition(int position)
{
    d->m_scrollBox->VertScrollBar().SetPosition(position);
}

// Pulls a position left over from a wider axis back into the range: with Max 500, 620 becomes 500.
// A negative Max is raised to 0 first, because std::clamp needs ordered bounds.
void TKX_BarCalendar::ClampHorizontalPosition()
{
    TphScrollBar &bar = d->m_scrollBox->HorzScrollBar();
    bar.SetPosition(std::clamp(bar.Position(), 0, std::max(0, bar.Max())));
}

// ---- day width and scroll ranges ------------------------------------------------------------

void TKX_BarCalendar::SetZoomFactor(double width)
{
    TKX_DayList *days = d->m_timeGrid.Days();
    if (!days || days->Count() <= 1)
        return;
    // Zero or a negative width asks for the default of 20 pixels a day.
    double x = width > 0 ? width : 20;
    // The history takes the old factor, so this has to run before the width changes.
    d->m_timeGrid.ZoomHistory().Record(d->m_timeGrid.ZoomFactor());
    // The date at the left edge is read while the old day width still applies; it is the anchor
    // that stays in place after the zoom.
    const TDateTime leftDate = days->PixelToDate(HorizontalScrollPosition() + 1);
    const int n = days->Count();
    // A requested width that would leave the window partly empty is raised to the fitting one:
    // 1100 pixels and 10 days give 100, so a request for 20 becomes 100 and the view starts at 0.
    const double fit = double(ClientWidthWithBar()) / (n + 1);
    const bool fitted = fit >= x;
    if (fitted) {
        x = fit;
        SetHorizontalScrollPosition(0);
    }
    Ruler().SetDayWidth(x);
    if (days->DayWidth() != x)
        days->SetDayWidth(x);
    // Kept before UpdateScrollBars, which may stretch the days again without touching this factor.
    d->m_timeGrid.KeepZoomFactor(days->DayWidth());
    d->m_document->DayWidth = d->m_timeGrid.ZoomFactor();

    const TKX_DateRulerStyle style = RulerStyleForDayWidth(d->m_timeGrid.ZoomFactor(), days->GetDay(0)->ZoomLimits);
    if (style != Ruler().Style()) {
        Ruler().SetStyle(style);
        if (OnDateRulerChanged && d->m_table->HasTable())
            OnDateRulerChanged(Ruler().Height() - d->m_table->TableRowHeight(0) - 1);
    }
    UpdateScrollBars();
    // The anchor date is turned back into pixels with the new width, which needs the range set
    // just above.
    if (!fitted)
        SetHorizontalScrollPosition(days->DateToPixel(false, leftDate));
    ClampHorizontalPosition();
    Invalidate();
    d->m_ruler->update();
    if (OnZoomChanged)
        OnZoomChanged(d->m_timeGrid.ZoomFactor());
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

void TKX_BarCalendar::UpdateScrollBars()
{
    TKX_DayList *days = d->m_timeGrid.Days();
    if (!days || days->IsEmpty() || d->m_paintSuspended)
        return;
    const int w = ClientWidthWithBar();
    const int n = days->Count();
    // With 11 days and a width of 1000 each day gets 100 pixels; the test for more than one day
    // keeps the divisor above zero.
    if (days->TotalWidth() < w && n > 1) {
        // Too narrow an axis is stretched over the window; ZoomFactor keeps the value asked for.
        days->SetDayWidth(double(w) / (n - 1));
        Ruler().SetDayWidth(days->DayWidth());
    }
    TphScrollBar &horz = d->m_scrollBox->HorzScrollBar();
    if (w > days->TotalWidth()) {
        horz.SetPosition(0);
    } else {
        horz.SetMin(0);
        // Comes to the axis width less the visible width plus one scroll bar: 3000 days' pixels, a
        // chart of 800 and a bar of 16 give 2216.
        horz.SetMax(std::max(0, days->TotalWidth() + w - 2 * width()));
        int small = int(std::lround(days->DayWidth()));
        const TKX_DayNode &first = *days->GetDay(0);
        // Runs from coarse to fine, so the finest ruler shown sets the step: 240 pixels a day in
        // 24 slots scroll by 10.
        for (auto [flag, unit] :
             {std::pair{int(drsHour), 0}, {int(drsHalfHour), 1}, {int(drsQuaterHour), 2}}) {
            if (d->m_timeGrid.IsHourRulerShown(flag))
                small = int(std::lround(days->DayWidth() / d->m_timeGrid.SlotsPerDay(first, unit)));
        }
        // Very narrow days round to 0, which would leave the arrows without effect.
        horz.SetSmallChange(std::max(1, small));
        horz.SetLargeChange(std::max(1, small));
    }
    // The rows stand where the document stacks them; the layout that the table shares takes
    // their heights, the paint box's height and shows its offset on the one vertical bar.
    // A chart hidden on purpose (a table alone) leaves the rows to the table's view.
    const bool hidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    d->m_layout->SetViewHeight(this, hidden ? 0 : d->m_paintBox->height());
    d->m_layout->TakeHeightsFromDocument();
    // Reads the view height and the row heights, so both are given to the layout first.
    ShowRowRange();
    Invalidate();
}

void TKX_BarCalendar::resizeEvent(QResizeEvent *event)
{
    TFlickerFreePaintBox::resizeEvent(event);
    UpdateScrollBars();
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

// ---- jumps ----------------------------------------------------------------------------------

void TKX_BarCalendar::ScrollToBar(TKX_BarNode *bar)
{
    TKX_DayList *days = d->m_timeGrid.Days();
    if (!days || !bar || bar->StartDate == 0)
        return;
    const int max = d->m_scrollBox->HorzScrollBar().Max();
    // Leaves about 40 pixels before the bar: pixel 500 scrolls to 459, and pixel 30 ends at 0.
    const int position = std::max(0, std::min(days->DateToPixel(false, bar->StartDate) - 40, max) - 1);
    SetHorizontalScrollPosition(position);
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

// ---- scrolling ------------------------------------------------------------------------------

void TKX_BarCalendar::ShowRowRange()
{
    TphScrollBar &vert = d->m_scrollBox->VertScrollBar();
    const TKX_RowLayout &layout = *d->m_layout;
    vert.SetMin(0);
    vert.SetLargeChange(std::max(1, layout.ViewHeight()));
    // The layout counts in 64 bits and the bar in int, so very tall plans are capped.
    vert.SetMax(int(std::min<int64_t>(layout.MaxOffset(), INT_MAX)));
    vert.SetSmallChange(std::max(1, d->m_document ? d->m_document->DefaultRowHeight() : 22));
    vert.SetPosition(int(std::min<int64_t>(layout.Offset(), INT_MAX)));
}

// Moves by visible rows and tells whether the offset really changed, which it does not at either
// end.
bool TKX_BarCalendar::ScrollRows(int rows)
{
    TKX_RowLayout &layout = *d->m_layout;
    if (!d->m_document || rows == 0)
        return false;
    // From the row at the top; a row scrolled partly out counts as the top row.
    int row = layout.TopRow();
    // Scrolling up from a cut-off row 5 starts at 6, so one step shows row 5 whole.
    if (rows < 0 && layout.ViewY(row) < 0)
        ++row;
    const int direction = rows < 0 ? -1 : 1;
    // Rows of height 0 are passed without using up a step, and the walk stays between the fixed
    // rows and the last row.
    for (int steps = std::abs(rows); steps > 0 && row + direction >= layout.FixedRows() && row + direction < layout.Count();) {
        row += direction;
        if (layout.Height(row) > 0)
            --steps;
    }
    const int64_t before = layout.Offset();
    layout.ScrollToRow(row);
    return layout.Offset() != before;
}

void TKX_BarCalendar::ScrollBoxChange(TKX_ScrollAxis axis)
{
    if (d->m_paintSuspended || !d->m_document)
        return;
    if (axis == TKX_ScrollAxis::Horizontal) {
        d->m_rows.SetScrolling(true);
        Ruler().SetScrollBarPos(HorizontalScrollPosition());
        // LinkStart does not move with the scroll, so the press point is derived again: 500 at
        // position 120 gives 380.
        d->m_input.PressPoint.setX(d->m_input.LinkStart.x() - HorizontalScrollPosition());
        d->m_rows.SetScrolling(false);
        d->m_paintBox->Repaint();
        return;
    }
    // The vertical bar counts pixels of the shared rows: the table and the chart follow the
    // layout's offset (RowLayoutChanged).
    d->m_layout->SetOffset(VerticalScrollPosition());
    // Writes the offset the layout settled on back to the bar.
    ShowRowRange();
}

// The horizontal path with an unchanged position ends in a repaint, so it serves as a refresh.
void TKX_BarCalendar::RepaintVisibleArea()
{
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}
