#include "platform/release_later.h"
#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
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

} // namespace
