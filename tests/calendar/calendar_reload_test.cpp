#include "calendar/calendar_file.h"
#include "calendar/working_day.h"
#include "foundation/date_helpers.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/test_support.h"

namespace
{

void WriteCalendarLines(const QString &path, const QStringList &lines)
{
    ASSERT_TRUE(testsupport::writeFileBytes(path, EncodeWindows1252(JoinCrLf(lines))));
}

// Monday works 7:00-12:00 only, Tuesday not at all; the other days keep their keys too.
const QStringList WithWorkingTimes = {
    "[Kalender]",
    "LandKZ=D",
    "Land=Deutschland",
    "Kalender=Eigene Zeiten",
    "Wochenende=71",
    "DateFormat=dd.mm.yyyy",
    "Arbeitszeit1=",
    "Arbeitszeit2=7:00 - 12:00",
    "Arbeitszeit3=",
    "Arbeitszeit4=6:00 - 14:00",
    "Arbeitszeit5=6:00 - 14:00",
    "Arbeitszeit6=6:00 - 14:00",
    "Arbeitszeit7=",
};

// No working-time keys at all: every day has the default working time.
const QStringList WithoutWorkingTimes = {
    "[Kalender]",           "LandKZ=D",      "Land=Deutschland",
    "Kalender=Ohne Zeiten", "Wochenende=71", "01.05.2024=F;Tag der Arbeit",
};

} // namespace

TEST(CalendarFileReload, MissingWorkingTimeKeysGiveTheDefaultWhateverWasLoadedBefore)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("eigen.cal");
    const QString second = dir.filePath("ohne.cal");
    WriteCalendarLines(first, WithWorkingTimes);
    WriteCalendarLines(second, WithoutWorkingTimes);

    TKX_CalendarFile fresh;
    ASSERT_TRUE(fresh.LoadFromFile(second));

    TKX_CalendarFile reused;
    ASSERT_TRUE(reused.LoadFromFile(first));
    ASSERT_EQ(reused.WorkingDay(2)->WorkHours(), 5.0);
    ASSERT_EQ(reused.WorkingDay(3)->Slots(), TKX_WorkingSlots{});
    ASSERT_TRUE(reused.LoadFromFile(second));

    for (int weekday = 1; weekday <= 7; ++weekday) {
        SCOPED_TRACE(weekday);
        EXPECT_EQ(fresh.WorkingDay(weekday)->Slots(), DefaultWorkingSlots());
        EXPECT_EQ(reused.WorkingDay(weekday)->Slots(), DefaultWorkingSlots());
        EXPECT_EQ(reused.WorkingDay(weekday)->Text(), fresh.WorkingDay(weekday)->Text());
    }
    EXPECT_EQ(reused.WorkingDay(2)->WorkHours(), 8.0);
    EXPECT_EQ(reused.ChangeCount(), 0);
    EXPECT_EQ(reused.ToLines().join(u'\n'), fresh.ToLines().join(u'\n'));
}

// A file that leaves out the weekend, the date pattern and the country reads as a fresh calendar
// reads it, whatever the calendar read before: a bank holiday written in the default pattern
// is not lost under a pattern carried over.
TEST(CalendarFileReload, MissingHeaderKeysGiveTheDefaultsWhateverWasLoadedBefore)
{
    QTemporaryDir dir;
    const QString full = dir.filePath("voll.cal");
    const QString bare = dir.filePath("knapp.cal");
    WriteCalendarLines(full, {"[Kalender]", "LandKZ=CH", "Land=Schweiz", "Kalender=Voll", "Wochenende=17",
                              "DateFormat=yyyy-mm-dd", "2024-08-01=F;Bundesfeier"});
    WriteCalendarLines(bare, {"[Kalender]", "Kalender=Knapp", "Wochenende=", "01.05.2024=F;Tag der Arbeit"});

    TKX_CalendarFile fresh;
    fresh.LoadFromFile(bare);
    TKX_CalendarFile reused;
    ASSERT_TRUE(reused.LoadFromFile(full));
    ASSERT_EQ(reused.Weekend(), 17);
    ASSERT_EQ(reused.CountryCode(), QStringLiteral("CH"));
    reused.LoadFromFile(bare);

    EXPECT_EQ(reused.Weekend(), 0);
    EXPECT_EQ(reused.Weekend(), fresh.Weekend());
    EXPECT_EQ(reused.Holidays().DateFormat(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(reused.CountryCode(), QString());
    EXPECT_EQ(reused.Country(), QString());
    EXPECT_EQ(reused.Flag(), fresh.Flag());
    EXPECT_EQ(reused.Holidays().CodeOfDate(EncodeDate(2024, 5, 1)), QStringLiteral("F"));
    EXPECT_EQ(reused.Holidays().TextOfDate(EncodeDate(2024, 5, 1)), QStringLiteral("Tag der Arbeit"));
    EXPECT_EQ(reused.ToLines().join(u'\n'), fresh.ToLines().join(u'\n'));
}
