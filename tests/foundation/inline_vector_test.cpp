/*
 * Checks a vector that keeps its first elements inside the object and goes over to a heap block
 * once they outgrow that room. With room for two ints, one or two elements take the inside paths
 * and a third one leads to the heap. Growing, erasing, copying and moving are tried on both sides
 * of that border, with std::vector as the yardstick.
 */
#include "foundation/inline_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using Numbers = TKX_InlineVector<int, 2>;
// The heap block's address stands where the inline elements stand: a bar's link list of two
// costs its two pointers and two counts.
static_assert(sizeof(TKX_InlineVector<int *, 2>) == 2 * sizeof(int *) + 8);
} // namespace

TEST(InlineVector, KeepsItsFirstElementsInsideAndGrowsOntoTheHeapInOrder)
{
    Numbers numbers;
    EXPECT_TRUE(numbers.empty());
    numbers.push_back(1);
    numbers.push_back(2);
    EXPECT_TRUE(numbers.IsInline());
    EXPECT_EQ(numbers.capacity(), 2u);
    // The third element no longer fits inside, and the capacity goes from 2 to 4. Doubling again
    // at the fifth and the ninth element gives the 16 checked after the loop.
    numbers.push_back(3);
    EXPECT_FALSE(numbers.IsInline());
    EXPECT_EQ(numbers.capacity(), 4u);
    for (int i = 4; i <= 9; ++i)
        numbers.push_back(i);
    EXPECT_EQ(numbers.capacity(), 16u);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 9);
    EXPECT_EQ(numbers[4], 5);
    numbers.pop_back();
    EXPECT_EQ(numbers.size(), 8u);
    // Clearing keeps the storage, as a std::vector does.
    numbers.clear();
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(numbers.capacity(), 16u);
}

TEST(InlineVector, PushingBackOneOfItsOwnElementsWhileGrowingCopiesTheValue)
{
    Numbers numbers{7, 8};
    // The argument refers into the storage that this call gives up, as the list is full at two, so
    // the value must be taken before the old place goes. The second push fits into the capacity of
    // 4; the third grows again, this time from one heap block to the next.
    numbers.push_back(numbers.front());
    numbers.push_back(numbers[2]);
    numbers.push_back(numbers.back());
    EXPECT_EQ(numbers, (std::vector<int>{7, 8, 7, 7, 7}));
}

TEST(InlineVector, ErasesSingleElementsAndRangesKeepingTheOrder)
{
    // from and to form a half-open range, so equal values erase nothing.
    struct Case {
        const char *what;
        std::vector<int> start;
        int from;
        int to;
        std::vector<int> want;
        int returned; // index the returned iterator points at
    };
    const Case cases[] = {
        {"the only element", {5}, 0, 1, {}, 0},
        {"the first of two (inside)", {5, 6}, 0, 1, {6}, 0},
        {"the last of two", {5, 6}, 1, 2, {5}, 1},
        {"a middle range on the heap", {1, 2, 3, 4, 5}, 1, 3, {1, 4, 5}, 1},
        {"an empty range", {1, 2, 3}, 2, 2, {1, 2, 3}, 2},
        {"everything on the heap", {1, 2, 3}, 0, 3, {}, 0},
    };
    for (const Case &c : cases) {
        Numbers numbers;
        numbers.assign(c.start.begin(), c.start.end());
        // For {1, 2, 3, 4, 5} with 1 and 3, the values 2 and 3 go, 4 and 5 move up and the result
        // stands at index 1, which now holds 4. When the tail is erased, the result is the new
        // end.
        const auto at = numbers.erase(numbers.begin() + c.from, numbers.begin() + c.to);
        EXPECT_EQ(numbers, c.want) << c.what;
        EXPECT_EQ(at - numbers.begin(), c.returned) << c.what;
    }
    Numbers numbers{1, 2, 3, 2};
    // std::remove only shifts the kept 1 and 3 to the front and returns the end of them; erase
    // then cuts off the two places left over.
    numbers.erase(std::remove(numbers.begin(), numbers.end(), 2), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));
    numbers.erase(numbers.begin());
    EXPECT_EQ(numbers, (std::vector<int>{3}));
}

TEST(InlineVector, CopiesAndMovesWithTheirElementsInsideOrOnTheHeap)
{
    for (const std::vector<int> &values : {std::vector<int>{4}, std::vector<int>{4, 5, 6}}) {
        Numbers source;
        source.assign(values.begin(), values.end());
        Numbers copy(source);
        EXPECT_EQ(copy, values);
        EXPECT_EQ(copy.IsInline(), values.size() <= 2);
        EXPECT_NE(copy.begin(), source.begin());
        // The target already holds four elements on the heap, so the assignment must also cope
        // with shrinking.
        Numbers assigned{9, 9, 9, 9};
        assigned = source;
        EXPECT_EQ(assigned, values);
        // Taken before the move, because source is empty afterwards. For three values this is the
        // heap block's address, which moved must then show; for one value it lies inside source
        // itself, so the addresses must differ.
        const int *heldBefore = source.begin();
        Numbers moved(std::move(source));
        EXPECT_EQ(moved, values);
        EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty
        EXPECT_TRUE(source.IsInline());
        // A heap block changes hands instead of being copied.
        EXPECT_EQ(moved.begin() == heldBefore, values.size() > 2);
        Numbers target{1, 2, 3};
        target = std::move(moved);
        EXPECT_EQ(target, values);
        const std::vector<int> asVector = target;
        EXPECT_EQ(asVector, values);
        EXPECT_EQ(target, Numbers(target));
    }
}
