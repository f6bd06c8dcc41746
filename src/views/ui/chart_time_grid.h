#pragma once

#include "document/charthost/text_measuring.h"
#include "foundation/types.h"
#include "views/zoom_history.h"

class TKX_DateRulerModel;
class TKX_DayList;
struct TKX_DayNode;

// The chart's time grid: the days it shows (the date ruler's while a document is bound, none
// otherwise), the time slots of a day (hours, half and quarter hours; units as the day list
// counts them) with the working ones, the time rows the ruler shows at the day width, and the
// zoom (the day width asked for last, with its history). It needs no widget.
class TKX_ChartTimeGrid
{
public:
    // The ruler whose days the grid shows; null while no document is bound.
    void Bind(const TKX_DateRulerModel *ruler) { m_ruler = ruler; }
    TKX_DayList *Days() const;
    // The first day; null without days.
    const TKX_DayNode *FirstDay() const;

    // Slots of the unit per day, at least 1 (whole days of 24 hours when non-working hours show).
    int SlotsPerDay(const TKX_DayNode &day, int unit) const;
    // The same for the day of a date.
    int SlotsPerDay(TDateTime date, TKX_DaySlot slot) const;
    bool IsNonWorkingSlot(const TKX_DayNode &day, int slot, int unit) const;
    int FirstShownSlot(const TKX_DayNode &day, int unit) const;
    bool IsShownSlot(const TKX_DayNode &day, int slot, int unit) const;
    // True when a time row asked for (64 hour, 128 half hour, 256 quarter hour) is shown and the
    // day width reaches its threshold.
    bool IsHourRulerShown(int flags) const;

    // The day width the chart was zoomed to last (0 before the first zoom).
    double ZoomFactor() const { return m_zoomFactor; }
    void KeepZoomFactor(double width) { m_zoomFactor = width; }
    TKX_ZoomHistory &ZoomHistory() { return m_zoomHistory; }
    const TKX_ZoomHistory &ZoomHistory() const { return m_zoomHistory; }

private:
    const TKX_DateRulerModel *m_ruler = nullptr;
    double m_zoomFactor = 0;
    TKX_ZoomHistory m_zoomHistory;
};
