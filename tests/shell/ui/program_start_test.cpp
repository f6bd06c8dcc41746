// The program's start on the real main window: the plan of the command line, the start-up jobs
// and when New, Open and Exit come on, the window's first place, the menu bar's order, Qt's own
// German texts, and where the undo snapshots live and when they go.

#include "common/test_support.h"
#include "plan_window_fixture.h"
#include "shell/ui/frm_temp_files.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/program_start.h"
#include "shell/ui/start_jobs.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QLockFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace
{

class ProgramStartTest : public PlanWindowFixture
{
protected:
    // A window made as the program makes it, with these command-line arguments.
    TfrmHaupt &StartWith(const QStringList &arguments)
    {
        // Each start writes LocalSet back in its standard form; the tests keep it in the
        // program's folder.
        EXPECT_TRUE(
            WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                               {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                                QStringLiteral("Temp=") + m_temp, QStringLiteral("StdProject=") + m_plans}));
        m_state = std::make_unique<TKX_ProgramState>();
        m_window = std::make_unique<TfrmHaupt>(*m_state, arguments);
        m_window->PlanDialogs.LoadingHints = [](QWidget *, TKX_BarDocument &, int &) { return false; };
        m_window->PlanDialogs.SaveFileName = [this](QWidget *, const QString &, const QString &,
                                                    const QString &, int &filter) {
            filter = 1;
            return m_saveName;
        };
        m_window->show();
        m_window->FormShow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }

    // The building-shell example as a snapshot in a session folder of the undo root.
    void LeaveSnapshot(const QString &session, const QString &name)
    {
        QDir().mkpath(UndoRoot() + QLatin1Char('/') + session);
        QByteArray bytes = testsupport::readFileBytes(
            QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
        bytes.replace("Type=Brentwick Korvina\r\n", "Type=Brentwick Korvina UNDO Datei\r\n");
        ASSERT_TRUE(testsupport::writeFileBytes(
            UndoRoot() + QLatin1Char('/') + session + QLatin1Char('/') + name, bytes));
    }

    // Every file below a folder, relative to it.
    static QStringList FilesBelow(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }
};

} // namespace

TEST_F(ProgramStartTest, ThePlanOfTheCommandLineOpensAtAFirstStartWithTipsAndLeftOvers)
{
    // Tips on, a snapshot left by a crash, and the plan named by its absolute path.
    ASSERT_TRUE(
        WriteTextFileLines(ProgramPath(QStringLiteral("SysData/korvina3.tip")),
                           {QStringLiteral("Tipps"), QStringLiteral("0"), QStringLiteral("\\tEins\\tA")}));
    LeaveSnapshot(QStringLiteral("session-abgestuerzt"), QStringLiteral("Rohbau.001"));
    const QString plan = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    ASSERT_TRUE(plan.startsWith(QLatin1Char('/')));
    TfrmHaupt &main = StartWith({plan});
    ASSERT_EQ(m_state->TempFiles.Count(), 1);

    // Each dialog the jobs show is recorded with the state of New, Open and Exit, and closed.
    QStringList shown;
    QList<bool> startActionsOn;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown << QString::fromLatin1(dialog->metaObject()->className());
        startActionsOn << (main.acFileNew->isEnabled() || main.acFileOpen->isEnabled() ||
                           main.acExit->isEnabled());
        dialog->reject();
    });
    poll.start();
    EXPECT_FALSE(main.acFileNew->isEnabled());
    bool done = false;
    RunStartJobs(main.StartContext(), nullptr, [&done] { done = true; });
    EXPECT_TRUE(done) << "without a start dialog the jobs run before the call returns";
    poll.stop();

    ASSERT_EQ(main.PlanWindows().size(), 1);
    EXPECT_EQ(main.PlanWindows().front()->FileName(), plan);
    // A plan is open, so no tip; the recovery still asks.
    EXPECT_EQ(shown, QStringList{QStringLiteral("TfrmTempFiles")});
    EXPECT_EQ(startActionsOn, QList<bool>{false}) << "New, Open and Exit stay off while the jobs run";
    EXPECT_TRUE(main.acFileNew->isEnabled());
    EXPECT_TRUE(main.acFileOpen->isEnabled());
    EXPECT_TRUE(main.acExit->isEnabled());
}

TEST_F(ProgramStartTest, AFirstStartFillsTheScreenAndAStoredPlaceWins)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    {
        TfrmHaupt &main = StartWith({});
        EXPECT_TRUE(main.isMaximized()) << "the window fills the screen's free area";
        EXPECT_TRUE(screen->availableGeometry().contains(main.normalGeometry()));
        EXPECT_GE(main.normalGeometry().width(), screen->availableGeometry().width() * 3 / 4 - 1);
        m_window.reset();
        m_state.reset();
    }
    QDir().mkpath(ProgramPath(QStringLiteral("Lokal")));
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("Lokal/korvina3.INI")),
                                   {QStringLiteral("[frmHaupt]"), QStringLiteral("Top=20"),
                                    QStringLiteral("Left=30"), QStringLiteral("Width=700"),
                                    QStringLiteral("Height=500"), QStringLiteral("Maximized=0")}));
    TfrmHaupt &main = StartWith({});
    EXPECT_FALSE(main.isMaximized());
    EXPECT_EQ(main.size(), QSize(700, 500));
}

TEST_F(ProgramStartTest, TheWindowMenuStandsBeforeHelp)
{
    TfrmHaupt &main = StartWith({});
    QStringList titles;
    for (QAction *action : main.menuBar()->actions())
        if (action->menu())
            titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                   QStringLiteral("&Ansicht"), QStringLiteral("&Optionen"),
                                   QStringLiteral("Si&Ge Planung"), QStringLiteral("&Extras"),
                                   QStringLiteral("&Fenster"), QStringLiteral("&Hilfe")}));
}

TEST_F(ProgramStartTest, QtsOwnButtonsSpeakGerman)
{
    QTranslator translator;
    ASSERT_TRUE(InstallQtTranslations(translator)) << "Qt's German translations are installed";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Weiter?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QString yes = box.button(QMessageBox::Yes)->text();
    const QString no = box.button(QMessageBox::No)->text();
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(yes, QStringLiteral("&Ja"));
    EXPECT_EQ(no, QStringLiteral("&Nein"));
    EXPECT_EQ(cancel, QStringLiteral("Abbrechen"));
}

TEST_F(ProgramStartTest, UndoSnapshotsLiveInTheUsersCacheAndGoWithANormalClose)
{
    TfrmHaupt &main = StartWith({});
    main.SetStartActionsEnabled(true);
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    ASSERT_EQ(main.PlanWindows().size(), 1);
    TfrmPlan &window = *main.PlanWindows().front();
    TKX_BarDocument &document = window.BarDocument();
    document.Title = QStringLiteral("Erste Änderung");
    document.DocumentChanged();
    document.WaitForUndoFiles();
    const QString own = document.PrivateUndoFolder();
    EXPECT_TRUE(own.startsWith(UndoRoot() + QStringLiteral("/session-"))) << own.toStdString();
    EXPECT_FALSE(FilesBelow(UndoRoot()).filter(QStringLiteral(".0")).isEmpty()) << "the snapshots are there";

    // Saved under another name, changed and undone: snapshots of both names.
    m_saveName = m_plans + QStringLiteral("/Anderer Name.kvd");
    main.acFileSaveAs->trigger();
    ASSERT_EQ(window.FileName(), m_saveName);
    document.Title = QStringLiteral("Zweite Änderung");
    document.DocumentChanged();
    ASSERT_EQ(document.Undo(), 0);
    document.Title = QStringLiteral("Dritte Änderung");
    document.DocumentChanged();
    document.WaitForUndoFiles();
    main.acFileSave->trigger();

    main.close();
    ASSERT_TRUE(main.PlanWindows().isEmpty());
    Settle();
    EXPECT_EQ(FilesBelow(UndoRoot()), QStringList()) << "nothing is left in the user's undo folder";
    EXPECT_EQ(QDir(m_temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "nothing in the shared temporary folder either";
}

TEST_F(ProgramStartTest, OnlySnapshotsOfAProgramThatNoLongerRunsAreOffered)
{
    // One session folder whose program runs (this process holds its lock), one whose program
    // crashed (its lock names a process that is gone), one of a program that wrote no lock, and
    // an empty left-over.
    LeaveSnapshot(QStringLiteral("session-laeuft"), QStringLiteral("Offen.001"));
    QLockFile running(UndoRoot() + QStringLiteral("/session-laeuft/owner.lock"));
    running.setStaleLockTime(0);
    ASSERT_TRUE(running.tryLock(0));
    LeaveSnapshot(QStringLiteral("session-abgestuerzt"), QStringLiteral("Rohbau.001"));
    {
        QLockFile crashed(UndoRoot() + QStringLiteral("/session-abgestuerzt/owner.lock"));
        ASSERT_TRUE(crashed.tryLock(0));
        // The lock stays behind as a crash leaves it, with a process number no process has.
        QByteArray content =
            testsupport::readFileBytes(UndoRoot() + QStringLiteral("/session-abgestuerzt/owner.lock"));
        content = "2147483646" + content.mid(content.indexOf('\n'));
        crashed.unlock();
        ASSERT_TRUE(testsupport::writeFileBytes(
            UndoRoot() + QStringLiteral("/session-abgestuerzt/owner.lock"), content));
    }
    LeaveSnapshot(QStringLiteral("session-ohnesperre"), QStringLiteral("Keller.001"));
    QDir().mkpath(UndoRoot() + QStringLiteral("/session-leer/korvina-undo-abc123"));

    StartWith({});
    QStringList offered;
    for (int i = 0; i < m_state->TempFiles.Count(); ++i)
        offered << m_state->TempFiles.GetParent(i)->BaseName();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Keller"), QStringLiteral("Rohbau")}));
    EXPECT_FALSE(QFileInfo::exists(UndoRoot() + QStringLiteral("/session-leer")))
        << "an empty left-over goes";
    EXPECT_TRUE(QFileInfo::exists(UndoRoot() + QStringLiteral("/session-laeuft/Offen.001")));
}
