#include "platform/helped_parts.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Every part is done once, by whichever thread takes it first; the caller's count is the parts it
// took itself.
TEST(HelpedParts, EveryPartIsDoneOnceWhateverTheThreads)
{
    struct Case {
        int threads;
        size_t parts;
    };
    for (const Case &c : {Case{0, 5}, Case{1, 1}, Case{3, 0}, Case{3, 7}, Case{7, 1000}, Case{16, 3}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.parts) + " parts");
        QThreadPool pool;
        pool.setMaxThreadCount(std::max(c.threads, 1));
        std::vector<std::atomic<int>> done(c.parts);
        std::vector<int> runnerOf(c.parts, -1);
        TKX_HelpedParts work(pool, c.threads, c.parts, [&](size_t part, int runner) {
            ++done[part];
            runnerOf[part] = runner;
        });
        EXPECT_EQ(work.Threads(), int(std::min<size_t>(size_t(c.threads), c.parts)));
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
        if (c.threads == 0) {
            EXPECT_EQ(mine, c.parts);
        }
    }
}

// A pool whose threads are all busy elsewhere never holds the caller up: it does every part itself.
TEST(HelpedParts, TheCallerDoesThePartsNoThreadHasBegun)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore release;
    QSemaphore blocking;
    pool.start([&] {
        blocking.release();
        release.acquire();
    });
    blocking.acquire();
    std::vector<int> runnerOf(40, -1);
    {
        TKX_HelpedParts work(pool, 4, runnerOf.size(), [&](size_t part, int runner) { runnerOf[part] = runner; });
        EXPECT_EQ(work.Finish(), runnerOf.size());
    }
    EXPECT_EQ(runnerOf, std::vector<int>(40, 0));
    release.release();
    pool.waitForDone();
}

// Work left unfinished is given up: the parts being done are waited for, and none is begun
// afterwards, also by threads that start late.
TEST(HelpedParts, UnfinishedWorkBeginsNoPartAfterItIsGivenUp)
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    QSemaphore inFirstPart;
    QSemaphore gate;
    int endedWhenGivenUp = -1;
    int begunWhenGivenUp = -1;
    std::thread opener;
    {
        TKX_HelpedParts work(pool, 3, 1000, [&](size_t part, int) {
            ++begun;
            if (part == 0) {
                inFirstPart.release();
                gate.acquire();
            }
            ++ended;
        });
        inFirstPart.acquire();
        // The first part ends only once the work is being given up (or soon after).
        opener = std::thread([&] {
            QThread::msleep(20);
            gate.release();
        });
    }
    endedWhenGivenUp = ended.load();
    begunWhenGivenUp = begun.load();
    opener.join();
    EXPECT_EQ(endedWhenGivenUp, begunWhenGivenUp) << "every part begun was waited for";
    pool.waitForDone();
    EXPECT_EQ(begun.load(), begunWhenGivenUp);
    EXPECT_GE(endedWhenGivenUp, 1);
}

} // namespace
