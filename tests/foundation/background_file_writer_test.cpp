#include "foundation/background_file_writer.h"

#include "common/test_support.h"
#include "platform/work_pool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

// The writer on a pool with helper threads and on one without, where it writes in place: both
// leave the same files.
class BackgroundFileWriterPaths : public ::testing::TestWithParam<int>
{
protected:
    TKX_WorkPool pool{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(OneThreadAndSeveral, BackgroundFileWriterPaths, ::testing::Values(0, 2));

// Writes and removals happen in the order given; the last job on a name decides what is there.
TEST_P(BackgroundFileWriterPaths, DoesItsJobsInTheOrderGiven)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("Plan.001"));
    const QString b = dir.filePath(QStringLiteral("Plan.002"));
    TKX_BackgroundFileWriter writer(pool);
    writer.Write(a, QByteArray("eins"));
    writer.Write(b, QByteArray("zwei"));
    writer.Write(a, [] { return QByteArray("drei"); });
    writer.Remove(b);
    writer.Wait();
    EXPECT_EQ(testsupport::readFileBytes(a), QByteArray("drei"));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(writer.FailedWrites(), 0);
    // A removal and a write of the same name after it: the file is there again.
    writer.Remove(a);
    writer.Write(a, QByteArray("vier"));
    writer.Wait();
    EXPECT_EQ(testsupport::readFileBytes(a), QByteArray("vier"));
}

// A file handed over in slices is the slices one after another, also where a slice is empty or
// larger than the pieces the writer writes at once; slices that are all empty are a failed write.
TEST_P(BackgroundFileWriterPaths, WritesTheSlicesOfAFileOneAfterAnother)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Plan.001"));
    const QString none = dir.filePath(QStringLiteral("Plan.002"));
    ASSERT_TRUE(testsupport::writeFileBytes(none, "alt"));
    const QByteArray large(5 * 1024 * 1024 + 3, 'g');
    TKX_BackgroundFileWriter writer(pool);
    writer.Write(name, QList<QByteArray>{QByteArray("[Kopf]"), QByteArray(), large, QByteArray("A1B1")});
    writer.Write(none, QList<QByteArray>{QByteArray(), QByteArray()});
    writer.Wait();
    EXPECT_EQ(testsupport::readFileBytes(name), QByteArray("[Kopf]") + large + QByteArray("A1B1"));
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(writer.FailedWrites(), 1);
}

// A write that fails leaves no file of that name: an older one never passes for the new one.
TEST_P(BackgroundFileWriterPaths, AFailedWriteRemovesTheOlderFileOfItsName)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Plan.001"));
    ASSERT_TRUE(testsupport::writeFileBytes(name, "alt"));
    TKX_BackgroundFileWriter writer(pool);
    writer.Write(name, [] { return QByteArray(); });
    writer.Write(dir.filePath(QStringLiteral("fehlt/Plan.002")), QByteArray("neu"));
    writer.Wait();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fehlt/Plan.002"))));
    EXPECT_EQ(writer.FailedWrites(), 2);
}

// Jobs still queued when the writer goes are done before it has gone.
TEST_P(BackgroundFileWriterPaths, FinishesItsJobsBeforeItGoes)
{
    QTemporaryDir dir;
    {
        TKX_BackgroundFileWriter writer(pool);
        for (int i = 1; i <= 20; ++i)
            writer.Write(dir.filePath(QStringLiteral("Plan.%1").arg(i, 3, 10, QLatin1Char('0'))),
                         QByteArray(100000, char('a' + i % 26)));
    }
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(testsupport::readFileBytes(
                      dir.filePath(QStringLiteral("Plan.%1").arg(i, 3, 10, QLatin1Char('0')))),
                  QByteArray(100000, char('a' + i % 26)));
}

// Waiting for one file waits for its jobs and those before them, not for the jobs after. A write
// of another file that a later write of that file replaces is not made on the way.
TEST(BackgroundFileWriterTest, WaitForAFileWaitsForItsJobsOnly)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("Plan.001"));
    const QString b = dir.filePath(QStringLiteral("Plan.002"));
    std::promise<void> start;
    std::shared_future<void> started = start.get_future().share();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TKX_WorkPool pool(1);
    TKX_BackgroundFileWriter writer(pool);
    // Everything below is queued before the writer begins.
    writer.Write(dir.filePath(QStringLiteral("Halt.000")), [started] {
        started.wait_for(std::chrono::seconds(30));
        return QByteArray("halt");
    });
    writer.Write(a, QByteArray("eins"));
    writer.Write(b, QByteArray("zwei"));
    writer.Write(a, QByteArray("drei"));
    // Held until the test lets it go (or gives up waiting, which fails the test below).
    writer.Write(b, [released] {
        released.wait_for(std::chrono::seconds(30));
        return QByteArray("vier");
    });
    start.set_value();
    writer.WaitFor(a);
    EXPECT_EQ(testsupport::readFileBytes(a), QByteArray("drei"));
    EXPECT_FALSE(QFile::exists(b));
    release.set_value();
    writer.WaitFor(b);
    EXPECT_EQ(testsupport::readFileBytes(b), QByteArray("vier"));
    // A name without jobs (any more) waits for nothing.
    writer.WaitFor(a);
    writer.WaitFor(dir.filePath(QStringLiteral("Plan.003")));
    EXPECT_EQ(writer.FailedWrites(), 0);
}

// A removal makes the writes of its file before it moot: a queued one is never made (its bytes
// not even produced) and one under way stops and leaves nothing, not even its temporary file.
// Other files' writes are done as given.
TEST(BackgroundFileWriterTest, ARemovalMakesTheWritesOfItsFileBeforeItMoot)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("Plan.001"));
    const QString b = dir.filePath(QStringLiteral("Plan.002"));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> queuedProduced{false};
    TKX_WorkPool pool(1);
    TKX_BackgroundFileWriter writer(pool);
    // Under way (or still queued, should the pool not have begun it yet) when the removal comes.
    writer.Write(a, [released] {
        released.wait_for(std::chrono::seconds(30));
        return QByteArray(20 * 1024 * 1024, 'x');
    });
    writer.Write(b, QByteArray("zwei"));
    writer.Write(a, [&queuedProduced] {
        queuedProduced = true;
        return QByteArray("drei");
    });
    writer.Remove(a);
    release.set_value();
    writer.Wait();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(queuedProduced);
    EXPECT_EQ(testsupport::readFileBytes(b), QByteArray("zwei"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Plan.002")});
    EXPECT_EQ(writer.FailedWrites(), 0);
    // Waiting for the file's jobs still ends: the moot ones count as done.
    writer.WaitFor(a);
    // A write after the removal is made as usual.
    writer.Write(a, QByteArray("vier"));
    writer.Wait();
    EXPECT_EQ(testsupport::readFileBytes(a), QByteArray("vier"));
}

// Many files queued and removed again while the writer is held, as a closing plan removes its
// snapshots: the removed ones are never made, and a write queued after a removal of its name is.
// A write queued again before its turn is made once, with the later bytes.
TEST(BackgroundFileWriterTest, RemovalsOfManyQueuedFilesLeaveOnlyTheWritesAfterThem)
{
    QTemporaryDir dir;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> produced{0};
    TKX_WorkPool pool(1);
    TKX_BackgroundFileWriter writer(pool);
    const QString held = dir.filePath(QStringLiteral("Halt.000"));
    writer.Write(held, [released] {
        released.wait_for(std::chrono::seconds(30));
        return QByteArray("halt");
    });
    constexpr int kFiles = 300;
    const auto name = [&dir](int n) { return dir.filePath(QStringLiteral("Plan.%1").arg(n, 3, 10, QLatin1Char('0'))); };
    for (int n = 1; n <= kFiles; ++n)
        writer.Write(name(n), [&produced] {
            ++produced;
            return QByteArray("alt");
        });
    for (int n = 1; n <= kFiles; ++n)
        writer.Remove(name(n));
    writer.Write(name(7), QByteArray("neu"));
    const QString again = dir.filePath(QStringLiteral("Basis.001"));
    writer.Write(again, [&produced] {
        ++produced;
        return QByteArray("Kopie");
    });
    writer.Write(again, QByteArray("neu gemessen"));
    release.set_value();
    writer.Wait();
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Basis.001"), QStringLiteral("Halt.000"), QStringLiteral("Plan.007")}));
    EXPECT_EQ(testsupport::readFileBytes(name(7)), QByteArray("neu"));
    EXPECT_EQ(testsupport::readFileBytes(again), QByteArray("neu gemessen"));
    EXPECT_EQ(writer.FailedWrites(), 0);
}

// A writer that was never given a job waits for nothing and ends without a thread.
TEST_P(BackgroundFileWriterPaths, WaitWithoutJobsReturnsAtOnce)
{
    TKX_BackgroundFileWriter writer(pool);
    writer.Wait();
    EXPECT_EQ(writer.FailedWrites(), 0);
    EXPECT_EQ(pool.ThreadCount(), 0);
}
