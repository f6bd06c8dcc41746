// Tests that start real processes: the program twice, and a process that crashes on purpose.

#include "../shell_fixture.h"
#include "common/layout_check.h"
#include "foundation/crash_report_settings.h"
#include "foundation/text_codec.h"
#include "platform/registry.h"
#include "shell/program_state.h"
#include "shell/ui/frm_crash_report.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

// Waits (handling events) until the condition holds or the time is up.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // The condition is tested before the clock, so a condition that already holds returns true
    // even with a timeout of 0. It is also tested once more after the last pause, so a result that
    // arrives during that pause still counts; the call may overrun its limit by about one pause of
    // 50 ms.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // qWait runs the event loop, which lets the test's own QProcess objects and dialogs go on
        // working while it polls.
        QTest::qWait(50);
    }
    return true;
}

// Gives a test two child processes and a private environment for them. The processes are members
// rather than locals, so that TearDown can end them even when a failed ASSERT leaves the test
// early.
class ProgramProcessTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_temp = m_root + QStringLiteral("/tmp");
        QDir().mkpath(m_temp);
        // The child programs look for the desktop's document opener at start and warn (modally)
        // when it is missing; test machines need not have one, so the children get a stand-in.
        m_bin = m_root + QStringLiteral("/bin");
        QDir().mkpath(m_bin);
        QFile opener(m_bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexit 0\n");
        // Closing flushes the script to disk before a child may run it.
        opener.close();
        // The execute bit is needed because a search along PATH passes over files that cannot be
        // executed.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        // A test that passes still leaves the first program running, and a failed ASSERT can leave
        // the second one too. Both must be gone before the base fixture tears down.
        for (QProcess *p : {&m_first, &m_second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                // kill() merely sends the signal; the wait, at most 10 seconds, makes sure the
                // process has really ended.
                p->waitForFinished(10000);
            }
        }
        ShellFixture::TearDown();
    }

    QProcessEnvironment Environment() const
    {
        // Starting from this process's environment lets the children inherit whatever is not
        // replaced below.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_temp);
        // The program registers its plan file type at start: in the test's folder, not the user's.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_root + QStringLiteral("/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PATH"), m_bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        return env;
    }

    static std::optional<qint64> Handle()
    {
        // Reads the value afresh on each call, so polling sees what a child process has written
        // meanwhile. A missing value gives an empty optional, which the waits below treat like 0:
        // no window yet.
        return TKX_Registry().ReadInteger(TKX_ProgramState::RegistryKey(), QLatin1String(kRegHandleValue));
    }

    QString m_temp;
    QString m_bin;
    QProcess m_first;
    QProcess m_second;
};

} // namespace

// The second start must find the first one running, hand over its request and end normally without
// touching the first one's state. The order matters: the second process starts after the first has
// published its window handle.
TEST_F(ProgramProcessTest, SecondStartBringsTheFirstToTheFrontAndEnds)
{
    // The program in a folder of its own, so that its settings file and start log lie there.
    const QString exe = ProgramPath(QStringLiteral("korvina3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA3_EXE), exe));
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                   {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\")}));
    const QString debugLog = PathMacroFolder(QStringLiteral("%LOCALSET%")) + QStringLiteral("/korvina3/korvina3.dbg");
    // A log from an earlier run could already hold the awaited lines and make the checks below
    // pass at once.
    QFile::remove(debugLog);

    m_first.setProcessEnvironment(Environment());
    m_first.start(exe, {QStringLiteral("/DEBU")});
    ASSERT_TRUE(m_first.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([] { return Handle().value_or(0) != 0; }, 60000)) << "the first instance shows its window";
    // The wait above has just seen a value other than 0, so the optional can be dereferenced. The
    // number is kept for the comparison after the second start.
    const qint64 handle = *Handle();

    m_second.setProcessEnvironment(Environment());
    m_second.start(exe, {QStringLiteral("/DEBU"), QStringLiteral("zweiter.kvd")});
    ASSERT_TRUE(m_second.waitForFinished(60000)) << "the second start ends by itself";
    // An exit code means something only after a normal exit, so both are checked.
    EXPECT_EQ(m_second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_second.exitCode(), 0);

    // The line may appear after the second process has ended, hence the polling. A log that does
    // not exist yet reads as an empty text and counts as not there.
    EXPECT_TRUE(WaitFor(
        [&] { return ReadTextFile(debugLog).value_or(QString()).contains(QStringLiteral("brought to the front")); },
        20000));
    const QString log = ReadTextFile(debugLog).value_or(QString());
    EXPECT_TRUE(log.contains(QStringLiteral("another instance runs; ending")));
    // An optional is compared with a plain number here, so a handle that was removed fails the
    // check just like one that was changed.
    EXPECT_EQ(Handle(), handle) << "the second start leaves the first's handle";
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("Lokal/korvina3.INI")))) << "no exit steps in either";
    // The start log lies in the user's local settings folder; the first start wrote its two
    // lines there. (Whether the second start, which hands its request on and ends, should still
    // write its own two lines is not settled yet: today it leaves none.)
    EXPECT_EQ(ReadTextFileLines(ProgramPath(QStringLiteral("Lokal/StartInf.txt"))).value_or(QStringList()).size(), 2);
    EXPECT_TRUE(m_first.state() == QProcess::Running);
}

// The plan's name contains a space, so the test also shows that the path arrives as one piece. A
// modal question in the second start would keep it from ending in time.
TEST_F(ProgramProcessTest, ASecondStartHandsAPlanByItsAbsolutePathOverAtOnceAlsoWithoutHelpViewer)
{
    const QString exe = ProgramPath(QStringLiteral("korvina3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA3_EXE), exe));
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                   {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\")}));
    const QString debugLog =
        PathMacroFolder(QStringLiteral("%LOCALSET%")) + QStringLiteral("/korvina3/korvina3.dbg");
    QFile::remove(debugLog);
    const QString plan = m_root + QStringLiteral("/Projekte/Zweiter Plan.kvd");
    QDir().mkpath(m_root + QStringLiteral("/Projekte"));
    ASSERT_TRUE(WriteTextFileLines(plan, {QStringLiteral("[System]")}));

    m_first.setProcessEnvironment(Environment());
    m_first.start(exe, {QStringLiteral("/DEBU")});
    ASSERT_TRUE(m_first.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([] { return Handle().value_or(0) != 0; }, 60000))
        << "the first instance shows its window";

    // The second start finds no help viewer on its path: it neither asks nor waits.
    QProcessEnvironment env = Environment();
    const QString noViewer = m_root + QStringLiteral("/leer");
    QDir().mkpath(noViewer);
    env.insert(QStringLiteral("PATH"), noViewer);
    m_second.setProcessEnvironment(env);
    m_second.start(exe, {plan});
    ASSERT_TRUE(m_second.waitForFinished(30000)) << "the second start ends by itself";
    EXPECT_EQ(m_second.exitCode(), 0);

    // The path is expected in double quotes inside the request, ending in /Projekte/Zweiter
    // Plan.kvd")].
    const QString request = QStringLiteral("request: [FileOpen(\"%1\")]").arg(plan);
    EXPECT_TRUE(WaitFor([&] { return ReadTextFile(debugLog).value_or(QString()).contains(request); }, 20000))
        << "the running program is asked to open the plan";
}

// Run only as the child of the test below: installs the crash reporter and crashes.
TEST(CrashChild, DISABLED_CrashesOnPurpose)
{
    // The variable is set by the parent test. Without it, a run that includes the disabled tests
    // skips here instead of crashing the whole test program.
    const QByteArray registry = qgetenv("KORVINA_CRASH_CHILD_REGISTRY");
    if (registry.isEmpty())
        GTEST_SKIP();
    // This must come before the settings are applied, so that the child works with the registry
    // file in which the parent has entered the log folder.
    qputenv("KORVINA_REGISTRY_FILE", registry);
    TKX_CrashReportSettings settings;
    ApplyCrashReportSettings(settings, TKX_ProgramState::kTitle, QStringLiteral("3.0.0.0"), QStringLiteral("s@x.example"));
    // If the reporter is not active the child ends normally instead of crashing, and the parent
    // notices that by the exit status.
    ASSERT_TRUE(settings.Active);
    std::raise(std::atoi(qgetenv("KORVINA_CRASH_CHILD_SIGNAL").constData()));
}

// For each signal the test runs one round: a child crashes, its report is collected from the log
// folder, and the dialog is built from that report.
TEST_F(ProgramProcessTest, CrashLeavesAReportThatTheNextStartShows)
{
    const QString logs = m_root + QStringLiteral("/logs");
    ASSERT_TRUE(TKX_Registry().WriteString(TKX_ProgramState::RegistryKey(), QLatin1String(kRegCrashLogFolderValue), logs));
    SetProgramFilePath(QCoreApplication::applicationFilePath());

    struct Case {
        int signal;
        const char *name;
    } cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}};
    for (const Case &c : cases) {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("KORVINA_CRASH_CHILD_REGISTRY"), m_root + QStringLiteral("/registry.ini"));
        env.insert(QStringLiteral("KORVINA_CRASH_CHILD_SIGNAL"), QString::number(c.signal));
        // Keeps AddressSanitizer from taking SIGSEGV and SIGABRT for itself, so that the program's
        // own handler sees them. Builds without the sanitizer ignore the variable.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:handle_abort=0:allow_user_segv_handler=1:detect_leaks=0"));
        QProcess child;
        child.setProcessEnvironment(env);
        // The child is this same test program. The first flag is needed because the test's name
        // begins with DISABLED_, and the filter keeps the other tests from running again inside
        // the child.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=CrashChild.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        // CrashExit means the reporter did not swallow the signal: the process still died of it
        // after the report was written.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << c.name;

        // Taking the reports also removes them from the pending ones, which is why the next round
        // can again expect exactly one.
        const QList<TKX_PendingCrashReport> reports = TakePendingCrashReports(logs);
        ASSERT_EQ(reports.size(), 1) << c.name;
        const QString &text = reports.front().Text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Korvina crash report\nTime: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Program: Korvina 3.0 3.0.0.0\n")));
        // For SIGSEGV, which is 11 on Linux, the line reads "Signal: 11 (SIGSEGV)".
        EXPECT_TRUE(text.contains(QStringLiteral("Signal: %1 (%2)\n").arg(c.signal).arg(QLatin1String(c.name))));
        EXPECT_TRUE(text.contains(QStringLiteral("Call stack:\n")));
        EXPECT_TRUE(TakePendingCrashReports(logs).isEmpty()) << "each report shows once";

        // The next start shows it in the crash dialog.
        TKX_CrashReportSettings settings;
        settings.SupportMail = QStringLiteral("support@brentwick.example");
        settings.MailSubject = QStringLiteral("Support Information Korvina 3.0");
        settings.MailMessage = QStringLiteral("Wichtige Support-Informationen für brentwick gmbh");
        TfrmCrashReport dialog(settings, reports.front().File, text);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Es ist ein Problem aufgetreten"));
        EXPECT_TRUE(dialog.GeneralText().contains(QLatin1String(c.name)));
        EXPECT_FALSE(dialog.CallStackText().isEmpty());
        const TfrmCrashReport::Mail mail = dialog.SupportMail(QStringLiteral("Plan geöffnet"));
        EXPECT_EQ(mail.To, QStringLiteral("support@brentwick.example"));
        EXPECT_EQ(mail.Subject, QStringLiteral("Support Information Korvina 3.0"));
        EXPECT_TRUE(mail.Body.startsWith(QStringLiteral("Wichtige Support-Informationen für brentwick gmbh\n\n")));
        EXPECT_TRUE(mail.Body.contains(QStringLiteral("Plan geöffnet")));
        // The mail carries the configured message first and the complete report last, with the
        // user's note somewhere before that end.
        EXPECT_TRUE(mail.Body.endsWith(text));
        // The picture and the layout check are done for one signal, as the rounds differ in the
        // report's text and not in the dialog's settings.
        if (c.signal == SIGSEGV) {
            dialog.show();
            EXPECT_TRUE(dialog.grab().save(QDir::current().filePath(QStringLiteral("shell_crash_report.png"))));
            EXPECT_THAT(testsupport::LayoutProblems(dialog), ::testing::IsEmpty());
        }
    }
}

// The report text contains shell syntax on purpose. If the mail were sent through a shell command
// line, the text would be changed and a file named x would appear.
TEST_F(ProgramProcessTest, CrashDialogHandsTheMailToTheMailProgramWithAnArgumentList)
{
    // A stand-in mail program that records its arguments, one per line.
    const QString recorder = m_root + QStringLiteral("/mail.sh");
    const QString record = m_root + QStringLiteral("/mail.txt");
    // arg() replaces %1 with the path of the record file and leaves %s alone, since no digit
    // follows that percent sign.
    ASSERT_TRUE(WriteFileAtomic(recorder, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                                              .arg(record)
                                              .toUtf8()));
    QFile::setPermissions(recorder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray saved = qgetenv("KORVINA_MAIL_PROGRAM");
    qputenv("KORVINA_MAIL_PROGRAM", recorder.toLocal8Bit());
    TKX_CrashReportSettings settings;
    settings.SupportMail = QStringLiteral("support@brentwick.example");
    settings.MailSubject = QStringLiteral("Support Information Korvina 3.0");

    TfrmCrashReport dialog(settings, QStringLiteral("r.txt"), QStringLiteral("Signal: 11 (SIGSEGV)\n$(touch x); `y`"));
    dialog.CopyOption()->setChecked(true);
    QString error;
    EXPECT_TRUE(dialog.ApplyChoices(QString(), &error)) << error.toStdString();
    qputenv("KORVINA_MAIL_PROGRAM", saved);
    // The script's redirection creates the file before the loop writes into it, so its existence
    // comes slightly ahead of its content; the short pause that follows lets it fill.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(record); }, 20000));
    QTest::qWait(100);
    // The body has line breaks of its own and spreads over several entries from index 4 on. That
    // is why the first four arguments are compared by position and the body is searched in the
    // whole text. value() gives an empty string for a missing entry, so a short record fails
    // instead of crashing.
    const QStringList args = ReadTextFile(record).value_or(QString()).split(QLatin1Char('\n'));
    EXPECT_EQ(args.value(0), QStringLiteral("--utf8"));
    EXPECT_EQ(args.value(1), QStringLiteral("--subject"));
    EXPECT_EQ(args.value(2), QStringLiteral("Support Information Korvina 3.0"));
    EXPECT_EQ(args.value(3), QStringLiteral("--body"));
    EXPECT_TRUE(ReadTextFile(record)->contains(QStringLiteral("$(touch x); `y`")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}
