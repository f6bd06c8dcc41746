/*
 * Checks the conversion between date values and text in both directions: formatting by pattern,
 * reading by locale, and reading by pattern. Most tests walk through a table of inputs and
 * expected results and name the failing row in the message. The fixture sets the clock to 1 June
 * 2024 and the locale to German, because missing years, two-digit years and calls without a locale
 * take their answer from these. The last test joins both directions by formatting a value, reading
 * it back and formatting it again.
 */
#include "foundation/date_format.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/date_helpers.h"

namespace
{

// Day, month, minute, second and millisecond all need padding, and the hour is past noon, so
// padded and 12-hour forms differ visibly from the plain ones.
const TDateTime Sample = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45); // a Tuesday

class DateFormatTest : public ::testing::Test
{
protected:
    DateFormatTest()
        : m_clock(EncodeDate(2024, 6, 1)), m_scope(&m_clock), m_locale(TKX_LocaleSettings::German())
    {
    }

    // The order of these members matters: the scope takes the address of the clock, so the clock
    // must be built first and destroyed last.
    TKX_FixedClock m_clock;
    TKX_ClockScope m_scope;
    TKX_LocaleSettingsScope m_locale;
};

} // namespace

TEST_F(DateFormatTest, FormatsEveryField)
{
    // A doubled field letter pads and a single one does not: 45 milliseconds give 045 for zzz and
    // 45 for z. Fields ignore letter case, but an am/pm marker is written in the case the pattern
    // has.
    struct Case {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"dd.mm.yyyy", "05.03.2024"},
        {"d.m.yy", "5.3.24"},
        {"DD.MM.YYYY", "05.03.2024"},
        {"ddd dddd", "Di Dienstag"},
        {"mmm mmmm", "Mrz März"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h:n:s.z", "14:7:9.45"},
        {"hh:mm", "14:07"},             // mm after hh is minutes
        {"hh:mm dd.mm", "14:07 05.03"}, // … but only right after the hour
        {"HH:MM", "14:07"},
        {"h:mm am/pm", "2:07 pm"},
        {"h:mm AM/PM", "2:07 PM"},
        {"h a/p", "2 p"},
        {"hh", "14"},
        {"dd/mm/yyyy", "05.03.2024"}, // "/" is the locale's date separator
        {"ddddd", "05.03.2024"},
        {"dddddd", "Dienstag, 5. März 2024"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05.03.2024 14:07:09"},
        {"\"Druckdatum: \"dd.mm.yyyy hh:nn", "Druckdatum: 05.03.2024 14:07"},
        {"'Erstellt am: 'dd.mm.yyyy", "Erstellt am: 05.03.2024"},
        {"yyyy.mm.dd", "2024.03.05"},
        {"aaaa", "Dienstag"},
        {"yyyymmdd", "20240305"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), Sample), QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST_F(DateFormatTest, TwelveHourClockAtMidnightAndNoon)
{
    // Hours 0 and 12 both show as 12; just the marker tells them apart.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), EncodeTime(0, 30, 0)), QStringLiteral("12 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), EncodeTime(12, 30, 0)), QStringLiteral("12 pm"));
    // The short form "ampm" takes its text from the locale, so the lower-case pattern gives "AM"
    // here.
    EXPECT_EQ(
        FormatDateTime(QStringLiteral("h:nn ampm"), EncodeTime(9, 5, 0), TKX_LocaleSettings::EnglishUS()),
        QStringLiteral("9:05 AM"));
}

TEST_F(DateFormatTest, DateAndTimeShorthands)
{
    // At midnight the time is left out.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(DateToStr(Sample), QStringLiteral("05.03.2024"));
    EXPECT_EQ(TimeToStr(Sample), QStringLiteral("14:07:09"));
    // An empty pattern acts like "c", date and time.
    EXPECT_EQ(FormatDateTime(QString(), Sample), QStringLiteral("05.03.2024 14:07:09"));
    EXPECT_EQ(DateToStr(Sample, TKX_LocaleSettings::EnglishUS()), QStringLiteral("3/5/2024"));
}

TEST_F(DateFormatTest, SelfReferringFormatsDoNotRecurse)
{
    TKX_LocaleSettings loop;
    // Both fields lead back to the short date format, so this format contains itself. Formatting
    // must still end with some text, and reading must fail instead of running on.
    loop.ShortDateFormat = QStringLiteral("ddddd c");
    EXPECT_FALSE(FormatDateTime(QStringLiteral("c"), Sample, loop).isEmpty());
    EXPECT_FALSE(TryParseDateTime(QStringLiteral("05.03.2024"), QStringLiteral("c"), loop));
}

TEST_F(DateFormatTest, LocaleDateConversion)
{
    // Zero can mark a failure because no row expects the date value 0.
    struct Case {
        const char *text;
        TDateTime expected; // 0: no date
    } cases[] = {
        {"05.03.2024", EncodeDate(2024, 3, 5)},
        {"5.3.2024", EncodeDate(2024, 3, 5)},
        {" 5 . 3 . 2024 ", EncodeDate(2024, 3, 5)},
        {"5.3.24", EncodeDate(2024, 3, 5)},
        {"5.3.74", EncodeDate(1974, 3, 5)}, // the window of 2024 is 1974-2073
        {"5.3.73", EncodeDate(2073, 3, 5)},
        {"5.3.", 0},                     // a separator must be followed by the year
        {"5.3", EncodeDate(2024, 3, 5)}, // the year is the current one
        {"5.3.2024.", EncodeDate(2024, 3, 5)},
        {"31.2.2024", 0},
        {"05/03/2024", 0},
        {"05.03.2024x", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        // With the German separator, slashes and trailing letters are refused, while spaces around
        // the parts are accepted.
        const auto value = TryStrToDate(QString::fromLatin1(c.text));
        if (c.expected == 0)
            EXPECT_FALSE(value) << c.text;
        else
            EXPECT_EQ(value.value_or(-1), c.expected) << c.text;
    }

    // Month-day-year and year-month-day orders follow the short date format.
    TKX_LocaleSettings us = TKX_LocaleSettings::EnglishUS();
    // The US format puts the month first, so 3/5 is 5 March; its missing year comes from the
    // clock.
    EXPECT_EQ(TryStrToDate(QStringLiteral("3/5/2024"), us).value_or(-1), EncodeDate(2024, 3, 5));
    EXPECT_EQ(TryStrToDate(QStringLiteral("3/5"), us).value_or(-1), EncodeDate(2024, 3, 5));
    TKX_LocaleSettings iso;
    // Separator and format belong together: one splits the text, the other gives the order of the
    // parts.
    iso.DateSeparator = u'-';
    iso.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    EXPECT_EQ(TryStrToDate(QStringLiteral("2024-03-05"), iso).value_or(-1), EncodeDate(2024, 3, 5));
}

TEST_F(DateFormatTest, CenturyWindowFollowsTheClock)
{
    // The window starts 50 years before the current year: 2024 - 50 = 1974, so 74 is 1974 and 73
    // has to be 2073.
    EXPECT_EQ(ExpandTwoDigitYear(74), 1974); // now is 2024: window 1974-2073
    EXPECT_EQ(ExpandTwoDigitYear(73), 2073);
    EXPECT_EQ(ExpandTwoDigitYear(0), 2000);
    // The scope points to this clock, so the new time applies at once and moves the window to
    // 1980-2079.
    m_clock.Set(EncodeDate(2030, 1, 1));
    EXPECT_EQ(ExpandTwoDigitYear(79), 2079);
    EXPECT_EQ(ExpandTwoDigitYear(80), 1980);
    // A four-digit year passes through unchanged.
    EXPECT_EQ(ExpandTwoDigitYear(2024), 2024);
}

TEST_F(DateFormatTest, LocaleTimeConversion)
{
    // The marker may stand before or after the time, and 12 am counts as hour 0. Milliseconds
    // follow a comma, a dot does not separate hours from minutes, and a trailing colon is refused.
    struct Case {
        const char *text;
        int h, n, s, z; // h < 0: no time
    } cases[] = {
        {"8", 8, 0, 0, 0},
        {"8:30", 8, 30, 0, 0},
        {" 08 : 30 : 15 ", 8, 30, 15, 0},
        {"8:30:15,250", 8, 30, 15, 250},
        {"2:30 PM", 14, 30, 0, 0},
        {"am 12:05", 0, 5, 0, 0},
        {"13 pm", -1, 0, 0, 0},
        {"24:00", -1, 0, 0, 0},
        {"8:60", -1, 0, 0, 0},
        {"8.30", -1, 0, 0, 0},
        {"8:", -1, 0, 0, 0},
        {"", -1, 0, 0, 0},
        {"x", -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const auto value = TryStrToTime(QString::fromLatin1(c.text));
        if (c.h < 0)
            EXPECT_FALSE(value) << c.text;
        else
            EXPECT_DOUBLE_EQ(value.value_or(-1), EncodeTime(c.h, c.n, c.s, c.z)) << c.text;
    }
}

TEST_F(DateFormatTest, DateAndTimeTogether)
{
    EXPECT_DOUBLE_EQ(TryStrToDateTime(QStringLiteral("05.03.2024 14:07:09")).value_or(-1),
                     EncodeDateTime(2024, 3, 5, 14, 7, 9));
    EXPECT_DOUBLE_EQ(TryStrToDateTime(QStringLiteral("05.03.2024")).value_or(-1), EncodeDate(2024, 3, 5));
    // A time alone gives the bare fraction of a day, without today's date.
    EXPECT_DOUBLE_EQ(TryStrToDateTime(QStringLiteral("14:07")).value_or(-1), EncodeTime(14, 7, 0));
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("05.03.2024 14:07 x")));
}

TEST_F(DateFormatTest, ReadsByPattern)
{
    // Here -1 marks a failure, because time-only patterns give values between 0 and 1. Parts the
    // pattern lacks are filled in: "mm.yyyy" takes day 1, and "dd.mm" the year of the clock.
    struct Case {
        const char *text;
        const char *pattern;
        TDateTime expected; // -1: no date
    } cases[] = {
        {"05.03.2024", "dd.mm.yyyy", EncodeDate(2024, 3, 5)},
        {"5.3.2024", "dd.mm.yyyy", EncodeDate(2024, 3, 5)},
        {"05.03.24", "dd.mm.yy", EncodeDate(2024, 3, 5)},
        {"20240305", "yyyymmdd", EncodeDate(2024, 3, 5)},
        {"05.03.2024 14:07", "dd.mm.yyyy hh:mm", EncodeDateTime(2024, 3, 5, 14, 7, 0)},
        {"05.03.2024 14:07:09.045", "dd.mm.yyyy hh:nn:ss.zzz", Sample},
        {"Dienstag, 5. März 2024", "dddd, d. mmmm yyyy", EncodeDate(2024, 3, 5)},
        {"5 mrz 2024", "d mmm yyyy", EncodeDate(2024, 3, 5)},
        {"2:07 pm", "h:nn am/pm", EncodeTime(14, 7, 0)},
        {"12:07 am", "h:nn am/pm", EncodeTime(0, 7, 0)},
        {"14:07", "hh:nn", EncodeTime(14, 7, 0)},
        {"Druckdatum: 05.03.2024", "\"Druckdatum: \"dd.mm.yyyy", EncodeDate(2024, 3, 5)},
        {"05.03.2024 14:07:09", "c", EncodeDateTime(2024, 3, 5, 14, 7, 9)},
        {"05.03.2024", "c", EncodeDate(2024, 3, 5)},
        {"03.2024", "mm.yyyy", EncodeDate(2024, 3, 1)},
        {"05.03", "dd.mm", EncodeDate(2024, 3, 5)},
        {"05/03/2024", "dd.mm.yyyy", -1},
        {"31.02.2024", "dd.mm.yyyy", -1},
        {"05.03.2024 x", "dd.mm.yyyy", -1},
        {"13:07 pm", "h:nn am/pm", -1},
        {"", "dd.mm.yyyy", -1},
    };
    for (const Case &c : cases) {
        // Read as UTF-8 because of the month name März.
        const auto value = TryParseDateTime(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern));
        if (c.expected < 0)
            EXPECT_FALSE(value) << c.text << " / " << c.pattern;
        else
            EXPECT_DOUBLE_EQ(value.value_or(-1), c.expected) << c.text << " / " << c.pattern;
    }
}

TEST_F(DateFormatTest, FormatAndReadRoundTrip)
{
    // The second pattern has no separators, so reading it back depends on the fixed widths of the
    // fields.
    const char *patterns[] = {"dd.mm.yyyy hh:nn:ss.zzz", "yyyymmddhhnnsszzz", "dddd, d. mmmm yyyy h:n:s.z",
                              "mm/dd/yy hh:mm", "ddd d mmm yyyy t"};
    for (const char *p : patterns) {
        const QString pattern = QString::fromLatin1(p);
        // The odd step of 97.31 days varies weekday, month and time of day over about 300 values.
        // The range stays within 1974-2073, so the two-digit year in "mm/dd/yy" returns to the
        // right century.
        for (TDateTime value = EncodeDate(1980, 1, 1) + 0.123456; value < EncodeDate(2060, 1, 1);
             value += 97.31) {
            const QString text = FormatDateTime(pattern, value);
            const auto back = TryParseDateTime(text, pattern);
            ASSERT_TRUE(back) << p << " " << text.toStdString();
            // The texts are compared and not the values, since a pattern such as "mm/dd/yy hh:mm"
            // drops the seconds.
            ASSERT_EQ(FormatDateTime(pattern, *back), text) << p;
        }
    }
}
