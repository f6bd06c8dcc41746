#include "../support/link_test_fixture.h"
#include "common/test_support.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"
#include "foundation/system_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// Two programs on one computer must not write the same plan: a lock of this computer is taken
// over only when this user's program that wrote it has ended.
namespace
{

constexpr const char *kComputer = "BAU-PC1";

// The id of a process that has ended.
qint64 EndedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

class PlanLockTest : public LinkFixture
{
protected:
    PlanLockTest()
    {
        m_document.ComputerName = QString::fromLatin1(kComputer);
        m_document.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        NewBar(Start(3, 4), 3);
    }

    void SetUp() override
    {
        ASSERT_EQ(m_document.SaveToFile(Plan()), TKX_SaveResult::Saved);
        m_document.DeleteLockFile();
        ASSERT_FALSE(TKX_PlanLockFile::Read(Plan()));
        m_running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(m_running.waitForStarted());
    }

    void TearDown() override
    {
        m_running.kill();
        m_running.waitForFinished();
    }

    QString Plan() const { return m_dir.filePath(QStringLiteral("Rohbau.kvd")); }
    QByteArray LockBytes() const
    {
        return testsupport::readFileBytes(TKX_PlanLockFile::LockFileName(Plan()));
    }

    std::unique_ptr<TKX_BarDocument> NewDocument() const
    {
        auto document = std::make_unique<TKX_BarDocument>();
        document->ComputerName = QString::fromLatin1(kComputer);
        document->SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        document->Calendar().SetWeekend(71);
        document->LinkScheduler().InstallServices();
        return document;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/planlock-XXXXXX")};
    QProcess m_running;
};

} // namespace

TEST_F(PlanLockTest, ALockOfAnotherProgramOnThisComputerKeepsThePlanClosed)
{
    const QString me = GetUserNameText();
    const struct {
        const char *name;
        TKX_PlanLockFile::Holder holder;
    } cases[] = {
        {"second instance of this user", {QString::fromLatin1(kComputer), {}, me, m_running.processId()}},
        {"another user whose program ended",
         {QString::fromLatin1(kComputer), {}, QStringLiteral("polier"), EndedProcess()}},
        {"another user still working",
         {QString::fromLatin1(kComputer), {}, QStringLiteral("polier"), m_running.processId()}},
        {"lock naming no process", {QString::fromLatin1(kComputer), {}, me, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TKX_PlanLockFile::Write(Plan(), c.holder));
        const QByteArray before = LockBytes();
        auto document = NewDocument();
        EXPECT_EQ(document->LoadFromFile(Plan()), lrLockedElsewhere);
        ASSERT_EQ(document->LoadingErrors().Count(), 1);
        EXPECT_EQ(document->LoadingErrors().GetItem(0)->Code, lecReadOnly);
        EXPECT_EQ(document->LoadingErrors().GetItem(0)->Text,
                  QStringLiteral("Datei in Benutzung auf Computer BAU-PC1"));
        EXPECT_EQ(document->Layers().GetItem(0)->Bars().Count(), 0);
        // Closing the refused plan leaves the other program's lock as it was.
        document->DeleteLockFile();
        EXPECT_EQ(LockBytes(), before);
    }
}

TEST_F(PlanLockTest, ALockThisUsersEndedProgramLeftBehindIsTakenOver)
{
    const qint64 ended = EndedProcess();
    ASSERT_GT(ended, 0);
    ASSERT_TRUE(
        TKX_PlanLockFile::Write(Plan(), {QString::fromLatin1(kComputer), {}, GetUserNameText(), ended}));
    auto document = NewDocument();
    ASSERT_EQ(document->LoadFromFile(Plan()), lrLoaded);
    EXPECT_EQ(document->Layers().GetItem(0)->Bars().Count(), 1);
    // The lock now names this program, so that the next one is kept out.
    const auto holder = TKX_PlanLockFile::Read(Plan());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Process, QCoreApplication::applicationPid());
    EXPECT_EQ(holder->User, GetUserNameText());
    auto second = NewDocument();
    second->ComputerName = QString::fromLatin1(kComputer);
    // Another window of this program opens it as before; closing the first frees it.
    EXPECT_EQ(second->LoadFromFile(Plan()), lrLoaded);
    document->DeleteLockFile();
    EXPECT_FALSE(TKX_PlanLockFile::Read(Plan()));
}

TEST(PlanLockFile, ProcessRunsOnlyForALiveProcess)
{
    EXPECT_TRUE(TKX_PlanLockFile::ProcessRuns(QCoreApplication::applicationPid()));
    EXPECT_TRUE(TKX_PlanLockFile::ProcessRuns(1)); // init runs as another account
    EXPECT_FALSE(TKX_PlanLockFile::ProcessRuns(EndedProcess()));
    EXPECT_FALSE(TKX_PlanLockFile::ProcessRuns(0));
    EXPECT_FALSE(TKX_PlanLockFile::ProcessRuns(-5));
    EXPECT_FALSE(TKX_PlanLockFile::ProcessRuns(qint64(1) << 40));
}
