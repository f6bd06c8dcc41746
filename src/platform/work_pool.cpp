#include "platform/work_pool.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <system_error>

TKX_WorkPool::TKX_WorkPool(int helpers) : m_helpers(std::max(helpers, 0)) {}

TKX_WorkPool::~TKX_WorkPool()
{
    EndThreads();
}

void TKX_WorkPool::EndThreads()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        threads.swap(m_threads);
        for (const std::unique_ptr<Slot> &slot : m_slots)
            slot->wake.notify_one();
    }
    for (std::thread &thread : threads)
        thread.join();
    std::lock_guard lock(m_mutex);
    m_slots.clear();
    m_stop = false;
    m_idle = 0;
}

namespace
{
void EndSharedThreads()
{
    TKX_WorkPool::Shared().EndThreads();
}
} // namespace

TKX_WorkPool &TKX_WorkPool::Shared()
{
    // Ends with the program, after every document: its threads are idle by then and are joined.
    static TKX_WorkPool pool(int(std::max(1u, std::thread::hardware_concurrency())) - 1);
    // Its threads end with the application object, while Qt can still take their data back.
    static const bool ending = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(EndSharedThreads);
        return true;
    }();
    (void)ending;
    return pool;
}

int TKX_WorkPool::ThreadCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_threads.size());
}

int TKX_WorkPool::IdleThreadCount() const
{
    std::lock_guard lock(m_mutex);
    return m_idle;
}

void TKX_WorkPool::Start(std::function<void()> job)
{
    std::unique_lock lock(m_mutex);
    if (m_stop) {
        // Handed over by a job while the pool ends: done here, before the threads go.
        lock.unlock();
        job();
        return;
    }
    if (HandToIdleLocked(job, true))
        return;
    // A thread for every job waiting: a job never waits behind another.
    m_jobs.push_back(std::move(job));
    StartThreadLocked();
}

void TKX_WorkPool::Help(std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    // While the pool ends, the caller does the parts itself.
    if (m_stop || HandToIdleLocked(task, false))
        return;
    m_tasks.push_back(std::move(task));
    const int helping = int(m_threads.size()) - m_inJobs;
    if (helping < m_helpers)
        StartThreadLocked();
}

bool TKX_WorkPool::HandToIdleLocked(std::function<void()> &work, bool job)
{
    if (m_idle == 0)
        return false;
    for (const std::unique_ptr<Slot> &slot : m_slots) {
        if (!slot->idle)
            continue;
        slot->work = std::move(work);
        slot->job = job;
        slot->idle = false;
        --m_idle;
        if (job)
            ++m_inJobs;
        slot->wake.notify_one();
        return true;
    }
    return false;
}

void TKX_WorkPool::StartThreadLocked()
{
    // A thread that cannot be had leaves the job to the threads there are, and helper tasks to
    // their callers.
    try {
        m_slots.push_back(std::make_unique<Slot>());
        Slot &slot = *m_slots.back();
        m_threads.emplace_back([this, &slot] { Run(slot); });
    } catch (const std::exception &) {
        if (m_slots.size() > m_threads.size())
            m_slots.pop_back();
    }
}

void TKX_WorkPool::Run(Slot &slot)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::function<void()> work;
        bool job = false;
        if (slot.work) {
            // Handed over while idle: counted among the jobs already.
            work = std::move(slot.work);
            slot.work = nullptr;
            job = slot.job;
        } else if (!m_jobs.empty()) {
            work = std::move(m_jobs.front());
            m_jobs.pop_front();
            job = true;
            ++m_inJobs;
        } else if (!m_stop && !m_tasks.empty()) {
            work = std::move(m_tasks.front());
            m_tasks.pop_front();
        } else if (m_stop) {
            // Stopping: helper tasks left find their parts taken by their callers.
            m_tasks.clear();
            return;
        } else {
            // Counted idle while waiting for work.
            slot.idle = true;
            ++m_idle;
            slot.wake.wait(lock, [this, &slot] { return m_stop || !slot.idle; });
            if (slot.idle) {
                slot.idle = false;
                --m_idle;
            }
            continue;
        }
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        if (job)
            --m_inJobs;
    }
}

// ---- parts ------------------------------------------------------------------------------------

struct TKX_PoolParts::Shared {
    std::atomic<std::size_t> next{0};
    std::size_t parts = 0;
    Work work;
    // Parts the pool's threads have done.
    std::mutex mutex;
    std::condition_variable doneChanged;
    std::size_t done = 0;
};

int TKX_PoolParts::ThreadsFor(const TKX_WorkPool &pool, std::size_t parts, int threads)
{
    const int most = threads < 0 ? pool.Helpers() : std::min(threads, pool.Helpers());
    return int(std::min<std::size_t>(std::size_t(std::max(most, 0)), parts));
}

TKX_PoolParts::TKX_PoolParts(TKX_WorkPool &pool, std::size_t parts, Work work, int threads)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->parts = parts;
    m_shared->work = std::move(work);
    m_threads = ThreadsFor(pool, parts, threads);
    for (int runner = 1; runner <= m_threads; ++runner) {
        // A thread that begins after the caller took the last part finds nothing to do: it
        // holds the shared state, never the caller's data.
        pool.Help([shared = m_shared, runner] {
            const std::size_t did = TakeParts(*shared, runner);
            if (did == 0)
                return;
            std::lock_guard lock(shared->mutex);
            shared->done += did;
            shared->doneChanged.notify_all();
        });
    }
}

std::size_t TKX_PoolParts::TakeParts(Shared &shared, int runner)
{
    std::size_t did = 0;
    for (std::size_t part = shared.next++; part < shared.parts; part = shared.next++) {
        shared.work(part, runner);
        ++did;
    }
    return did;
}

TKX_PoolParts::~TKX_PoolParts()
{
    if (m_finished)
        return;
    // No part is begun any more; those taken before are waited for.
    const std::size_t taken = std::min(m_shared->next.exchange(m_shared->parts), m_shared->parts);
    std::unique_lock lock(m_shared->mutex);
    m_shared->doneChanged.wait(lock, [&] { return m_shared->done >= taken; });
}

std::size_t TKX_PoolParts::Finish()
{
    if (m_finished)
        return 0;
    m_finished = true;
    const std::size_t mine = TakeParts(*m_shared, 0);
    std::unique_lock lock(m_shared->mutex);
    m_shared->doneChanged.wait(lock, [&] { return m_shared->done >= m_shared->parts - mine; });
    return mine;
}

void TKX_PoolParts::Run(TKX_WorkPool &pool, std::size_t parts, const Work &work, int threads)
{
    if (ThreadsFor(pool, parts, threads) == 0) {
        for (std::size_t part = 0; part < parts; ++part)
            work(part, 0);
        return;
    }
    TKX_PoolParts running(
        pool, parts, [&work](std::size_t part, int runner) { work(part, runner); }, threads);
    running.Finish();
}
