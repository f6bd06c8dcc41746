#include "foundation/background_file_writer.h"

#include "platform/work_pool.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

TKX_BackgroundFileWriter::TKX_BackgroundFileWriter(TKX_WorkPool &pool) : m_pool(pool) {}

TKX_BackgroundFileWriter::TKX_BackgroundFileWriter() : TKX_BackgroundFileWriter(TKX_WorkPool::Shared()) {}

TKX_BackgroundFileWriter::~TKX_BackgroundFileWriter()
{
    // Jobs still queued are done before the writer goes: their files are expected.
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running; });
}

void TKX_BackgroundFileWriter::Write(const QString &fileName, QByteArray bytes)
{
    Post(Job{fileName, QList<QByteArray>{std::move(bytes)}, nullptr, false});
}

void TKX_BackgroundFileWriter::Write(const QString &fileName, QList<QByteArray> slices)
{
    Post(Job{fileName, std::move(slices), nullptr, false});
}

void TKX_BackgroundFileWriter::Write(const QString &fileName, std::function<QByteArray()> produce)
{
    Post(Job{fileName, {}, std::move(produce), false});
}

void TKX_BackgroundFileWriter::Remove(const QString &fileName)
{
    Post(Job{fileName, {}, nullptr, true});
}

void TKX_BackgroundFileWriter::Post(Job job)
{
    if (m_pool.Helpers() == 0) {
        // The one-thread path: done here, after the jobs before it (none is queued on this path).
        const std::atomic<bool> notCancelled{false};
        const bool failed = !Do(job, notCancelled);
        std::lock_guard lock(m_mutex);
        ++m_posted;
        ++m_done;
        if (failed)
            ++m_failed;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        job.number = ++m_posted;
        m_lastJobOf.insert(job.fileName, job.number);
        // A write of the file still to come, or under way, would only make what a later job of
        // that name replaces or takes away: a closing plan removes its undo snapshots (waiting
        // for a snapshot of a large plan to reach the disk first made closing take seconds), and
        // a plan just opened may take its first snapshot again before the copy of its file is
        // written. The writes still queued learn it when their turn comes (looking through the
        // queue for each job made closing a plan with many snapshots quadratic).
        if (m_busy && m_busyFile == job.fileName)
            m_cancelBusy.store(true, std::memory_order_relaxed);
        m_jobs.push_back(std::move(job));
        // A pool job runs while there are jobs: most documents never write a file here.
        if (m_running)
            return;
        m_running = true;
    }
    m_pool.Start([this] { Run(); });
}

void TKX_BackgroundFileWriter::Wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void TKX_BackgroundFileWriter::WaitFor(const QString &fileName)
{
    std::unique_lock lock(m_mutex);
    const auto last = m_lastJobOf.constFind(fileName);
    if (last == m_lastJobOf.constEnd())
        return;
    const quint64 job = *last;
    m_idle.wait(lock, [this, job] { return m_done >= job; });
}

int TKX_BackgroundFileWriter::FailedWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

bool TKX_BackgroundFileWriter::Do(Job &job, const std::atomic<bool> &cancel)
{
    if (job.remove) {
        QFile::remove(job.fileName);
        return true;
    }
    if (job.moot)
        return true;
    if (job.produce)
        job.slices = {job.produce()};
    qsizetype size = 0;
    for (const QByteArray &slice : job.slices)
        size += slice.size();
    QSaveFile file(job.fileName);
    bool written = size > 0 && file.open(QIODevice::WriteOnly);
    // In pieces, so that a removal of the file posted meanwhile stops the write.
    constexpr qsizetype kPiece = 4 * 1024 * 1024;
    for (qsizetype index = 0; written && index < job.slices.size(); ++index) {
        const QByteArray &slice = job.slices.at(index);
        for (qsizetype at = 0; written && at < slice.size(); at += kPiece) {
            if (cancel.load(std::memory_order_relaxed)) {
                file.cancelWriting();
                return true;
            }
            const qsizetype piece = std::min(kPiece, slice.size() - at);
            written = file.write(slice.constData() + at, piece) == piece;
        }
    }
    if (!written)
        file.cancelWriting();
    if (!written || !file.commit()) {
        QFile::remove(job.fileName);
        return false;
    }
    return true;
}

void TKX_BackgroundFileWriter::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_jobs.empty()) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (!job.remove && m_lastJobOf.value(job.fileName) > job.number)
            job.moot = true;
        m_busy = true;
        m_busyFile = job.fileName;
        m_cancelBusy.store(false, std::memory_order_relaxed);
        lock.unlock();

        const bool failed = !Do(job, m_cancelBusy);
        job = Job();

        lock.lock();
        m_busy = false;
        m_busyFile.clear();
        ++m_done;
        if (failed)
            ++m_failed;
        // Once all are done no name has a job left.
        if (m_jobs.empty())
            m_lastJobOf.clear();
        m_idle.notify_all();
    }
    // The writer may go once this is seen: nothing of it is touched after the lock is let go.
    m_running = false;
    m_idle.notify_all();
}
