// Working-time texts ("8:00 - 12:00; 13:00 - 17:00") of calendars and plan headers.

#include "fuzz_support.h"

#include "calendar/working_day.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = InputText(data, size);
    TKX_WorkingDay::NormalizeTime(text);
    QStringList starts, ends;
    TKX_WorkingDay::ParseTimeLists(text, starts, ends);
    const TKX_WorkingSlots mask = TKX_WorkingDay::ParseSlots(text);
    // The text of a mask reads back as the same mask.
    if (TKX_WorkingDay::ParseSlots(SlotsToTimesText(mask)) != mask)
        std::abort();
    TKX_WorkingDay day(nullptr, 2);
    day.SetWorkingTimes(text);
    day.TakeWorkingTimes(text);
    day.WorkHours();
    return 0;
}
