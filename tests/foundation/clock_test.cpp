#include "foundation/clock.h"

#include <QDateTime>

#include <thread>
#include <vector>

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

namespace
{
// The local date and time as day number since 30.12.1899 plus the day's fraction.
double LocalNowFromQt()
{
    const QDateTime now = QDateTime::currentDateTime();
    return static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}
} // namespace

TEST(SystemClock, GivesTheLocalDateAndTime)
{
    // Asked twice in a row, also after the first call has kept the offset from UTC.
    for (int i = 0; i < 2; ++i) {
        const double before = LocalNowFromQt();
        const double now = ClockNow();
        const double after = LocalNowFromQt();
        EXPECT_LE(before, now);
        EXPECT_LE(now, after);
    }
}

TEST(SystemClock, GivesTheLocalDateAndTimeOnSeveralThreadsAtOnce)
{
    // The threads share the offset the clock keeps.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int &count : wrong)
        threads.emplace_back([&count] {
            for (int i = 0; i < 200; ++i) {
                const double before = LocalNowFromQt();
                const double now = ClockNow();
                const double after = LocalNowFromQt();
                count += before <= now && now <= after ? 0 : 1;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
