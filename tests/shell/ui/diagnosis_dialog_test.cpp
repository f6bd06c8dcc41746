// The diagnosis opened from the Help menu of the real main window: the settings files, the
// install history, the program's registry entries, the system folders and the mailed report.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "foundation/date_helpers.h"
#include "foundation/path_macros.h"
#include "platform/registry.h"
#include "shell/ui/folder_browser.h"
#include "shell/ui/frm_diagnosis.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace
{

// Adds nothing to the fixture and only gives the window tests their suite name; the date test
// below is a plain TEST and needs no window.
class DiagnosisDialogTest : public PlanWindowFixture
{
};

TEST(DiagnosisInstallDate, ReadsMonthFirstDatesInTheProgramsForm)
{
    // The month comes first, with slashes or dashes: "01-02-2003" is 2 January, at midnight
    // because no time is given. "13/01/2003" would need a month 13 and gives 0; it is not read as
    // day first. Text without a date and an empty string give 0 as well.
    const std::vector<std::pair<QString, double>> cases = {
        {QStringLiteral("12/31/2004 10:00:00"), EncodeDateTime(2004, 12, 31, 10, 0, 0)},
        {QStringLiteral("01-02-2003"), EncodeDateTime(2003, 1, 2, 0, 0, 0)},
        {QStringLiteral("13/01/2003"), 0},
        {QStringLiteral("kein Datum"), 0},
        {QString(), 0},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(InstallDateOf(text), value) << text.toStdString();
}

TEST_F(DiagnosisDialogTest, ListsTheFilesHistoryRegistryAndFoldersAndBuildsTheReport)
{
    TfrmHaupt &main = Start({QStringLiteral("[Standard]"), QStringLiteral("Kalender=D_BW.CAL")});
    // Count gives the number of installations, and each key carries its installation's number from
    // 1. The second date has no time, so both forms of a date reach the history table.
    const QStringList history = {QStringLiteral("[System]"), QStringLiteral("Count=2"), QStringLiteral("[Installation]"),
                                 QStringLiteral("Username1=bauleiter"), QStringLiteral("DateTime1=12/31/2004 10:00:00"),
                                 QStringLiteral("PrgVersion1=3.0.1.10"), QStringLiteral("Username2=polier"),
                                 QStringLiteral("DateTime2=06/15/2006"), QStringLiteral("PrgVersion2=3.0.2.4")};
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.ihs")), history));
    {
        // The block ends the registry object before the dialog reads the entries.
        TKX_Registry registry;
        registry.WriteString(QStringLiteral("Software\\Brentwick\\Korvina 3.0"), QStringLiteral("Sprache"),
                             QStringLiteral("DEU"));
        registry.WriteString(QLatin1String(kRegShellFoldersKey), QStringLiteral("Local Settings"),
                             QStringLiteral("/home/bau/lokal"));
    }
    // The user settings are written out before the dialog opens; its page "SET-Datei" is checked
    // for a [Path] section below.
    ASSERT_TRUE(m_state->UserSettings.Save());
    QAction *action = main.findChild<QAction *>(QStringLiteral("acHelpDiagnose"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    QString report;
    // Queued before the trigger, which comes back only when the dialog has closed. The report is
    // therefore copied into a variable of the test, where it can still be checked afterwards.
    OnNextDialog<TfrmDiagnose>([&report](TfrmDiagnose &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Diagnose"));
        QStringList tabs;
        for (int i = 0; i < dialog.Pages()->count(); ++i)
            tabs << dialog.Pages()->tabText(i);
        EXPECT_EQ(tabs, QStringList({QStringLiteral("INI-Datei"), QStringLiteral("SET-Datei"),
                                     QStringLiteral("Installationshistorie"), QStringLiteral("Registry Einträge"),
                                     QStringLiteral("Administration"), QStringLiteral("Systemordner")}));
        EXPECT_TRUE(dialog.IniText()->toPlainText().contains(QStringLiteral("Kalender=D_BW.CAL")));
        EXPECT_TRUE(dialog.SetText()->toPlainText().contains(QStringLiteral("[Path]")));
        // A text edit hands out its lines with a bare \n, unlike the report, whose lines are
        // joined with \r\n.
        EXPECT_TRUE(dialog.SetText()->toPlainText().contains(QStringLiteral("----------------------------\n%APPL%=")));
        // Checked first, because item() returns null for a row that does not exist.
        ASSERT_EQ(dialog.History()->rowCount(), 2);
        EXPECT_EQ(dialog.History()->item(0, 0)->text(), QStringLiteral("3.0.1.10"));
        // Column 0 holds the version, 1 the date and 4 the user. "12/31/2004 10:00:00" is shown
        // day first with its time, while "06/15/2006" becomes "15.06.2006" without an added
        // midnight.
        EXPECT_EQ(dialog.History()->item(0, 1)->text(), QStringLiteral("31.12.2004 10:00:00"));
        EXPECT_EQ(dialog.History()->item(1, 4)->text(), QStringLiteral("polier"));
        EXPECT_EQ(dialog.History()->item(1, 1)->text(), QStringLiteral("15.06.2006"));
        // The program's keys and the shell folders of its registry store.
        QStringList keys;
        // A top-level item shows just the last part of its key's path: "Korvina 3.0" stands for
        // the key written above under Software\Brentwick.
        for (int i = 0; i < dialog.Registry()->topLevelItemCount(); ++i)
            keys << dialog.Registry()->topLevelItem(i)->text(0);
        EXPECT_TRUE(keys.contains(QStringLiteral("Korvina 3.0")));
        EXPECT_TRUE(keys.contains(QStringLiteral("Shell Folders")));
        EXPECT_TRUE(dialog.ReportLines().contains(QStringLiteral("      Sprache=DEU")));
        EXPECT_TRUE(dialog.ReportLines().contains(QStringLiteral("      Local Settings=/home/bau/lokal")));
        EXPECT_GE(dialog.Folders()->topLevelItemCount(), 5);
        report = dialog.BuildReportText();
        // Index 3 is the registry page in the tab order checked above; it is brought to the front
        // for the picture.
        dialog.Pages()->setCurrentIndex(3);
        SaveScreenshot(dialog, QStringLiteral("diagnosis"));
        dialog.CloseButton()->click();
    });
    action->trigger();
    // The report begins with the history file and ends with the registry and folder lines.
    EXPECT_TRUE(report.startsWith(QStringLiteral("[System]\r\nCount=2")));
    // The three bare \n between the \r\n pairs belong to the expected text, so making the report's
    // line ends uniform would fail here.
    EXPECT_TRUE(report.contains(QStringLiteral("\r\n\n\n\r\nRegistry\r\n--------\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("Systemordner")));
}

// The Administration page shows red while the registry has no "Local Settings" entry (the local
// settings then live where the program chose); "Pfad einstellen" writes the chosen folder without
// asking, and the page turns green. A present entry is changed only after the user confirms.
TEST_F(DiagnosisDialogTest, TheAdministrationPageWritesTheLocalSettingsEntry)
{
    Start();
    {
        // Removes the entry, so that the first click below meets the missing case.
        TKX_Registry registry;
        registry.DeleteValue(QLatin1String(kRegShellFoldersKey), QLatin1String(kRegLocalSettingsValue));
    }
    // Must be read before the button is pressed, because the macro follows the registry entry once
    // one is written.
    const QString fallback = PathMacroFolder(QStringLiteral("%LOCALSET%"));
    const QString first = m_dir.filePath(QStringLiteral("lokal"));
    const QString second = m_dir.filePath(QStringLiteral("anders"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    // Ask() gives access to a hook shared by the whole program, so the old one is kept and put
    // back at the end.
    const TkxPathDialog::Asker saved = TkxPathDialog::Ask();
    QStringList starts;
    QString answer;
    // Stands in for the folder dialog: it records the folder it was to start at and returns
    // `answer` as the user's choice. Both are captured by reference, so setting `answer` before a
    // click decides what that click picks.
    TkxPathDialog::Ask() = [&](QWidget *, const QString &, const QString &start) -> std::optional<QString> {
        starts << start;
        return answer;
    };
    OnNextDialog<TfrmDiagnose>([&](TfrmDiagnose &dialog) {
        QWidget *page = dialog.findChild<QWidget *>(QStringLiteral("tsAdministration"));
        ASSERT_NE(page, nullptr);
        // The page must be in front, as a picture on a hidden tab page does not count as visible.
        dialog.Pages()->setCurrentWidget(page);
        EXPECT_TRUE(dialog.LocalSetMissing());
        EXPECT_TRUE(dialog.RedPicture()->isVisible());
        EXPECT_FALSE(dialog.GreenPicture()->isVisible());
        SaveScreenshot(dialog, QStringLiteral("diagnosis-administration"));

        // Missing: written without a question.
        m_prompt.ClearLog();
        answer = first;
        QTest::mouseClick(dialog.SetLocalSetButton(), Qt::LeftButton);
        EXPECT_TRUE(m_prompt.Log().empty());
        EXPECT_EQ(LocalSettingsEntry(), first);
        EXPECT_EQ(PathMacroFolder(QStringLiteral("%LOCALSET%")), first);
        EXPECT_FALSE(dialog.LocalSetMissing());
        EXPECT_FALSE(dialog.RedPicture()->isVisible());
        EXPECT_TRUE(dialog.GreenPicture()->isVisible());
        EXPECT_EQ(dialog.Pages()->currentWidget(), page);

        // Present: the user is asked; No keeps the entry, Yes changes it.
        answer = second;
        // The reply is queued before the click, because the question is asked and answered before
        // mouseClick() returns.
        m_prompt.Queue(prNo);
        QTest::mouseClick(dialog.SetLocalSetButton(), Qt::LeftButton);
        ASSERT_EQ(m_prompt.Log().size(), 1u);
        EXPECT_EQ(m_prompt.Log()[0].kind, pkConfirmation);
        EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral("Bitte beachten Sie, daß in diesem Pfad")));
        EXPECT_EQ(LocalSettingsEntry(), first);
        m_prompt.Queue(prYes);
        QTest::mouseClick(dialog.SetLocalSetButton(), Qt::LeftButton);
        EXPECT_EQ(LocalSettingsEntry(), second);
        dialog.CloseButton()->click();
    });
    m_window->findChild<QAction *>(QStringLiteral("acHelpDiagnose"))->trigger();
    // Put back after the dialog has closed. The replacement refers to local variables of this test
    // and must not be called once they are gone.
    TkxPathDialog::Ask() = saved;
    // The folder dialog starts at the local-settings folder in force.
    EXPECT_EQ(starts, QStringList({fallback, first, first}));
}

TEST_F(DiagnosisDialogTest, AMailThatCannotBeHandedOffIsReported)
{
    Start();
    const QByteArray saved = qgetenv("KORVINA_MAIL_PROGRAM");
    // No such program exists, so the hand-off fails without starting a mail program.
    qputenv("KORVINA_MAIL_PROGRAM", QByteArray("/gibt/es/nicht"));
    // Nothing else closes the dialog here, so the test relies on the mail button ending it even
    // when the hand-off fails.
    OnNextDialog<TfrmDiagnose>([](TfrmDiagnose &dialog) { dialog.MailButton()->click(); });
    m_window->findChild<QAction *>(QStringLiteral("acHelpDiagnose"))->trigger();
    qputenv("KORVINA_MAIL_PROGRAM", saved);
    ASSERT_FALSE(m_prompt.Log().empty());
    // Only the last message is compared, so earlier ones do not disturb the check.
    EXPECT_EQ(m_prompt.Log().back().text, QStringLiteral("Fehler bei Aufruf des Mail Programmes !!!"));
}

} // namespace
