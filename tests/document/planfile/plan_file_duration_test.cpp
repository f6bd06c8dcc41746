#include "plan_file_fixture.h"

#include "document/plan/calendar_layer.h"
#include "foundation/clock.h"
#include "plan_reading_seam.h"
#include "document/planfile/plan_file_writer.h"

#include <gtest/gtest.h>

using namespace planfiletest;

// The duration keys of a bar section: a bar without dates takes its start from the layer or
// the project and its end from the duration, a start at midnight moves to the working hours
// when the document places starts there, and the duration type counts the minutes again. A
// plan read on one thread and one whose bar sections are read by workers come out the same.
namespace
{

// 3 February 2025 is a Monday; the plan's frame runs from Saturday 1 February.
constexpr double kMonday = 45691;
constexpr double kEight = 8.0 / 24;
constexpr double kFive = 17.0 / 24;
constexpr double kQuarterPastEight = 8.25 / 24;

struct ReadBar {
    TDateTime start = 0, end = 0;
    int duration = 0, minutes = 0;
    TKX_DurationType type = TKX_DurationType::WorkingDays;
    QString minutesText, startTimeText, endTimeText;
    bool operator==(const ReadBar &) const = default;
};

struct DurationRead {
    ReadBar bar;
    qsizetype barsApart = 0;
    QByteArray saved;
};

// A plan of two rows: row 1 holds the bar of the keys given (a group sets the layer's next
// start), row 2 the bar of the section under test. The bars name their serials, so that every
// read saves the same bytes. Without a frame the plan has no days.
QByteArray Plan(const char *first, const char *second, bool frame)
{
    return QByteArray("[System]\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\n") +
           (frame ? "DTDatumVon=45689\r\nDTDatumBis=45750\r\n" : "") +
           "ZeilenZehler=4\r\n\r\n[Layer0]\r\nName=Soll\r\n\r\n[Item1_0]\r\n" +
           first + "\r\nSerial=45000,25\r\n\r\n[Item2_0]\r\nSpalte1=Probe\r\nSerial=45000,5\r\n" + second +
           "\r\n\r\n";
}

// workers 0: the reading thread alone; else workers reading one section per batch.
DurationRead ReadDurationPlan(const QByteArray &bytes, bool autoWorkingStarts, int workers)
{
    // The time of the last edit is saved too.
    TKX_FixedClock clock(45700.5);
    TKX_ClockScope scope(&clock);
    auto document = NewDocument();
    // Columns of the minutes and of the times of day, named as the profile numbers them on
    // (Spalte6 to Spalte8).
    AddColumn(*document, "Minuten", blkDurationMinutes);
    AddColumn(*document, "Zeit von", blkStartTime);
    AddColumn(*document, "Zeit bis", blkEndTime);
    document->AutoWorkingStarts = autoWorkingStarts;
    DurationRead read;
    {
        TKX_PlanFileReader reader(*document);
        if (workers > 0)
            TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
        reader.ReadPlanBytes(bytes);
        read.barsApart = TKX_PlanReadingSeam::BarsReadApart(reader);
    }
    const TKX_BarNode *bar = document->Layers().GetItem(0)->GetRow(2)->GetMainBar();
    if (bar)
        read.bar = {bar->StartDate,        bar->EndDate,
                    bar->Duration,         bar->DurationMinutes,
                    bar->DurationType,     ValueText(*bar, "Spalte6"),
                    ValueText(*bar, "Spalte7"), ValueText(*bar, "Spalte8")};
    read.saved = TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    return read;
}

} // namespace

TEST(PlanFileDurationTest, DurationKeysGiveTheDatesAndMinutesOnEveryThread)
{
    const char *plainFirst = "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45691,7083333333\r\nBalkenDauer=1";
    const struct Case {
        const char *name;
        const char *first;
        const char *second;
        bool autoWorkingStarts;
        ReadBar expected;
        bool madeApart; // the section under test is made on a worker
        bool frame = true;
    } cases[] = {
        // Neither start nor end: the first working day after the project start (the walk there
        // snaps to the end of the first working quarter), then the end the setter gives.
        {"no dates, no next start", plainFirst, "BalkenDauer=3", false,
         {kMonday + kQuarterPastEight, kMonday + 2 + kQuarterPastEight, 3, 960, TKX_DurationType::WorkingDays, "960",
          "08:15", "08:15"},
         false},
        // A group before sets where the layer's bars go on: its start.
        {"no dates, next start of a group",
         "DTBalkenVom=45693,3333333333\r\nDTBalkenBis=45695,7083333333\r\nBalkenTyp=1", "BalkenDauer=2", false,
         {kMonday + 2 + kEight, kMonday + 3 + kFive, 2, 960, TKX_DurationType::WorkingDays, "960", "08:00", "17:00"},
         false},
        // With an end the duration is kept as it stands. The minutes of a bar with times of day
        // that no duration type counted are counted once its section is read, as the duration
        // type its save names counts them when the save is read.
        {"start and end", plainFirst,
         "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45693,7083333333\r\nBalkenDauerMin=77\r\nBalkenDauer=7", false,
         {kMonday + kEight, kMonday + 2 + kFive, 7, 1440, TKX_DurationType::WorkingDays, "1440", "08:00", "17:00"},
         true},
        // Without an end the duration gives it.
        {"start only", plainFirst, "DTBalkenVom=45692,3333333333\r\nBalkenDauer=4", false,
         {kMonday + 1 + kEight, kMonday + 4 + kFive, 4, 1920, TKX_DurationType::WorkingDays, "1920", "08:00",
          "17:00"},
         false},
        // No duration: the plan's recalculation after the read counts it from the dates.
        {"empty", plainFirst, "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45693,7083333333\r\nBalkenDauer=", false,
         {kMonday + kEight, kMonday + 2 + kFive, 3, 1440, TKX_DurationType::WorkingDays, "1440", "08:00", "17:00"},
         true},
        // Starts at midnight move to the working hours only when the document places them there.
        {"midnight, working starts on", plainFirst, "DTBalkenVom=45691\r\nDTBalkenBis=45693\r\nBalkenDauer=3", true,
         {kMonday + kEight, kMonday + 2 + kFive, 3, 1440, TKX_DurationType::WorkingDays, "1440", "08:00", "17:00"},
         true},
        {"midnight, working starts off", plainFirst, "DTBalkenVom=45691\r\nDTBalkenBis=45693\r\nBalkenDauer=3",
         false, {kMonday, kMonday + 2, 3, 0, TKX_DurationType::WorkingDays, "0", "00:00", "00:00"}, true},
        // The duration type counts the minutes again, in its own days (Saturday counts).
        {"duration type recounts", plainFirst,
         "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45696,7083333333\r\nBalkenDauer=6\r\nBalkenDauerMin=5\r\n"
         "BalkenDauerTyp=1",
         false,
         {kMonday + kEight, kMonday + 5 + kFive, 6, 2880, TKX_DurationType::CalendarDays, "2880", "08:00", "17:00"},
         true},
        {"empty duration type", plainFirst,
         "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45691,7083333333\r\nBalkenDauerMin=5\r\nBalkenDauerTyp=", false,
         {kMonday + kEight, kMonday + kFive, 1, 480, TKX_DurationType::WorkingDays, "480", "08:00", "17:00"}, true},
        // Without days the minutes cannot be counted: those named stay.
        {"duration type without days", plainFirst,
         "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45696,7083333333\r\nBalkenDauer=6\r\nBalkenDauerMin=5\r\n"
         "BalkenDauerTyp=1",
         false,
         {kMonday + kEight, kMonday + 5 + kFive, 6, 5, TKX_DurationType::CalendarDays, "5", "08:00", "17:00"},
         true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Plan(c.first, c.second, c.frame);
        const DurationRead alone = ReadDurationPlan(bytes, c.autoWorkingStarts, 0);
        EXPECT_NEAR(alone.bar.start, c.expected.start, 1e-6);
        EXPECT_NEAR(alone.bar.end, c.expected.end, 1e-6);
        EXPECT_EQ(alone.bar.duration, c.expected.duration);
        EXPECT_EQ(alone.bar.minutes, c.expected.minutes);
        EXPECT_EQ(alone.bar.type, c.expected.type);
        EXPECT_EQ(alone.bar.minutesText, c.expected.minutesText);
        EXPECT_EQ(alone.bar.startTimeText, c.expected.startTimeText);
        EXPECT_EQ(alone.bar.endTimeText, c.expected.endTimeText);

        const DurationRead apart = ReadDurationPlan(bytes, c.autoWorkingStarts, 2);
        EXPECT_EQ(apart.bar, alone.bar);
        EXPECT_TRUE(apart.saved == alone.saved);
        // Row 1's bar is made on a worker in every case.
        EXPECT_EQ(apart.barsApart, c.madeApart ? 2 : 1);
    }
}

// A bar whose dates carry no time of day stands for whole days, and is read without minutes when
// its section names none: saved, it names the minutes it was read with, and the plan read from
// that save gives them back, after the duration type the save writes behind them. A bar with
// times of day is saved with the minutes its duration type counts.
TEST(PlanFileDurationTest, ABarKeepsTheMinutesItIsReadWithThroughEverySave)
{
    // Row 1 holds a bar as a save writes it.
    const char *plainFirst = "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45691,7083333333\r\nBalkenDauer=1\r\n"
                             "BalkenDauerMin=480\r\nBalkenDauerTyp=0";
    const struct Case {
        const char *name;
        QByteArray plan;
        int minutes;
    } cases[] = {
        // An older version's bar: days only, no minutes and no duration type.
        {"version 1.0",
         "[System]\r\nVersion=1.0\r\n\r\n[Projektkopf]\r\nDatumVon=01.02.2025\r\nDatumBis=31.03.2025\r\n\r\n"
         "[Item1]\r\nSpalte1=Probe\r\nBalkenVom=03.02.2025\r\nBalkenBis=04.02.2025\r\nBalkenDauer=2\r\n\r\n"
         "[Item2]\r\nSpalte1=Probe\r\nBalkenVom=03.02.2025\r\nBalkenBis=04.02.2025\r\nBalkenDauer=2\r\n\r\n",
         0},
        {"midnight to midnight", Plan(plainFirst, "DTBalkenVom=45691\r\nDTBalkenBis=45693\r\nBalkenDauer=3", true), 0},
        {"midnight to a time", Plan(plainFirst, "DTBalkenVom=45691\r\nDTBalkenBis=45693,5\r\nBalkenDauer=3", true), 0},
        {"a time to midnight", Plan(plainFirst, "DTBalkenVom=45691,5\r\nDTBalkenBis=45693\r\nBalkenDauer=3", true), 0},
        // Minutes named are kept as well, with or without the duration type.
        {"named minutes",
         Plan(plainFirst, "DTBalkenVom=45691\r\nDTBalkenBis=45693\r\nBalkenDauer=3\r\nBalkenDauerMin=700", true), 700},
        {"named minutes before the duration type",
         Plan(plainFirst, "DTBalkenVom=45691\r\nDTBalkenBis=45693\r\nBalkenDauer=3\r\nBalkenDauerMin=700\r\n"
                          "BalkenDauerTyp=0",
              true),
         700},
        // A bar with times of day whose minutes no duration type counted (none named, or the
        // minutes after it) has them counted once read, as the duration type of its save counts
        // them when the save is read.
        {"times, minutes without duration type",
         Plan(plainFirst, "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45693,7083333333\r\nBalkenDauerMin=77\r\n"
                          "BalkenDauer=7",
              true),
         1440},
        {"times, minutes after the duration type",
         Plan(plainFirst, "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45693,7083333333\r\nBalkenDauer=3\r\n"
                          "BalkenDauerTyp=0\r\nBalkenDauerMin=77",
              true),
         1440},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DurationRead first = ReadDurationPlan(c.plan, false, 0);
        EXPECT_EQ(first.bar.minutes, c.minutes);
        EXPECT_TRUE(first.saved.contains("\r\nBalkenDauerMin=" + QByteArray::number(c.minutes) +
                                         "\r\nBalkenDauerTyp=0\r\n"));
        for (const int workers : {0, 2}) {
            const DurationRead second = ReadDurationPlan(first.saved, false, workers);
            EXPECT_EQ(second.bar, first.bar) << workers;
            EXPECT_EQ(second.saved.toStdString(), first.saved.toStdString()) << workers;
            EXPECT_EQ(ReadDurationPlan(second.saved, false, workers).saved.toStdString(), first.saved.toStdString());
        }
    }
}
