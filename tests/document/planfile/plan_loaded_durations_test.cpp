#include "loaded_plans.h"
#include "plan_file_fixture.h"

#include "foundation/clock.h"

using namespace loadedplans;

// What a plan holds in its durations is what opening it shows: a group counts the days of the
// span it takes from its children (in working days the sum of its children's) and the working
// minutes between its start and its end; a milestone counts one day and one minute, whichever
// version the file has.

// The groups of a 2.0 plan (no minutes, no times of day) on rows 2 and 6 count their actual
// working days in minutes up to their end day's working end. The calendar works 540 minutes on
// Monday to Thursday and 390 on Friday.
TEST(PlanLoadedDurationsTest, GroupsOfAnOlderPlanCountMinutesUpToTheirEndDay)
{
    PlanCopies copies;
    auto document = Open(copies.Path(QStringLiteral("groups-v20.kvd")));
    struct Case {
        int row, duration, minutes;
    };
    for (const Case &c : {Case{2, 27, 13830}, Case{6, 3, 1470}, Case{9, 1, 540}}) {
        SCOPED_TRACE(c.row);
        const TKX_BarNode &group = BarOf(*document, c.row);
        EXPECT_EQ(group.Kind, bkGroup);
        EXPECT_EQ(group.DurationType, TKX_DurationType::ActualWorkingDays);
        EXPECT_EQ(group.Duration, c.duration);
        EXPECT_EQ(group.DurationMinutes, c.minutes);
        EXPECT_EQ(planfiletest::ValueText(group, "Spalte10"), QString::number(c.minutes));
    }
}

// A group keeps its stored days and minutes where its children span it (row 164: 143 days,
// 73,020 minutes); a group whose only child is a milestone takes the milestone's day and counts
// that day (row 336 was stored from 11 November 2025 to 1 April 2026 with 96 days).
TEST(PlanLoadedDurationsTest, GroupCountsTheSpanItTakesFromItsChildren)
{
    PlanCopies copies;
    auto document = Open(copies.Path(QStringLiteral("long-group.kvd")));
    const TKX_BarNode &spanned = BarOf(*document, 164);
    EXPECT_EQ(spanned.Duration, 143);
    EXPECT_EQ(spanned.DurationMinutes, 73020);
    EXPECT_EQ(planfiletest::ValueText(spanned, "Spalte2"), QStringLiteral("143"));
    EXPECT_EQ(planfiletest::ValueText(spanned, "Spalte10"), QStringLiteral("73020"));
    const TKX_BarNode &shrunk = BarOf(*document, 336);
    EXPECT_EQ(DateOf(shrunk.StartDate), 45972);
    EXPECT_EQ(DateOf(shrunk.EndDate), 45972);
    EXPECT_EQ(shrunk.Duration, 1);
    EXPECT_EQ(shrunk.DurationMinutes, 540);
    EXPECT_EQ(planfiletest::ValueText(shrunk, "Spalte2"), QStringLiteral("1"));
    EXPECT_EQ(planfiletest::ValueText(shrunk, "Spalte10"), QStringLiteral("540"));
}

namespace
{

// A milestone on Monday 3 February 2025 and a bar after it, in version 3.0 (minutes stored
// before the duration type, as a save writes them) or 2.0 (no minutes at all).
QByteArray MilestonePlan(bool version30)
{
    const QByteArray milestone =
        version30 ? "DTBalkenVom=45691,3333333333\r\nDTBalkenBis=45691,7083333333\r\nBalkenDauer=1\r\n"
                    "BalkenDauerMin=480\r\nBalkenDauerTyp=0\r\n"
                  : "BalkenVom=03.02.2025\r\nBalkenBis=03.02.2025\r\nBalkenDauer=1\r\nBalkenDauerTyp=0\r\n";
    const QByteArray bar =
        version30 ? "DTBalkenVom=45692,3333333333\r\nDTBalkenBis=45693,7083333333\r\nBalkenDauer=2\r\n"
                    "BalkenDauerMin=960\r\nBalkenDauerTyp=0\r\n"
                  : "BalkenVom=04.02.2025\r\nBalkenBis=05.02.2025\r\nBalkenDauer=2\r\nBalkenDauerTyp=0\r\n";
    return QByteArray("[System]\r\nVersion=") + (version30 ? "3.0" : "2.0") +
           "\r\n\r\n[Projektkopf]\r\nDTDatumVon=45689\r\nDTDatumBis=45750\r\nZEILENZEHLER=3\r\n\r\n[Layer0]"
           "\r\n"
           "Name=Soll\r\n\r\n[Item1" +
           (version30 ? "_0" : "") + "]\r\nInit=1\r\n" + milestone +
           "BalkenTyp=2\r\nSerial=45000,25\r\n\r\n[Item2" + (version30 ? "_0" : "") + "]\r\nInit=1\r\n" +
           bar +
           "BalkenTyp=0\r\nSerial=45000,5\r\n\r\n[LinkTabelle]\r\nLinkVon0=1\r\nLinkNach0=2\r\nLinkWert0="
           "0\r\n"
           "LinkColor0=-1\r\nLinkTyp0=2\r\n\r\n";
}

} // namespace

TEST(PlanLoadedDurationsTest, MilestoneCountsOneDayAndOneMinuteInEveryVersion)
{
    TKX_FixedClock clock(45700.5);
    TKX_ClockScope scope(&clock);
    for (const bool version30 : {true, false}) {
        SCOPED_TRACE(version30 ? "3.0" : "2.0");
        auto document = planfiletest::NewDocument();
        planfiletest::AddColumn(*document, "Minuten", blkDurationMinutes);
        TKX_PlanFileReader(*document).ReadPlanBytes(MilestonePlan(version30));
        const TKX_BarNode &milestone = BarOf(*document, 1);
        EXPECT_EQ(milestone.Kind, bkMilestone);
        EXPECT_EQ(milestone.Duration, 1);
        EXPECT_EQ(milestone.DurationMinutes, 1);
        EXPECT_EQ(planfiletest::ValueText(milestone, "Spalte6"), QStringLiteral("1"));
        EXPECT_EQ(BarOf(*document, 2).DurationMinutes, 960);
    }
    // The same in a plan of the building site, whose milestones name one minute before their
    // duration type.
    PlanCopies copies;
    auto document = Open(copies.Path(QStringLiteral("milestone-on-fixed.kvd")));
    for (const int row : {1, 3}) {
        EXPECT_EQ(BarOf(*document, row).DurationMinutes, 1) << row;
        EXPECT_EQ(BarOf(*document, row).Duration, 1) << row;
    }
}
