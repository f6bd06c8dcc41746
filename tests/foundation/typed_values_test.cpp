/*
 * Runs tables of typed texts through the readers for dates, times, numbers and whole numbers. Each
 * row pairs a text with the value it must give, or with nullopt where the reader must refuse it.
 * Every loop first asserts that both sides agree on whether there is a value, and only then
 * compares the values.
 */
#include "foundation/date_helpers.h"
#include "foundation/typed_values.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <optional>

// Values as a user types them, each read whole or refused; the expected values are worked out
// by hand from the reading rules (German locale: "." date separator, "," decimal mark).
namespace
{

TDateTime Day(int y, int m, int d)
{
    return QDateToDateTime(QDate(y, m, d));
}

TDateTime At(int h, int m)
{
    // A time is a fraction of a day: 10:00 is 600 / 1440, about 0.4167, and can be added to a
    // date.
    return (h * 60 + m) / 1440.0;
}

} // namespace

TEST(TypedValues, DatesAreReadWholeOrRefused)
{
    struct Case {
        const char *typed;
        std::optional<TDateTime> value; // day plus time of day
    };
    // Gives the year to dates typed without one, so "1.3." and "0904" fall in 2025.
    const TDateTime reference = Day(2025, 6, 1);
    // Digits without dots are read by their count: eight as day, month and full year, six with a
    // short year, four as day and month. Three fit no form, and "31022026" has the right length
    // but names a day that doesn't exist.
    const Case cases[] = {
        {"15.04.2025", Day(2025, 4, 15)},
        {"15.4.25", Day(2025, 4, 15)},
        {" 1.3. ", Day(2025, 3, 1)}, // the year of the reference date
        {"1.3", Day(2025, 3, 1)},
        {"28.04.2025 10:00", Day(2025, 4, 28) + At(10, 0)},
        {"20.05.2025", Day(2025, 5, 20)},
        {"09042025", Day(2025, 4, 9)},
        {"090425", Day(2025, 4, 9)},
        {"0904", Day(2025, 4, 9)},
        {"31022026", std::nullopt},
        {"123", std::nullopt},
        {"31.02.2026", std::nullopt}, // February has no 31st
        {"29.02.2025", std::nullopt},
        {"29.02.2024", Day(2024, 2, 29)},
        {"15.13.2025", std::nullopt},
        {"28.04.2025 25:00", std::nullopt},
        {"28.04.2025 morgen", std::nullopt},
        {"15.04.2025x", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<TKX_TypedDate> read = ReadTypedDate(QString::fromUtf8(c.typed), reference);
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.typed;
        if (read) {
            // A billionth of a day is under a tenth of a millisecond, enough for rounding in the
            // sum of day and time and far below a minute.
            EXPECT_NEAR(read->Value(), *c.value, 1e-9) << c.typed;
        }
    }
    // No time typed is kept apart from midnight: Time stays empty and is not 0.
    EXPECT_FALSE(ReadTypedDate(QStringLiteral("15.04.2025"))->Time.has_value());
}

TEST(TypedValues, TimesGoToTheNearestQuarterHourOrAreRefused)
{
    struct Case {
        const char *typed;
        std::optional<TDateTime> value;
    };
    // The border lies at seven and a half minutes: 13:07 goes back to 13:00 and 13:08 on to 13:15,
    // and 13:53 passes into the next hour. The hour and minute are checked as typed, so 24:00 and
    // 12:60 are refused and not carried over.
    const Case cases[] = {
        {"7:30", At(7, 30)},   {"730", At(7, 30)},   {"8", At(8, 0)},        {"1745", At(17, 45)},
        {"13:10", At(13, 15)}, {"13:07", At(13, 0)}, {"13:08", At(13, 15)},  {"13:52", At(13, 45)},
        {"13:53", At(14, 0)},  {"0:00", At(0, 0)},   {"25:00", std::nullopt}, {"24:00", std::nullopt}, {"12:60", std::nullopt},
        {"2500", std::nullopt}, {"12345", std::nullopt}, {"ab", std::nullopt}, {"", std::nullopt},
        {"1:2:3", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<TDateTime> read = ReadTypedTime(QString::fromUtf8(c.typed));
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.typed;
        if (read) {
            // Taking off the floor leaves the time of day, whatever whole day the result may
            // carry.
            EXPECT_NEAR(*read - std::floor(*read), *c.value, 1e-9) << c.typed;
        }
    }
}

TEST(TypedValues, NumbersAreReadWholeWithTheirSignAndDecimalMark)
{
    struct Case {
        const char *typed;
        std::optional<double> value;
    };
    // One dot is a decimal mark, but two, as in "1.234.567", can only be grouping. A percent sign
    // or currency is dropped without changing the value, so "-10 %" is -10 and not -0.1.
    const Case cases[] = {
        {"1234.56", 1234.56},     // a single "." is the decimal mark
        {"1.234,56", 1234.56},    // grouping and the locale's mark
        {"1234,56", 1234.56},
        {"1e6", 1e6},
        {"2,5E-1", 0.25},
        {"-5", -5},
        {"\u22125", -5},          // the minus sign
        {"-10 %", -10},
        {"12,5 %", 12.5},
        {"2.500,00 EUR", 2500},
        {"+7", 7},
        {"1-2", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,234.5", std::nullopt},
        {"1.234.567", 1234567},
        {"abc", std::nullopt},
        {"1e", std::nullopt},
        {"1e999", std::nullopt},  // too large to hold
        {"-", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> read = ReadTypedNumber(QString::fromUtf8(c.typed));
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.typed;
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.typed;
        }
    }
}

TEST(TypedValues, DurationsAreWholeNumbersWithTheirSignAndUnit)
{
    struct Case {
        const char *typed;
        std::optional<int> value;
    };
    // The units at, kt and am are accepted and leave the number as it is, while "5 Tage" is
    // refused. "1.5" is refused and not rounded, and ten nines are more than a 32-bit int can
    // hold.
    const Case cases[] = {
        {"5", 5},          {"5 at", 5},       {"12 kt", 12},      {"130 am", 130},
        {"-1", -1},        {"\u22121", -1},   {"+3", 3},          {"0", 0},
        {"1,5", std::nullopt}, {"1.5", std::nullopt}, {"5 Tage", std::nullopt}, {"5x", std::nullopt},
        {"999999999", 999999999}, {"9999999999", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<int> read = ReadTypedWholeNumber(QString::fromUtf8(c.typed));
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.typed;
        if (read) {
            EXPECT_EQ(*read, *c.value) << c.typed;
        }
    }
}
