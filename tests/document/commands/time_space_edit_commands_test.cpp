#include "document/commands/time_space_edit_commands.h"

#include "document/bars/bar_node.h"
#include "document/support/plan_commands_fixture.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"

#include <cmath>

namespace
{
using namespace commandtest;
using plan_commands::TKX_TimeSpaceField;

class TimeSpaceEditCommandsTest : public PlanCommandsTest
{
protected:
    TimeSpaceEditCommandsTest() : PlanCommandsTest("zeitwege-ortsumgehung.kvd") {}
    // The culvert: km 1.8 to 1.9.
    TKX_TimeSpaceItem &Culvert()
    {
        TKX_TimeSpaceList &list = Document().TimeSpaceItems();
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetItem(i)->Text() == QStringLiteral("Durchlass DN 1200 bei km 1,850"))
                return *list.GetItem(i);
        ADD_FAILURE();
        return *list.GetItem(0);
    }
};

// A new start or end keeps the other end and gives the length; a new length keeps the start and
// moves the end; the route's ends bound both ends.
TEST_F(TimeSpaceEditCommandsTest, WayValuesFollowEachOther)
{
    struct Case {
        TKX_TimeSpaceField Field;
        double Value;
        double Start, End, Length;
    };
    const Case cases[] = {
        {TKX_TimeSpaceField::WayEnd, 2.3, 1.8, 2.3, 0.5},
        {TKX_TimeSpaceField::WayStart, 1.5, 1.5, 1.9, 0.4},
        {TKX_TimeSpaceField::WayLength, 0.6, 1.8, 2.4, 0.6},
        {TKX_TimeSpaceField::WayEnd, 7.5, 1.8, 6.4, 4.6}, // beyond the route's end of 6.4 km
    };
    for (const Case &c : cases) {
        TKX_TimeSpaceItem &item = Culvert();
        ExpectOneUndoStep([&] { return plan_commands::SetTimeSpaceValue(Document(), item, c.Field, c.Value); });
        // The plan as the edit left it (undone and redone).
        const TKX_TimeSpaceItem &edited = Culvert();
        EXPECT_NEAR(edited.WayStart(), c.Start, 1e-12) << c.Value;
        EXPECT_NEAR(edited.WayEnd(), c.End, 1e-12) << c.Value;
        EXPECT_NEAR(edited.Way(), c.Length, 1e-12) << c.Value;
        EXPECT_EQ(edited.FixingMode, wfNone);
        ASSERT_EQ(Document().Undo(), 0);
    }
}

// The performance gives the bar its duration: 0.1 km at 0.01 km a day is ten days.
TEST_F(TimeSpaceEditCommandsTest, PerformanceSetsTheBarsDuration)
{
    TKX_TimeSpaceItem &item = Culvert();
    ExpectOneUndoStep([&] { return plan_commands::SetTimeSpaceValue(Document(), item, TKX_TimeSpaceField::Performance, 0.01); });
    TKX_TimeSpaceItem &edited = Culvert();
    EXPECT_NEAR(edited.Duration(), 10, 1e-9);
    EXPECT_EQ(edited.Bar()->Duration, 10);
    EXPECT_EQ(std::floor(edited.Bar()->EndDate), std::floor(edited.EndDate()));
}

// An equal value, and a performance of 0 (which would make the work endless), change nothing.
TEST_F(TimeSpaceEditCommandsTest, EqualValuesAndNoPerformanceChangeNothing)
{
    TKX_TimeSpaceItem &item = Culvert();
    const QByteArray before = Saved();
    const int steps = Document().UndoPosition();
    const std::pair<TKX_TimeSpaceField, QVariant> cases[] = {
        {TKX_TimeSpaceField::WayStart, 1.8}, {TKX_TimeSpaceField::Performance, 0.0},
        {TKX_TimeSpaceField::Shape, int(tssRectangle)}, {TKX_TimeSpaceField::PenWidth, 1},
        {TKX_TimeSpaceField::Text, item.Text()}, {TKX_TimeSpaceField::TextVisible, true},
    };
    for (const auto &[field, value] : cases)
        EXPECT_FALSE(plan_commands::SetTimeSpaceValue(Document(), item, field, value).Changed) << int(field);
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(FirstDifference(Saved(), before), "");
}

} // namespace
