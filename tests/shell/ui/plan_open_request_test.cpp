// The desktop's open request: a later start of the program with a plan file hands the file to
// the running instance, whose main window opens it.

#include "plan_window_fixture.h"

#include "platform/one_instance.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {

class PlanOpenRequestTest : public PlanWindowFixture
{
};

} // namespace

TEST_F(PlanOpenRequestTest, ASecondStartWithAPlanOpensItInTheRunningProgram)
{
    TfrmHaupt &main = Start();
    // This test process is the running instance: its channel lies in a runtime folder of the
    // test's own, which the second start finds through XDG_RUNTIME_DIR.
    const QString runtime = m_root + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TKX_OneInstance channel(TKX_ProgramState::kTitle);
    channel.SetFolder(runtime);
    ASSERT_TRUE(channel.Claim());
    channel.OnRequest = [&main](const QString &request) { main.ExecuteOpenRequest(request); };

    const QString exe = ProgramPath(QStringLiteral("korvina3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA3_EXE), exe));
    const QString bin = m_root + QStringLiteral("/bin");
    QDir().mkpath(bin);
    ASSERT_TRUE(WriteFileAtomic(bin + QStringLiteral("/xdg-open"), QByteArrayLiteral("#!/bin/sh\nexit 0\n")));
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_root + QStringLiteral("/share"));
    env.insert(QStringLiteral("TMPDIR"), m_temp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));

    // A plan whose folder and name hold blanks and parentheses, given relative to the start's
    // working folder.
    const QString folder = m_plans + QStringLiteral("/Bau (Nord)");
    QDir().mkpath(folder);
    const QString plan = folder + QStringLiteral("/Kita Mühlbach.kvd");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/examples/sige-kita-muehlbach.kvd"), plan));
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(folder);
    second.start(exe, {QStringLiteral("Kita Mühlbach.kvd")});
    ASSERT_TRUE(second.waitForStarted(10000));
    QDeadlineTimer deadline(60000);
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(50);
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start ends by itself";
    EXPECT_EQ(second.exitCode(), 0);
    QTest::qWait(50);

    ASSERT_EQ(main.PlanWindows().size(), 1);
    EXPECT_EQ(main.CurrentPlanForm()->FileName(), plan);
    EXPECT_EQ(main.CurrentPlanForm()->LoadResult(), 0);
}
