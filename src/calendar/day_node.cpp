/*
 * Decides which day kinds a count filter accepts, and answers questions about one day from its own
 * fields and, through List, from its day list's weekday masks and notes. A node without a list
 * still answers, with the default mask and an empty note.
 */
#include "calendar/day_node.h"

#include "calendar/day_list.h"
#include "foundation/date_helpers.h"

#include <algorithm>
#include <cmath>

bool DayMatchesCountKind(int countKind, TKX_DayKind dayKind)
{
    switch (countKind) {
    case dcWorkingDays:
    case dcActualWorkingDays:
        return dayKind == dkWorkingDay || dayKind == dkInfoDay;
    case dcAllDays:
        return true;
    case dcWeekend:
        return dayKind == dkWeekend;
    case dcBankHoliday:
        return dayKind == dkBankHoliday;
    case dcInfoDay:
        return dayKind == dkInfoDay;
    case dcHoliday:
        return dayKind == dkHoliday;
    default:
        return false;
    }
}

TKX_WorkingSlots TKX_DayNode::GetWorkingSlots() const
{
    if (List) {
        // A weekday for which the list gives no working day falls through to the default mask.
        if (const TKX_WorkingDay *day = List->WorkingDays().DayOf(Weekday()))
            return day->Slots();
    }
    return DefaultWorkingSlots();
}

QString TKX_DayNode::Note() const
{
    return List ? List->NoteOf(*this) : QString();
}

int TKX_DayNode::WorkMinutes() const
{
    const TKX_WorkingSlots mask = GetWorkingSlots();
    return static_cast<int>(std::count_if(mask.begin(), mask.end(), [](quint8 s) { return s != 0; })) * 15;
}

int TKX_DayNode::DaysToYearEnd() const
{
    const TDateTime yearEnd = EncodeDate(Year, 12, 31);
    if (yearEnd == 0)
        return 0;
    // From midnight on 30 December the difference is 1, so the result is 2.
    return static_cast<int>(std::trunc(yearEnd - Date)) + 1;
}
