#include "foundation/background_file_writer.h"

#include <QFile>
#include <QSaveFile>

TKX_BackgroundFileWriter::~TKX_BackgroundFileWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void TKX_BackgroundFileWriter::Write(const QString &fileName, QByteArray bytes)
{
    Post(Job{fileName, std::move(bytes), nullptr, false});
}

void TKX_BackgroundFileWriter::Write(const QString &fileName, std::function<QByteArray()> produce)
{
    Post(Job{fileName, QByteArray(), std::move(produce), false});
}

void TKX_BackgroundFileWriter::Remove(const QString &fileName)
{
    Post(Job{fileName, QByteArray(), nullptr, true});
}

void TKX_BackgroundFileWriter::Post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_lastJobOf.insert(job.fileName, ++m_posted);
        m_jobs.push_back(std::move(job));
        // The thread starts with the first job: most documents never write a file here.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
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

void TKX_BackgroundFileWriter::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Jobs still queued are done before the thread ends: their files are expected.
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();

        bool failed = false;
        if (job.remove) {
            QFile::remove(job.fileName);
        } else {
            if (job.produce)
                job.bytes = job.produce();
            QSaveFile file(job.fileName);
            const bool written = !job.bytes.isEmpty() && file.open(QIODevice::WriteOnly) &&
                                 file.write(job.bytes) == job.bytes.size();
            if (!written)
                file.cancelWriting();
            if (!written || !file.commit()) {
                QFile::remove(job.fileName);
                failed = true;
            }
        }
        job = Job();

        lock.lock();
        m_busy = false;
        ++m_done;
        if (failed)
            ++m_failed;
        // Once all are done no name has a job left.
        if (m_jobs.empty())
            m_lastJobOf.clear();
        m_idle.notify_all();
    }
}
