#include "foundation/address_table.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AddressTable, KeepsEveryValueThroughGrowthAndForgetsByDefault)
{
    // More objects than the first room holds, so the table grows several times.
    std::vector<int> objects(1000);
    TKX_AddressTable<int> table;
    EXPECT_EQ(table.Find(&objects[0]), nullptr);
    EXPECT_EQ(table.Get(&objects[0]), 0);
    for (size_t i = 0; i < objects.size(); ++i)
        table.At(&objects[i]) = int(i) + 1;
    ++table.At(&objects[7]);
    for (size_t i = 0; i < objects.size(); ++i)
        ASSERT_EQ(table.Get(&objects[i]), int(i) + 1 + (i == 7 ? 1 : 0)) << i;

    // A reset object reads as never seen; the others keep their values.
    table.Reset(&objects[500]);
    EXPECT_EQ(table.Get(&objects[500]), 0);
    EXPECT_EQ(table.Get(&objects[501]), 502);
    table.At(&objects[500]) = 9;
    EXPECT_EQ(table.Get(&objects[500]), 9);

    const int outside = 0;
    EXPECT_EQ(table.Find(&outside), nullptr);
    table.Reset(&outside); // nothing to reset: still not there
    EXPECT_EQ(table.Find(&outside), nullptr);

    table.Clear();
    for (size_t i = 0; i < objects.size(); ++i)
        ASSERT_EQ(table.Find(&objects[i]), nullptr) << i;
}
