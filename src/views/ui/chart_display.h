#pragma once

#include "calendar/date_ruler_style.h"
#include "foundation/types.h"
#include "views/grid_line.h"

class TKX_BarCalendar;

// How the chart looks: its background colour, the day colours it shares with the date ruler,
// what it marks (non-working days and hours, today, elapsed time, date hints), the ruler rows,
// the flat look, the paint mode, the buffers' fill and the eight grid lines. A change that shows
// repaints the chart.
class TKX_ChartDisplay
{
public:
    explicit TKX_ChartDisplay(TKX_BarCalendar &chart);

    TColor ChartColor() const { return m_color; }
    void SetChartColor(TColor color);
    // The day colours are the date ruler's.
    TColor ColorWeekend() const;
    void SetColorWeekend(TColor color);
    TColor ColorBankHoliday() const;
    void SetColorBankHoliday(TColor color);
    TColor ColorInfoDay() const;
    void SetColorInfoDay(TColor color);
    TColor ColorHoliday() const;
    void SetColorHoliday(TColor color);

    bool ShowNonWorkingDays() const { return m_showNonWorkingDays; }
    void SetShowNonWorkingDays(bool show);
    bool ShowNonWorkingHours() const { return m_showNonWorkingHours; }
    // Passed to the date ruler (whole days of 24 hours); does not repaint.
    void SetShowNonWorkingHours(bool show);
    bool ShowToday() const { return m_showToday; }
    void SetShowToday(bool show);
    // Hints on the ruler and the chart.
    bool ShowDateHint() const { return m_showDateHint; }
    void SetShowDateHint(bool show);
    bool ShowElapsedTime() const { return m_showElapsedTime; }
    void SetShowElapsedTime(bool show);
    // One paint pass in a fixed order, or a behind pass and a front pass.
    bool StandardPaintMode() const { return m_standardPaintMode; }
    void SetStandardPaintMode(bool standard);
    TKX_DateRulerStyle VisibleRulers() const { return m_visibleRulers; }
    // The ruler shows the month, week and day rows of the set; with a table coupled,
    // OnDateRulerChanged tells the new ruler height less the table's header row.
    void SetVisibleRulers(TKX_DateRulerStyle rulers);
    bool Flat() const { return m_flat; }
    // Ruler, chart and scroll box drawn flat (the scroll box only where the platform has flat
    // scroll bars).
    void SetFlat(bool flat);
    // Bar buffers hatched, else solid in the buffer colour (black).
    bool BuffBarColor() const { return m_buffBarColor; }
    void SetBuffBarColor(bool hatched) { m_buffBarColor = hatched; }
    TColor BufferColor() const { return m_bufferColor; }

    TKX_GridLine &DayLine() { return m_dayLine; }
    TKX_GridLine &WeekLine() { return m_weekLine; }
    TKX_GridLine &MonthLine() { return m_monthLine; }
    TKX_GridLine &RowLine() { return m_rowLine; }
    TKX_GridLine &BoldLayerLine() { return m_boldLayerLine; }
    TKX_GridLine &HourLine() { return m_hourLine; }
    TKX_GridLine &HalfHourLine() { return m_halfHourLine; }
    TKX_GridLine &QuotHourLine() { return m_quotHourLine; }

private:
    TKX_BarCalendar &m_chart;
    TColor m_color = 0xFFFFFF;
    bool m_showNonWorkingDays = true;
    bool m_showNonWorkingHours = false;
    bool m_showToday = true;
    bool m_showDateHint = true;
    bool m_showElapsedTime = false;
    bool m_flat = false;
    bool m_standardPaintMode = false;
    bool m_buffBarColor = false;
    TColor m_bufferColor = 0;
    TKX_DateRulerStyle m_visibleRulers = 511;

    TKX_GridLine m_dayLine;
    TKX_GridLine m_weekLine;
    TKX_GridLine m_monthLine;
    TKX_GridLine m_rowLine;
    TKX_GridLine m_boldLayerLine;
    TKX_GridLine m_hourLine;
    TKX_GridLine m_halfHourLine;
    TKX_GridLine m_quotHourLine;
};
