/*
 * Times building a ten-year day list and the date arithmetic on it: counting and adding working
 * minutes and days. The calendar and the list are each built on first use and then shared by
 * reference. The query benchmarks fetch the list before their loops, so its construction is not
 * timed; they only read it, so their order does not matter.
 */
#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "foundation/date_helpers.h"

#include <benchmark/benchmark.h>

namespace
{

// A working calendar as plans use it: Monday to Friday, two blocks a day, a dozen holidays a year.
const TKX_CalendarFile &Calendar()
{
    static TKX_CalendarFile calendar;
    static bool built = false;
    if (!built) {
        calendar.SetWeekend(71);
        // The holidays reach past both ends of the 2024 to 2033 frame.
        for (int year = 2020; year <= 2040; ++year) {
            for (const auto &[month, day] : {std::pair{1, 1},
                                             {1, 6},
                                             {4, 18},
                                             {4, 21},
                                             {5, 1},
                                             {5, 29},
                                             {6, 9},
                                             {6, 19},
                                             {10, 3},
                                             {11, 1},
                                             {12, 25},
                                             {12, 26}})
                calendar.Holidays().SetDayKindRange("F", "Feiertag", EncodeDate(year, month, day),
                                                    EncodeDate(year, month, day));
        }
        // Monday to Friday three weeks later, so the closure takes out fifteen weekdays in one
        // block.
        calendar.Holidays().SetDayKindRange("U", "Betriebsurlaub", EncodeDate(2026, 8, 3),
                                            EncodeDate(2026, 8, 21));
        built = true;
    }
    return calendar;
}

// Both ends count as days of the plan: ten years with three leap days, 3653 days.
const TDateTime FrameStart = EncodeDate(2024, 1, 1);
const TDateTime FrameEnd = EncodeDate(2033, 12, 31);

const TKX_DayList &TenYears()
{
    static TKX_DayList list(Calendar(), FrameStart, FrameEnd, 20);
    return list;
}

void BM_BuildDayListTenYears(benchmark::State &state)
{
    const TKX_CalendarFile &calendar = Calendar();
    for (auto _ : state) {
        // The list is local to the loop, so its destruction is timed along with its construction.
        TKX_DayList list(calendar, FrameStart, FrameEnd, 20);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_BuildDayListTenYears)->Unit(benchmark::kMicrosecond);

void BM_CountWorkMinutesTenYearsApart(benchmark::State &state)
{
    const TKX_DayList &list = TenYears();
    // Both times fall inside a day, so the first and last day count only in part.
    const TDateTime from = EncodeDateTime(2024, 1, 2, 9, 15, 0);
    const TDateTime to = EncodeDateTime(2033, 12, 30, 14, 45, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.CountWorkMinutes(0, from, to));
}
BENCHMARK(BM_CountWorkMinutesTenYearsApart);

void BM_CountDaysTenYearsApart(benchmark::State &state)
{
    const TKX_DayList &list = TenYears();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.CountDays(0, FrameStart, FrameEnd));
}
BENCHMARK(BM_CountDaysTenYearsApart);

// Adding a bar's duration: one working day, a month's and five years' working minutes.
void BM_IncWorkMinutes(benchmark::State &state)
{
    const TKX_DayList &list = TenYears();
    const int minutes = static_cast<int>(state.range(0));
    const TDateTime start = EncodeDateTime(2025, 3, 3, 13, 0, 0);
    for (auto _ : state) {
        // Both calls begin at the same start, so the reported time is for one step forward and one
        // back together.
        benchmark::DoNotOptimize(list.IncWorkMinutes(minutes, 0, start));
        benchmark::DoNotOptimize(list.IncWorkMinutes(-minutes, 0, start));
    }
}
// 480 minutes are one working day, giving steps of 480, 10080 and 600000 minutes.
BENCHMARK(BM_IncWorkMinutes)->Arg(480)->Arg(480 * 21)->Arg(480 * 250 * 5);

// The 1250 days match the 250 times 5 of the longest minute step, so the two can be compared.
void BM_IncDays(benchmark::State &state)
{
    const TKX_DayList &list = TenYears();
    const TDateTime start = EncodeDate(2025, 3, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.IncDays(1250, 0, start));
}
BENCHMARK(BM_IncDays);

} // namespace
