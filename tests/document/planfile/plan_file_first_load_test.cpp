#include "plan_file_fixture.h"
#include "plan_reading_seam.h"

#include <gtest/gtest.h>

#include <optional>

using namespace planfiletest;

// A bar section whose first keys are its day-number dates reads the bar with those dates, on
// the first read into a document as on a read into one whose rows already hold the bars.
namespace
{

struct BarDates {
    TKX_BarKind kind;
    TDateTime start, end;
};

std::optional<BarDates> FirstRow(const TKX_BarDocument &document)
{
    const TKX_BarNode *bar = document.Layers().GetItem(0)->GetRow(1)->GetMainBar();
    if (!bar)
        return std::nullopt;
    return BarDates{bar->Kind, bar->StartDate, bar->EndDate};
}

// A plan without header of two bars and a link between them; the first bar's section holds
// the keys given.
QByteArray PlanWithFirstSection(const char *keys)
{
    return QByteArray("[System]\r\nVersion=3.0\r\n\r\n"
                      "[Layer0]\r\nVerknColor=65280\r\n\r\n"
                      "[Item1_0]\r\n") +
           keys +
           "\r\n\r\n"
           "[Item2_0]\r\nDTBalkenVom=45357\r\nDTBalkenBis=45358\r\nBalkenDauer=2\r\n\r\n"
           "[LinkTabelle]\r\nLinkVon0=1\r\nLinkNach0=2\r\nLinkTyp0=2\r\n\r\n";
}

} // namespace

TEST(PlanFileFirstLoadTest, DayNumberDatesBeforeAnyOtherKeyAreRead)
{
    const struct Case {
        const char *keys;
        std::optional<BarDates> bar; // none: the row stays empty
    } cases[] = {
        {"DTBalkenVom=45355\r\nDTBalkenBis=45356\r\nBalkenDauer=2", BarDates{bkStandard, 45355, 45356}},
        // Keys in any case; times of day, kept to the minute.
        {"dtbalkenvom=45355,3333333333\r\nDTBALKENBIS=45356,7083333333",
         BarDates{bkStandard, 45355 + 8.0 / 24, 45356 + 17.0 / 24}},
        {"BalkenDauer=2\r\nDTBalkenVom=45355\r\nDTBalkenBis=45356", BarDates{bkStandard, 45355, 45356}},
        // An undated bar keeps no dates.
        {"DTBalkenVom=0\r\nDTBalkenBis=45356\r\nBalkenDauer=2", BarDates{bkUndated, 0, 0}},
        // Keys that are no bar key make no bar.
        {"Init=1\r\nSpalte1=\r\nSerial=45000,5", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        const QByteArray bytes = PlanWithFirstSection(c.keys);
        const auto expectRead = [&c](const TKX_BarDocument &document) {
            const std::optional<BarDates> got = FirstRow(document);
            ASSERT_EQ(got.has_value(), c.bar.has_value());
            if (!got)
                return;
            EXPECT_EQ(got->kind, c.bar->kind);
            EXPECT_DOUBLE_EQ(got->start, c.bar->start);
            EXPECT_DOUBLE_EQ(got->end, c.bar->end);
        };
        const bool linked = c.bar && c.bar->kind != bkUndated;

        auto first = NewDocument();
        TKX_PlanFileReader(*first).ReadPlanBytes(bytes);
        expectRead(*first);
        EXPECT_EQ(LinkRows(*first).size(), linked ? 1u : 0u);

        // Bar sections made apart on worker threads, one section per batch.
        auto apart = NewDocument();
        {
            TKX_PlanFileReader reader(*apart);
            TKX_PlanReadingSeam::SetReadingThreads(reader, 2, 0, 1);
            reader.ReadPlanBytes(bytes);
        }
        expectRead(*apart);
        EXPECT_EQ(LinkRows(*apart).size(), linked ? 1u : 0u);

        // Read again into the same document: the rows' bars take the keys once more.
        TKX_PlanFileReader(*first).ReadPlanBytes(bytes);
        expectRead(*first);
    }
}
