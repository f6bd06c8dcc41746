#include "foundation/clock.h"

#include <gtest/gtest.h>

TEST(ClockScope, NestedScopesPutBackTheClockTheyReplaced)
{
    TKX_FixedClock outer(45000.5);
    TKX_FixedClock inner(46000.25);
    {
        TKX_ClockScope outerScope(&outer);
        {
            TKX_ClockScope innerScope(&inner);
            EXPECT_EQ(ClockNow(), 46000.25);
        }
        EXPECT_EQ(ClockNow(), 45000.5);
    }
    EXPECT_NE(&CurrentClock(), &outer);
    EXPECT_NE(&CurrentClock(), &inner);
}
