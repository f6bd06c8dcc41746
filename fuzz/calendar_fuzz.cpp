// Calendar files (*.CAL) with their working times and special days, and the day list built from
// what they hold.

#include "fuzz_support.h"

#include "calendar/calendar_file.h"
#include "calendar/calendar_header.h"
#include "calendar/day_list.h"
#include "foundation/date_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("FUZZ.CAL"), InputBytes(data, size));
    TKX_CalendarFile calendar;
    calendar.LoadFromFile(path);
    calendar.EarliestWorkStart();
    calendar.LatestWorkEnd();
    calendar.ToLines();
    TKX_CalendarHeader header;
    header.SetFileName(path);
    header.ReadHeader();

    // A plan quarter on the calendar: the arithmetic over whatever working time it holds.
    const TDateTime start = EncodeDate(2024, 1, 1);
    TKX_DayList days(calendar, start, start + 90, 20);
    for (int step = 0; step < 90; step += 7) {
        const TDateTime t = start + step + 0.4;
        days.IncWorkMinutes(600, 0, t);
        days.IncWorkMinutes(-600, 0, t);
        days.NextWorkTime(1, t);
        days.PrevWorkTime(1, t);
        days.NextWorkingDay(true, 1, t);
        days.PrevWorkingDay(true, 1, t);
        days.CountWorkMinutes(0, t, t + 9);
        days.IncDays(5, 0, t);
    }
    calendar.SaveToFile(ScratchFolder() + QStringLiteral("SAVED.CAL"));
    return 0;
}
