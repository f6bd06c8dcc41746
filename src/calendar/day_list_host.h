#pragma once

#include <optional>

#include "calendar/date_ruler_style.h"

// What a day list asks of the plan it belongs to. The day list lays days out in pixels with the
// time rows of the date ruler that shows the plan; without a chart it lays out whole days only.
// Counting and adding working time never depend on it.
class TKX_DayListHost
{
public:
    virtual ~TKX_DayListHost() = default;
    // The style of the date ruler of the chart that shows the plan now; nullopt while no chart
    // shows it.
    virtual std::optional<TKX_DateRulerStyle> ChartRulerStyle() const = 0;
};
