#pragma once

#include <QString>

#include <array>

#include "calendar/working_day.h"
#include "foundation/types.h"

class TKX_DayList;

// The kind of one day of a day list.
enum TKX_DayKind : quint8 {
    dkWorkingDay = 0,  // "A"
    dkWeekend = 1,     // "W"
    dkBankHoliday = 2, // "F"
    dkInfoDay = 3,     // "a": an information day is worked
    dkHoliday = 4,     // "U": company holiday
};

// The filter of the day list's counting and adding: which days count.
enum TKX_DayCountKind : int {
    dcWorkingDays = 0, // days of kind 0 and 3
    dcAllDays = 1,
    dcWeekend = 2,
    dcBankHoliday = 3,
    dcInfoDay = 4,
    dcHoliday = 5,
    dcActualWorkingDays = 6, // as 0
};

// Units of a duration (a bar's, a link's wait time), stored as their number in plan files. The
// numbers are those of the count kinds of the same days, so a unit is also a day-list filter.
enum class TKX_DurationType : quint8 {
    WorkingDays = 0,       // "at"
    CalendarDays = 1,      // "kt"
    ActualWorkingDays = 6, // "tt"
};

// The sub-day units of the date ruler's time rows.
enum TKX_TimeUnit : int {
    tuHour = 0,
    tuHalfHour = 1,
    tuQuarterHour = 2,
};

// The end flags of CountDaysBetween and CountWorkMinutesBetween. The first-day flag leaves the
// first day out only when it is 1, the last-day flag the last day only when it is 3.
enum TKX_RangeBound : int {
    rbFirstCounted = 0,
    rbFirstLeftOut = 1,
    rbLastCounted = 2,
    rbLastLeftOut = 3,
};

// True when a day of that kind counts for the filter.
bool DayMatchesCountKind(int countKind, TKX_DayKind dayKind);

// Something registered on one day of a plan's day list (the plan's date bookmark of that day).
// The day does not own it; whoever registers it takes it off before it goes.
class TKX_DayMark
{
public:
    virtual ~TKX_DayMark() = default;
    virtual QString MarkName() const = 0;
    virtual TColor MarkColor() const = 0;
};

// One calendar day of a day list: a plain record that the day list fills and lays out.
struct TKX_DayNode {
    // The minimum day widths of the hour, half-hour and quarter-hour rows come first; the chart
    // compares the day width with all nine to choose the ruler's rows.
    static constexpr std::array<double, 9> DefaultZoomLimits = {70, 250, 325, 0.1, 0.5, 1, 20, 2, 10};

    // The limits are the same for every day.
    static constexpr std::array<double, 9> ZoomLimits = DefaultZoomLimits;

    // Fields ordered by size, so that a node of a long plan takes little room.
    const TKX_DayList *List = nullptr;
    // The day at midnight; DayAtPixel leaves a time in it until ResetDayTime.
    TDateTime Date = 0;
    double Width = 0; // pixels
    double X = 0;     // pixel offset of the left edge
    TKX_DayMark *ColBookmark = nullptr;
    // Top of the day's row on the time-space diagram's upright time axis; 0 when it has none.
    double DiagramY = 0;
    quint16 Day = 0;
    quint16 Month = 0;
    quint16 Year = 0;
    quint16 Quarter = 0;
    TKX_DayKind Kind = dkWorkingDay;
    quint8 IsoWeek = 0;
    quint8 WeekdayMondayFirst = 0; // 1 = Monday ... 7 = Sunday
    quint8 DaysInMonth = 0;

    // Note of the special day; empty when none (kept by the list).
    QString Note() const;
    // Weekday 1 = Sunday ... 7 = Saturday.
    int Weekday() const { return WeekdayMondayFirst % 7 + 1; }
    // The working quarter hours of the day's weekday (the default mask without a list).
    TKX_WorkingSlots GetWorkingSlots() const;
    // Working slots of the mask * 15.
    int WorkMinutes() const;
    bool IsNewYearsDay() const { return Day == 1 && Month == 1; }
    // Days to 31 December, both counted.
    int DaysToYearEnd() const;
};
