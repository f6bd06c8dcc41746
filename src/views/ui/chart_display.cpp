// How the chart looks: colours, marks, ruler rows, paint mode and grid lines.

#include "views/ui/chart_display.h"

#include "calendar/date_ruler_model.h"
#include "calendar/ui/date_ruler.h"
#include "foundation/color_table.h"
#include "foundation/ui/ph_scroll_box.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

namespace
{
// Keeps the chart's display settings and passes them on to the parts that draw. Most plain
// switches and the background colour live here, and their setters return early on an unchanged
// value, so only a real change asks the chart to repaint. The day colours are not stored here:
// getters and setters go through to the date ruler's model. The ruler rows, the flat look and the
// non-working hours are kept here and also handed to the ruler on every call, changed or not.
QPen LinePen(TColor color, Qt::PenStyle style, int width = 1)
{
    QPen pen(TColorToQColor(color));
    pen.setStyle(style);
    pen.setWidth(width);
    return pen;
}
} // namespace

TKX_ChartDisplay::TKX_ChartDisplay(TKX_BarCalendar &chart)
    : m_chart(chart), m_dayLine(LinePen(clGray, Qt::DotLine), gInFront),
      m_weekLine(LinePen(clGray, Qt::SolidLine), gInFront),
      m_monthLine(LinePen(clBlack, Qt::SolidLine), gInFront),
      m_rowLine(LinePen(clGray, Qt::SolidLine), gBehind),
      m_boldLayerLine(LinePen(clGray, Qt::SolidLine, 2), gInFront),
      m_hourLine(LinePen(clSilver, Qt::SolidLine), gInFront),
      m_halfHourLine(LinePen(clSilver, Qt::SolidLine), gInFront),
      m_quotHourLine(LinePen(clSilver, Qt::SolidLine), gInFront)
{
    // The handlers are attached after the lines have their pens, and they capture this object, so
    // it must stay at its address for as long as a line can call them.
    for (TKX_GridLine *line : {&m_dayLine, &m_weekLine, &m_monthLine, &m_rowLine, &m_boldLayerLine,
                               &m_hourLine, &m_halfHourLine, &m_quotHourLine})
        line->OnGridLineChange = [this] { m_chart.Invalidate(); };
}

void TKX_ChartDisplay::SetChartColor(TColor color)
{
    if (color == m_color)
        return;
    // Stored before the repaint is asked for, so a paint that starts from there already sees the
    // new colour.
    m_color = color;
    m_chart.Invalidate();
}

TColor TKX_ChartDisplay::ColorWeekend() const
{
    return m_chart.Ruler().ColorWeekend();
}

void TKX_ChartDisplay::SetColorWeekend(TColor color)
{
    // There is no own copy to compare with, so setting the same colour again still repaints the
    // chart.
    m_chart.Ruler().SetColorWeekend(color);
    m_chart.Invalidate();
}

TColor TKX_ChartDisplay::ColorBankHoliday() const
{
    return m_chart.Ruler().ColorBankHoliday();
}

void TKX_ChartDisplay::SetColorBankHoliday(TColor color)
{
    m_chart.Ruler().SetColorBankHoliday(color);
    m_chart.Invalidate();
}

TColor TKX_ChartDisplay::ColorInfoDay() const
{
    return m_chart.Ruler().ColorInfoDay();
}

void TKX_ChartDisplay::SetColorInfoDay(TColor color)
{
    m_chart.Ruler().SetColorInfoDay(color);
    m_chart.Invalidate();
}

TColor TKX_ChartDisplay::ColorHoliday() const
{
    return m_chart.Ruler().ColorHoliday();
}

void TKX_ChartDisplay::SetColorHoliday(TColor color)
{
    m_chart.Ruler().SetColorHoliday(color);
    m_chart.Invalidate();
}

void TKX_ChartDisplay::SetShowNonWorkingDays(bool show)
{
    if (show == m_showNonWorkingDays)
        return;
    m_showNonWorkingDays = show;
    m_chart.Invalidate();
}

void TKX_ChartDisplay::SetShowNonWorkingHours(bool show)
{
    m_showNonWorkingHours = show;
    m_chart.Ruler().SetShowNonWorkingHours(show);
}

void TKX_ChartDisplay::SetShowToday(bool show)
{
    if (show == m_showToday)
        return;
    m_showToday = show;
    m_chart.Invalidate();
}

void TKX_ChartDisplay::SetShowDateHint(bool show)
{
    if (show == m_showDateHint)
        return;
    m_showDateHint = show;
    m_chart.DateRuler()->setToolTipDuration(show ? -1 : 0);
    m_chart.PaintBox()->setToolTipDuration(show ? -1 : 0);
}

void TKX_ChartDisplay::SetShowElapsedTime(bool show)
{
    if (show == m_showElapsedTime)
        return;
    m_showElapsedTime = show;
    m_chart.Invalidate();
}

void TKX_ChartDisplay::SetStandardPaintMode(bool standard)
{
    if (standard == m_standardPaintMode)
        return;
    m_standardPaintMode = standard;
    m_chart.Invalidate();
}

void TKX_ChartDisplay::SetVisibleRulers(TKX_DateRulerStyle rulers)
{
    m_visibleRulers = rulers;
    // The ruler gets only the month, week and day bits, while VisibleRulers keeps answering the
    // whole set as it was given.
    m_chart.Ruler().SetStyle(rulers & (drsM | drsW | drsD));
    TKX_TableCoupling &table = m_chart.TableCoupling();
    // The style must be set first, as the height is read from the ruler here. With a ruler height
    // of 60 and a header row of 20, the handler gets 60 - 20 - 1 = 39.
    if (m_chart.OnDateRulerChanged && table.HasTable())
        m_chart.OnDateRulerChanged(m_chart.Ruler().Height() - table.TableRowHeight(0) - 1);
}

void TKX_ChartDisplay::SetFlat(bool flat)
{
    m_flat = flat;
    m_chart.Ruler().SetFlat(flat);
    // The ruler's model and its widget are separate: the model takes the flag, and the widget has
    // to be told to repaint.
    m_chart.DateRuler()->update();
    m_chart.Invalidate();
    m_chart.ScrollBox()->SetFlat(flat);
}
