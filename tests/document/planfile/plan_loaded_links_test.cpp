#include "loaded_plans.h"
#include "plan_file_fixture.h"

#include "foundation/clock.h"
#include "plan_reading_seam.h"
#include "document/planfile/plan_file_writer.h"

#include <algorithm>

using namespace loadedplans;

// Opening a plan moves no bar silently, and every link record of the file becomes a link or a
// loading error that names it; a link that was loaded is loaded again after a save, whatever
// order the save writes the links in.

// A milestone on 11 November 2025 with an end-start link (waiting time 0) to a fixed milestone
// on the same day and a start-start link to a bar starting that day: the end-start link was
// made by the propagation, which counts a milestone's side as its start, so it holds as it is
// stored and nothing moves.
TEST(PlanLoadedLinksTest, MilestoneLinkedToFixedMilestoneOnItsDayStaysThere)
{
    PlanCopies copies;
    auto document = Open(copies.Path(QStringLiteral("milestone-on-fixed.kvd")));
    EXPECT_TRUE(loadedplans::Errors(*document).isEmpty()) << loadedplans::Errors(*document).join(QLatin1Char('\n')).toStdString();
    for (const int row : {1, 2, 3}) {
        EXPECT_EQ(DateOf(BarOf(*document, row).StartDate), 45972) << row;
        EXPECT_NEAR(TimeOf(BarOf(*document, row).StartDate), 7.0 / 24, 1e-6) << row;
    }
    EXPECT_EQ(BarOf(*document, 1).OutLinks.size(), 2U);
    const QByteArray saved = Saved(*document, copies.Path(QStringLiteral("saved.kvd")));
    for (const char *section : {"[Item1_0]", "[Item2_0]", "[Item3_0]"})
        EXPECT_TRUE(SectionLines(saved, section).contains("BalkenVom=11.11.2025")) << section;
}

namespace
{

struct Loaded {
    std::vector<planfiletest::LinkRow> links;
    QStringList errors;
    QByteArray saved;
};

// workers 0: read on one thread; else with workers taking a few records at a time.
Loaded Load(const QByteArray &bytes, int workers)
{
    auto document = planfiletest::NewDocument();
    {
        TKX_PlanFileReader reader(*document);
        if (workers > 0)
            TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 64);
        reader.ReadPlanBytes(bytes);
    }
    Loaded loaded{planfiletest::LinkRows(*document), loadedplans::Errors(*document), {}};
    std::sort(loaded.links.begin(), loaded.links.end(),
              [](const auto &a, const auto &b) { return std::pair(a.from, a.to) < std::pair(b.from, b.to); });
    loaded.saved =
        TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    return loaded;
}

// The record's rows as the link messages name them.
bool Named(const QStringList &errors, const LinkRecord &record)
{
    const QString rows = QStringLiteral("Pos. %1 nach %2").arg(record.from).arg(record.to);
    const QString numbers =
        QStringLiteral("Nr. : %1\r\nnach Zielvorgang Nr. : %2 ").arg(record.from).arg(record.to);
    return std::any_of(errors.begin(), errors.end(),
                       [&](const QString &error) { return error.contains(rows) || error.contains(numbers); });
}

} // namespace

TEST(PlanLoadedLinksTest, EveryLinkRecordBecomesALinkOrANamedLoadingError)
{
    TKX_FixedClock clock(45700.5);
    TKX_ClockScope scope(&clock);
    std::vector<LinkRecord> records;
    for (const unsigned seed : {1U, 2U, 3U, 4U}) {
        SCOPED_TRACE(seed);
        const QByteArray plan = GeneratedPlan(800, 560, seed, records);
        const Loaded loaded = Load(plan, 0);
        for (const LinkRecord &record : records) {
            const bool linked = std::any_of(loaded.links.begin(), loaded.links.end(), [&](const auto &link) {
                return link.from == record.from && link.to == record.to;
            });
            EXPECT_TRUE(linked || Named(loaded.errors, record)) << record.from << " -> " << record.to;
        }
        // The link to the empty row is named.
        EXPECT_TRUE(Named(loaded.errors, records.back()));
        // Read by workers, the same links and errors.
        const Loaded apart = Load(plan, 2);
        EXPECT_EQ(apart.links, loaded.links);
        EXPECT_EQ(apart.errors, loaded.errors);
        // Saved and read again: every link again, without a loading error.
        const Loaded again = Load(loaded.saved, 0);
        EXPECT_EQ(again.links, loaded.links);
        EXPECT_TRUE(again.errors.isEmpty()) << again.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(again.saved, loaded.saved);
    }
}
