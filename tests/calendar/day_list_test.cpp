#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "calendar/day_list_host.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace
{

TDateTime D(int year, int month, int day, int hour = 0, int minute = 0)
{
    return EncodeDateTime(year, month, day, hour, minute, 0);
}

// Moments compare as readable texts, to the millisecond.
QString T(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddd dd.mm.yyyy hh:nn:ss.zzz"), value);
}

// Days of the reference weeks (March 2024; Wednesday 6 March is a bank holiday in the fixture).
const TDateTime Fri = D(2024, 3, 8);
const TDateTime Sat = D(2024, 3, 9);
const TDateTime Mon = D(2024, 3, 11);
const TDateTime Tue = D(2024, 3, 12);
constexpr double H = 1.0 / 24;

class FakeChart : public TKX_DayListHost
{
public:
    std::optional<TKX_DateRulerStyle> style;
    std::optional<TKX_DateRulerStyle> ChartRulerStyle() const override { return style; }
};

// Monday to Friday 8:00-12:00 and 13:00-17:00, weekend Saturday and Sunday, over 2024, with a
// bank holiday, an information day and a week of company holiday.
class DayListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        calendar.SetWeekend(71);
        calendar.Holidays().SetDayKindRange("F", "Feiertag", D(2024, 3, 6), D(2024, 3, 6));
        calendar.Holidays().SetDayKindRange("a", "Besprechung", D(2024, 3, 21), D(2024, 3, 21));
        calendar.Holidays().SetDayKindRange("U", "Urlaub", D(2024, 8, 5), D(2024, 8, 9));
        calendar.Holidays().SetDayKindRange("F", "Samstag", D(2024, 3, 16), D(2024, 3, 16));
        list.Build(calendar, D(2024, 1, 1), D(2024, 12, 31, 12), 20);
    }

    TKX_CalendarFile calendar;
    TKX_DayList list;
};

} // namespace

TEST_F(DayListTest, NodesAndKinds)
{
    ASSERT_EQ(list.Count(), 366);
    EXPECT_EQ(list.GetDay(-1), nullptr);
    EXPECT_EQ(list.GetDay(366), nullptr);
    const TKX_DayNode *wednesday = list.GetDay(list.IndexOfDate(D(2024, 3, 6)));
    EXPECT_EQ(wednesday->Kind, dkBankHoliday);
    EXPECT_EQ(wednesday->Note(), QStringLiteral("Feiertag"));
    EXPECT_EQ(wednesday->WeekdayMondayFirst, 3);
    EXPECT_EQ(wednesday->IsoWeek, 10);
    EXPECT_EQ(wednesday->Quarter, 1);
    EXPECT_EQ(wednesday->DaysInMonth, 31);
    EXPECT_EQ(wednesday->X, 65 * 20.0);
    EXPECT_EQ(wednesday->WorkMinutes(), 480);
    const TKX_DayNode *saturday = list.GetDay(list.IndexOfDate(D(2024, 3, 16)));
    EXPECT_EQ(saturday->Kind, dkWeekend);
    EXPECT_EQ(saturday->Note(), QString()) << "a weekend day keeps no note";
    const TKX_DayNode *last = list.GetDay(365);
    EXPECT_EQ(last->IsoWeek, 1) << "31 December 2024 lies in week 1 of 2025";
    EXPECT_EQ(last->DaysToYearEnd(), 1);
    EXPECT_TRUE(list.GetDay(0)->IsNewYearsDay());
    EXPECT_EQ(list.GetDay(0)->DaysToYearEnd(), 366);
    EXPECT_EQ(calendar.ChangeCount(), 5) << "building the list changes nothing on the calendar";

    EXPECT_EQ(list.DayKindLetters(false, D(2024, 3, 4), D(2024, 3, 10)), QStringLiteral("AAFAAWW"));
    EXPECT_EQ(list.DayKindLetters(true, D(2024, 3, 4), D(2024, 3, 10)), QStringLiteral("1101100"));
    EXPECT_EQ(list.DayKindLetters(false, D(2024, 3, 21), D(2024, 3, 21)), QStringLiteral("a"));
    EXPECT_EQ(list.DayKindLetters(false, D(2024, 8, 9), D(2024, 8, 12)), QStringLiteral("UWWA"));
    EXPECT_EQ(list.DayKindLetters(false, Tue, Mon), QString());

    EXPECT_EQ(T(list.GetStartDateTime()), T(D(2024, 1, 1, 8)));
    EXPECT_EQ(T(list.GetEndDateTime()), T(D(2024, 12, 31, 17)));
    EXPECT_TRUE(list.IsWorkingDay(D(2024, 3, 21, 10)));
    EXPECT_FALSE(list.IsWorkingDay(D(2024, 8, 6)));
}

TEST_F(DayListTest, BuildEdges)
{
    TKX_DayList empty(calendar, D(2024, 3, 10), D(2024, 3, 9), 10);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.IncDays(3, 0, Mon), Mon);
    EXPECT_EQ(empty.CountWorkMinutes(0, Mon, Tue), 0);
    EXPECT_EQ(empty.IncWorkMinutes(60, 0, Mon), std::nullopt);
    TKX_DayList bad(calendar, std::nan(""), D(2024, 3, 9), 10);
    EXPECT_EQ(bad.Count(), 0);

    // Building again replaces the days.
    list.Build(calendar, Mon, Mon + 6, 15);
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.GetDay(6)->X, 90.0);
}

TEST_F(DayListTest, CountDays)
{
    struct Case {
        int kind, first;
        TDateTime d1, d2;
        int last, expected;
    };
    const Case cases[] = {
        {0, 0, Mon, Mon + 4, 2, 5},
        {0, 0, Mon + 4, Mon, 2, -5},
        {1, 0, Mon, Mon, 2, 1},
        {0, 0, Sat, Sat, 2, 0},
        {0, 0, D(2024, 3, 4), D(2024, 3, 10, 23), 2, 4}, // the bank holiday does not count
        {3, 0, D(2024, 3, 4), D(2024, 3, 17), 2, 1},     // a bank holiday on a Saturday is a weekend day
        {2, 0, D(2024, 3, 4), D(2024, 3, 17), 2, 4},
        {4, 0, D(2024, 3, 1), D(2024, 3, 31), 2, 1},
        {5, 0, D(2024, 8, 1), D(2024, 8, 31), 2, 5},
        {0, 0, D(2024, 3, 18), D(2024, 3, 22), 2, 5}, // the information day is worked
        {6, 0, Mon, Mon + 4, 2, 5},
        {9, 0, Mon, Mon + 4, 2, 0},
        {0, 1, Mon, Mon + 4, 3, 3},
        {0, 1, Mon + 4, Mon, 3, -3},
        {1, 1, Mon, Mon, 3, 0},
        {1, 0, Mon, Mon + 1, 3, 1},
        // Counting stops at the list's end; a first day outside the list counts nothing.
        {1, 0, D(2024, 12, 30), D(2025, 1, 10), 2, 2},
        {1, 0, D(2025, 1, 10), D(2024, 12, 30), 2, 0},
        {1, 0, D(2024, 1, 2), D(2023, 12, 1), 2, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.kind).arg(T(c.d1), T(c.d2)).arg(c.first).toStdString());
        EXPECT_EQ(list.CountDaysBetween(c.kind, c.first, c.d1, c.d2, c.last), c.expected);
    }
    EXPECT_EQ(list.CountDays(0, Mon, Mon + 4), 5);
}

// The rarely used filters' tables are made on first use: a list built anew counts its own days.
TEST_F(DayListTest, FilterCountsFollowARebuild)
{
    EXPECT_EQ(list.CountDays(dcWeekend, D(2024, 3, 4), D(2024, 3, 17)), 4);
    EXPECT_EQ(list.CountDays(dcHoliday, D(2024, 8, 1), D(2024, 8, 31)), 5);
    calendar.Holidays().SetDayKindRange("U", "Urlaub", D(2024, 3, 11), D(2024, 3, 12));
    list.Build(calendar, D(2024, 3, 1), D(2024, 3, 31), 20);
    EXPECT_EQ(list.CountDays(dcHoliday, D(2024, 3, 1), D(2024, 3, 31)), 2);
    EXPECT_EQ(list.CountDays(dcWeekend, D(2024, 3, 4), D(2024, 3, 17)), 4);
    EXPECT_EQ(list.CountDays(dcBankHoliday, D(2024, 3, 1), D(2024, 3, 31)), 1);
    EXPECT_EQ(list.CountWorkMinutes(dcHoliday, D(2024, 3, 11), D(2024, 3, 12, 17)), 2 * 480);
    EXPECT_EQ(list.GetDay(list.IndexOfDate(D(2024, 3, 11)))->Note(), QStringLiteral("Urlaub"));
    list.Clear();
    EXPECT_EQ(list.CountDays(dcHoliday, D(2024, 3, 1), D(2024, 3, 31)), 0);
}

// The copy handed to reading threads answers every count as the list does, and several threads
// read it at once, with the rarely used filters too, getting the same answers.
TEST_F(DayListTest, AReadOnlyCopyAnswersAsTheListOnEveryThread)
{
    const std::shared_ptr<const TKX_DayList> copy = list.ReadOnlyCopy();
    ASSERT_NE(copy.get(), &list);
    EXPECT_EQ(copy->Count(), list.Count());
    EXPECT_EQ(T(copy->GetStartDateTime()), T(list.GetStartDateTime()));
    EXPECT_EQ(T(copy->GetEndDateTime()), T(list.GetEndDateTime()));
    EXPECT_EQ(copy->DayWidth(), list.DayWidth());
    const TKX_DayNode *holiday = copy->GetDay(copy->IndexOfDate(D(2024, 8, 5)));
    ASSERT_NE(holiday, nullptr);
    EXPECT_EQ(holiday->List, copy.get());
    EXPECT_EQ(holiday->Note(), QStringLiteral("Urlaub"));
    const auto answers = [](const TKX_DayList &days) {
        std::vector<qint64> all;
        for (int kind = dcWorkingDays; kind <= dcActualWorkingDays; ++kind) {
            all.push_back(days.CountDays(kind, D(2024, 1, 1), D(2024, 12, 31)));
            all.push_back(days.CountWorkMinutes(kind, D(2024, 3, 4, 9), D(2024, 8, 9, 15)));
            all.push_back(qint64(std::llround(days.IncDays(7, kind, D(2024, 3, 4)) * 1440)));
        }
        return all;
    };
    const std::vector<qint64> expected = answers(list);
    std::vector<std::vector<qint64>> read(4);
    std::vector<std::thread> threads;
    for (std::vector<qint64> &each : read)
        threads.emplace_back([&each, &copy, &answers] { each = answers(*copy); });
    for (std::thread &thread : threads)
        thread.join();
    for (const std::vector<qint64> &each : read)
        EXPECT_EQ(each, expected);
}

TEST_F(DayListTest, CountWorkMinutes)
{
    struct Case {
        int kind;
        TDateTime d1, d2;
        int expected;
    };
    const Case cases[] = {
        {0, Mon, Mon, 480},
        {0, Sat, Sat, 0},
        {0, Mon + 8 * H, Mon + 12 * H, 240},
        {0, Mon + 11 * H, Mon + 14 * H, 120},
        {0, Mon + 16 * H, Tue + 9 * H, 120},
        {0, Tue + 9 * H, Mon + 16 * H, -120},
        // Spans that begin or end outside working time count only the working quarters.
        {0, Mon + 7 * H, Mon + 9 * H, 60},
        {0, Sat + 9 * H, Sat + 15 * H, 0},
        {0, Mon + 12 * H, Mon + 12.5 * H, 0},
        {0, Mon + 18 * H, Tue + 8 * H, 0},
        {0, Mon - 3 + 16 * H, Mon + 9 * H, 120},
        {0, Mon, Tue, 480},
        {0, Mon + 8 * H, Mon + 7 + 8 * H, 2400},
        {0, D(2024, 3, 5, 17), D(2024, 3, 7, 8), 0},     // over the bank holiday
        {0, D(2024, 3, 20, 17), D(2024, 3, 22, 8), 480}, // the information day is worked
        {6, Mon + 8 * H, Mon + 12 * H, 240},
        // Every day counts with its weekday's working time, the weekend too.
        {1, Fri + 17 * H, Mon + 8 * H, 960},
        {1, Sat + 8 * H, Sat + 12 * H, 240},
        {1, D(2024, 3, 5, 17), D(2024, 3, 7, 8), 480},
        {2, Fri, Mon + 3, 960},
        {9, Mon + 8 * H, Mon + 12 * H, 0},
        // Quarters are counted from the quarter a moment lies in.
        {0, Mon + 8 * H + 10.0 / 1440, Mon + 9 * H, 60},
        {0, Mon + 8 * H, Mon + 9 * H + 10.0 / 1440, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.kind).arg(T(c.d1), T(c.d2)).toStdString());
        EXPECT_EQ(list.CountWorkMinutes(c.kind, c.d1, c.d2), c.expected);
    }
    // No date counts nothing.
    EXPECT_EQ(list.CountWorkMinutesBetween(0, 1, 0, Mon, 3), std::nullopt);
    // The first and last day counted whole.
    EXPECT_EQ(list.CountWorkMinutesBetween(0, 0, Mon + 12 * H, Tue + 9 * H, 3), 480 + 60);
    EXPECT_EQ(list.CountWorkMinutesBetween(0, 1, Mon + 12 * H, Tue + 9 * H, 2), 240 + 480);
    EXPECT_EQ(list.CountWorkMinutesBetween(0, 0, Tue + 9 * H, Mon + 12 * H, 2), -960);
    // A whole year: working days times eight hours.
    EXPECT_EQ(list.CountWorkMinutes(0, D(2024, 1, 1), D(2025, 1, 1)),
              list.CountDays(0, D(2024, 1, 1), D(2024, 12, 31)) * 480);
}

TEST_F(DayListTest, IncDays)
{
    struct Case {
        int n, kind;
        TDateTime date, expected;
    };
    const Case cases[] = {
        {1, 0, Mon, Mon},
        {5, 0, Mon, Mon + 4},
        {6, 0, Mon, Mon + 7},
        {0, 0, Mon, Mon - 1},
        {-1, 0, Mon, Mon},
        {-2, 0, Mon, Mon - 3},
        {1, 0, Sat, Mon},
        {-1, 0, Sat, Fri},
        {3, 0, D(2024, 3, 5), D(2024, 3, 8)}, // over the bank holiday
        {7, 1, Mon, Mon + 6},
        {-7, 1, Mon, Mon - 6},
        {1, 2, Mon, Sat + 7},
        {2, 5, D(2024, 8, 1, 9), D(2024, 8, 6, 9)}, // the time of day stays
        {1, 9, Mon, Mon},                           // a kind that matches no day
        // Beyond the list every day counts as one.
        {3, 0, D(2024, 12, 30), D(2025, 1, 1)},
        {5, 0, D(2025, 2, 1), D(2025, 2, 5)},
        {-3, 0, D(2024, 1, 2), D(2023, 12, 31)},
        {-2, 0, D(2025, 1, 3), D(2025, 1, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.n).arg(c.kind).arg(T(c.date)).toStdString());
        EXPECT_EQ(T(list.IncDays(c.n, c.kind, c.date)), T(c.expected));
    }
}

TEST_F(DayListTest, IncWorkMinutes)
{
    struct Case {
        int n, kind;
        TDateTime from, expected;
    };
    const Case cases[] = {
        {240, 0, Mon + 8 * H, Mon + 12 * H},
        {255, 0, Mon + 8 * H, Mon + 13.25 * H},
        {480, 0, Mon + 8 * H, Mon + 17 * H},
        {15, 0, Mon + 16.5 * H, Mon + 16.75 * H},
        {60, 0, Fri + 16.5 * H, Mon + 8.5 * H},
        {30, 0, Mon + 12 * H, Mon + 13.5 * H},
        {30, 0, Mon + 7 * H, Mon + 8.5 * H},
        {2400, 0, Mon + 8 * H, Mon + 4 + 17 * H},
        {480, 0, D(2024, 3, 5, 13), D(2024, 3, 7, 12)}, // over the bank holiday
        {-240, 0, Mon + 12 * H, Mon + 8 * H},
        {-15, 0, Mon + 13 * H, Mon + 11.75 * H},
        {-15, 0, Mon + 8 * H, Fri + 16.75 * H},
        {-480, 0, Mon + 17 * H, Mon + 8 * H},
        {-60, 0, Sat + 10 * H, Fri + 16 * H},
        // Zero: a working end moves on to the next working start, a start back to the end.
        {0, 0, Mon + 17 * H, Tue + 8 * H},
        {0, 0, Fri + 17 * H, Mon + 8 * H},
        {0, 0, Mon + 8 * H, Fri + 17 * H},
        {0, 0, Mon + 10 * H, Mon + 10 * H},
        // Less than a quarter hour moves nothing; odd minutes go in whole quarters.
        {10, 0, Mon + 10 * H, Mon + 10 * H},
        {20, 0, Mon + 10 * H, Mon + 10.25 * H},
        // Every day with its own working time.
        {480, 1, Fri + 17 * H, Sat + 17 * H},
        {15, 1, Sat + 8 * H, Sat + 8.25 * H},
        // Moments inside a quarter keep their place in it; in non-working time they count
        // from the working time next to them.
        {60, 0, Mon + 8 * H + 10.0 / 1440, Mon + 9 * H + 10.0 / 1440},
        {15, 0, Mon + 12 * H + 10.0 / 1440, Mon + 13.25 * H},
        {-15, 0, Mon + 12 * H + 10.0 / 1440, Mon + 11.75 * H},
        {60, 0, Sat + 10 * H + 10.0 / 1440, Mon + 9 * H},
        {-60, 0, Mon + 7 * H + 5.0 / 1440, Fri + 16 * H},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.n).arg(c.kind).arg(T(c.from)).toStdString());
        const std::optional<TDateTime> r = list.IncWorkMinutes(c.n, c.kind, c.from);
        ASSERT_TRUE(r);
        EXPECT_EQ(T(*r), T(c.expected));
    }
}

TEST_F(DayListTest, AddingAndCountingAreInverse)
{
    const int amounts[] = {15, 45, 240, 255, 480, 495, 2400, 9990, 150000};
    for (int kind : {0, 1, 2, 5}) {
        // Every quarter boundary of eleven days, and every moment ten minutes into a quarter.
        for (int quarter = 0; quarter < 11 * 96; ++quarter) {
            for (int offset : {0, 10}) {
                const TDateTime t = D(2024, 3, 1) + (quarter * 15 + offset) / 1440.0;
                for (int n : amounts) {
                    for (int sign : {1, -1}) {
                        const std::optional<TDateTime> r = list.IncWorkMinutes(sign * n, kind, t);
                        ASSERT_TRUE(r);
                        ASSERT_EQ(list.CountWorkMinutes(kind, t, *r), sign * n)
                            << kind << " " << T(t).toStdString() << " " << sign * n << " -> "
                            << T(*r).toStdString();
                    }
                }
            }
        }
    }
}

// The frame is worked out when the list is built: it follows the calendar of each build and
// is gone with the days.
TEST_F(DayListTest, FrameFollowsEachBuild)
{
    // Wednesday and Thursday (weekdays 4 and 5, Sunday first) with working times of their own.
    calendar.WorkingDay(4)->SetWorkingTimes(QStringLiteral("6:30 - 11:00"));
    calendar.WorkingDay(5)->SetWorkingTimes(QStringLiteral("7:00 - 12:00; 13:00 - 19:45"));
    list.Build(calendar, D(2024, 3, 13, 15), D(2024, 3, 14, 2), 20);
    EXPECT_EQ(T(list.GetStartDateTime()), T(D(2024, 3, 13, 6, 30)));
    EXPECT_EQ(T(list.GetEndDateTime()), T(D(2024, 3, 14, 19, 45)));
    list.Build(calendar, D(2024, 3, 14), D(2024, 3, 14), 20);
    EXPECT_EQ(T(list.GetStartDateTime()), T(D(2024, 3, 14, 7)));
    EXPECT_EQ(T(list.GetEndDateTime()), T(D(2024, 3, 14, 19, 45)));
    list.Clear();
    EXPECT_EQ(list.GetStartDateTime(), 0);
    EXPECT_EQ(list.GetEndDateTime(), 0);
    TKX_DayList empty(calendar, D(2024, 3, 10), D(2024, 3, 9), 10);
    EXPECT_EQ(empty.GetStartDateTime(), 0);
    EXPECT_EQ(empty.GetEndDateTime(), 0);
}

// The counts of a span and of its two end days in one lookup are those counted one by one.
TEST_F(DayListTest, CountDaysWithEndsIsCountingEachPart)
{
    struct Case {
        int kind;
        TDateTime d1, d2;
        int days;
        bool firstCounts, lastCounts;
    };
    const Case cases[] = {
        {0, Mon + 17 * H, Mon + 4 + 8 * H, 5, true, true},
        {0, Fri + 17 * H, Mon + 8 * H, 2, true, true},
        {0, Sat, Mon + 8 * H, 1, false, true},
        {0, Mon + 8 * H, Sat + 17 * H, -1, true, false},
        {0, Mon + 4 + 8 * H, Mon + 17 * H, -5, true, true},
        {0, D(2024, 3, 5, 17), D(2024, 3, 7, 8), 2, true, true}, // over the bank holiday
        {0, D(2024, 3, 6, 17), D(2024, 3, 6, 8), 0, false, false},
        {1, Sat, Mon, 3, true, true},
        {6, Mon, Mon + 4, 5, true, true},
        {9, Mon, Mon + 4, 0, false, false}, // a kind that matches no day
        // Outside the list: a first day outside counts nothing; a last day outside is cut.
        {1, D(2024, 12, 30), D(2025, 1, 10), 2, true, false},
        {1, D(2025, 1, 10), D(2024, 12, 30), 0, false, true},
        {1, D(2024, 1, 2), D(2023, 12, 1), -2, true, false},
        {0, std::nan(""), Mon, 0, false, true},
        {0, Mon, std::nan(""), 0, true, false},
        {0, std::nan(""), std::nan(""), 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.kind).arg(T(c.d1), T(c.d2)).toStdString());
        const TKX_DayList::SpanCount span = list.CountDaysWithEnds(c.kind, c.d1, c.d2);
        EXPECT_EQ(span.Days, c.days);
        EXPECT_EQ(span.FirstCounts, c.firstCounts);
        EXPECT_EQ(span.LastCounts, c.lastCounts);
        EXPECT_EQ(span.Days, list.CountDays(c.kind, c.d1, c.d2));
        EXPECT_EQ(span.FirstCounts, list.CountDays(c.kind, c.d1, c.d1) != 0);
        EXPECT_EQ(span.LastCounts, list.CountDays(c.kind, c.d2, c.d2) != 0);
    }
    const TKX_DayList::SpanCount none = TKX_DayList().CountDaysWithEnds(0, Mon, Mon + 4);
    EXPECT_EQ(none.Days, 0);
    EXPECT_FALSE(none.FirstCounts);
    EXPECT_FALSE(none.LastCounts);
}

// The n-th working or calendar day is looked up, not walked to: every start day of the list
// and every n up to a few weeks land where a walk over the days' kinds lands.
TEST_F(DayListTest, WorkingDayLookupsAgreeWithAWalk)
{
    const auto works = [&](int index) {
        const TKX_DayKind kind = list.GetDay(index)->Kind;
        return kind == dkWorkingDay || kind == dkInfoDay;
    };
    // The index of the n-th day of the kind from the index on (the day itself counted); -1 when
    // the list ends first.
    const auto walk = [&](int from, int n, int step, bool workingOnly) {
        for (int i = from; i >= 0 && i < list.Count(); i += step)
            if ((!workingOnly || works(i)) && --n == 0)
                return i;
        return -1;
    };
    const TDateTime first = list.GetDay(0)->Date;
    for (int from = 0; from < list.Count(); ++from) {
        const TDateTime day = first + from;
        for (int n = 1; n <= 25; ++n) {
            SCOPED_TRACE(QString("%1 %2").arg(T(day)).arg(n).toStdString());
            const int ahead = walk(from + 1, n, 1, true);
            // n > 1 counts the day itself when it works.
            const int asked = n == 1 ? 1 : n + (works(from) ? 1 : 0);
            const std::optional<TDateTime> next = list.NextWorkingDay(false, asked, day + 9 * H);
            ASSERT_EQ(next.has_value(), ahead >= 0);
            if (next) {
                ASSERT_EQ(T(*next), T(first + ahead + 9 * H));
            }
            const int behind = walk(from - 1, n, -1, true);
            const std::optional<TDateTime> previous = list.PrevWorkingDay(false, n, day + 9 * H);
            ASSERT_EQ(previous.has_value(), behind >= 0);
            if (previous) {
                ASSERT_EQ(T(*previous), T(first + behind + 9 * H));
            }
            // IncDays counts the day itself; past the list's end each day counts.
            const int counted = walk(from, n, 1, true);
            if (counted >= 0) {
                ASSERT_EQ(T(list.IncDays(n, dcWorkingDays, day)), T(first + counted));
            }
            const int countedBack = walk(from, n, -1, true);
            if (countedBack >= 0) {
                ASSERT_EQ(T(list.IncDays(-n, dcWorkingDays, day)), T(first + countedBack));
            }
            ASSERT_EQ(T(list.IncDays(n, dcAllDays, day)), T(day + n - 1));
            ASSERT_EQ(T(list.IncDays(-n, dcAllDays, day)), T(day - n + 1));
        }
    }
}

TEST_F(DayListTest, BeyondTheListTheWeekGoesOn)
{
    // 31 December 2024 is a Tuesday; after it every weekday works, the weekend too.
    EXPECT_EQ(T(list.IncWorkMinutes(480, 0, D(2024, 12, 31, 8)).value()), T(D(2024, 12, 31, 17)));
    EXPECT_EQ(T(list.IncWorkMinutes(960, 0, D(2024, 12, 31, 8)).value()), T(D(2025, 1, 1, 17)));
    EXPECT_EQ(list.CountWorkMinutes(0, D(2024, 12, 31, 8), D(2025, 1, 6, 8)), 6 * 480);
    EXPECT_EQ(T(list.IncWorkMinutes(-960, 0, D(2024, 1, 1, 17)).value()), T(D(2023, 12, 31, 8)));
    EXPECT_EQ(T(list.IncWorkMinutes(48000, 0, D(2024, 12, 31, 8)).value()), T(D(2025, 4, 9, 17)));
}

TEST(DayList, NoWorkingTimeAtAllEndsAndReports)
{
    TKX_CalendarFile calendar;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        calendar.WorkingDay(weekday)->SetWorkingTimes(QStringLiteral("8:00 - 9:00"));
        calendar.WorkingDay(weekday)->SetWorkingTimes(QString());
    }
    const TDateTime mon = D(2024, 3, 11);
    TKX_DayList list(calendar, mon - 30, mon + 30, 10);
    EXPECT_EQ(list.IncWorkMinutes(60, 0, mon + 0.5), std::nullopt);
    EXPECT_EQ(list.IncWorkMinutes(-60, 0, mon + 0.5), std::nullopt);
    EXPECT_EQ(list.IncWorkMinutes(0, 0, mon + 0.5), mon + 0.5);
    EXPECT_EQ(list.CountWorkMinutes(0, mon - 100, mon + 100), 0);
    EXPECT_EQ(list.StepToWorkTime(15, false, 0, mon), std::nullopt);
    EXPECT_EQ(list.StepToWorkTime(0, false, 0, mon), std::nullopt);

    // A list with only weekend days still works beyond its end, where the weekdays go on.
    calendar.SetWeekend(1234567);
    for (int weekday = 1; weekday <= 7; ++weekday)
        calendar.WorkingDay(weekday)->SetWorkingTimes(QStringLiteral("8:00 - 16:00"));
    TKX_DayList weekend(calendar, mon, mon + 6, 10);
    EXPECT_EQ(T(weekend.IncWorkMinutes(480, 0, mon + 8 * H).value()), T(mon + 7 + 16 * H));
    EXPECT_EQ(weekend.NextWorkingDay(true, 1, mon + 8 * H), std::nullopt);
    EXPECT_EQ(T(weekend.NextWorkingDayOrLast(true, 1, mon + 8 * H)), T(mon + 6 + 8 * H));
}

TEST_F(DayListTest, StepToWorkTime)
{
    EXPECT_EQ(T(list.StepToWorkTime(15, false, 0, Mon + 12 * H).value()), T(Mon + 13 * H));
    // On the last step the day's last working quarter counts as outside.
    EXPECT_EQ(T(list.StepToWorkTime(15, true, 0, Mon + 16.5 * H).value()), T(Mon + 17 * H));
    EXPECT_EQ(T(list.StepToWorkTime(-15, false, 0, Mon + 8 * H).value()), T(Fri + 16.75 * H));
    EXPECT_EQ(T(list.StepToWorkTime(15, false, 0, Fri + 17 * H).value()), T(Mon + 8 * H));
    // Stops on the list's first and last day.
    EXPECT_EQ(list.StepToWorkTime(-15, false, 0, D(2024, 1, 2, 8)), std::nullopt);
}

TEST_F(DayListTest, NextAndPreviousWorkingDay)
{
    struct Case {
        bool next, flag;
        int n;
        TDateTime from, expected;
    };
    const Case cases[] = {
        {true, true, 1, Fri + 17 * H, Mon + 17 * H},
        {true, true, 1, Fri + 12.5 * H, Mon + 13.25 * H},
        {true, false, 1, Fri + 12.5 * H, Mon + 8 * H},
        {true, true, 1, Fri + 10 * H, Mon + 10 * H},
        {true, true, 1, Sat + 10 * H, Mon + 10 * H},
        {true, true, 1, D(2024, 3, 5, 9), D(2024, 3, 7, 9)}, // over the bank holiday
        {true, true, 3, Mon + 9 * H, Mon + 2 + 9 * H},
        {true, true, 0, Sat + 9 * H, Mon + 9 * H},
        {true, true, 0, Mon + 9 * H, Mon + 9 * H},
        {true, true, 1, Fri + 17 * H + 20.0 / 86400, Mon + 17 * H + 20.0 / 86400}, // seconds carry over
        {true, true, 1, Fri + 23.5 * H, Mon + 8 * H},
        {false, true, 1, Mon + 17 * H, Fri + 17 * H},
        {false, true, 1, Sat + 9 * H, Fri + 9 * H},
        {false, true, 2, Mon + 9 * H, Fri - 1 + 9 * H},
        {false, true, 1, D(2024, 3, 7, 9), D(2024, 3, 5, 9)},
        {false, true, 0, Mon + 9 * H, D(2024, 1, 1, 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.next).arg(c.flag).arg(c.n).arg(T(c.from)).toStdString());
        const std::optional<TDateTime> r =
            c.next ? list.NextWorkingDay(c.flag, c.n, c.from) : list.PrevWorkingDay(c.flag, c.n, c.from);
        ASSERT_TRUE(r);
        EXPECT_EQ(T(*r), T(c.expected));
    }
    EXPECT_EQ(list.NextWorkingDay(true, 1, D(2024, 12, 31, 9)), std::nullopt);
    EXPECT_EQ(T(list.NextWorkingDayOrLast(true, 1, D(2024, 12, 31, 9))), T(D(2024, 12, 31, 9)));
    EXPECT_EQ(list.PrevWorkingDay(true, 1, D(2024, 1, 1, 9)), std::nullopt);
    EXPECT_EQ(T(list.PrevWorkingDayOrFirst(true, 1, D(2024, 1, 1, 9))), T(D(2024, 1, 1, 9)));
    EXPECT_EQ(T(list.PrevWorkingDay(true, 0, Mon + 9 * H).value()), T(D(2024, 1, 1, 9)))
        << "n = 0 asks for the first day";
}

TEST_F(DayListTest, MomentsJustOutsideTheListFindItsFirstAndLastWorkingDays)
{
    // The list runs from Monday 11 March to Friday 15 March; the moments lie on the weekend
    // around it.
    TKX_DayList week(calendar, Mon, Mon + 4, 10);
    const TDateTime sundayBefore = Mon - 1 + 20 * H;
    const TDateTime saturdayAfter = Mon + 5 + 9 * H;
    EXPECT_EQ(T(week.NextWorkTime(1, sundayBefore).value()), T(Mon + 8 * H));
    EXPECT_EQ(T(week.NextWorkingDay(true, 1, sundayBefore).value()), T(Mon + 8 * H));
    EXPECT_EQ(T(week.NextWorkingDayOrLast(false, 1, Mon - 1 + 10 * H)), T(Mon + 10 * H));
    EXPECT_EQ(T(week.IncWorkMinutes(15, 0, sundayBefore).value()), T(Mon + 8.25 * H));
    // Before Saturday's working time (its weekday has one; the weekend does not count it).
    EXPECT_EQ(T(week.PrevWorkTime(1, Mon + 5 + 7 * H).value()), T(Mon + 4 + 17 * H));
    EXPECT_EQ(T(week.PrevWorkingDay(true, 1, saturdayAfter).value()), T(Mon + 4 + 9 * H));
    EXPECT_EQ(T(week.PrevWorkingDayOrFirst(true, 1, saturdayAfter)), T(Mon + 4 + 9 * H));
    // Past the ends there is nothing to find.
    EXPECT_EQ(week.NextWorkingDay(true, 1, saturdayAfter), std::nullopt);
    EXPECT_EQ(week.PrevWorkingDay(true, 1, sundayBefore), std::nullopt);
}

TEST_F(DayListTest, StepsAndDatesBeyondTheRangeFindNothing)
{
    constexpr int Largest = std::numeric_limits<int>::max();
    EXPECT_EQ(T(list.NextWorkTime(Largest, Mon + 10 * H).value()), T(Tue + 8 * H));
    EXPECT_EQ(T(list.NextWorkTime(Largest - 1, Mon + 23.9 * H).value()), T(Tue + 8 * H));
    EXPECT_EQ(T(list.PrevWorkTime(Largest, Mon + 10 * H).value()), T(Fri + 17 * H));
    EXPECT_EQ(list.NextWorkingDay(true, Largest, Mon + 9 * H), std::nullopt);
    EXPECT_EQ(list.PrevWorkingDay(true, Largest, Mon + 9 * H), std::nullopt);

    // 31.12.9999 is the last day a date can have.
    const TDateTime lastDay = D(9999, 12, 31);
    EXPECT_EQ(list.IncWorkMinutes(Largest, 0, Mon), std::nullopt);
    EXPECT_EQ(list.IncWorkMinutes(std::numeric_limits<int>::min(), 0, Mon), std::nullopt);
    EXPECT_EQ(list.IncWorkMinutes(960, 1, lastDay + 8 * H), std::nullopt);
    EXPECT_EQ(T(list.IncWorkMinutes(480, 1, lastDay + 8 * H).value()), T(lastDay + 17 * H));
    EXPECT_EQ(list.IncDays(Largest, 0, Mon), Mon);
    EXPECT_EQ(list.IncDays(std::numeric_limits<int>::min(), 0, Mon), Mon);
    EXPECT_EQ(list.IncDays(2, 1, lastDay), lastDay);
    EXPECT_EQ(list.IncDays(1, 1, lastDay), lastDay);
    EXPECT_EQ(list.IncDays(1, 1, lastDay - 1 + 0.5), lastDay - 1 + 0.5);
    EXPECT_EQ(list.IncDays(2, 1, lastDay - 1 + 0.5), lastDay + 0.5);
}

TEST_F(DayListTest, NextAndPreviousWorkTime)
{
    struct Case {
        bool next;
        int step;
        TDateTime from, expected;
    };
    const Case cases[] = {
        {true, 1, Mon + 12.5 * H, Mon + 13 * H},
        {true, 1, Mon + 12 * H + 10.0 / 1440, Mon + 12.25 * H},
        {true, 4, Mon + 12.5 * H, Mon + 13.5 * H},
        {true, 1, Mon + 17.5 * H, Tue + 8 * H},
        {true, 1, Fri + 17.5 * H, Mon + 8 * H},
        {true, 1, Mon + 9 * H, Mon + 9.25 * H},
        {false, 1, Mon + 13 * H, Mon + 12 * H},
        {false, 1, Mon + 8 * H, Fri + 17 * H},
        {false, 1, Mon + 12 * H, Mon + 11.75 * H},
        // Midnight belongs to the day before, when that day is worked; else to the working
        // day before it.
        {false, 1, Tue, Mon + 17 * H},
        {false, 1, Tue + 5.0 / 1440, Mon + 17 * H},
        {false, 1, Mon, Fri + 17 * H},
        {false, 1, Sat + 2, Fri + 17 * H},
        {false, 1, D(2024, 3, 7), D(2024, 3, 5, 17)}, // after the bank holiday
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.next).arg(c.step).arg(T(c.from)).toStdString());
        const std::optional<TDateTime> r =
            c.next ? list.NextWorkTime(c.step, c.from) : list.PrevWorkTime(c.step, c.from);
        ASSERT_TRUE(r);
        EXPECT_EQ(T(*r), T(c.expected));
    }
    // Never back in time, never ahead of the moment; a step of 0 makes no progress and stops.
    for (TDateTime t = D(2024, 3, 1); t < D(2024, 3, 20); t += 5.0 / 1440) {
        ASSERT_GT(list.NextWorkTime(1, t).value(), t) << T(t).toStdString();
        ASSERT_LE(list.PrevWorkTime(1, t).value(), t) << T(t).toStdString();
    }
    EXPECT_EQ(list.NextWorkTime(0, Mon + 10 * H), std::nullopt);
    EXPECT_EQ(list.PrevWorkTime(-1, Mon + 10 * H), std::nullopt);
    EXPECT_EQ(list.NextWorkTime(1, D(2024, 12, 31, 18)), std::nullopt);
    EXPECT_EQ(list.PrevWorkTime(1, D(2024, 1, 1, 7)), std::nullopt);
}

TEST_F(DayListTest, WorkingSpanAndWorkTime)
{
    struct Case {
        bool first, second;
        TDateTime t;
        bool expected;
    };
    const Case cases[] = {
        {false, true, Mon + 12 * H, false},
        {true, true, Mon + 12 * H, true},
        {true, false, Mon + (16 + 50.0 / 60) * H, false},
        {false, true, Mon + 16.75 * H, true},
        {true, true, Mon + 17 * H, true},
        {false, true, Mon + 17 * H, false},
        {false, false, Mon + 12 * H, true},
        {false, true, Mon + 8 * H, true},
        {false, true, Mon + 7.75 * H, false},
        {false, true, Sat + 10 * H, false},
        {true, true, D(2024, 3, 6, 10), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.IsWorkTime(c.first, c.second, c.t), c.expected)
            << c.first << c.second << T(c.t).toStdString();

    const TKX_DayNode &monday = *list.GetDay(list.IndexOfDate(Mon));
    const int expected[3][3] = {{8, 16, 9}, {16, 33, 18}, {32, 68, 36}}; // first, last, per day
    for (int unit = 0; unit < 3; ++unit) {
        EXPECT_EQ(list.FirstWorkUnit(monday, unit), expected[unit][0]);
        EXPECT_EQ(list.LastWorkUnit(monday, unit), expected[unit][1]);
        EXPECT_EQ(list.WorkUnitsPerDay(monday, unit), expected[unit][2]);
    }
    EXPECT_TRUE(list.IsWorkUnit(monday, 8, tuHour));
    EXPECT_FALSE(list.IsFreeUnit(monday, 8, tuHour));
    EXPECT_FALSE(list.IsWorkUnit(monday, 12, tuHour));
    EXPECT_TRUE(list.IsFreeUnit(monday, 12, tuHour));
    EXPECT_FALSE(list.IsFreeUnit(monday, 17, tuHour)) << "outside the span";
    EXPECT_TRUE(list.IsWorkUnit(monday, 48, tuQuarterHour));
    EXPECT_TRUE(list.IsFreeUnit(monday, 49, tuQuarterHour));
    EXPECT_EQ(list.WorkStartMinute(Mon + 0.7), 480);
    EXPECT_EQ(list.WorkEndMinute(Mon), 1020);
    EXPECT_EQ(list.LastWorkQuarter(Mon), 68);
    EXPECT_TRUE(list.IsWorkStart(Mon + 8 * H));
    EXPECT_TRUE(list.IsWorkEnd(Mon + 17 * H));
    EXPECT_FALSE(list.IsWorkEnd(Mon + 16.75 * H));

    list.SetShowNonWorkingHours(true);
    EXPECT_EQ(list.FirstWorkUnit(monday, tuHour), 0);
    EXPECT_EQ(list.LastWorkUnit(monday, tuHour), 23);
    EXPECT_EQ(list.WorkUnitsPerDay(monday, tuHalfHour), 48);
}

TEST_F(DayListTest, PixelsWithAndWithoutTimeRows)
{
    FakeChart chart;
    list.SetDayWidth(90);
    EXPECT_EQ(list.TotalWidth(), 366 * 90);
    const int monday = list.IndexOfDate(Mon);
    const int x = monday * 90;

    // Without a chart only the day edges count.
    EXPECT_FALSE(list.ShowsTimeRow(drsHour));
    EXPECT_EQ(list.DateToPixel(false, Mon + 10.5 * H), x);
    EXPECT_EQ(list.DateToPixel(true, Mon + 10.5 * H), x + 90);
    EXPECT_EQ(T(list.PixelToDate(x + 45)), T(Mon));
    EXPECT_EQ(list.SubDayUnitWidth(), 1);

    list.SetHost(&chart);
    EXPECT_FALSE(list.ShowsTimeRow(drsHour)) << "no chart shows the plan";
    chart.style = drsM | drsD | drsHour;
    EXPECT_TRUE(list.ShowsTimeRow(drsHour));
    EXPECT_FALSE(list.ShowsTimeRow(drsD));
    EXPECT_FALSE(list.ShowsTimeRow(drsHalfHour));
    EXPECT_EQ(list.DateToPixel(false, Mon + 10.5 * H), x + 20) << "minutes ignored in the hour row";
    EXPECT_EQ(list.DateToPixel(true, Mon + 10.5 * H), x + 20);
    EXPECT_EQ(list.DateToPixel(false, Mon + 6 * H), x);
    EXPECT_EQ(T(list.PixelToDate(x + 25)), T(Mon + 10 * H));
    EXPECT_EQ(T(list.PixelToDate(x + 35)), T(Mon + 12 * H));
    EXPECT_EQ(list.SubDayUnitWidth(), 10);

    TKX_DayNode *node = list.DayAtPixel(x + 44);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(T(node->Date), T(Mon + 12 * H));
    list.ResetDayTime(node);
    EXPECT_EQ(node->Date, Mon);
    node = list.DayAtPixel(x + 85); // half way into the last hour snaps to the working end
    EXPECT_EQ(T(node->Date), T(Mon + 17 * H));
    list.ResetDayTime(node);

    list.SetDayWidth(69);
    EXPECT_FALSE(list.ShowsTimeRow(drsHour)) << "too narrow for hours";
    chart.style = drsD | drsQuaterHour;
    list.SetDayWidth(360);
    EXPECT_TRUE(list.ShowsTimeRow(drsTimeRows));
    EXPECT_EQ(list.DateToPixel(false, Mon + 8.5 * H), monday * 360 + 20);
    EXPECT_EQ(T(list.PixelToDate(monday * 360 + 21)), T(Mon + 8.5 * H));
    EXPECT_EQ(list.SubDayUnitWidth(), 0);
}

TEST_F(DayListTest, PixelsAtTheEdges)
{
    list.SetDayWidth(10);
    const int end = list.TotalWidth();
    EXPECT_EQ(list.IndexOfPixel(-5), 0);
    EXPECT_EQ(list.DayAtPixel(-5), list.GetDay(0));
    EXPECT_EQ(T(list.PixelToDate(-5)), T(D(2024, 1, 1)));
    EXPECT_EQ(list.IndexOfPixel(0), 0);
    EXPECT_EQ(list.IndexOfPixel(9), 0);
    EXPECT_EQ(list.IndexOfPixel(10), 1);
    EXPECT_EQ(list.IndexOfPixel(end - 1), 365);
    EXPECT_EQ(list.IndexOfPixel(end), 365);
    EXPECT_EQ(list.IndexOfPixel(end + 500), 365);
    EXPECT_EQ(T(list.PixelToDate(end - 1)), T(D(2024, 12, 31)));
    EXPECT_EQ(T(list.PixelToDate(end)), T(D(2024, 12, 31))) << "exactly on the last day's right edge";
    EXPECT_EQ(T(list.PixelToDate(end + 1)), T(D(2024, 12, 31)));
    EXPECT_EQ(list.DayAtPixel(end), list.GetDay(365));
    EXPECT_EQ(list.IndexOfDate(D(2023, 5, 1)), 0);
    EXPECT_EQ(list.IndexOfDate(D(2024, 12, 31, 23)), 365);
    EXPECT_EQ(list.IndexOfDate(D(2026, 1, 1)), 365);
}

// A day so wide that the chart runs beyond what an int holds (a damaged plan's day width): every
// position, the whole width and the width of a unit stop at the pixel limit, exactly there and
// beyond it, on both sides; positions below it are as before.
TEST_F(DayListTest, PixelsStopAtTheLimit)
{
    constexpr int limit = 1 << 29;
    ASSERT_EQ(TKX_DayList::PixelLimit, limit);
    constexpr double wide = 1 << 23; // 366 days of it are about 3.07e9 pixels
    const TDateTime day63 = D(2024, 3, 4); // a Monday, its right edge exactly at the limit
    struct Case {
        double width;
        bool rightEdge;
        TDateTime date;
        int pixel;
    };
    const Case cases[] = {
        {wide, false, day63, 63 * (1 << 23)},
        {wide, true, day63, limit},
        {wide, false, day63 + 1, limit},
        {wide, true, day63 + 1, limit},
        {wide, false, D(2024, 10, 27), limit}, // 2.5e9 pixels
        {wide, true, D(2024, 12, 31), limit},
        {-wide, false, day63, -63 * (1 << 23)},
        {-wide, false, day63 + 1, -limit},
        {-wide, true, D(2024, 12, 31), -limit},
        {1e300, false, D(2024, 1, 2), limit},
        {std::numeric_limits<double>::infinity(), false, D(2024, 1, 2), limit},
        {std::numeric_limits<double>::quiet_NaN(), false, D(2024, 1, 2), 0},
    };
    for (const Case &c : cases) {
        list.SetDayWidth(c.width);
        EXPECT_EQ(list.DateToPixel(c.rightEdge, c.date), c.pixel)
            << c.width << (c.rightEdge ? " right " : " left ") << T(c.date).toStdString();
    }

    list.SetDayWidth(wide);
    EXPECT_EQ(list.TotalWidth(), limit);
    list.SetDayWidth(-wide);
    EXPECT_EQ(list.TotalWidth(), -limit);

    // With the hour row the hours' shares are added whole before the sum is held: 8:00 to 17:00
    // of the fixture's Monday are nine hours of 932067.56 pixels.
    FakeChart chart;
    chart.style = drsD | drsHour;
    list.SetHost(&chart);
    list.SetDayWidth(wide);
    EXPECT_EQ(list.DateToPixel(false, day63 + 16 * H), 63 * (1 << 23) + 7456540);
    EXPECT_EQ(list.DateToPixel(false, day63 + 17 * H), limit);
    EXPECT_EQ(list.DateToPixel(false, day63 + 1 + 10 * H), limit);
    EXPECT_EQ(list.SubDayUnitWidth(), 932068);
    list.SetDayWidth(1e10);
    EXPECT_EQ(list.SubDayUnitWidth(), limit);
}
