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
#include <cmath>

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
    double x = width > 0 ? width : 20;
    d->m_timeGrid.ZoomHistory().Record(d->m_timeGrid.ZoomFactor());
    const TDateTime leftDate = days->PixelToDate(HorizontalScrollPosition() + 1);
    const int n = days->Count();
    const double fit = double(ClientWidthWithBar()) / (n + 1);
    const bool fitted = fit >= x;
    if (fitted) {
        x = fit;
        SetHorizontalScrollPosition(0);
    }
    Ruler().SetDayWidth(x);
    if (days->DayWidth() != x)
        days->SetDayWidth(x);
    d->m_timeGrid.KeepZoomFactor(days->DayWidth());
    d->m_document->DayWidth = d->m_timeGrid.ZoomFactor();

    const TKX_DateRulerStyle style = RulerStyleForDayWidth(d->m_timeGrid.ZoomFactor(), days->GetDay(0)->ZoomLimits);
    if (style != Ruler().Style()) {
        Ruler().SetStyle(style);
        if (OnDateRulerChanged && d->m_table->HasTable())
            OnDateRulerChanged(Ruler().Height() - d->m_table->TableRowHeight(0) - 1);
    }
    UpdateScrollBars();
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
        horz.SetMax(std::max(0, days->TotalWidth() + w - 2 * width()));
        int small = int(std::lround(days->DayWidth()));
        const TKX_DayNode &first = *days->GetDay(0);
        for (auto [flag, unit] :
             {std::pair{int(drsHour), 0}, {int(drsHalfHour), 1}, {int(drsQuaterHour), 2}}) {
            if (d->m_timeGrid.IsHourRulerShown(flag))
                small = int(std::lround(days->DayWidth() / d->m_timeGrid.SlotsPerDay(first, unit)));
        }
        horz.SetSmallChange(std::max(1, small));
        horz.SetLargeChange(std::max(1, small));
    }
    // The rows' offsets follow the model change that asked for new ranges.
    d->m_document->Layers().UpdateRowOffsets();
    if (d->m_table->HasTable())
        d->m_rows.SetVisibleTableRows(d->m_table->TableVisibleRowCount());
    TphScrollBar &vert = d->m_scrollBox->VertScrollBar();
    const int visibleLayers = std::max(1, d->m_document->Layers().GetVisibleCount());
    const TKX_CalendarLayer *active = d->m_rows.ActiveLayer() ? d->m_rows.ActiveLayer() : d->m_document->GetActiveLayer();
    vert.SetMin(1);
    vert.SetMax(std::max(1, d->m_document->RowCount() - d->m_rows.VisibleTableRows() / visibleLayers + 1 -
                                (active ? active->GetHiddenRowCount() : 0)));
    vert.SetSmallChange(1);
    vert.SetLargeChange(10);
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
    const int position = std::max(0, std::min(days->DateToPixel(false, bar->StartDate) - 40, max) - 1);
    SetHorizontalScrollPosition(position);
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

// ---- scrolling ------------------------------------------------------------------------------

void TKX_BarCalendar::ScrollBoxChange(TKX_ScrollAxis axis)
{
    if (d->m_paintSuspended || !d->m_document)
        return;
    d->m_rows.SetScrolling(true);
    int sign = 0;
    int shift = 0;
    if (axis == TKX_ScrollAxis::Horizontal) {
        Ruler().SetScrollBarPos(HorizontalScrollPosition());
        d->m_input.PressPoint.setX(d->m_input.LinkStart.x() - HorizontalScrollPosition());
    } else {
        const int p = VerticalScrollPosition();
        const int t = d->m_rows.GridRowOfVisibleRow(p);
        if (t != d->m_rows.TopGridRow() && t >= 1) {
            const TKX_CalendarLayer *active = d->m_rows.ActiveLayer() ? d->m_rows.ActiveLayer() : d->m_document->GetActiveLayer();
            int s = 0;
            int n = 0;
            for (const auto &layer : d->m_document->Layers()) {
                if (!layer->Visible())
                    continue;
                ++n;
                if (layer.get() != active)
                    s += layer->PasRowHeight();
            }
            n = std::max(n, 1);
            sign = d->m_rows.TopGridRow() > t ? 1 : -1;
            const int rowNum = sign > 0 ? (t + n - 1) / n : (d->m_rows.TopGridRow() + n - 1) / n;
            if (active && rowNum >= 1 && rowNum <= active->GetRowCount())
                s += active->GetRow(rowNum)->Height();
            // The scroll bar already stands at p: keep it there.
            const int position = VerticalScrollPosition();
            SetTopGridRow(t);
            SetVerticalScrollPosition(position);
            d->m_table->SetTableTopRow(t);
            shift = sign * s;
        }
        d->m_input.PressPoint.setY(d->m_input.LinkStart.y() - TopRowOffset());
        d->m_input.DragShift = shift;
    }
    d->m_rows.SetScrolling(false);
    d->m_paintBox->Repaint();
    d->m_input.DragShift = 0;
}

void TKX_BarCalendar::RepaintVisibleArea()
{
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}
