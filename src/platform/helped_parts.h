#pragma once

#include <QSemaphore>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

class QThreadPool;

// Work cut into parts that threads of a pool take one after the other while the caller goes on
// with its own work. The caller that needs the work done does the parts no thread has begun
// itself instead of waiting for threads the machine has not given a core yet. Every part is done
// exactly once and writes only its own results, so which thread did it never shows.
class TKX_HelpedParts
{
public:
    // Which thread does a part: 0 for the caller, 1 … threads for the pool's.
    using Work = std::function<void(size_t part, int runner)>;

    // Begins work on `parts` parts on at most `threads` threads of the pool (none when threads
    // or parts are 0: the caller then does every part when it finishes).
    TKX_HelpedParts(QThreadPool &pool, int threads, size_t parts, Work work);
    // Waits only for the parts being done when the work was not finished: the others are left.
    ~TKX_HelpedParts();
    TKX_HelpedParts(const TKX_HelpedParts &) = delete;
    TKX_HelpedParts &operator=(const TKX_HelpedParts &) = delete;

    // Does the parts not begun on this thread, then waits for the parts being done; the number
    // of parts this thread did.
    size_t Finish();
    // Threads begun (for the caller's per-thread data: runners 1 … Threads()).
    int Threads() const { return m_threads; }

    // Parts for `count` items of `perPart` each (the last may hold fewer).
    static size_t PartsOf(size_t count, size_t perPart)
    {
        return perPart ? (count + perPart - 1) / perPart : 0;
    }

private:
    struct Shared {
        std::atomic<size_t> next{0};
        size_t parts = 0;
        Work work;
        // One release per part a pool thread did.
        QSemaphore done;
    };
    std::shared_ptr<Shared> m_shared;
    int m_threads = 0;
    bool m_finished = false;
};
