/*
 * Checks the rules of time-space items in memory: how way start, end and length follow each other,
 * how they are held within the route, and how a bar's way is shared out when the bar is split. The
 * fixture sets the plan type and a route, and each test then adds bars and their items. The fixing
 * mode set on an item decides which value follows the next setter, so the order of these calls
 * matters. Messages to the user are read from the prompt's log, and the list's change count shows
 * what counts as a change of the plan.
 */
#include "../support/link_test_fixture.h"

#include "document/bars/bar_node_segment.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"

#include <gtest/gtest.h>

namespace
{

// A time-space plan on the Monday-Friday calendar of the link fixture, with a route 0 .. 20 km.
class TimeSpaceItemTest : public LinkFixture
{
protected:
    TimeSpaceItemTest()
    {
        m_document.Profile().SetProfilType(QString::fromLatin1(kPtTimeSpace));
        SetRoute(0, 20);
    }

    TKX_TimeSpaceList &List() const { return m_document.TimeSpaceItems(); }

    // The length is the signed difference of the ends. A test that wants its items to start out on
    // another route calls this before AddBarItem, since a new item copies the route as it is then.
    void SetRoute(double start, double end)
    {
        TKX_TimeSpaceItem &project = List().Settings().HeaderItem();
        project.SetWayStart(start);
        project.SetWayEnd(end);
        project.SetWayLength(end - start);
    }

    // Counts information messages only, whereas LastTold gives the text of the newest entry of
    // whatever kind, or an empty string if there is none.
    int Told() const
    {
        int count = 0;
        for (const auto &entry : m_prompt.Log())
            count += entry.kind == pkInformation;
        return count;
    }

    QString LastTold() const { return m_prompt.Log().empty() ? QString() : m_prompt.Log().back().text; }
};

TEST_F(TimeSpaceItemTest, ANewBarItemRunsOverTheWholeRouteOverTheBarsDates)
{
    TKX_BarNode *bar = NewBar(Start(3, 7), 5); // Thursday 7 .. Wednesday 13 March
    TKX_TimeSpaceItem *item = List().AddBarItem(bar);
    EXPECT_EQ(item->Type, TKX_TimeSpaceItem::kTypeBar);
    EXPECT_EQ(item->WayStart(), 0);
    EXPECT_EQ(item->WayEnd(), 20);
    EXPECT_EQ(item->Way(), 20);
    EXPECT_EQ(item->FixingMode, wfNone);
    EXPECT_EQ(item->StartDate(), bar->StartDate);
    EXPECT_EQ(item->EndDate(), bar->EndDate);
    EXPECT_EQ(item->Duration(), 5);
    // Five working days, as the weekend of 9 and 10 March does not count, so 20 km / 5 days = 4 km
    // a day.
    EXPECT_EQ(item->Performance(), 4);
    // Making the item is no change of the plan.
    EXPECT_EQ(List().ChangeCount, 0);
}

TEST_F(TimeSpaceItemTest, ANegativeLengthTurnsTheDirectionAndTheEndFollows)
{
    TKX_TimeSpaceItem *item = List().AddBarItem(NewBar(Start(3, 7), 5));
    // Uncoupled, the start can be moved to km 10 without touching end or length. With the end
    // following, the length -5 then gives 10 - 5 = 5; Way() reports the length without its sign
    // and Direction() holds the sign.
    item->FixingMode = wfNone;
    item->SetWayStart(10);
    item->FixingMode = wfEndFollows;
    item->SetWayLength(-5);
    EXPECT_EQ(item->Direction(), -1);
    EXPECT_EQ(item->Way(), 5);
    EXPECT_EQ(item->WayEnd(), 5);
    EXPECT_EQ(Told(), 0);
}

TEST_F(TimeSpaceItemTest, ACoupledWayEndBeyondTheRouteIsClampedWithAMessage)
{
    TKX_TimeSpaceItem *item = List().AddBarItem(NewBar(Start(3, 7), 5));
    item->SetWayStart(4);
    item->SetWayEnd(25); // mode 0: taken as it is
    EXPECT_EQ(item->WayEnd(), 25);
    EXPECT_EQ(Told(), 0);
    item->FixingMode = wfLengthFollows;
    // The end 30 is cut to the route's end 20 before the length is worked out: 20 - 4 = 16, not
    // 26.
    item->SetWayEnd(30);
    EXPECT_EQ(item->WayEnd(), 20);
    EXPECT_EQ(item->Way(), 16);
    EXPECT_EQ(Told(), 1);
    EXPECT_EQ(LastTold(), QStringLiteral("Das Streckenende liegt nach dem Ende des Streckenendes dieses Projektes!"));
}

TEST_F(TimeSpaceItemTest, WithoutARouteEndNothingIsClampedToZero)
{
    // A route end of 0 means that no end is known, and a negative one is treated alike. Taken as a
    // limit, it would pull every coupled way end down to it.
    SetRoute(0, 0);
    TKX_TimeSpaceItem *item = List().AddBarItem(NewBar(Start(3, 7), 5));
    item->FixingMode = wfLengthFollows;
    item->SetWayStart(2);
    item->SetWayEnd(7);
    EXPECT_EQ(item->WayStart(), 2);
    EXPECT_EQ(item->WayEnd(), 7);
    EXPECT_EQ(item->Way(), 5);
    EXPECT_EQ(Told(), 0);
    SetRoute(0, -3);
    item->SetWayEnd(9);
    EXPECT_EQ(item->WayEnd(), 9);
    EXPECT_EQ(Told(), 0);
}

TEST_F(TimeSpaceItemTest, ACoupledWayStartBeforeTheRouteIsClampedWithAMessage)
{
    SetRoute(5, 20);
    TKX_TimeSpaceItem *item = List().AddBarItem(NewBar(Start(3, 7), 5));
    item->FixingMode = wfLengthFollows;
    // Kilometre 1 is raised to the route's start 5, and the length follows from there to the
    // item's end: 20 - 5 = 15.
    item->SetWayStart(1);
    EXPECT_EQ(item->WayStart(), 5);
    EXPECT_EQ(item->Way(), 15);
    EXPECT_EQ(LastTold(), QStringLiteral("Der Streckenstart liegt vor dem Start des Streckenstarts dieses Projektes!"));
}

TEST_F(TimeSpaceItemTest, TheWayAtADateCountsWorkingDaysAndEndsAtTheWayEnd)
{
    TKX_TimeSpaceItem *item = List().AddBarItem(NewBar(Start(3, 7), 5)); // 1 km a day from km 10
    item->SetWayStart(10);
    item->SetWayEnd(15);
    item->SetWayLength(5);
    item->SetDuration(5);
    ASSERT_EQ(item->Performance(), 1);
    struct Case {
        bool endOfDay;
        TDateTime date;
        double way;
    };
    // Thursday 7 March starts at km 10. The end of Friday is km 12, and so are the end of Sunday
    // and the start of Monday, because the weekend adds nothing. The last day ends at km 15. Dates
    // before the first or after the last day give 0.
    const Case cases[] = {
        {false, Day(3, 7), 10}, {true, Day(3, 7), 11},  {true, Day(3, 8), 12},  {false, Day(3, 11), 12},
        {true, Day(3, 10), 12}, {true, Day(3, 12), 14}, {true, Day(3, 13), 15}, {false, Day(3, 6), 0},
        {true, Day(3, 14), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(item->WayAtDate(c.endOfDay, c.date), c.way) << c.endOfDay << " " << c.date;
    // The start day's end counts the start day also from km 0.
    item->SetWayStart(0);
    item->SetWayEnd(5);
    // From km 0, the start of the first day gives 0 just as a date outside the bar does; the end
    // of that day must still count one day's work, 1 km.
    EXPECT_EQ(item->WayAtDate(true, Day(3, 7)), 1);
    EXPECT_EQ(item->WayAtDate(false, Day(3, 7)), 0);
}

TEST_F(TimeSpaceItemTest, AStepReachesTheFirstAndTheLastPlace)
{
    struct Case {
        int index, newIndex;
        std::vector<int> order;
    };
    // The second number is a step from the item's place, stopped at either end: 2 and 1 would be
    // place 3, so the item stays last. Two values are no steps: 0 sends the item to the first
    // place and -99 to the last.
    const Case cases[] = {
        {1, 1, {0, 2, 1}},   {1, -1, {1, 0, 2}}, {1, -99, {0, 2, 1}}, {1, 0, {1, 0, 2}},
        {2, 1, {0, 1, 2}},   {0, -1, {0, 1, 2}}, {0, 2, {1, 2, 0}},   {2, -2, {2, 0, 1}},
        {-5, 1, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        StartAfresh();
        std::vector<TKX_TimeSpaceItem *> items;
        for (int i = 0; i < 3; ++i)
            items.push_back(List().AddBarItem(NewBar(Start(3, 4 + 7 * i), 2)));
        const int changes = List().ChangeCount;
        List().MoveItem(c.index, c.newIndex);
        std::vector<int> order;
        // Each item is turned into its number in the order of making, so {1, 0, 2} means that the
        // second item made now stands first.
        for (int i = 0; i < List().Count(); ++i)
            order.push_back(int(std::find(items.begin(), items.end(), List().GetItem(i)) - items.begin()));
        EXPECT_EQ(order, c.order) << c.index << " " << c.newIndex;
        // The count also rises when the item is already at the end it is sent to, as with {2, 1}
        // and {0, -1}. Only the index outside the list leaves it alone.
        EXPECT_EQ(List().ChangeCount, changes + (c.index >= 0 ? 1 : 0));
    }
}

TEST_F(TimeSpaceItemTest, ItemsOfGoneBarsAndSecondItemsOfABarAreDropped)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 2);
    TKX_BarNode *b = NewBar(Start(3, 11), 2);
    TKX_TimeSpaceItem *first = List().AddBarItem(a);
    // AddBarItem does not look for an item the bar already has, so the list can hold two for one
    // bar until DropOrphans keeps the first.
    List().AddBarItem(a);
    TKX_TimeSpaceItem *ofB = List().AddBarItem(b);
    ASSERT_EQ(List().Count(), 3);
    Bars().DeleteBar(b);
    List().DropOrphans();
    ASSERT_EQ(List().Count(), 1);
    EXPECT_EQ(List().GetItem(0), first);
    (void)ofB;
}

TEST_F(TimeSpaceItemTest, LabelStepsBelowOneAndNegativeScalesAreRefused)
{
    TKX_TSCalendarHeader &settings = List().Settings();
    // A refused value returns false and leaves the old one standing. The limits differ: a label
    // step must be at least 1, while a scale of 0 is accepted.
    EXPECT_FALSE(settings.SetLabelSteps(0));
    EXPECT_FALSE(settings.SetLabelSteps(-4));
    EXPECT_EQ(settings.LabelSteps(), 1);
    EXPECT_TRUE(settings.SetLabelSteps(5));
    EXPECT_EQ(settings.LabelSteps(), 5);
    EXPECT_FALSE(settings.SetScaling(-0.5));
    EXPECT_EQ(settings.Scaling(), 1.0);
    EXPECT_TRUE(settings.SetScaling(0));
    EXPECT_EQ(settings.Scaling(), 0);
}

} // namespace

namespace
{

// A bar of ten working days over km 0 to 20 (2 km a day) split on its third day: the first
// piece has done two days, 4 km; the second piece does the rest, to km 20, although the split
// day moves its end past the bar's.
TEST_F(TimeSpaceItemTest, ASplitBarsPiecesShareItsWayAtTheSplit)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 10); // Monday 4 to Friday 15 March
    TKX_TimeSpaceItem *whole = List().AddBarItem(bar);
    ASSERT_EQ(whole->Performance(), 2);
    bar->Segments().SplitAt(Day(3, 6));
    ASSERT_EQ(bar->Segments().Count(), 2);
    TKX_BarNode *first = bar->Segments().GetItem(0)->Bar;
    TKX_BarNode *second = bar->Segments().GetItem(1)->Bar;
    // The second piece ends on Monday 18 March, one working day after the bar's Friday 15. Its way
    // must still end at km 20, which leaves it 20 - 4 = 16 km.
    ASSERT_DOUBLE_EQ(second->EndDate, End(3, 18));
    const TKX_TimeSpaceItem *one = List().ItemOfBar(first);
    const TKX_TimeSpaceItem *two = List().ItemOfBar(second);
    ASSERT_TRUE(one && two);
    EXPECT_EQ((std::vector<double>{one->WayStart(), one->WayEnd(), one->Way()}), (std::vector<double>{0, 4, 4}));
    EXPECT_EQ((std::vector<double>{two->WayStart(), two->WayEnd(), two->Way()}), (std::vector<double>{4, 20, 16}));
    EXPECT_EQ(one->StartDate(), first->StartDate);
    EXPECT_EQ(two->EndDate(), second->EndDate);
    EXPECT_EQ(Told(), 0);

    // The first piece split again is reused: it keeps its start, the new piece goes on from
    // where it is at the end of its first day.
    first->Segments().SplitAt(Day(3, 5));
    // The new piece is added at the end of the segment list, although its way lies between those
    // of the first and the second piece.
    TKX_BarNode *third = bar->Segments().GetItem(bar->Segments().Count() - 1)->Bar;
    ASSERT_NE(third, first);
    ASSERT_NE(third, second);
    const TKX_TimeSpaceItem *again = List().ItemOfBar(third);
    ASSERT_NE(again, nullptr);
    // One day at 2 km a day leaves the first piece km 0 to 2. Its item is the same object as
    // before the second split, so the pointer taken earlier shows the new values.
    EXPECT_EQ((std::vector<double>{one->WayStart(), one->WayEnd()}), (std::vector<double>{0, 2}));
    EXPECT_EQ((std::vector<double>{again->WayStart(), again->WayEnd()}), (std::vector<double>{2, 4}));
}

// Outside a time-space plan a split touches no item.
TEST_F(TimeSpaceItemTest, ASplitInAnotherPlanMakesNoItems)
{
    // The fixture has set the time-space type, so it has to be changed before the split.
    m_document.Profile().SetProfilType(QStringLiteral("PT_STANDARD"));
    TKX_BarNode *bar = NewBar(Start(3, 4), 10);
    bar->Segments().SplitAt(Day(3, 6));
    ASSERT_EQ(bar->Segments().Count(), 2);
    EXPECT_EQ(List().Count(), 0);
}

} // namespace

namespace
{

// Bars of a time-space plan whose items were not written bring the way of their way columns;
// a bar with empty way columns gets the whole route.
TEST_F(TimeSpaceItemTest, BarsWithoutItemsTakeTheWayOfTheirWayColumns)
{
    for (int kind : {int(blkWayStart), int(blkWayEnd), int(blkWayLength)})
        m_document.Profile().AddField({.Name = QStringLiteral("Weg%1").arg(kind),
                                       .Position = -1,
                                       .DataType = 0,
                                       .Length = 10,
                                       .Link = kind,
                                       .AutoSize = true});
    TKX_BarNode *both = NewBar(Start(3, 4), 5);
    TKX_BarNode *startAndLength = NewBar(Start(3, 11), 5);
    TKX_BarNode *none = NewBar(Start(3, 18), 5);
    ASSERT_NE(both->FieldByLink(blkWayStart), nullptr);
    // The columns hold text as a user types it, with a decimal comma and with or without the unit.
    // Start and end give the length and the direction: 12,5 down to 7,5 is 5 km against the
    // chainage.
    both->FieldByLink(blkWayStart)->SetValue(QStringLiteral("12,5 km"));
    both->FieldByLink(blkWayEnd)->SetValue(QStringLiteral("7,5"));
    startAndLength->FieldByLink(blkWayStart)->SetValue(QStringLiteral("3"));
    // With the end column empty, the end comes from start and length: 3 + 4,25 = 7,25.
    startAndLength->FieldByLink(blkWayLength)->SetValue(QStringLiteral("4,25 km"));
    // Counted after the columns are filled, so that the comparison below covers AddMissingBarItems
    // alone.
    const int changes = List().ChangeCount;
    List().AddMissingBarItems();
    const auto way = [this](TKX_BarNode *bar) {
        const TKX_TimeSpaceItem *item = List().ItemOfBar(bar);
        EXPECT_NE(item, nullptr);
        // A missing item gives an empty list, so the comparison fails instead of reading through a
        // null pointer.
        return item ? std::vector<double>{item->WayStart(), item->WayEnd(), item->Way(), double(item->Direction())}
                    : std::vector<double>{};
    };
    EXPECT_EQ(way(both), (std::vector<double>{12.5, 7.5, 5, -1}));
    EXPECT_EQ(way(startAndLength), (std::vector<double>{3, 7.25, 4.25, 1}));
    EXPECT_EQ(way(none), (std::vector<double>{0, 20, 20, 1}));
    // 5 km in 5 days is 1 km a day; the performance stays positive for a way that runs down.
    EXPECT_EQ(List().ItemOfBar(both)->Performance(), 1);
    // Taken quietly: no change of the plan, nothing told.
    EXPECT_EQ(List().ChangeCount, changes);
    EXPECT_EQ(Told(), 0);
}

} // namespace
