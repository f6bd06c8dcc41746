#include "../support/link_test_fixture.h"
#include "common/test_support.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"
#include "foundation/system_info.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <array>

#include <unistd.h>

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

// A save onto a plan that another running program holds is refused as opening it is, by a plan
// open for writing and by a read-only one alike: the other plan, its lock, and this plan's name
// and changes stay as they were.
TEST_F(PlanLockTest, SavingOntoAPlanInUseIsRefused)
{
    const QString other = m_dir.filePath(QStringLiteral("Ausbau.kvd"));
    ASSERT_TRUE(testsupport::writeFileBytes(other, "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"));
    ASSERT_TRUE(TKX_PlanLockFile::Write(
        other, {QStringLiteral("POLIER-PC"), {}, QStringLiteral("polier"), m_running.processId()}));
    const QByteArray otherBytes = testsupport::readFileBytes(other);
    const QByteArray otherLock = testsupport::readFileBytes(TKX_PlanLockFile::LockFileName(other));
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        auto document = NewDocument();
        ASSERT_EQ(document->LoadFromFile(Plan()), lrLoaded);
        document->SetIsReadOnly(readOnly);
        document->DocumentChanged();
        m_prompt.ClearLog();
        EXPECT_EQ(document->SaveToFile(other), TKX_SaveResult::Failed);
        ASSERT_EQ(m_prompt.Log().size(), 1u);
        EXPECT_EQ(m_prompt.Log()[0].text, QStringLiteral("Datei in Benutzung auf Computer POLIER-PC"));
        EXPECT_EQ(testsupport::readFileBytes(other), otherBytes);
        EXPECT_EQ(testsupport::readFileBytes(TKX_PlanLockFile::LockFileName(other)), otherLock);
        EXPECT_EQ(document->FileName(), Plan());
        EXPECT_TRUE(document->IsModified());
        document->DeleteLockFile();
    }
    // Once the other program has ended and its lock has gone, the save goes through and the
    // plan's lock follows it.
    QFile::remove(TKX_PlanLockFile::LockFileName(other));
    auto document = NewDocument();
    ASSERT_EQ(document->LoadFromFile(Plan()), lrLoaded);
    EXPECT_EQ(document->SaveToFile(other), TKX_SaveResult::Saved);
    EXPECT_FALSE(TKX_PlanLockFile::Read(Plan())) << "the old name's lock goes";
    const auto holder = TKX_PlanLockFile::Read(other);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Process, QCoreApplication::applicationPid());
}

namespace
{

// The next line the opener prints; empty when it prints none in time.
QString OpenerLine(QProcess &opener)
{
    while (!opener.canReadLine())
        if (!opener.waitForReadyRead(60000))
            return QString();
    return QString::fromLocal8Bit(opener.readLine()).trimmed();
}

} // namespace

// Two programs that open one plan at the same moment: exactly one may write it, the other opens
// it read-only with the message of a plan in use, every time. When the tests run as the
// administrator, every other round the second program runs under another account.
TEST_F(PlanLockTest, OfTwoProgramsOpeningThePlanTogetherExactlyOneWrites)
{
    const QString otherUser = QStringLiteral("nobody");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const bool acrossUsers = ::geteuid() == 0 && !setpriv.isEmpty();
    if (acrossUsers) {
        // Both accounts may write the plan and its lock.
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                              QFile::ReadOther | QFile::WriteOther;
        QFile::setPermissions(m_dir.path(), everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        QFile::setPermissions(Plan(), everyone);
    }
    const QString opener = QStringLiteral(KORVINA_PLAN_LOCK_OPENER);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::array<QProcess, 2> openers;
        for (size_t i = 0; i < openers.size(); ++i) {
            QStringList arguments{Plan(), QString::fromLatin1(kComputer)};
            if (acrossUsers && i == 1 && round % 2 == 1) {
                arguments.prepend(opener);
                arguments = QStringList{QStringLiteral("--reuid=") + otherUser, QStringLiteral("--regid=nogroup"),
                                        QStringLiteral("--clear-groups")} +
                            arguments;
                openers[i].start(setpriv, arguments);
            } else {
                openers[i].start(opener, arguments);
            }
        }
        for (QProcess &p : openers)
            ASSERT_EQ(OpenerLine(p), QStringLiteral("ready")) << p.readAllStandardError().toStdString();
        // Both open it at the same moment, a little ahead.
        const QByteArray moment =
            QByteArray::number(QDateTime::currentMSecsSinceEpoch() * 1000 + 200000) + QByteArrayLiteral("\n");
        for (QProcess &p : openers) {
            p.write(moment);
            ASSERT_TRUE(p.waitForBytesWritten(60000));
        }
        QStringList answers;
        for (QProcess &p : openers)
            answers << OpenerLine(p);
        answers.sort();
        EXPECT_EQ(answers, (QStringList{QStringLiteral("refused: Datei in Benutzung auf Computer BAU-PC1"),
                                        QStringLiteral("writable")}));
        for (QProcess &p : openers) {
            p.closeWriteChannel();
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
        // The writer's lock went with it; the other one took none.
        ASSERT_FALSE(TKX_PlanLockFile::Read(Plan()));
    }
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
