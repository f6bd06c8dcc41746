#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The program's threads for background work, in one place: jobs that run beside the caller
// (a file writer's queue) and work cut into parts that the pool's threads help the caller with
// (TKX_PoolParts). Threads are started when first needed and kept until the pool ends, so the
// work of a large plan does not pay for a thread per part.
//
// Jobs always get a thread: when none is idle, one more is started, so a job that waits for
// another job (or for the caller) never waits behind it. Parts use at most Helpers() threads
// at a time; the caller does the parts that no thread has begun, so parts work is never held
// up by threads the machine has not given a core yet.
//
// Work goes to the idle thread that was started first, so that the same few threads do the
// work of one opening after another: the blocks a thread makes come from its own heap, and a
// plan read on different threads each time it is opened would leave every thread's heap as
// large as the most that thread ever read, after the plan is closed.
//
// A pool with no helpers is the one-thread path: parts work runs on the caller alone, and users
// whose work can run in place (a file writer) do it there. Every threaded path of the program
// gives the same result on such a pool, which the tests compare.
class TKX_WorkPool
{
public:
    // A pool that lends parts work at most `helpers` threads (0: none).
    explicit TKX_WorkPool(int helpers);
    // Runs the jobs handed over (their files are expected), leaves parts no thread has begun to
    // their callers, then ends its threads.
    ~TKX_WorkPool();
    TKX_WorkPool(const TKX_WorkPool &) = delete;
    TKX_WorkPool &operator=(const TKX_WorkPool &) = delete;

    // The program's pool: as many helpers as the machine has cores but one (the caller's).
    static TKX_WorkPool &Shared();

    int Helpers() const { return m_helpers; }
    // Runs the job on a thread of the pool, beside the caller.
    void Start(std::function<void()> job);
    // Threads the pool holds now, busy or idle.
    int ThreadCount() const;
    // Threads waiting for work now.
    int IdleThreadCount() const;
    // Runs the jobs handed over and ends every thread; new work starts threads anew. Threads
    // that drew text hold data of Qt's that must go before the application object does.
    void EndThreads();

private:
    friend class TKX_PoolParts;
    // Hands a helper task to a thread, starting one while fewer than Helpers() help.
    void Help(std::function<void()> task);
    // A thread's place: the work handed to it while it was idle.
    struct Slot {
        std::condition_variable wake;
        std::function<void()> work;
        bool job = false;
        bool idle = false;
    };
    // The idle thread started first takes the work; false when none is idle.
    bool HandToIdleLocked(std::function<void()> &work, bool job);
    void StartThreadLocked();
    void Run(Slot &slot);

    const int m_helpers;
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    // One for each thread, in the order they were started.
    std::vector<std::unique_ptr<Slot>> m_slots;
    int m_idle = 0;
    // Threads busy with a job (they lend parts work nothing).
    int m_inJobs = 0;
    bool m_stop = false;
};

// Work cut into parts that threads of a pool take one after the other while the caller goes on
// with its own work. Finish does the parts no thread has begun on the caller's thread, instead of
// waiting for threads that have not started. Every part is done exactly once and writes only its
// own results, so which thread did it never shows.
class TKX_PoolParts
{
public:
    // Which thread does a part: 0 for the caller, 1 … Threads() for the pool's, so that the
    // caller can keep data per thread.
    using Work = std::function<void(std::size_t part, int runner)>;

    // Begins the parts on at most `threads` threads of the pool (negative: the pool's helpers).
    TKX_PoolParts(TKX_WorkPool &pool, std::size_t parts, Work work, int threads = -1);
    // Waits only for the parts being done when the work was not finished: the others are left.
    ~TKX_PoolParts();
    TKX_PoolParts(const TKX_PoolParts &) = delete;
    TKX_PoolParts &operator=(const TKX_PoolParts &) = delete;

    // Does the parts not begun on this thread, then waits for those being done; the number of
    // parts this thread did.
    std::size_t Finish();
    // Threads lent (runners 1 … Threads()).
    int Threads() const { return m_threads; }

    // The threads work of `parts` parts gets from the pool (at most `threads`, negative: the
    // pool's helpers): for the caller's per-thread data, made before the work begins.
    static int ThreadsFor(const TKX_WorkPool &pool, std::size_t parts, int threads = -1);
    // Parts for `count` items of `perPart` each (the last may hold fewer).
    static std::size_t PartsOf(std::size_t count, std::size_t perPart)
    {
        return perPart ? (count + perPart - 1) / perPart : 0;
    }

    // Does every part and returns once all are done, the caller taking parts too.
    static void Run(TKX_WorkPool &pool, std::size_t parts, const Work &work, int threads = -1);

private:
    struct Shared;
    // Does the parts not yet taken with this runner; the number done.
    static std::size_t TakeParts(Shared &shared, int runner);
    std::shared_ptr<Shared> m_shared;
    int m_threads = 0;
    bool m_finished = false;
};
