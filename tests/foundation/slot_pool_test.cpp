/*
 * Checks a pool that carves equal slots out of growing slabs, and the class-level new and delete
 * built on it. The tests follow a slot from size rounding and slab growth through allocation to
 * release, where the live count decides when the slabs go back. What happens to a freed slot
 * depends on the build: with the address sanitizer it is poisoned and held back, otherwise it is
 * reused at once.
 */
#include "foundation/slot_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{

// The non-zero initial values let the test see that constructors run as usual on memory from the
// pool.
struct Pooled : TKX_PooledAllocation<Pooled> {
    double value = 1.5;
    int number = 7;
};

// Inherits the pool's operator new from Pooled but is too large for its slots, so both allocation
// and deletion must take the other way, through the heap.
struct LargerPooled : Pooled {
    double more[4] = {};
};

} // namespace

// A size of 1 grows to that of a pointer, and 20 becomes 24 at alignment 8. A 64 KB slab holds
// 65536 / 624 = 105 slots; for 100000 bytes that division gives 0, and the minimum of 16 slots
// applies.
TEST(SlotPool, SlotsAreRoundedUpToTheAlignmentAndHoldAPointer)
{
    EXPECT_EQ(TKX_SlotPool(1, 1).SlotSize(), sizeof(void *));
    EXPECT_EQ(TKX_SlotPool(20, 8).SlotSize(), 24u);
    EXPECT_EQ(TKX_SlotPool(32, 16).SlotSize(), 32u);
    EXPECT_EQ(TKX_SlotPool(624, 8).SlotsPerSlab(), 105u);
    EXPECT_EQ(TKX_SlotPool(100000, 8).SlotsPerSlab(), 16u);
}

// With 592 bytes, 4096 / 592 = 6 and 8192 / 592 = 13 are both raised to 16, then 16384 / 592 = 27
// counts as it is. So a slab of large slots may exceed its nominal size.
TEST(SlotPool, SlabsStartSmallAndDoubleUpToTheLargestSize)
{
    // slot size, slots of the first six slabs (4, 8, 16, 32 and then 64 KB)
    const struct {
        std::size_t size;
        std::size_t slots[6];
    } cases[] = {
        {48, {85, 170, 341, 682, 1365, 1365}},
        {592, {16, 16, 27, 55, 110, 110}},
        {2000, {16, 16, 16, 16, 32, 32}},
    };
    for (const auto &c : cases) {
        const TKX_SlotPool pool(c.size, 8);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(pool.SlotsOfSlab(i), c.slots[i]) << c.size << " slab " << i;
        EXPECT_EQ(pool.SlotsPerSlab(), c.slots[5]) << c.size;
    }
}

// 40 bytes at alignment 16 take 48, so the first three slabs hold 85 + 170 + 341 = 596 slots, and
// the 597th forces a fourth slab.
TEST(SlotPool, SlotsAreAlignedSeparateAndCarvedFromSlabs)
{
    TKX_SlotPool pool(40, 16);
    const size_t count = pool.SlotsOfSlab(0) + pool.SlotsOfSlab(1) + pool.SlotsOfSlab(2) + 1;
    std::vector<unsigned char *> carved;
    for (size_t i = 0; i < count; ++i) {
        auto *slot = static_cast<unsigned char *>(pool.Allocate());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slot) % 16, 0u);
        // The remainder fits into a byte and differs between slots carved one after the other, so
        // a write running into the neighbour would show.
        std::memset(slot, int(i % 251), 40);
        carved.push_back(slot);
    }
    EXPECT_EQ(pool.LiveCount(), count);
    EXPECT_EQ(pool.SlabCount(), 4u);
    EXPECT_EQ(std::set<unsigned char *>(carved.begin(), carved.end()).size(), count);
    // No slot overlaps another: each still holds what was written into it.
    for (size_t i = 0; i < count; ++i)
        for (size_t b = 0; b < 40; ++b)
            ASSERT_EQ(carved[i][b], i % 251) << "slot " << i;
    for (unsigned char *slot : carved)
        pool.Release(slot);
}

TEST(SlotPool, TheLastReleaseReturnsEverySlab)
{
    TKX_SlotPool pool(64, 8);
    std::vector<void *> carved;
    for (size_t i = 0; i < pool.SlotsOfSlab(0) + 3; ++i)
        carved.push_back(pool.Allocate());
    ASSERT_EQ(pool.SlabCount(), 2u);
    // Everything but the very first slot is released. The second slab then has no live slot, yet
    // it stays until the whole pool is empty.
    for (size_t i = 1; i < carved.size(); ++i)
        pool.Release(carved[i]);
    EXPECT_EQ(pool.LiveCount(), 1u);
    EXPECT_EQ(pool.SlabCount(), 2u);
    pool.Release(carved[0]);
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.SlabCount(), 0u);
    // Releasing null must neither fail nor lower the count, which is already 0 here.
    pool.Release(nullptr);
    EXPECT_EQ(pool.LiveCount(), 0u);
    void *again = pool.Allocate();
    EXPECT_EQ(pool.SlabCount(), 1u);
    pool.Release(again);
}

#if defined(__SANITIZE_ADDRESS__)
// Releasing carved[0] and then the other 1,024 puts 1,025 slots in the queue, one more than may
// wait, so the next allocation takes the oldest. Until then a use of freed memory is reported
// instead of hitting a new object.
TEST(SlotPool, AFreedSlotStaysPoisonedUntilAThousandOthersWaitBehindIt)
{
    TKX_SlotPool pool(48, 8);
    void *kept = pool.Allocate();
    std::vector<void *> carved;
    for (int i = 0; i < 1025; ++i)
        carved.push_back(pool.Allocate());
    EXPECT_EQ(__asan_address_is_poisoned(carved[0]), 0);
    pool.Release(carved[0]);
    EXPECT_EQ(__asan_address_is_poisoned(carved[0]), 1);
    // Offset 47 is the last byte of the 48-byte slot, so the poison is checked at both ends.
    EXPECT_EQ(__asan_address_is_poisoned(static_cast<char *>(carved[0]) + 47), 1);
    void *next = pool.Allocate();
    EXPECT_NE(next, carved[0]);
    EXPECT_EQ(__asan_address_is_poisoned(next), 0);
    for (size_t i = 1; i < carved.size(); ++i)
        pool.Release(carved[i]);
    // Now 1,025 carved wait: the one freed first comes back first.
    void *reused = pool.Allocate();
    EXPECT_EQ(reused, carved[0]);
    EXPECT_EQ(__asan_address_is_poisoned(reused), 0);
    EXPECT_EQ(__asan_address_is_poisoned(carved[1]), 1);
    pool.Release(reused);
    pool.Release(next);
    pool.Release(kept);
    EXPECT_EQ(pool.SlabCount(), 0u);
}
#else
TEST(SlotPool, AFreedSlotIsHandedOutFirst)
{
    TKX_SlotPool pool(48, 8);
    // Keeps the live count above zero. Without it, releasing the other slot would return the slab,
    // and there would be no freed slot to hand out again.
    void *kept = pool.Allocate();
    void *freed = pool.Allocate();
    pool.Release(freed);
    void *next = pool.Allocate();
    EXPECT_EQ(next, freed);
    pool.Release(next);
    pool.Release(kept);
}
#endif

TEST(PooledAllocation, ObjectsOfTheClassComeFromItsPoolAndLargerOnesFromTheHeap)
{
    // The pool belongs to the class and is shared by the whole program, so counts are compared
    // with the starting value and not with 0.
    const size_t before = Pooled::Pool().LiveCount();
    auto *a = new Pooled;
    auto *b = new Pooled;
    EXPECT_EQ(Pooled::Pool().LiveCount(), before + 2);
    EXPECT_EQ(a->value, 1.5);
    EXPECT_EQ(b->number, 7);
    auto *larger = new LargerPooled;
    EXPECT_EQ(Pooled::Pool().LiveCount(), before + 2);
    // Must go back to the heap. Had it been released to the pool, the count after deleting a would
    // be one too low.
    delete larger;
    delete a;
    EXPECT_EQ(Pooled::Pool().LiveCount(), before + 1);
    delete b;
    EXPECT_EQ(Pooled::Pool().LiveCount(), before);
}
