#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class TKX_WorkPool;

// Writes and removes files on a thread of a work pool, in the order they were handed over, so that
// the caller does not wait for the disk. On a pool without helpers the jobs are done in place, as
// they are handed over, with the same files as a result.
//
// Ordering: the jobs run one after another in the order given, so a later write of a name wins
// over an earlier one and a removal comes after the writes before it. A later job of a file (a
// removal, or a write, which wins anyway) makes the writes of that file before it moot: one not
// begun is left out, one under way stops and leaves nothing of its own. Every file is written to
// a temporary file beside it and renamed over its name only once complete (QSaveFile): a reader
// of that name sees the old file, none, or the whole new file, never a part, also after a crash
// in the middle. A write that fails removes the file of that name, so that an older file never
// passes for the new one. Wait() returns once every job handed over before it is done; the
// destructor does the same before it goes.
class TKX_BackgroundFileWriter
{
public:
    // Writes on the threads of that pool (the program's by default).
    explicit TKX_BackgroundFileWriter(TKX_WorkPool &pool);
    TKX_BackgroundFileWriter();
    ~TKX_BackgroundFileWriter();
    TKX_BackgroundFileWriter(const TKX_BackgroundFileWriter &) = delete;
    TKX_BackgroundFileWriter &operator=(const TKX_BackgroundFileWriter &) = delete;

    void Write(const QString &fileName, QByteArray bytes);
    // The file is the slices one after another; they are written as they are, never joined first
    // (a large file in many slices would otherwise be copied whole for each write).
    void Write(const QString &fileName, QList<QByteArray> slices);
    // The bytes are produced on the writing thread, when the job's turn comes; empty bytes
    // count as a failed write.
    void Write(const QString &fileName, std::function<QByteArray()> produce);
    void Remove(const QString &fileName);
    // Blocks until every job handed over so far is done.
    void Wait();
    // Blocks until the jobs handed over so far for the file of that name are done (and with
    // them the ones before, less the writes that later jobs of their files leave out), not the
    // ones after: that file is then as the last of them left it.
    void WaitFor(const QString &fileName);
    // Number of writes that failed so far.
    int FailedWrites() const;

private:
    struct Job {
        QString fileName;
        // The file's bytes, one slice after another.
        QList<QByteArray> slices;
        std::function<QByteArray()> produce;
        bool remove = false;
        // Another job of the file was posted after it: nothing is written.
        bool moot = false;
        // Numbered from 1 in the order handed over.
        quint64 number = 0;
    };
    void Post(Job job);
    // Does the jobs queued until none is left; the pool's job while the writer has work.
    void Run();
    // Does one job; false when it failed.
    // cancel: a removal of the file was posted while the job runs.
    static bool Do(Job &job, const std::atomic<bool> &cancel);

    TKX_WorkPool &m_pool;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    // Jobs numbered from 1 in the order given: the ones handed over and the ones done, and the
    // last one of each name not yet done.
    quint64 m_posted = 0;
    quint64 m_done = 0;
    QHash<QString, quint64> m_lastJobOf;
    // A job of the pool does the jobs queued (from the first queued until none is left).
    bool m_running = false;
    bool m_busy = false;
    // The file of the job under way, and whether a removal of it came meanwhile.
    QString m_busyFile;
    std::atomic<bool> m_cancelBusy{false};
    int m_failed = 0;
};
