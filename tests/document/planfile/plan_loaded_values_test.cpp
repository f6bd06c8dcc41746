#include "loaded_plans.h"
#include "plan_file_fixture.h"

#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "document/planfile/plan_file_writer.h"

using namespace loadedplans;

// An undated entry has no dates, durations, times or actual values: its cells of them stay as
// empty as they were read, and a plan saved after opening gives the same bytes when it is
// opened and saved again.

TEST(PlanLoadedValuesTest, UndatedEntryKeepsItsEmptyCells)
{
    PlanCopies copies;
    auto document = Open(copies.Path(QStringLiteral("undated-entry.kvd")));
    EXPECT_EQ(BarOf(*document, 1).Kind, bkUndated);
    const QByteArray saved = Saved(*document, copies.Path(QStringLiteral("saved.kvd")));
    const QList<QByteArray> lines = SectionLines(saved, "[Item1_0]");
    // Duration, start, end, minutes, start time and end time stay empty.
    for (const int column : {2, 3, 4, 10, 11, 12}) {
        const QByteArray key = "Spalte" + QByteArray::number(column) + "=";
        EXPECT_TRUE(lines.contains(key) || lines.contains(key + "{FONT ;Arial;8;0;}"))
            << column << lines.join("\n").constData();
    }
    for (const QByteArray &line : lines)
        EXPECT_FALSE(line.startsWith("BalkenDauer") || line.startsWith("DTBalken")) << line.constData();
}

// An undated entry that still holds values of a dated bar (a duration, an actual start, a done
// percent) writes its cells of them empty, each with its font.
TEST(PlanLoadedValuesTest, UndatedEntryWritesNoDatesOrDurations)
{
    TKX_FixedClock clock(45700.5);
    TKX_ClockScope scope(&clock);
    auto document = planfiletest::NewDocument();
    for (const auto &[name, link] : {std::pair{"Minuten", blkDurationMinutes},
                                     std::pair{"Zeit von", blkStartTime}, std::pair{"Zeit bis", blkEndTime},
                                     std::pair{"Ist", blkActualStart}, std::pair{"Erledigt", blkDonePercent}})
        planfiletest::AddColumn(*document, name, link);
    document->BuildDayList(45689, 45750);
    TKX_BarNode *bar = document->Layers().GetItem(0)->Bars().AddBar();
    bar->SetRow(1);
    bar->Kind = bkUndated;
    bar->Duration = 3;
    bar->DurationMinutes = 1440;
    bar->ActualStart = 45691.5;
    bar->DonePercent = 50;
    bar->SetActivityText(QStringLiteral("Abnahme anmelden"));
    const QByteArray saved =
        TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    const QList<QByteArray> lines = SectionLines(saved, "[Item1_0]");
    ASSERT_FALSE(lines.isEmpty());
    // Start, end, duration, start time, end time, actual start and done percent are empty; the
    // minutes keep their own (empty) text.
    for (const int column : {2, 3, 4, 6, 7, 8, 9, 10}) {
        const QByteArray key = "Spalte" + QByteArray::number(column) + "=";
        bool found = false;
        for (const QByteArray &line : lines)
            if (line.startsWith(key)) {
                found = true;
                EXPECT_TRUE(line == key || line.startsWith(key + "{FONT ;Arial;8;")) << line.constData();
            }
        EXPECT_TRUE(found) << column;
    }
}

namespace
{

// The bytes of a save of the plan read from the bytes, in version 3.0 or 2.0.
QByteArray ReadAndSaved(const QByteArray &bytes, bool version20 = false)
{
    auto document = planfiletest::NewDocument();
    TKX_PlanFileReader(*document).ReadPlanBytes(bytes);
    return TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), version20);
}

} // namespace

// Opened and saved, then opened and saved again: the same bytes, for the plans of the building
// site (one of them of version 2.0) and for generated plans with groups' spans, milestones,
// undated entries and links of every type.
TEST(PlanLoadedValuesTest, SecondSaveGivesTheSameBytes)
{
    TKX_FixedClock clock(45700.5);
    TKX_ClockScope scope(&clock);
    PlanCopies copies;
    for (const char *name : {"undated-entry", "groups-v20", "nested-groups-v20", "long-group", "milestone-on-fixed"}) {
        SCOPED_TRACE(name);
        auto document = Open(copies.Path(QString::fromLatin1(name) + QStringLiteral(".kvd")));
        const QString first = copies.Path(QString::fromLatin1(name) + QStringLiteral("-1.kvd"));
        const QByteArray once = Saved(*document, first);
        auto again = Open(first);
        EXPECT_TRUE(loadedplans::Errors(*again).isEmpty()) << loadedplans::Errors(*again).join(QLatin1Char('\n')).toStdString();
        const QByteArray twice =
            Saved(*again, copies.Path(QString::fromLatin1(name) + QStringLiteral("-2.kvd")));
        EXPECT_EQ(once, twice);
    }
    std::vector<LinkRecord> records;
    for (const unsigned seed : {1U, 2U, 3U}) {
        SCOPED_TRACE(seed);
        const QByteArray plan = GeneratedPlan(600, 420, seed, records);
        const QByteArray once = ReadAndSaved(plan);
        EXPECT_EQ(ReadAndSaved(once), once);
        // The same plan read from version 2.0, and from 1.0 (a 2.0 file without bar texts).
        const QByteArray version20 = ReadAndSaved(plan, true);
        const QByteArray from20 = ReadAndSaved(version20);
        EXPECT_EQ(ReadAndSaved(from20), from20);
        QByteArray version10 = version20;
        version10.replace("Version=2.0", "Version=1.0");
        const QByteArray from10 = ReadAndSaved(version10);
        EXPECT_EQ(ReadAndSaved(from10), from10);
    }
}

// A 2.0 plan with a group inside a group whose first bar follows a milestone end to start
// without waiting time: the inner group starts with that bar at the working start of its day,
// not at midnight, in the first save as in every later one.
TEST(PlanLoadedValuesTest, NestedGroupOfAnOldPlanStartsAtTheWorkingStart)
{
    TKX_FixedClock clock(45700.5);
    TKX_ClockScope scope(&clock);
    PlanCopies copies;
    auto document = Open(copies.Path(QStringLiteral("nested-groups-v20.kvd")));
    EXPECT_TRUE(loadedplans::Errors(*document).isEmpty()) << loadedplans::Errors(*document).join(QLatin1Char('\n')).toStdString();
    // Row 8 follows the milestone of row 5 (26.01.2026) and opens the group of row 7, which
    // lies in the group of row 6.
    for (const int row : {6, 7, 8})
        EXPECT_EQ(DateTimeToQDateTime(BarOf(*document, row).StartDate), QDateTime(QDate(2026, 1, 26), QTime(7, 0))) << row;
    const QByteArray saved = Saved(*document, copies.Path(QStringLiteral("nested-1.kvd")));
    for (const char *section : {"[Item6_0]", "[Item7_0]", "[Item8_0]"}) {
        const QList<QByteArray> lines = SectionLines(saved, section);
        EXPECT_TRUE(lines.contains("BalkenTimeVom=07:00")) << section << "\n" << lines.join("\n").constData();
    }
}
