#pragma once

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "foundation/types.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Small date helpers of the scheduling engine over a plan's day list.
namespace ScheduleDays
{

// The day of a date-time (midnight).
inline double Day(TDateTime value)
{
    return std::floor(value);
}

inline bool SameDay(TDateTime a, TDateTime b)
{
    return Day(a) == Day(b);
}

// The day's working start / end as a date-time.
inline TDateTime WorkStartOf(const TKX_DayList &days, TDateTime value)
{
    return Day(value) + days.WorkStartMinute(value) / 1440.0;
}

inline TDateTime WorkEndOf(const TKX_DayList &days, TDateTime value)
{
    return Day(value) + days.WorkEndMinute(value) / 1440.0;
}

// True when the date has no time of day.
inline bool HasNoTime(TDateTime value)
{
    return std::fabs(value - Day(value)) < 1e-9;
}

// Equality of two moments to a tolerance of days (a ten-thousandth or a thousandth of a day as
// the callers ask).
inline bool Near(TDateTime a, TDateTime b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

// The bars of a collection as a list of their own (the collection may change meanwhile).
inline std::vector<TKX_BarNode *> BarsOf(const TKX_BarNodeItems &items)
{
    std::vector<TKX_BarNode *> list;
    list.reserve(size_t(items.Count()));
    for (const auto &item : items)
        list.push_back(item.get());
    return list;
}

// Orders a list of bars as the layer orders children: 0 by start, 1 by row ascending, 2 by row
// descending; any other order leaves the list as it is. Equal keys keep their order.
inline void SortBars(std::vector<TKX_BarNode *> &list, int order)
{
    switch (order) {
    case 0:
        std::stable_sort(list.begin(), list.end(), [](const TKX_BarNode *a, const TKX_BarNode *b) {
            return a->StartDate < b->StartDate;
        });
        break;
    case 1:
        std::stable_sort(list.begin(), list.end(),
                         [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; });
        break;
    case 2:
        std::stable_sort(list.begin(), list.end(),
                         [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row > b->Row; });
        break;
    default:
        break;
    }
}

// The children of a bar at any depth from the collection's index, ordered as the layer orders
// them: 0 by start, 1 by row ascending, 2 by row descending.
inline std::vector<TKX_BarNode *> Children(const TKX_BarNodeItems &items, const TKX_BarNode *bar, int order)
{
    std::vector<TKX_BarNode *> list;
    items.ChildBars(bar, list);
    SortBars(list, order);
    return list;
}

// The child with the latest end after the bar's start; null when none.
inline TKX_BarNode *LastEndingChild(const TKX_BarNodeItems &items, const TKX_BarNode *bar)
{
    std::vector<TKX_BarNode *> list;
    items.ChildBars(bar, list);
    TKX_BarNode *last = nullptr;
    TDateTime end = bar->StartDate;
    for (TKX_BarNode *child : list)
        if (child->EndDate > end) {
            end = child->EndDate;
            last = child;
        }
    return last;
}

} // namespace ScheduleDays
