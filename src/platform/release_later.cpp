#include "platform/release_later.h"

#include "platform/work_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    // The heap is to give its free pages back once the queue is empty.
    bool returnMemory = false;
};

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The C library raises the size up to which a heap keeps free memory at its end each time a large
// block made with its own mapping is freed, up to 64 MB, and malloc_trim does not shrink the end of
// a thread's heap: after a large plan every pool thread's heap kept up to that much. A fixed size
// lets each heap give back what lies free at its end beyond 8 MB as it is freed (blocks from
// 128 KB on keep mappings of their own, the library's first setting).
const bool kHeapEndsGiveBack = [] {
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    return true;
}();
#endif

ReleaseQueue &Queue()
{
    // Lives as long as the program: the pool's last jobs may still run when statics go.
    static ReleaseQueue *queue = new ReleaseQueue;
    return *queue;
}

// The pages of the heap's free blocks (of every thread's heap) go back to the system; the blocks
// stay the heap's, and a page is handed out afresh when one of them is used again. A walk over
// the free blocks: a few tens of milliseconds after a plan of 100,000 bars.
void ReturnFreePages()
{
    // The sanitizers' allocators keep freed memory on purpose and do not use the C library's
    // heap: there the walk has nothing to give back.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    malloc_trim(0);
#endif
}

void Drain(ReleaseQueue &queue)
{
    std::unique_lock lock(queue.mutex);
    for (;;) {
        if (!queue.jobs.empty()) {
            std::function<void()> job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            --queue.pending;
            queue.idle.notify_all();
            continue;
        }
        if (!queue.returnMemory)
            break;
        // After the last release: what a plan's parts freed one after another goes at once.
        queue.returnMemory = false;
        lock.unlock();
        ReturnFreePages();
        lock.lock();
    }
    queue.running = false;
    queue.idle.notify_all();
}

// Changes the queue under its lock (hands work over) and starts a pool thread draining it
// unless one is at it; on a pool without helpers runs `inPlace` instead.
template <typename Change, typename InPlace> void HandOver(Change change, InPlace inPlace)
{
    ReleaseQueue &queue = Queue();
    TKX_WorkPool &pool = TKX_WorkPool::Shared();
    if (pool.Helpers() == 0) {
        inPlace();
        return;
    }
    {
        std::lock_guard lock(queue.mutex);
        change(queue);
        if (queue.running)
            return;
        queue.running = true;
    }
    pool.Start([&queue] { Drain(queue); });
}

} // namespace

void TKX_ReleaseLater::Run(std::function<void()> release)
{
    HandOver(
        [&release](ReleaseQueue &queue) {
            queue.jobs.push_back(std::move(release));
            ++queue.pending;
        },
        [&release] { release(); });
}

void TKX_ReleaseLater::Wait()
{
    ReleaseQueue &queue = Queue();
    std::unique_lock lock(queue.mutex);
    queue.idle.wait(lock, [&queue] { return queue.pending == 0 && !queue.running; });
}

void TKX_ReleaseLater::ReturnFreedMemory()
{
    HandOver([](ReleaseQueue &queue) { queue.returnMemory = true; }, ReturnFreePages);
}

int TKX_ReleaseLater::Pending()
{
    ReleaseQueue &queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.pending;
}
