/*
 * Checks that a list wrapper, over QStringList and std::vector alike, reads, compares and converts
 * as an empty container before its first element and again after its last one has gone.
 */
#include "foundation/first_use_list.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(FirstUseListTest, EmptyListReadsAsEmptyAndIsMadeOnTheFirstElementOnly)
{
    TKX_FirstUseList<QStringList> keys;
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(keys.size(), 0);
    EXPECT_EQ(keys.begin(), keys.end());
    EXPECT_FALSE(keys.contains(QStringLiteral("A=1")));
    keys.Remove(QStringLiteral("A=1")); // nothing to take out, nothing made
    EXPECT_TRUE(keys.empty());
    const QStringList &asList = keys;
    EXPECT_TRUE(asList.isEmpty());

    keys.append(QStringLiteral("A=1"));
    keys.append(QStringLiteral("B=2"));
    EXPECT_TRUE(keys.contains(QStringLiteral("B=2")));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("A=1"), QStringLiteral("B=2")}));
    keys.clear();
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(keys, QStringList());
}

TEST(FirstUseListTest, RemoveTakesEveryEqualElementAndDropsTheEmptiedList)
{
    int a = 0;
    int b = 0;
    TKX_FirstUseList<std::vector<int *>> list;
    // &a goes in on both sides of &b, so a Remove that stopped at the first match would leave two
    // elements instead of just &b.
    for (int *item : {&a, &b, &a})
        list.push_back(item);
    list.Remove(&a);
    EXPECT_EQ(list, std::vector<int *>{&b});
    list.Remove(&b);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.Get(), std::vector<int *>());
    // Edit has to give a writable container even though removal has just emptied the list.
    list.Edit().push_back(&a);
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
