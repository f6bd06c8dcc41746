#pragma once

#include "calendar/date_ruler_style.h"

#include <array>
#include <optional>
#include <vector>

// One entry of the chart's zoom history: the day width in force before the change that made it.
struct TKX_ZoomFactor {
    double Factor = 0;
};

// The zoom history of a chart: one entry per zoom change made outside a restore, never
// shortened; the index names the entry the next "previous zoom" restores and steps back by one
// with each restore.
class TKX_ZoomHistory
{
public:
    // Records the day width before a change (nothing while a restore applies an entry).
    void Record(double previousFactor);
    // The factor to restore for index (-1: the current index), and steps back; none when the
    // index lies outside the history (nothing zoomed yet, or stepped back past the first).
    std::optional<double> TakePrevious(int index = -1);
    bool Restoring() const { return m_restoring; }
    void SetRestoring(bool restoring) { m_restoring = restoring; }
    int Index() const { return m_index; }
    int Count() const { return int(m_entries.size()); }
    const TKX_ZoomFactor &Entry(int index) const { return m_entries[size_t(index)]; }

private:
    std::vector<TKX_ZoomFactor> m_entries;
    int m_index = -1;
    bool m_restoring = false;
};

// The fixed day widths of the chart's zoom commands, from the thresholds of the first day
// (hour 70, half hour 250, quarter hour 325).
constexpr double ZoomDaysWidth = 12;
double ZoomHoursWidth(const std::array<double, 9> &limits);
double ZoomHalfHoursWidth(const std::array<double, 9> &limits);
double ZoomQuarterHoursWidth(const std::array<double, 9> &limits);
// Zoom in and out: 1.5 times wider (not at or beyond 800) and narrower.
constexpr double ZoomStep = 1.5;
constexpr double ZoomInLimit = 800;

// The rows of the date ruler for a day width, by the first day's thresholds: day/hour/quarter
// hour from the quarter-hour threshold, day/hour/half hour from the half-hour one, week/day/hour
// from the hour one, month/week/day from 10 pixels, then year/month/week, and below 1 and 0.5
// pixels ever coarser rows of years.
TKX_DateRulerStyle RulerStyleForDayWidth(double dayWidth, const std::array<double, 9> &limits);
