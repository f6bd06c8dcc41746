#include "platform/release_later.h"

#include "platform/work_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace
{

// One queue for the program: releases run one after another on one pool thread at a time, so
// that freeing never takes more than one core from the plan the user opens next.
struct ReleaseQueue {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool running = false;
    int pending = 0;
};

ReleaseQueue &Queue()
{
    // Lives as long as the program: the pool's last jobs may still run when statics go.
    static ReleaseQueue *queue = new ReleaseQueue;
    return *queue;
}

void Drain(ReleaseQueue &queue)
{
    std::unique_lock lock(queue.mutex);
    while (!queue.jobs.empty()) {
        std::function<void()> job = std::move(queue.jobs.front());
        queue.jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --queue.pending;
        queue.idle.notify_all();
    }
    queue.running = false;
    queue.idle.notify_all();
}

} // namespace

void TKX_ReleaseLater::Run(std::function<void()> release)
{
    ReleaseQueue &queue = Queue();
    TKX_WorkPool &pool = TKX_WorkPool::Shared();
    if (pool.Helpers() == 0) {
        release();
        return;
    }
    {
        std::lock_guard lock(queue.mutex);
        queue.jobs.push_back(std::move(release));
        ++queue.pending;
        if (queue.running)
            return;
        queue.running = true;
    }
    pool.Start([&queue] { Drain(queue); });
}

void TKX_ReleaseLater::Wait()
{
    ReleaseQueue &queue = Queue();
    std::unique_lock lock(queue.mutex);
    queue.idle.wait(lock, [&queue] { return queue.pending == 0 && !queue.running; });
}

int TKX_ReleaseLater::Pending()
{
    ReleaseQueue &queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.pending;
}
