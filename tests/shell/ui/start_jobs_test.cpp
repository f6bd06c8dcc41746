/*
 * Tests the jobs that run as the program starts, among them the tip of the day, the recovery of
 * undo snapshots, the start assistant and the check of free space in the temporary folder. A
 * typical test starts the main window, prepares the files or flags a job looks at, and calls the
 * job inside Run(), which notes the modal forms and rejects them. Where a form has to be operated,
 * OnNextDialog gets a handler before the job starts. The outcome is read from the ShownForm, the
 * tips file, the open plans or the prompt log.
 */
#include "shell/ui/start_jobs.h"

#include "common/test_support.h"
#include "dialog_test_support.h"
#include "foundation/text_codec.h"
#include "foundation/ui/info_dialog.h"
#include "foundation/ui/tip_of_day_dlg.h"
#include "plan_window_fixture.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_temp_files.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace
{

// The modal form a job showed, closed at once by the test.
struct ShownForm {
    QString Class; // the first form shown; empty when none showed
    QStringList Classes; // every form shown, in order
    QString Caption;
    // Stays -1 unless a TfrmTipOfDay came up, so "no tip" differs from the first tip, whose index
    // is 0.
    int TipIndex = -1;
};

// The start-up jobs on the real main window with the shipped system data.
class StartJobsTest : public PlanWindowFixture
{
protected:
    // The program's tips file with three tips and that next index, in place of the shipped one.
    void WriteTips(int next)
    {
        // The second line holds the index of the next tip, counted from 0: WriteTips(1) points at
        // Zwei. A failing ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(WriteTextFileLines(
            TipsFile(), {QStringLiteral("Tipps"), QString::number(next), QStringLiteral("\\tEins\\tA"),
                         QStringLiteral("\\tZwei\\tB"), QStringLiteral("\\tDrei\\tC")}));
    }
    QString TipsFile() const { return ProgramPath(QStringLiteral("SysData/korvina3.tip")); }
    // Index 1 is the line WriteTips fills with the number. If there is no such line the result is
    // empty, which matches none of the numbers the tests expect.
    QString StoredNext() const { return ReadTextFileLines(TipsFile()).value_or(QStringList()).value(1); }

    // The session folder of a run that crashed: no lock, so no program runs in it.
    QString LeftOver() const { return UndoRoot() + QStringLiteral("/session-abgestuerzt"); }

    // The building-shell example as the undo snapshot a crashed run left in its undo folder.
    void LeaveSnapshot(const QString &name)
    {
        QDir().mkpath(LeftOver());
        QByteArray bytes = testsupport::readFileBytes(
            QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
        // The line has to be there with its CR LF, because replace() changes nothing and reports
        // nothing without a match, and the file would stay an ordinary plan.
        ASSERT_TRUE(bytes.contains("Type=Brentwick Korvina\r\n"));
        bytes.replace("Type=Brentwick Korvina\r\n", "Type=Brentwick Korvina UNDO Datei\r\n");
        ASSERT_TRUE(testsupport::writeFileBytes(LeftOver() + QLatin1Char('/') + name, bytes));
    }

    // Runs a job; a modal form it shows is recorded and closed at once (never waits for a user).
    ShownForm Run(const std::function<void()> &job)
    {
        ShownForm shown;
        QTimer poll;
        poll.setInterval(10);
        // The timer goes on firing in the event loop that a modal form runs for itself, so the
        // form can be closed while job() is still waiting for it.
        QObject::connect(&poll, &QTimer::timeout, [&shown] {
            auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!form)
                return;
            shown.Classes << QString::fromLatin1(form->metaObject()->className());
            // Class and Caption keep the first form only: a tip followed by the start assistant
            // gives Class TfrmTipOfDay but two entries in Classes.
            if (shown.Class.isEmpty()) {
                shown.Class = shown.Classes.front();
                shown.Caption = form->windowTitle();
            }
            if (auto *tip = qobject_cast<TfrmTipOfDay *>(form))
                shown.TipIndex = tip->ShownIndex();
            // Rejecting takes the path of a user who cancels; the tests that accept a form use
            // OnNextDialog instead.
            form->reject();
        });
        // Must come before job(), which a modal form blocks until something closes it.
        poll.start();
        job();
        return shown;
    }
};

} // namespace

TEST(TipsFileTest, IsTheSystemDataFileNamedLikeTheProgram)
{
    EXPECT_EQ(TipsFileOf(QStringLiteral("/opt/Korvina/SysData"), QStringLiteral("/opt/Korvina/korvina3")),
              QStringLiteral("/opt/Korvina/SysData/korvina3.tip"));
    // A trailing slash on the folder is not doubled and the ending .exe is dropped; the folder of
    // the program itself, here /bin, plays no part.
    EXPECT_EQ(TipsFileOf(QStringLiteral("/opt/Korvina/SysData/"), QStringLiteral("/bin/korvina3.exe")),
              QStringLiteral("/opt/Korvina/SysData/korvina3.tip"));
}

TEST_F(StartJobsTest, AtStartTheStoredTipShowsAfterTheStartDialogAndTheNextIsRemembered)
{
    TfrmHaupt &main = Start();
    WriteTips(1);
    TInfoDialog splash;
    splash.WaitTime = 300;
    splash.Execute();
    ASSERT_TRUE(splash.IsVisible());
    bool splashGone = false;
    bool done = false;
    // The flags are captured by reference and set later from the event loop, so the waiting has to
    // happen inside this job, while the poll timer is there to close the tip.
    const ShownForm shown = Run([&] {
        AfterStartDialog(&splash, &main, [&] {
            // The start dialog has gone before the job runs.
            splashGone = !splash.Form() || !splash.Form()->isVisible();
            ShowTipOfDay(main.StartContext(), false);
            done = true;
        });
        EXPECT_FALSE(done) << "the job waits for the start dialog in the event loop";
        // The tip form opens during this wait. done turns true only after the poll has closed it
        // and ShowTipOfDay has returned; the wait gives up after 5000 ms.
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
    });
    EXPECT_TRUE(splashGone);
    EXPECT_EQ(shown.Class, QStringLiteral("TfrmTipOfDay"));
    EXPECT_EQ(shown.TipIndex, 1);
    // The stored index moved on by one, 1 + 1 = 2, although the form was merely rejected.
    EXPECT_EQ(StoredNext(), QStringLiteral("2"));
}

TEST_F(StartJobsTest, AtStartNothingShowsWhenSwitchedOffMinimisedWithAPlanOrWithoutTipsFile)
{
    TfrmHaupt &main = Start();
    // No tips file: nothing at start, so a start without tips never waits for the user.
    QFile::remove(TipsFile());
    EXPECT_EQ(Run([&] { ShowTipOfDay(main.StartContext(), false); }).Class, QString());
    // A stored -1 stands for tips switched off.
    WriteTips(-1);
    EXPECT_EQ(Run([&] { ShowTipOfDay(main.StartContext(), false); }).Class, QString());
    // Tips are on again with index 0, so the empty results below have to come from the open plan
    // and from the minimised window.
    WriteTips(0);
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    ASSERT_EQ(main.PlanWindows().size(), 1);
    EXPECT_EQ(Run([&] { ShowTipOfDay(main.StartContext(), false); }).Class, QString()) << "a plan is open";
    main.MdiArea()->closeAllSubWindows();
    // Lets the closing be handled, so that the plan is no longer a reason for showing nothing when
    // the window is minimised.
    QCoreApplication::processEvents();
    main.showMinimized();
    EXPECT_EQ(Run([&] { ShowTipOfDay(main.StartContext(), false); }).Class, QString()) << "minimised";
    // A start that shows no tip must not use one up.
    EXPECT_EQ(StoredNext(), QStringLiteral("0"));
}

TEST_F(StartJobsTest, TheHelpMenuShowsSwitchedOffTipsFromTheFirst)
{
    TfrmHaupt &main = Start();
    WriteTips(-1);
    QAction *action = main.findChild<QAction *>(QStringLiteral("acHelpTipOfDay"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // With -1 stored there is no next tip to take, so the form begins at index 0.
    const ShownForm shown = Run([action] { action->trigger(); });
    EXPECT_EQ(shown.Class, QStringLiteral("TfrmTipOfDay"));
    EXPECT_EQ(shown.TipIndex, 0);
    EXPECT_EQ(shown.Caption, QStringLiteral("Tipp des Tages"));
    EXPECT_EQ(StoredNext(), QStringLiteral("-1")) << "closed with the box unchecked: still off";
}

TEST_F(StartJobsTest, AReadOnlySystemDataFolderShowsNoTipsButSaysWhyWhenAsked)
{
    TfrmHaupt &main = Start();
    WriteTips(0);
    // Index 0 would make a tip due, so the flag alone has to hold it back.
    m_state->SysDataReadOnly = true;
    m_prompt.ClearLog();
    EXPECT_EQ(Run([&] { ShowTipOfDay(main.StartContext(), false); }).Class, QString());
    EXPECT_TRUE(m_prompt.Log().empty()) << "no warning at start: the start has given it already";
    // The second argument says that the user asked. The reason is then told in a single warning,
    // and still no form comes.
    EXPECT_EQ(Run([&] { ShowTipOfDay(main.StartContext(), true); }).Class, QString());
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().kind, pkWarning);
    EXPECT_TRUE(m_prompt.Log().front().text.contains(QStringLiteral("SysData")));
}

TEST_F(StartJobsTest, RecoveryShowsOnlyWithLeftOversAndCancelOpensNothing)
{
    TfrmHaupt &main = Start();
    EXPECT_EQ(Run([&] { RecoverTempFiles(main.StartContext()); }).Class, QString());
    LeaveSnapshot(QStringLiteral("Rohbau.001"));
    // The snapshot was left after Start(), so the folders are scanned here by hand; the next test
    // leaves it before Start() and finds the count already at 1.
    ASSERT_EQ(m_state->TempFiles.ScanFolders(m_state->UndoSessions.LeftOverFolders()), 1);
    const ShownForm shown = Run([&] { RecoverTempFiles(main.StartContext()); });
    EXPECT_EQ(shown.Class, QStringLiteral("TfrmTempFiles"));
    EXPECT_EQ(shown.Caption, QStringLiteral("Temporäre Dateien wiederherstellen"));
    EXPECT_TRUE(main.PlanWindows().isEmpty());
    // Cancelling must not cost the user the snapshot.
    EXPECT_TRUE(QFileInfo::exists(LeftOver() + QStringLiteral("/Rohbau.001")));
}

TEST_F(StartJobsTest, TheChosenSnapshotOpensAsAChangedCopyInTheProjectFolder)
{
    LeaveSnapshot(QStringLiteral("Rohbau.002"));
    TfrmHaupt &main = Start();
    ASSERT_EQ(m_state->TempFiles.Count(), 1);
    // Registered before RecoverTempFiles, because the form is shown and closed within that call.
    OnNextDialog<TfrmTempFiles>([](TfrmTempFiles &form) {
        EXPECT_FALSE(form.ProjectTitle()->toPlainText().isEmpty()) << "the plan header of the snapshot";
        QTest::mouseClick(form.RecoverButton(), Qt::LeftButton);
    });
    RecoverTempFiles(main.StartContext());
    ASSERT_EQ(main.PlanWindows().size(), 1);
    TfrmPlan &plan = *main.PlanWindows().front();
    // The snapshot's number gives way to the copy's ending: Rohbau.002 becomes "Rohbau
    // (Kopie).kvd", in the plans folder and not in the session folder.
    EXPECT_EQ(plan.FileName(), m_plans + QStringLiteral("/Rohbau (Kopie).kvd"));
    EXPECT_TRUE(plan.BarDocument().IsModified());
    EXPECT_GT(plan.BarDocument().Layers().Count(), 0);
    EXPECT_EQ(QDir(LeftOver()).entryList(QDir::Files).join(QLatin1Char(' ')), QStringLiteral("Rohbau.002"))
        << "the snapshot stays, no lock file is left beside it";
}

TEST_F(StartJobsTest, TheSnapshotsBeforeTheChosenOneAreItsUndoSteps)
{
    LeaveSnapshot(QStringLiteral("Rohbau.001"));
    LeaveSnapshot(QStringLiteral("Rohbau.002"));
    const QString earlierTitle = QStringLiteral("Vor dem Absturz");
    {
        QByteArray bytes = testsupport::readFileBytes(LeftOver() + QStringLiteral("/Rohbau.001"));
        // The match begins at the line break, so + 2 skips CR and LF: found at 100, the text
        // "Projekt=" starts at 102. end is the next CR LF, so the line is swapped and its break
        // kept.
        const int at = bytes.indexOf("\r\nProjekt=") + 2;
        const int end = bytes.indexOf("\r\n", at);
        bytes.replace(at, end - at, "Projekt=" + earlierTitle.toLatin1());
        ASSERT_TRUE(testsupport::writeFileBytes(LeftOver() + QStringLiteral("/Rohbau.001"), bytes));
    }
    TfrmHaupt &main = Start();
    // Rohbau.001 and Rohbau.002 count as one entry, as snapshots of the same plan.
    ASSERT_EQ(m_state->TempFiles.Count(), 1);
    int chosen = -1;
    OnNextDialog<TfrmTempFiles>([&chosen](TfrmTempFiles &form) {
        QTest::mouseClick(form.RecoverButton(), Qt::LeftButton);
        chosen = form.ChosenIndex;
    });
    RecoverTempFiles(main.StartContext());
    // Counted from 0, index 1 is Rohbau.002.
    ASSERT_EQ(chosen, 1) << "the newest snapshot is chosen first";
    ASSERT_EQ(main.PlanWindows().size(), 1);
    TKX_BarDocument &document = main.PlanWindows().front()->BarDocument();
    EXPECT_TRUE(document.RestoredFromTempFiles);
    // The earlier snapshot, and the step of the change that marks the copy as modified.
    EXPECT_EQ(document.UndoPosition(), 2);
    // Rohbau.002 still has the title of the example, so the title tells which snapshot the
    // document shows.
    const QString recovered = document.Title;
    ASSERT_NE(recovered, earlierTitle);
    // The first undo takes back only the step that marked the copy as changed; the title stays.
    ASSERT_EQ(document.Undo(), 0);
    EXPECT_EQ(document.Title, recovered);
    // The second undo reaches Rohbau.001, known by its title.
    ASSERT_EQ(document.Undo(), 0);
    EXPECT_EQ(document.Title, earlierTitle);
    // Both steps are used up (2 - 1 - 1 = 0), so a third undo answers -2 instead of 0, and the
    // redo after it still works.
    EXPECT_EQ(document.Undo(), -2);
    ASSERT_EQ(document.Redo(), 0);
    EXPECT_EQ(document.Title, recovered);
}

TEST_F(StartJobsTest, WithAStartDialogTheJobsGoOnFromTheEventLoopOnceItCloses)
{
    TfrmHaupt &main = Start();
    // Switched off by hand, so that the checks at the end show the jobs switching the actions on
    // again, and the check in between shows that this does not happen early.
    main.SetStartActionsEnabled(false);
    WriteTips(1);
    TInfoDialog splash;
    splash.WaitTime = 300;
    splash.Execute();
    ASSERT_TRUE(splash.Form() && splash.Form()->isVisible());
    bool done = false;
    // Starts as true, so the test fails if the lambda does not get to overwrite it.
    bool waitedInCall = true;
    const ShownForm shown = Run([&] {
        RunStartJobs(main.StartContext(), &splash, [&done] { done = true; });
        // The call returned at once, with the start dialog still up.
        waitedInCall = done || !splash.Form() || !splash.Form()->isVisible();
        EXPECT_FALSE(main.acFileNew->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
    });
    EXPECT_FALSE(waitedInCall);
    EXPECT_EQ(shown.Class, QStringLiteral("TfrmTipOfDay"));
    // Then the start assistant, with no plan open.
    EXPECT_EQ(shown.Classes, (QStringList{QStringLiteral("TfrmTipOfDay"), QStringLiteral("TfrmStartAssistent")}));
    EXPECT_TRUE(main.acFileNew->isEnabled());
    EXPECT_TRUE(main.acExit->isEnabled());
}

TEST_F(StartJobsTest, TheJobsRunInTheirOrderAndAFailingOneIsLoggedAndToldOnceWhileTheOthersGoOn)
{
    TfrmHaupt &main = Start();
    // Names and order come from the real list; below, Run is replaced in each entry, so none of
    // the real jobs is executed.
    std::vector<TKX_StartJob> jobs = StartJobList(main.StartContext());
    QStringList names;
    for (const TKX_StartJob &job : jobs)
        names << job.Name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Kolonnenplan-Import"), QStringLiteral("Tipp des Tages"),
                                  QStringLiteral("Wiederherstellung"), QStringLiteral("Standardwährung"),
                                  QStringLiteral("Versionsprüfung"), QStringLiteral("Startassistent"),
                                  QStringLiteral("Speicherplatzprüfung")}));
    // Each job records that it ran; the third throws, the fifth answers a failure.
    QStringList ran;
    // Counted from 0, index 2 is Wiederherstellung and index 4 is Versionsprüfung. name and i are
    // copied into each function because they do not outlive the loop, while ran is shared.
    for (size_t i = 0; i < jobs.size(); ++i) {
        const QString name = jobs[i].Name;
        jobs[i].Run = [&ran, name, i]() -> QString {
            // Noted before the throw, so the failing job is in the list too.
            ran << name;
            if (i == 2)
                throw std::runtime_error("Platte voll");
            return i == 4 ? QStringLiteral("keine Antwort") : QString();
        };
    }
    m_prompt.ClearLog();
    RunJobList(jobs, *m_state);
    EXPECT_EQ(ran, names) << "every job ran once, in order";
    // Two failures give two warnings, one with the text of the exception and one with the returned
    // string. The other five jobs return an empty string, which counts as success.
    ASSERT_EQ(m_prompt.Log().size(), 2u);
    EXPECT_EQ(m_prompt.Log()[0].kind, pkWarning);
    EXPECT_EQ(m_prompt.Log()[0].text,
              QStringLiteral("Beim Programmstart ist der Schritt <Wiederherstellung> fehlgeschlagen:\nPlatte voll"));
    EXPECT_EQ(m_prompt.Log()[1].text,
              QStringLiteral("Beim Programmstart ist der Schritt <Versionsprüfung> fehlgeschlagen:\nkeine Antwort"));
}

TEST_F(StartJobsTest, TheStartAssistantIsSkippedAtStartWithAPlanOpenButShowsFromTheMenu)
{
    TfrmHaupt &main = Start();
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    ASSERT_EQ(main.PlanWindows().size(), 1);
    EXPECT_EQ(Run([&] { ShowStartAssist(main.StartContext(), false); }).Class, QString());
    // Asked for from the menu (true), the assistant comes in spite of the open plan.
    EXPECT_EQ(Run([&] { ShowStartAssist(main.StartContext(), true); }).Class, QStringLiteral("TfrmStartAssistent"));
    // With the system data folder not writable: the warning from the menu, nothing at start.
    m_state->SysDataReadOnly = true;
    m_prompt.ClearLog();
    main.MdiArea()->closeAllSubWindows();
    // The plan is closed first, so that the flag alone keeps the assistant away.
    QCoreApplication::processEvents();
    EXPECT_EQ(Run([&] { ShowStartAssist(main.StartContext(), false); }).Class, QString());
    EXPECT_TRUE(m_prompt.Log().empty());
    EXPECT_EQ(Run([&] { ShowStartAssist(main.StartContext(), true); }).Class, QString());
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_TRUE(m_prompt.Log().front().text.contains(QStringLiteral("SysData")));
}

TEST_F(StartJobsTest, LessThanFiftyMegabytesFreeInTheTemporaryFolderIsToldAndLogged)
{
    Start();
    // The limit is 50 * 1048576 = 52428800 bytes. The first case, 52418314 + 1 bytes, lies just
    // above 49.99 MB and warns; exactly 50 MB does not. -1 is below the limit as well and prints
    // as "-0,00", since -1 / 1048576 rounds to zero but keeps its sign.
    struct Case {
        qint64 bytes;
        bool told;
        const char *amount;
    } cases[] = {
        {qint64(49.99 * 1048576.0) + 1, true, "49,99"},
        {qint64(50) * 1048576, false, ""},
        {-1, true, "-0,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        // Removed before each case, so that the single line expected below cannot be joined by one
        // from an earlier case.
        QFile::remove(m_temp + QStringLiteral("/ERROR.TXT"));
        m_prompt.ClearLog();
        EXPECT_EQ(CheckTempDiskSpace(m_temp, c.bytes), c.told);
        ASSERT_EQ(m_prompt.Log().size(), c.told ? 1u : 0u);
        if (!c.told) {
            EXPECT_FALSE(QFileInfo::exists(m_temp + QStringLiteral("/ERROR.TXT")));
            continue;
        }
        EXPECT_TRUE(m_prompt.Log().front().text.startsWith(QStringLiteral("Sie haben in Laufwerk <")));
        EXPECT_TRUE(m_prompt.Log().front().text.contains(QStringLiteral("nur noch <%1 MByte> frei!").arg(QLatin1String(c.amount))));
        const QStringList lines = ReadTextFileLines(m_temp + QStringLiteral("/ERROR.TXT")).value_or(QStringList());
        ASSERT_EQ(lines.size(), 1);
        // Only the end is compared, so what the line begins with is left open.
        EXPECT_TRUE(lines.front().endsWith(QStringLiteral("  TEMP DISK FULL  only %1 MB free").arg(QLatin1String(c.amount))));
    }
}
