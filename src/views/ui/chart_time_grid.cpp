// The time grid of the chart: the days it shows, their time slots and the time rows of the ruler.

#include "views/ui/chart_time_grid.h"

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"

#include <algorithm>

// Answers questions about days and their time slots from the day list of the ruler's model. The
// list is fetched anew for each question, so the grid keeps no copy that could go stale. Without a
// ruler or a list, the answers are harmless defaults: one slot per day, first slot 0, and no for
// the yes-or-no questions.
TKX_DayList *TKX_ChartTimeGrid::Days() const
{
    return m_ruler ? m_ruler->DayList() : nullptr;
}

const TKX_DayNode *TKX_ChartTimeGrid::FirstDay() const
{
    const TKX_DayList *days = Days();
    return days && !days->IsEmpty() ? days->GetDay(0) : nullptr;
}

int TKX_ChartTimeGrid::SlotsPerDay(const TKX_DayNode &day, int unit) const
{
    const TKX_DayList *days = Days();
    // At least 1, so a caller can divide a day's width by the result.
    return days ? std::max(1, days->WorkUnitsPerDay(day, unit)) : 1;
}

int TKX_ChartTimeGrid::SlotsPerDay(TDateTime date, TKX_DaySlot slot) const
{
    const TKX_DayList *days = Days();
    if (!days || days->IsEmpty())
        return 1;
    return SlotsPerDay(*days->GetDay(days->IndexOfDate(date)), int(slot));
}

bool TKX_ChartTimeGrid::IsNonWorkingSlot(const TKX_DayNode &day, int slot, int unit) const
{
    const TKX_DayList *days = Days();
    return days && days->IsFreeUnit(day, slot, unit);
}

int TKX_ChartTimeGrid::FirstShownSlot(const TKX_DayNode &day, int unit) const
{
    const TKX_DayList *days = Days();
    return days ? days->FirstWorkUnit(day, unit) : 0;
}

bool TKX_ChartTimeGrid::IsShownSlot(const TKX_DayNode &day, int slot, int unit) const
{
    const TKX_DayList *days = Days();
    // Both the first and the last work unit count as shown.
    return days && days->FirstWorkUnit(day, unit) <= slot && slot <= days->LastWorkUnit(day, unit);
}

bool TKX_ChartTimeGrid::IsHourRulerShown(int flags) const
{
    const TKX_DayList *days = Days();
    const TKX_DayNode *first = FirstDay();
    if (!days || !first)
        return false;
    // m_ruler is not null here, since Days() found a list through it.
    const TKX_DateRulerStyle style = m_ruler->Style();
    const double w = days->DayWidth();
    // A time row counts only if it is asked for, switched on in the style, and the days are wide
    // enough for its limit. One such row is enough, and the first day's limits serve for the whole
    // grid.
    return ((flags & drsHour) && (style & drsHour) && w >= first->ZoomLimits[0]) ||
           ((flags & drsHalfHour) && (style & drsHalfHour) && w >= first->ZoomLimits[1]) ||
           ((flags & drsQuaterHour) && (style & drsQuaterHour) && w >= first->ZoomLimits[2]);
}
