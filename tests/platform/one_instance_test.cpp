/*
 * Checks how objects with the same title and folder settle which of them is the running instance,
 * and how the others pass it one-line requests. Tests typically claim with one object, let a
 * second fail to claim, and send from that second one. Sender and receiver share a process, so the
 * send runs on a worker thread while the test thread handles events; without that the receiver
 * could not answer. The lock and the socket take their names from a temporary folder that belongs
 * to the test.
 */
#include "platform/one_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <atomic>
#include <memory>

namespace {

// Sends a request from another thread while this one handles the running instance's events.
bool SendWhileServing(const TKX_OneInstance &sender, const QString &request, int timeoutMs = 10000)
{
    // Starts at -1, so a worker that stored no answer counts as a failed send.
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> thread(QThread::create([&] { result = sender.SendRequest(request, timeoutMs) ? 1 : 0; }));
    thread->start();
    // Five seconds beyond the sender's own limit, 15000 ms by default, so a send that runs into
    // its timeout still ends while events are being handled.
    QDeadlineTimer deadline(timeoutMs + 5000);
    while (!thread->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The lambda refers to this function's locals, so the thread must have ended before they go.
    thread->wait();
    // Let answers that were written reach their handlers.
    QCoreApplication::processEvents();
    return result == 1;
}

class OneInstanceTest : public ::testing::Test
{
protected:
    std::unique_ptr<TKX_OneInstance> Make()
    {
        // Two objects made here in one test share title and folder, and so compete for the same
        // lock.
        auto instance = std::make_unique<TKX_OneInstance>(QStringLiteral("Korvina 3.0"));
        instance->SetFolder(m_dir.path());
        return instance;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(OneInstanceTest, NamesFollowTheTitle)
{
    auto instance = Make();
    EXPECT_EQ(instance->LockFilePath(), m_dir.path() + QStringLiteral("/Korvina 3.0.OneInstance.CriticalSection"));
    EXPECT_EQ(instance->ServerName(), m_dir.path() + QStringLiteral("/Korvina 3.0.OneInstance.Default"));
}

TEST_F(OneInstanceTest, FirstClaimWinsAndAskingAgainInTheSameInstanceAnswersTheSame)
{
    auto first = Make();
    auto second = Make();
    EXPECT_TRUE(first->Claim());
    EXPECT_TRUE(first->Claim());
    EXPECT_FALSE(second->Claim());
    EXPECT_FALSE(second->IsFirstInstance());
    // Destroying the winner frees the lock, and the object refused before can claim without being
    // made anew.
    first.reset();
    EXPECT_TRUE(second->Claim()) << "the lock goes with the instance";
}

TEST_F(OneInstanceTest, SocketIsForTheUserOnly)
{
    auto first = Make();
    ASSERT_TRUE(first->Claim());
    const QFile::Permissions perms = QFile::permissions(first->ServerName());
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(OneInstanceTest, ActivateAndOpenRequestsReachTheRunningInstance)
{
    auto first = Make();
    ASSERT_TRUE(first->Claim());
    int activations = 0;
    QStringList requests;
    first->OnActivate = [&] { ++activations; };
    first->OnRequest = [&](const QString &r) { requests << r; };

    auto second = Make();
    ASSERT_FALSE(second->Claim());
    EXPECT_TRUE(SendWhileServing(*second, TKX_OneInstance::kActivateRequest));
    EXPECT_TRUE(SendWhileServing(*second, QStringLiteral("[FileOpen(/home/a/Plan 1.kvd)]")));
    EXPECT_FALSE(SendWhileServing(*second, QStringLiteral("DELETE")));
    // Sent without a worker thread, as no events need handling here: the line break alone has to
    // make the send fail.
    EXPECT_FALSE(second->SendRequest(QStringLiteral("ACTIVATE\nACTIVATE"))) << "one line a request";
    // ACTIVATE calls both handlers, the file request only OnRequest, and the refused DELETE
    // neither: one activation, two requests.
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(requests, (QStringList{QStringLiteral("ACTIVATE"), QStringLiteral("[FileOpen(/home/a/Plan 1.kvd)]")}));
}

TEST_F(OneInstanceTest, LeftoverSocketOfADeadInstanceIsReplaced)
{
    auto probe = Make();
    {
        // An ordinary file stands where the socket would be; the block closes it before the claim.
        QFile stale(probe->ServerName());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(probe->Claim());
    auto second = Make();
    // The claim alone would not show that the new socket is listening; an answered request does.
    EXPECT_TRUE(SendWhileServing(*second, TKX_OneInstance::kActivateRequest));
}

TEST_F(OneInstanceTest, NobodyListeningGivesUpAtTheDeadline)
{
    auto lonely = Make();
    EXPECT_FALSE(lonely->SendRequest(TKX_OneInstance::kActivateRequest, 300));
}

TEST_F(OneInstanceTest, KnownRequests)
{
    EXPECT_TRUE(TKX_OneInstance::IsKnownRequest(QStringLiteral("ACTIVATE")));
    EXPECT_TRUE(TKX_OneInstance::IsKnownRequest(QStringLiteral("[FileOpen(x)]")));
    EXPECT_FALSE(TKX_OneInstance::IsKnownRequest(QStringLiteral("activate")));
    EXPECT_FALSE(TKX_OneInstance::IsKnownRequest(QStringLiteral("[FileOpen(x)")));
    EXPECT_FALSE(TKX_OneInstance::IsKnownRequest(QString()));
}

// A request may run a dialog's event loop (the loading hints of a plan opened for a later start).
// Meanwhile the later start ends and its connection goes. The request runs after the socket's
// handler has returned, so nothing touches the gone socket; each request still runs once.
TEST_F(OneInstanceTest, ARequestRunsAfterItsSocketsHandlerAndMayOutliveTheSocket)
{
    auto first = Make();
    ASSERT_TRUE(first->Claim());
    QStringList requests;
    first->OnRequest = [&](const QString &r) {
        requests << r;
        // A dialog's loop: long enough for the peer to end and its socket to be deleted.
        QEventLoop loop;
        // The handler stays inside this loop for 300 ms, so further requests can arrive while an
        // earlier one is still running.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    };
    auto second = Make();
    ASSERT_FALSE(second->Claim());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SendWhileServing(*second, QStringLiteral("[FileOpen(/home/a/Plan %1.kvd)]").arg(i)));
    QDeadlineTimer deadline(5000);
    // A send may return before its handler has run, so the remaining requests are awaited here for
    // up to five seconds.
    while (requests.size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(requests, (QStringList{QStringLiteral("[FileOpen(/home/a/Plan 0.kvd)]"),
                                     QStringLiteral("[FileOpen(/home/a/Plan 1.kvd)]"),
                                     QStringLiteral("[FileOpen(/home/a/Plan 2.kvd)]")}));
}
