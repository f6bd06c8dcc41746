#include "foundation/serial_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

struct Item {
    int id;
};

std::vector<int> ItemsWith(const TKX_SerialRun<Item> &run, double serial)
{
    std::vector<int> ids;
    run.Visit(serial, [&ids](const Item *item) {
        ids.push_back(item->id);
        return false;
    });
    return ids;
}

// Serials not below the last one are taken; a lower one (or none at all) is left to the
// owner's other index and changes nothing.
TEST(SerialRunTest, TakesSerialsInAscendingOrderOnly)
{
    Item a{1}, b{2}, c{3}, d{4}, e{5};
    TKX_SerialRun<Item> run;
    EXPECT_TRUE(run.Append(10, &a));
    EXPECT_TRUE(run.Append(10, &b));
    EXPECT_TRUE(run.Append(12, &c));
    EXPECT_FALSE(run.Append(11, &d));
    EXPECT_FALSE(run.Append(std::nan(""), &e));
    EXPECT_EQ(run.Greatest(), 12);
    EXPECT_EQ(ItemsWith(run, 10), (std::vector<int>{1, 2}));
    EXPECT_EQ(ItemsWith(run, 11), std::vector<int>{});
    EXPECT_EQ(ItemsWith(run, 13), std::vector<int>{});
    EXPECT_TRUE(run.Contains(12));
    EXPECT_FALSE(run.Contains(11));
}

// Items go wherever they stand; one that is not listed with the serial stays where it is.
// The last one going lets a lower serial be appended again.
TEST(SerialRunTest, RemovingKeepsTheOthersInOrder)
{
    Item a{1}, b{2}, c{3}, d{4};
    TKX_SerialRun<Item> run;
    run.Append(1, &a);
    run.Append(2, &b);
    run.Append(2, &c);
    run.Append(3, &d);
    EXPECT_FALSE(run.Remove(3, &c));
    EXPECT_TRUE(run.Remove(2, &b));
    EXPECT_FALSE(run.Remove(2, &b));
    EXPECT_EQ(ItemsWith(run, 2), std::vector<int>{3});
    EXPECT_TRUE(run.Remove(3, &d));
    EXPECT_EQ(run.Greatest(), 2);
    EXPECT_TRUE(run.Append(2.5, &d));
    EXPECT_TRUE(run.Remove(2, &c));
    EXPECT_TRUE(run.Remove(2.5, &d));
    EXPECT_TRUE(run.Remove(1, &a));
    EXPECT_FALSE(run.Contains(1));
    EXPECT_TRUE(run.Append(0, &a));
}

// Taking most items out of a long run, from the front and the middle, closes the empty places
// without losing or reordering the rest.
TEST(SerialRunTest, ManyRemovalsKeepTheRestFindable)
{
    std::vector<Item> items(1000);
    TKX_SerialRun<Item> run;
    for (int i = 0; i < 1000; ++i) {
        items[size_t(i)].id = i;
        ASSERT_TRUE(run.Append(i / 2, &items[size_t(i)]));
    }
    for (int i = 0; i < 999; ++i)
        if (i % 5 != 0) {
            ASSERT_TRUE(run.Remove(i / 2, &items[size_t(i)])) << i;
        }
    // Serial s held items 2s and 2s + 1; those of every fifth item and the last one stay.
    for (int s = 0; s < 500; ++s)
        EXPECT_EQ(run.Contains(s), (2 * s) % 5 == 0 || (2 * s + 1) % 5 == 0 || s == 499) << s;
    EXPECT_EQ(ItemsWith(run, 499), (std::vector<int>{999}));
    EXPECT_EQ(ItemsWith(run, 5), (std::vector<int>{10}));
    run.Clear();
    EXPECT_FALSE(run.Contains(0));
    EXPECT_TRUE(run.Append(-1, &items[0]));
}

} // namespace
