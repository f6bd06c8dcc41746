/*
 * Keeps the day widths a chart had before its zoom changes, hands them back newest first, and
 * turns a day width into the rows of the date ruler.
 */
#include "views/zoom_history.h"

void TKX_ZoomHistory::Record(double previousFactor)
{
    if (m_restoring)
        return;
    // A new entry goes behind those already stepped back over: with 3 entries and index 0 it
    // becomes entry 3, and the index jumps to 3.
    m_entries.push_back({previousFactor});
    m_index = Count() - 1;
}

std::optional<double> TKX_ZoomHistory::TakePrevious(int index)
{
    const int i = index == -1 ? m_index : index;
    if (i < 0 || i >= Count())
        return std::nullopt;
    m_index = i - 1;
    return m_entries[size_t(i)].Factor;
}

double ZoomHoursWidth(const std::array<double, 9> &limits)
{
    return limits[0] + 100;
}

double ZoomHalfHoursWidth(const std::array<double, 9> &limits)
{
    return limits[1] + 1;
}

double ZoomQuarterHoursWidth(const std::array<double, 9> &limits)
{
    return limits[2] * 2;
}

TKX_DateRulerStyle RulerStyleForDayWidth(double d, const std::array<double, 9> &limits)
{
    if (d >= limits[2])
        return drsD | drsHour | drsQuaterHour;
    if (d >= limits[1])
        return drsD | drsHour | drsHalfHour;
    if (d >= limits[0])
        return drsW | drsD | drsHour;
    if (d >= limits[8])
        return drsM | drsW | drsD;
    if (d < limits[4])
        return drs10Y | drs5Y | drsY;
    if (d < limits[5])
        return drs5Y | drsY | drsM;
    return drsY | drsM | drsW;
}
