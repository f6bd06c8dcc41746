// Copying bars of a time-space plan takes their way along: the pasted bars come with items of
// the copied way, shape and look, and the project's route is not touched.
#include "document/support/plan_commands_fixture.h"

#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"

#include <QFile>

using commandtest::PlanCommandsTest;

namespace
{

class TimeSpaceClipboardTest : public PlanCommandsTest
{
protected:
    TimeSpaceClipboardTest() : PlanCommandsTest("zeitwege-ortsumgehung.kvd") {}

    TKX_TimeSpaceList &Items() { return Document().TimeSpaceItems(); }
    TKX_TimeSpaceItem *ItemOf(int row) { return Items().ItemOfBar(MainBar(row)); }
};

TEST_F(TimeSpaceClipboardTest, PastedBarsBringTheWayOfTheirCopies)
{
    ASSERT_EQ(Document().GetPlanType(), kTimeSpacePlanType);
    TKX_TimeSpaceItem *original = ItemOf(3);
    ASSERT_NE(original, nullptr);
    // The copy runs against the chainage from km 4,2 to km 1,7 as a closed area.
    original->SetWayStart(4.2);
    original->SetWayEnd(1.7);
    original->SetWayLength(-2.5);
    original->SetShape(tssClosedUpperRight);
    original->PenWidth = 2;
    original->SetText(QStringLiteral("Entwässerung Los 2"));
    const int itemsBefore = Items().Count();
    MainBar(3)->SetSelected(true);
    ASSERT_TRUE(plan_commands::CopyBars(Document(), RowObject(3)));
    QFile file(*m_clipboard.BarFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray copied = file.readAll();
    // Only the copied bar's item goes to the clipboard; the route stays with the plan.
    EXPECT_TRUE(copied.contains("[TimeSpaceItems]\r\nTSParent1="));
    EXPECT_FALSE(copied.contains("TSParent0="));
    EXPECT_FALSE(copied.contains("TSParent2="));
    EXPECT_FALSE(copied.contains("[TimeSpaceCalendar]"));

    const double routeEnd = Items().Settings().HeaderItem().WayEnd();
    const plan_commands::PasteResult pasted = plan_commands::PasteBars(Document(), 20);
    ASSERT_TRUE(pasted.Changed);
    ASSERT_EQ(pasted.Pasted.size(), 1u);
    TKX_BarNode *bar = pasted.Pasted[0];
    EXPECT_NE(bar, MainBar(3));
    TKX_TimeSpaceItem *item = Items().ItemOfBar(bar);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, original);
    EXPECT_EQ(Items().Count(), itemsBefore + 1);
    EXPECT_EQ(item->WayStart(), 4.2);
    EXPECT_EQ(item->WayEnd(), 1.7);
    EXPECT_EQ(item->Way(), 2.5);
    EXPECT_EQ(item->Direction(), -1);
    EXPECT_EQ(item->Shape(), tssClosedUpperRight);
    EXPECT_EQ(item->PenWidth, 2);
    EXPECT_EQ(item->Text(), QStringLiteral("Entwässerung Los 2"));
    EXPECT_NEAR(item->StartDate(), bar->StartDate, 1e-9);
    // The original keeps its item and the route is the plan's as before.
    EXPECT_EQ(ItemOf(3), original);
    EXPECT_EQ(Items().Settings().HeaderItem().WayEnd(), routeEnd);
    // Saved, the plan writes both items, each with its own bar.
    const QByteArray saved = Saved();
    EXPECT_EQ(saved.count("TSWayStart"), qsizetype(itemsBefore + 2)); // the route's and every item's
}

} // namespace
