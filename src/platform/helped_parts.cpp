#include "platform/helped_parts.h"

#include <QThreadPool>

#include <algorithm>

TKX_HelpedParts::TKX_HelpedParts(QThreadPool &pool, int threads, size_t parts, Work work)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->parts = parts;
    m_shared->work = std::move(work);
    m_threads = int(std::min<size_t>(size_t(std::max(threads, 0)), parts));
    for (int runner = 1; runner <= m_threads; ++runner) {
        // A thread begun after the caller took the last part finds nothing to do: it holds the
        // shared state, never the caller's data.
        pool.start([shared = m_shared, runner] {
            for (size_t part = shared->next++; part < shared->parts; part = shared->next++) {
                shared->work(part, runner);
                shared->done.release();
            }
        });
    }
}

TKX_HelpedParts::~TKX_HelpedParts()
{
    if (m_finished)
        return;
    // No part is begun any more; those taken before are waited for.
    const size_t taken = std::min(m_shared->next.exchange(m_shared->parts), m_shared->parts);
    m_shared->done.acquire(int(taken));
}

size_t TKX_HelpedParts::Finish()
{
    if (m_finished)
        return 0;
    m_finished = true;
    size_t mine = 0;
    for (size_t part = m_shared->next++; part < m_shared->parts; part = m_shared->next++) {
        m_shared->work(part, 0);
        ++mine;
    }
    m_shared->done.acquire(int(m_shared->parts - mine));
    return mine;
}
