/*
 * Decodes a date and encodes it again with day 1 or the month's length, so a time of day is lost
 * on the way.
 */
#include "document/plan/month_bounds.h"

#include "foundation/date_helpers.h"

TDateTime FirstDayOfMonth(TDateTime date)
{
    int year = 0, month = 0, day = 0;
    return DecodeDate(date, year, month, day) ? EncodeDate(year, month, 1) : date;
}

TDateTime LastDayOfMonth(TDateTime date)
{
    int year = 0, month = 0, day = 0;
    return DecodeDate(date, year, month, day) ? EncodeDate(year, month, DaysInMonth(year, month)) : date;
}
