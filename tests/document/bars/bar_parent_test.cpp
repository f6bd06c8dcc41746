// A bar's group is never the bar itself nor a bar inside it: a circle of groups would have no top
// and no level.

#include "document/support/link_test_fixture.h"

namespace
{

class BarParentTest : public LinkFixture
{
protected:
    // A bar of two working days in the row of another.
    TKX_BarNode *InRowOf(const TKX_BarNode *other, TDateTime start)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(other->Row);
        bar->Duration = 2;
        bar->SetStartDate(start);
        return bar;
    }
};

TEST_F(BarParentTest, ABarIsNotItsOwnGroup)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 2);
    EXPECT_FALSE(bar->SetParentBar(bar));
    EXPECT_EQ(bar->ParentBar, nullptr);
    EXPECT_EQ(bar->GetNestingLevel(), 0);
}

TEST_F(BarParentTest, TwoBarsOfOneRowAreNotEachOthersGroup)
{
    TKX_BarNode *first = NewBar(Start(3, 4), 2);
    TKX_BarNode *second = InRowOf(first, Start(3, 6));
    first->SetBarStyle(bkGroup);
    ASSERT_TRUE(second->SetParentBar(first));
    EXPECT_FALSE(first->SetParentBar(second));
    EXPECT_EQ(first->ParentBar, nullptr);
    EXPECT_EQ(second->ParentBar, first);
    EXPECT_EQ(second->GetNestingLevel(), 1);
    EXPECT_EQ(first->GetNestingLevel(), 0);
}

// Three deep: the innermost bar cannot take the outermost group as its member.
TEST_F(BarParentTest, AGroupIsNotTheMemberOfItsOwnMember)
{
    TKX_BarNode *outer = NewBar(Start(3, 4), 2);
    TKX_BarNode *middle = InRowOf(outer, Start(3, 5));
    TKX_BarNode *inner = InRowOf(outer, Start(3, 6));
    outer->SetBarStyle(bkGroup);
    middle->SetBarStyle(bkGroup);
    ASSERT_TRUE(middle->SetParentBar(outer));
    ASSERT_TRUE(inner->SetParentBar(middle));
    EXPECT_FALSE(outer->SetParentBar(inner));
    EXPECT_EQ(outer->ParentBar, nullptr);
    EXPECT_EQ(inner->GetNestingLevel(), 2);
}

} // namespace
