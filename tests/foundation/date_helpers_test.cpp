/*
 * Pins the calendar functions that work on TDateTime, a floating-point day count whose whole part
 * is the date and whose fraction is the time of day. Expected dates are mostly built by the small
 * encoder below, so they read as calendar dates, and most results are compared as exact doubles.
 * The larger tests run a table of cases through one loop and print the failing input. Today and
 * the local date texts take the clock and the separators from shared state, which a test replaces
 * through a scope object that has to live as long as the calls it should influence.
 */
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/clock.h"
#include "foundation/locale_settings.h"

namespace
{

// EncodeDate answers an impossible date with 0 instead of an error, so a mistyped literal here
// silently becomes day number 0.
TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

} // namespace

TEST(DateHelpers, DayNumbersMatchTheEpoch)
{
    EXPECT_EQ(D(1899, 12, 30), 0.0);
    EXPECT_EQ(D(1900, 1, 1), 2.0);
    EXPECT_EQ(D(2024, 3, 5), 45356.0);
    // These two are the outer limits of the supported years: the first day of year 1 and the last
    // day of year 9999. Years 0 and 10000 are refused by TryEncodeDate.
    EXPECT_EQ(D(1, 1, 1), -693593.0);
    EXPECT_EQ(D(9999, 12, 31), 2958465.0);
    // A fraction of 0.75 is 18 hours and 0.25 is 6 hours. Both are exact in binary, so plain
    // equality works.
    EXPECT_EQ(DateTimeToQDate(45356.75), QDate(2024, 3, 5));
    EXPECT_EQ(DateTimeToQTime(45356.75), QTime(18, 0));
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(2024, 3, 5), QTime(6, 0))), 45356.25);
}

TEST(DateHelpers, NegativeDayNumbersCountTheTimeForward)
{
    // -1.25 is 29 December 1899 06:00: the date truncates towards zero, the fraction is the time.
    const TDateTime value = EncodeDateTime(1899, 12, 29, 6, 0, 0);
    // The whole part -1 is the day before day 0, and 0.25 is counted forward from its midnight. So
    // -1.25 (06:00) is later than -1.0 (00:00) although the number is smaller.
    EXPECT_DOUBLE_EQ(value, -1.25);
    int y, m, d, h, n, s, z;
    ASSERT_TRUE(DecodeDateTime(value, y, m, d, h, n, s, z));
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    // The round trip gives back the same number only if both directions treat the sign of the
    // fraction alike.
    EXPECT_EQ(QDateTimeToDateTime(DateTimeToQDateTime(value)), value);
}

TEST(DateHelpers, EncodingRejectsWhatIsNoDate)
{
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1));
    EXPECT_FALSE(TryEncodeDate(10000, 1, 1));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0));
    EXPECT_FALSE(TryEncodeTime(8, 60, 0, 0));
    // Failure becomes 0.0, which is also the number of the valid day 30 December 1899. A caller
    // that must tell the two apart needs TryEncodeDate.
    EXPECT_EQ(EncodeDate(2023, 2, 29), 0.0);
    // Converting NaN or a value too large for the integer type is undefined in C++, so such input
    // has to be sorted out by range before any conversion.
    EXPECT_FALSE(DateTimeToQDate(std::nan("")).isValid());
    EXPECT_FALSE(DateTimeToQDate(1e12).isValid());
    int y, m, d;
    EXPECT_FALSE(DecodeDate(1e12, y, m, d));
    EXPECT_EQ(YearOf(1e12), 0);
}

TEST(DateHelpers, TimeJustBeforeMidnightStaysOnItsDay)
{
    // The value lies less than a microsecond before midnight. Rounding to the nearest millisecond
    // would give 24:00, so the time has to stay at 23:59 and the date must not move to 6 March.
    const TDateTime value = D(2024, 3, 5) + 0.99999999999;
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(n, 59);
    EXPECT_EQ(DateTimeToQDate(value), QDate(2024, 3, 5));
}

TEST(DateHelpers, WeekdaysAndToday)
{
    // Two numberings exist side by side: Sunday = 1 to Saturday = 7, and Monday = 1 to Sunday = 7.
    // Sunday 3 March is therefore 1 in the first and 7 in the second.
    EXPECT_EQ(DayOfWeek(D(2024, 3, 3)), 1); // Sunday
    EXPECT_EQ(DayOfWeek(D(2024, 3, 9)), 7); // Saturday
    EXPECT_EQ(DayOfWeekMondayFirst(D(2024, 3, 4)), 1);
    EXPECT_EQ(DayOfWeekMondayFirst(D(2024, 3, 3)), 7);

    // The clock stands at noon, and Today has to drop that half day. Locals are destroyed in
    // reverse order, so the scope is gone before the clock it points to.
    TKX_FixedClock clock(D(2024, 3, 5) + 0.5);
    TKX_ClockScope scope(&clock);
    EXPECT_EQ(Today(), D(2024, 3, 5));
}

TEST(DateHelpers, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(IsLeapYear(2024));
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400 and
    // is one.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    // Month 13 yields 0 days; it does not wrap round to January.
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(DateHelpers, IsoWeeksAtYearEnds)
{
    // An ISO week belongs to the year that holds its Thursday. Monday 29 December 2025 has its
    // Thursday on 1 January 2026, hence week 1; Sunday 1 January 2023 has it on 29 December 2022,
    // hence week 52. By the same rule 4 January is always in week 1.
    struct Case {
        QDate date;
        int week;
    } cases[] = {
        {QDate(2021, 1, 1), 53},   // a Friday: still the last week of 2020
        {QDate(2020, 12, 31), 53}, // a Thursday
        {QDate(2024, 12, 31), 1},  // a Tuesday: already week 1 of 2025
        {QDate(2025, 12, 29), 1},  // a Monday
        {QDate(2024, 1, 4), 1},    {QDate(2021, 1, 4), 1},  {QDate(2027, 1, 4), 1},
        {QDate(2016, 1, 3), 53},   {QDate(2024, 3, 5), 10}, {QDate(2026, 12, 31), 53},
        {QDate(2023, 1, 1), 52},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsoWeekOfDate(QDateToDateTime(c.date)), c.week)
            << c.date.toString(Qt::ISODate).toStdString();

    // Against Qt's own ISO week over several whole years.
    for (TDateTime d = D(2015, 12, 1); d < D(2030, 1, 31); d += 1)
        ASSERT_EQ(IsoWeekOfDate(d + 0.7), DateTimeToQDate(d).weekNumber()) << DateToSortKey(d).toStdString();

    // 1 January 2021 was a Friday, so the first Thursday is the 7th and week 1 starts three days
    // earlier, on the 4th. In 2020 the first Thursday was 2 January, which puts the Monday into
    // the year before.
    EXPECT_EQ(FirstThursdayOfYear(2021), D(2021, 1, 7));
    EXPECT_EQ(FirstIsoWeekMonday(2021), D(2021, 1, 4));
    EXPECT_EQ(FirstIsoWeekMonday(2020), D(2019, 12, 30));
}

TEST(DateHelpers, MinAndMaxTreatZeroAsNoDateOnlyForMin)
{
    const TDateTime d = D(2024, 3, 5);
    EXPECT_EQ(MinDateIgnoringZero(0, d), d);
    EXPECT_EQ(MinDateIgnoringZero(d, 0), d);
    EXPECT_EQ(MinDateIgnoringZero(0, 0), 0.0);
    EXPECT_EQ(MinDateIgnoringZero(d + 1, d), d);
    // MaxDate compares plain numbers: a 0 loses to a later day by itself, but wins over -5, which
    // is 25 December 1899.
    EXPECT_EQ(MaxDate(0, d), d);
    EXPECT_EQ(MaxDate(-5, 0), 0.0);
}

TEST(DateHelpers, MonthSpanCountsBothEndMonths)
{
    const TDateTime d = D(2024, 3, 5);
    // The span is the difference in calendar months plus one, with a minus sign when the dates are
    // reversed; the day of the month plays no part. November 2022 to February 2024 is 15 months
    // apart, so 16. A 0 is not taken as December 1899, which would give 1492 months up to March
    // 2024: the result shrinks to 1, or to -1 when the 0 comes second.
    struct Case {
        TDateTime a, b;
        int span;
    } cases[] = {
        {D(2024, 1, 15), D(2024, 3, 3), 3},
        {D(2024, 3, 3), D(2024, 1, 15), -3},
        {D(2023, 12, 10), D(2024, 1, 5), 2},
        {D(2022, 11, 1), D(2024, 2, 1), 16},
        {0, 0, 1},
        {0, d, 1},
        {d, 0, -1},
        {d, d + 0.5, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonthSpan(c.a, c.b), c.span) << c.a << " " << c.b;
}

TEST(DateHelpers, MonthArithmeticClampsTheDay)
{
    // The day is cut to the length of the target month, so 31 January plus one month is 28 or 29
    // February, and going back does not restore the 31st. The time of day is dropped even for 0
    // months. A target after year 9999 gives 0, also for a count as large as 2000000000, some 166
    // million years.
    struct Case {
        int n;
        TDateTime date;
        TDateTime expected;
    } cases[] = {
        {1, D(2023, 1, 31), D(2023, 2, 28)},
        {1, D(2024, 1, 31), D(2024, 2, 29)},
        {-2, D(2024, 1, 15), D(2023, 11, 15)},
        {-13, D(2024, 1, 15), D(2022, 12, 15)},
        {12, D(2024, 2, 29), D(2025, 2, 28)},
        {0, D(2024, 5, 31) + 0.75, D(2024, 5, 31)},
        {-1, D(2024, 3, 31), D(2024, 2, 29)},
        {24, D(2022, 12, 31), D(2024, 12, 31)},
        {1, D(9999, 12, 1), 0},
        {2000000000, D(2024, 1, 1), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IncMonthClamped(c.n, c.date), c.expected) << c.n << " " << c.date;
}

TEST(DateHelpers, MonthBoundsAndQuarters)
{
    EXPECT_EQ(StartOfMonthDate(D(2024, 2, 17) + 0.3), D(2024, 2, 1));
    // The end of the month is midnight at the start of its last day, so a time later on 29
    // February is greater than this value.
    EXPECT_EQ(EndOfMonthDate(D(2024, 2, 17) + 0.3), D(2024, 2, 29));
    EXPECT_EQ(EndOfMonthDate(1e12), 0.0);
    EXPECT_EQ(QuarterOfDate(D(2024, 3, 31)), 1);
    EXPECT_EQ(QuarterOfDate(D(2024, 4, 1)), 2);
    EXPECT_EQ(QuarterOfDate(D(2024, 12, 1)), 4);
    EXPECT_TRUE(IsQuarterStart(D(2024, 7, 1) + 0.5));
    EXPECT_FALSE(IsQuarterStart(D(2024, 8, 1)));
    EXPECT_FALSE(IsQuarterStart(D(2024, 7, 2)));

    // With true the whole quarter is counted, with false the days from the date to the quarter's
    // end, both included. From 15 November that is 16 + 31 = 47, whatever the time of day.
    EXPECT_EQ(DaysInQuarter(false, D(2024, 3, 31)), 1);
    EXPECT_EQ(DaysInQuarter(true, D(2024, 2, 10)), 91);
    EXPECT_EQ(DaysInQuarter(true, D(2023, 2, 10)), 90);
    EXPECT_EQ(DaysInQuarter(false, D(2023, 1, 1)), 90);
    EXPECT_EQ(DaysInQuarter(false, D(2023, 11, 15) + 0.9), 47);
}

TEST(DateHelpers, RangeComparisonHonoursTheBoundsTimeOfDay)
{
    const TDateTime day = D(2024, 3, 5);
    const TDateTime evening = day + 0.75;
    // The result is -1 before the range, 0 inside and 1 after it. A bound without a fraction
    // stands for its whole day, so the evening still lies inside; a bound at noon is compared by
    // time, and 0.75 is past 0.5.
    EXPECT_EQ(CompareDateToRange(evening, day, day), 0);
    EXPECT_EQ(CompareDateToRange(evening, day, day + 0.5), 1);
    EXPECT_EQ(CompareDateToRange(day + 0.25, day + 0.5, day + 1), -1);
    EXPECT_EQ(CompareDateToRange(day - 1, day, day + 3), -1);
    EXPECT_EQ(CompareDateToRange(day + 4, day, day + 3), 1);
}

TEST(DateHelpers, SortKeysAndLocalTexts)
{
    EXPECT_EQ(DateToSortKey(D(2024, 3, 5) + 0.5), QStringLiteral("2024.03.05"));
    // The year is padded to four digits so that text order equals date order; a bare 812 would
    // sort after 2024.
    EXPECT_EQ(DateToSortKey(D(812, 11, 1)), QStringLiteral("0812.11.01"));
    EXPECT_EQ(FormatDateLocal(0), QString());
    EXPECT_EQ(FormatDateLocal(D(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(TimeToShortText(EncodeTime(7, 5, 30)), QStringLiteral("07:05"));

    TKX_LocaleSettings slash;
    slash.DateSeparator = u'/';
    {
        TKX_LocaleSettingsScope scope(slash);
        EXPECT_EQ(FormatDateLocal(D(2024, 3, 5)), QStringLiteral("05/03/2024"));
    }
    // The stored pattern follows the separator back.
    EXPECT_EQ(FormatDateLocal(D(2024, 3, 5)), QStringLiteral("05.03.2024"));
}

// The local date depends on the separator of the moment alone, not on those used before: no
// separator gives the pattern's own.
TEST(DateHelpers, LocalDateTextsFollowOnlyTheSeparatorOfTheMoment)
{
    struct Case {
        char16_t separator;
        const char *text;
    };
    // The order matters: the empty separator comes right after the slash, so a slash kept from the
    // pass before would show up in its text.
    for (const Case &c : {Case{u'/', "05/03/2024"}, Case{u'\0', "05.03.2024"}, Case{u'-', "05-03-2024"},
                          Case{u'.', "05.03.2024"}}) {
        SCOPED_TRACE(c.text);
        TKX_LocaleSettings settings;
        settings.DateSeparator = QChar(c.separator);
        TKX_LocaleSettingsScope scope(settings);
        EXPECT_EQ(FormatDateLocal(D(2024, 3, 5)), QString::fromLatin1(c.text));
    }
}

TEST(DateHelpers, ApplyDateSeparatorReplacesThePatternsSeparator)
{
    TKX_LocaleSettings slash;
    slash.DateSeparator = u'/';
    TKX_LocaleSettingsScope scope(slash);
    // What stands between the letter groups is replaced, dot and hyphen alike. A pattern without
    // separators gets none inserted.
    EXPECT_EQ(ApplyDateSeparator(QStringLiteral("dd.mm.yyyy")), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(ApplyDateSeparator(QStringLiteral("yyyy-MM-dd")), QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(ApplyDateSeparator(QStringLiteral("ddmmyyyy")), QStringLiteral("ddmmyyyy"));
    // Upper-case letters are pattern letters too (the short date format may be upper-cased).
    EXPECT_EQ(ApplyDateSeparator(QStringLiteral("DD.MM.YYYY")), QStringLiteral("DD/MM/YYYY"));
}

TEST(DateHelpers, ParseDateByFormat)
{
    // The pattern sets the order of the fields and the least length of those before the last; the
    // text brings its own separator. Short years up to 50 belong to 20xx and from 51 to 19xx, so
    // 50 is 2050 and 51 is 1951. Whatever cannot be read gives 0.
    struct Case {
        const char *text;
        const char *pattern;
        TDateTime expected;
    } cases[] = {
        {"05.03.2024", "dd.mm.yyyy", D(2024, 3, 5)},
        {"05.03.24", "dd.mm.yyyy", D(2024, 3, 5)},
        {"05.03.51", "dd.mm.yyyy", D(1951, 3, 5)},
        {"05.03.99", "dd.mm.yyyy", D(1999, 3, 5)},
        {"05.03.50", "dd.mm.yyyy", D(2050, 3, 5)},
        {"05.03.5", "dd.mm.yyyy", D(2005, 3, 5)},
        {"5.3.2024", "dd.mm.yyyy", 0},             // fields shorter than the pattern
        {"05.03.2024", "d.m.yyyy", D(2024, 3, 5)}, // longer fields are fine
        {"5.3.2024", "d.m.yyyy", D(2024, 3, 5)},
        // The last field of the pattern is no shorter limit either.
        {"05.03.2024", "dd.mm.yy", D(2024, 3, 5)},
        {"2024.03.15", "yyyy.mm.d", D(2024, 3, 15)},
        {"5.3.24", "d.m.y", D(2024, 3, 5)},
        {"", "dd.mm.yyyy", 0},
        {"31.02.2024", "dd.mm.yyyy", 0},
        {"05.13.2024", "dd.mm.yyyy", 0},
        {"00.03.2024", "dd.mm.yyyy", 0},
        {"ab.03.2024", "dd.mm.yyyy", 0},
        {"05.03.2024", "dd/mm/yyyy", D(2024, 3, 5)}, // the text's separator wins
        {"05/03/2024", "dd.mm.yyyy", D(2024, 3, 5)},
        {"03/05/2024", "mm/dd/yyyy", D(2024, 3, 5)},
        {"2024-03-05", "yyyy-mm-dd", D(2024, 3, 5)},
        {"05.03.2024", "DD.MM.YYYY", D(2024, 3, 5)},
        {"  05.03.2024  ", "dd.mm.yyyy", D(2024, 3, 5)},
        {"05.03.2024 08:30", "dd.mm.yyyy", D(2024, 3, 5)}, // time beyond the pattern is ignored
        {"05.03.2024 08:30:15", "dd.mm.yyyy hh:nn:ss", EncodeDateTime(2024, 3, 5, 8, 30, 15)},
        {"05.03.2024 08:30", "dd.mm.yyyy hh:nn", 0}, // an hour needs all six fields
        {"05.03.2024 25:30:15", "dd.mm.yyyy hh:nn:ss", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseDateByFormat(QString::fromUtf8(c.text), QString::fromLatin1(c.pattern)), c.expected)
            << c.text << " / " << c.pattern;

    // An empty pattern is the locale's short date format.
    EXPECT_EQ(ParseDateByFormat(QStringLiteral("05.03.2024"), QString()), D(2024, 3, 5));
    TKX_LocaleSettings us = TKX_LocaleSettings::EnglishUS();
    // The pattern is set explicitly, so the test does not depend on the preset's own. Month first
    // makes 03/05/2024 the 5th of March; day first would make it 3 May.
    us.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    TKX_LocaleSettingsScope scope(us);
    EXPECT_EQ(ParseDateByFormat(QStringLiteral("03/05/2024"), QString()), D(2024, 3, 5));
}

TEST(DateHelpers, DateOrParsedPrefersTheDate)
{
    const QString pattern = QStringLiteral("dd.mm.yyyy");
    // A date other than 0 wins even when the text names a different day. The text is parsed when
    // the date is 0, and a result of 0 means that neither gave a date.
    EXPECT_EQ(DateOrParsed(QStringLiteral("05.03.2024"), pattern, D(2020, 1, 1)), D(2020, 1, 1));
    EXPECT_EQ(DateOrParsed(QStringLiteral("05.03.2024"), pattern, 0), D(2024, 3, 5));
    EXPECT_EQ(DateOrParsed(QStringLiteral("x"), pattern, 0), 0.0);
}
