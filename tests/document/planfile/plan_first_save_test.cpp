#include "loaded_plans.h"

// A plan read and saved gives its final bytes at the first save: read again and saved, the first
// save comes back byte for byte.

using namespace loadedplans;

// A group without dates as the crew-plan import makes one for a contractor without crews (kind
// 1, no dates, no members) is read back as such a group, not as an undated entry, and the plan
// saves the same bytes from the first save on.
TEST(PlanFirstSave, AGroupWithoutDatesComesBackAsAGroupFromTheFirstSave)
{
    PlanCopies copies;
    const auto document = Open(copies.Path(QStringLiteral("group-without-dates.kvd")));
    EXPECT_EQ(Errors(*document), QStringList{});
    const TKX_BarNode &group = BarOf(*document, 12);
    EXPECT_EQ(group.Kind, bkGroup);
    EXPECT_EQ(group.StartDate, 0);
    EXPECT_EQ(group.EndDate, 0);
    const QByteArray first = Saved(*document, copies.Path(QStringLiteral("first.kvd")));
    const QList<QByteArray> section = SectionLines(first, "[Item12_0]");
    EXPECT_TRUE(section.contains("BalkenTyp=1"));
    document->DeleteLockFile();

    const auto again = Open(copies.Path(QStringLiteral("first.kvd")));
    EXPECT_EQ(BarOf(*again, 12).Kind, bkGroup);
    const QByteArray second = Saved(*again, copies.Path(QStringLiteral("second.kvd")));
    EXPECT_TRUE(second == first);
    again->DeleteLockFile();
}
