#include "platform/release_later.h"
#include "platform/work_pool.h"

#include "../../bench/common/resident_memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// What the freed objects saw: the thread each went on, in the order they went.
struct ReleaseLog {
    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = false;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    bool waitedForGate = false;
};

// Goes only once the test opens the gate (or after 5 s): a release in the caller's thread would
// find it shut.
class SlowToFree
{
public:
    SlowToFree(ReleaseLog &log, int number) : m_log(&log), m_number(number) {}
    SlowToFree(SlowToFree &&other) noexcept : m_log(other.m_log), m_number(other.m_number) { other.m_log = nullptr; }
    SlowToFree(const SlowToFree &) = delete;
    ~SlowToFree()
    {
        if (!m_log)
            return;
        std::unique_lock lock(m_log->mutex);
        if (m_number == 1)
            m_log->waitedForGate = m_log->changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_log->gateOpen; });
        m_log->order.push_back(m_number);
        m_log->threads.push_back(std::this_thread::get_id());
    }

private:
    ReleaseLog *m_log;
    int m_number;
};

// The caller goes on while the objects are freed on another thread, in the order handed over;
// Wait returns once all are gone.
TEST(ReleaseLater, ObjectsGoOnAnotherThreadInTheOrderHandedOver)
{
    if (TKX_WorkPool::Shared().Helpers() == 0)
        GTEST_SKIP() << "a machine of one core frees in place";
    ReleaseLog log;
    TKX_ReleaseLater::Free(SlowToFree(log, 1));
    std::vector<SlowToFree> more;
    more.emplace_back(log, 2);
    TKX_ReleaseLater::Free(std::move(more));
    TKX_ReleaseLater::Run([&log] {
        std::lock_guard lock(log.mutex);
        log.order.push_back(3);
        log.threads.push_back(std::this_thread::get_id());
    });
    {
        std::lock_guard lock(log.mutex);
        EXPECT_TRUE(log.order.empty());
        log.gateOpen = true;
        log.changed.notify_all();
    }
    TKX_ReleaseLater::Wait();
    EXPECT_EQ(TKX_ReleaseLater::Pending(), 0);
    std::lock_guard lock(log.mutex);
    EXPECT_TRUE(log.waitedForGate);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(log.threads.size(), 3U);
    for (const std::thread::id &id : log.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

// Blocks made on a pool thread, as a plan is read, and freed on the releasing thread, with a
// few that stay between them (so that the heap cannot simply shrink from its end): once the
// releases have run and the freed memory was asked back, the program's resident memory is near
// its level before the blocks were made. The sanitizers' allocators keep freed memory aside on
// purpose and are not asked.
TEST(ReleaseLater, FreedMemoryGoesBackToTheSystemAfterTheReleases)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
#else
    using Blocks = std::vector<std::unique_ptr<char[]>>;
    constexpr int kBlocks = 200000;
    constexpr std::size_t kBlockBytes = 600; // 120 MB in all
    TKX_ReleaseLater::ReturnFreedMemory();
    TKX_ReleaseLater::Wait();
    const double before = ResidentMegabytes();
    std::promise<std::pair<Blocks, Blocks>> made;
    TKX_WorkPool::Shared().Start([&made] {
        Blocks freed;
        Blocks kept;
        freed.reserve(kBlocks);
        for (int i = 0; i < kBlocks; ++i) {
            auto block = std::make_unique<char[]>(kBlockBytes);
            std::memset(block.get(), i, kBlockBytes);
            freed.push_back(std::move(block));
            if (i % 100 == 0)
                kept.push_back(std::make_unique<char[]>(16));
        }
        made.set_value({std::move(freed), std::move(kept)});
    });
    auto [freed, kept] = made.get_future().get();
    EXPECT_GT(ResidentMegabytes() - before, 100.0);
    TKX_ReleaseLater::Free(std::move(freed));
    TKX_ReleaseLater::ReturnFreedMemory();
    TKX_ReleaseLater::Wait();
    EXPECT_LT(ResidentMegabytes() - before, 20.0);
#endif
}

} // namespace
