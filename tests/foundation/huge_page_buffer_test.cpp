/*
 * Checks that a buffer can be written from its first to its last byte and that moving hands the
 * block on with its contents.
 */
#include "foundation/huge_page_buffer.h"

#include <gtest/gtest.h>

TEST(HugePageBuffer, BlocksAreWholeAndMoveTheirOwnership)
{
    // 5 * 1024 * 1024 + 3 is odd, so the last byte lies in a page that is only partly used.
    for (const std::size_t size : {std::size_t(100), std::size_t(5 * 1024 * 1024 + 3)}) {
        TKX_HugePageBuffer buffer(size);
        ASSERT_NE(buffer.Data(), nullptr);
        buffer.Data()[0] = 'a';
        buffer.Data()[size - 1] = 'z';
        TKX_HugePageBuffer moved(std::move(buffer));
        EXPECT_EQ(buffer.Data(), nullptr);
        EXPECT_EQ(buffer.Size(), 0u);
        EXPECT_EQ(moved.Size(), size);
        EXPECT_EQ(moved.Data()[0], 'a');
        EXPECT_EQ(moved.Data()[size - 1], 'z');
        TKX_HugePageBuffer other(64);
        // other already owns 64 bytes here, so the assignment has to replace a live block.
        other = std::move(moved);
        EXPECT_EQ(other.Data()[size - 1], 'z');
    }
    EXPECT_EQ(TKX_HugePageBuffer(0).Data(), nullptr);
}
