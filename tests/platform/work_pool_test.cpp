#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A gate one thread waits at until another opens it.
class Gate
{
public:
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Every part is done once, by whichever thread takes it first; the caller's count is the parts it
// took itself, and the runners stay within the threads lent.
TEST(WorkPool, EveryPartIsDoneOnceWhateverTheThreads)
{
    struct Case {
        int helpers;
        int threads;
        size_t parts;
        int lent;
    };
    for (const Case &c : {Case{0, -1, 5, 0}, Case{1, -1, 1, 1}, Case{3, -1, 0, 0}, Case{3, -1, 7, 3},
                          Case{7, -1, 1000, 7}, Case{16, -1, 3, 3}, Case{8, 2, 100, 2}, Case{2, 5, 100, 2}}) {
        SCOPED_TRACE(std::to_string(c.helpers) + " helpers, " + std::to_string(c.threads) + " threads, " +
                     std::to_string(c.parts) + " parts");
        TKX_WorkPool pool(c.helpers);
        std::vector<std::atomic<int>> done(c.parts);
        std::vector<int> runnerOf(c.parts, -1);
        TKX_PoolParts work(
            pool, c.parts,
            [&](size_t part, int runner) {
                ++done[part];
                runnerOf[part] = runner;
            },
            c.threads);
        EXPECT_EQ(work.Threads(), c.lent);
        EXPECT_EQ(TKX_PoolParts::ThreadsFor(pool, c.parts, c.threads), c.lent);
        const size_t mine = work.Finish();
        EXPECT_EQ(work.Finish(), 0u) << "finished once";
        size_t byCaller = 0;
        for (size_t part = 0; part < c.parts; ++part) {
            EXPECT_EQ(done[part].load(), 1) << part;
            EXPECT_GE(runnerOf[part], 0);
            EXPECT_LE(runnerOf[part], work.Threads());
            byCaller += runnerOf[part] == 0 ? 1 : 0;
        }
        EXPECT_EQ(mine, byCaller);
        if (c.lent == 0) {
            EXPECT_EQ(mine, c.parts);
        }
        EXPECT_LE(pool.ThreadCount(), c.lent);
    }
}

// The one-thread path and the threaded one give the same result, part for part.
TEST(WorkPool, OneThreadAndSeveralGiveTheSameResult)
{
    const size_t parts = 257;
    auto sums = [&](TKX_WorkPool &pool) {
        std::vector<long long> sum(parts, 0);
        TKX_PoolParts::Run(pool, parts, [&](size_t part, int) {
            for (size_t i = 0; i <= part * 37; ++i)
                sum[part] += (long long)(i * i % 1009);
        });
        return sum;
    };
    TKX_WorkPool alone(0);
    TKX_WorkPool several(4);
    const std::vector<long long> one = sums(alone);
    EXPECT_EQ(alone.ThreadCount(), 0) << "no thread on the one-thread path";
    EXPECT_EQ(sums(several), one);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[1], 11521);
}

// Helpers all busy never hold the caller up: it does every part itself.
TEST(WorkPool, TheCallerDoesThePartsNoThreadHasBegun)
{
    TKX_WorkPool pool(1);
    Gate release;
    Gate blocking;
    TKX_PoolParts busy(pool, 1, [&](size_t, int runner) {
        if (runner == 0)
            return;
        blocking.Open();
        release.Wait();
    });
    blocking.Wait();
    std::vector<int> runnerOf(40, -1);
    {
        TKX_PoolParts work(pool, runnerOf.size(), [&](size_t part, int runner) { runnerOf[part] = runner; }, 4);
        EXPECT_EQ(work.Threads(), 1);
        EXPECT_EQ(work.Finish(), runnerOf.size());
    }
    EXPECT_EQ(runnerOf, std::vector<int>(40, 0));
    release.Open();
    EXPECT_EQ(busy.Finish(), 0u);
    EXPECT_EQ(pool.ThreadCount(), 1) << "parts never take more threads than the helpers";
}

// Work left unfinished is given up: the parts being done are waited for, and none is begun
// afterwards, also by threads that start late.
TEST(WorkPool, UnfinishedPartsBeginNoPartAfterTheyAreGivenUp)
{
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    Gate inFirstPart;
    Gate gate;
    int endedWhenGivenUp = -1;
    int begunWhenGivenUp = -1;
    std::thread opener;
    {
        TKX_WorkPool pool(3);
        {
            TKX_PoolParts work(pool, 1000, [&](size_t part, int) {
                ++begun;
                if (part == 0) {
                    inFirstPart.Open();
                    gate.Wait();
                }
                ++ended;
            });
            inFirstPart.Wait();
            // The first part ends only once the work is being given up (or soon after).
            opener = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                gate.Open();
            });
        }
        endedWhenGivenUp = ended.load();
        begunWhenGivenUp = begun.load();
        opener.join();
    }
    EXPECT_EQ(endedWhenGivenUp, begunWhenGivenUp) << "every part begun was waited for";
    EXPECT_EQ(begun.load(), begunWhenGivenUp);
    EXPECT_GE(endedWhenGivenUp, 1);
}

// Jobs always get a thread, also on a pool without helpers and while others wait: two jobs that
// wait for each other both run.
TEST(WorkPool, JobsThatWaitForEachOtherAllRun)
{
    for (int helpers : {0, 1, 4}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        TKX_WorkPool pool(helpers);
        Gate first;
        Gate second;
        Gate bothDone;
        std::atomic<int> done{0};
        pool.Start([&] {
            first.Open();
            second.Wait();
            if (++done == 2)
                bothDone.Open();
        });
        pool.Start([&] {
            second.Open();
            first.Wait();
            if (++done == 2)
                bothDone.Open();
        });
        bothDone.Wait();
        EXPECT_EQ(done.load(), 2);
        EXPECT_GE(pool.ThreadCount(), 2);
    }
}

// Threads are kept: jobs handed over one after another reuse the threads there are.
TEST(WorkPool, JobsOneAfterAnotherReuseTheThread)
{
    TKX_WorkPool pool(2);
    for (int k = 0; k < 20; ++k) {
        Gate done;
        pool.Start([&] { done.Open(); });
        done.Wait();
        // A job handed over while the last one's thread is still on its way back to idle gets a
        // thread of its own (on a busy machine that happened now and then); once it is idle it
        // takes the next job.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pool.IdleThreadCount() < pool.ThreadCount() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    EXPECT_EQ(pool.ThreadCount(), 1);
}

// Idle threads are handed work in the order they were started, so that the same threads (and
// their heaps) do the work of one plan after another: single jobs all run on the first thread,
// and two at once take the first thread and one other.
TEST(WorkPool, WorkGoesToTheIdleThreadStartedFirst)
{
    TKX_WorkPool pool(3);
    const auto waitIdle = [&pool] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pool.IdleThreadCount() < pool.ThreadCount() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    std::thread::id first;
    {
        Gate done;
        pool.Start([&] {
            first = std::this_thread::get_id();
            done.Open();
        });
        done.Wait();
    }
    waitIdle();
    // Three jobs that wait for each other need three threads.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    for (int k = 0; k < 3; ++k)
        pool.Start([&] {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return started == 3; });
        });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started == 3; });
    }
    waitIdle();
    ASSERT_EQ(pool.ThreadCount(), 3);
    for (int k = 0; k < 10; ++k) {
        Gate done;
        std::thread::id ranOn;
        pool.Start([&] {
            ranOn = std::this_thread::get_id();
            done.Open();
        });
        done.Wait();
        EXPECT_EQ(ranOn, first) << "job " << k;
        waitIdle();
    }
    std::thread::id pair[2];
    Gate bothStarted;
    std::atomic<int> pairStarted{0};
    for (int k = 0; k < 2; ++k)
        pool.Start([&, k] {
            pair[k] = std::this_thread::get_id();
            if (++pairStarted == 2)
                bothStarted.Open();
            bothStarted.Wait();
        });
    bothStarted.Wait();
    waitIdle();
    EXPECT_EQ(pair[0], first);
    EXPECT_NE(pair[1], first);
    EXPECT_EQ(pool.ThreadCount(), 3);
}

// Ending the pool runs the jobs still waiting.
TEST(WorkPool, EndingThePoolRunsTheJobsHandedOver)
{
    std::atomic<int> ran{0};
    {
        TKX_WorkPool pool(1);
        for (int k = 0; k < 50; ++k)
            pool.Start([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}

TEST(WorkPool, PartsOfCountsTheLastPartShort)
{
    EXPECT_EQ(TKX_PoolParts::PartsOf(0, 32), 0u);
    EXPECT_EQ(TKX_PoolParts::PartsOf(1, 32), 1u);
    EXPECT_EQ(TKX_PoolParts::PartsOf(64, 32), 2u);
    EXPECT_EQ(TKX_PoolParts::PartsOf(65, 32), 3u);
    EXPECT_EQ(TKX_PoolParts::PartsOf(65, 0), 0u);
}

} // namespace
