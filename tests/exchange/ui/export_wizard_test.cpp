/*
 * Runs the CSV export wizard from the main window's command through its pages: information, column
 * choice, CSV settings, execution and summary. WithExportWizard prepares a step, triggers the
 * command and hands the open dialog to the step, which works the widgets by object name with mouse
 * and keyboard. The written file is then checked as bytes or through Python's csv module, so the
 * program's own reader takes no part. Tests that replace shared hooks, such as the help opener or
 * the file question, put the old state back before they end.
 */
#include "dialog_test_support.h"
#include "exchange/exchange_test_print.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "exchange/ui/frm_export.h"
#include "foundation/ini_file.h"
#include "plan_window_fixture.h"
#include "platform/help_viewer.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace
{

class ExportWizardTest : public PlanWindowFixture
{
protected:
    // The search covers nested children, so widgets on the wizard's inner pages are found from the
    // dialog itself. The name must exist with this type: the expectation reports a miss but does
    // not stop the call.
    template <class Widget>
    static Widget &ExwField(QWidget &dialog, const char *name)
    {
        auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    // Sends a real mouse click, so a covered or misplaced button fails as it would for a user.
    // QAbstractButton as the type lets push buttons, tool buttons and check boxes share this
    // helper.
    static void ExwClick(QWidget &dialog, const char *name)
    {
        QAbstractButton &button = ExwField<QAbstractButton>(dialog, name);
        // A click on a disabled button would do nothing and the test would fail later in a less
        // clear place. The assertion leaves this helper, not the calling step.
        ASSERT_TRUE(button.isEnabled()) << name;
        // A check box is hit on its box, at its left.
        const QPoint at = qobject_cast<QCheckBox *>(&button) ? QPoint(6, button.height() / 2) : button.rect().center();
        QTest::mouseClick(&button, Qt::LeftButton, {}, at);
    }

    // Opens the wizard from the main window's export command and runs the step on it.
    void WithExportWizard(const std::function<void(TfrmExport &)> &step)
    {
        QAction *action = m_window->Actions().Action(QStringLiteral("acFileExport"));
        ASSERT_NE(action, nullptr);
        // The command's enabled state follows the current plan and is brought up to date here
        // before it is tested.
        m_window->Actions().UpdateMainActions();
        ASSERT_TRUE(action->isEnabled());
        bool ran = false;
        // The step is registered before the command is triggered, because the wizard is worked on
        // while trigger() is still running. The flag ran then tells a step that ran from a wizard
        // that never opened.
        OnNextDialog<TfrmExport>([&](TfrmExport &wizard) {
            ran = true;
            step(wizard);
            // A step may leave the wizard open, also when one of its assertions returns early.
            // Rejecting it here lets the command come to its end.
            if (wizard.isVisible())
                wizard.reject();
        });
        action->trigger();
        EXPECT_TRUE(ran);
    }

    // Clicks the entry of the list with the text (by default with Ctrl held: added to the
    // selection).
    static void ExwPick(QListWidget &list, const QString &text, Qt::KeyboardModifiers keys = Qt::ControlModifier)
    {
        // The match is exact and must be unique, so a column whose name merely contains the text
        // is not picked.
        const QList<QListWidgetItem *> found = list.findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // Scrolling comes before asking for the rectangle. The rectangle is in viewport
        // coordinates, and a click on an entry outside the visible part would miss it.
        list.scrollToItem(found.front());
        const QRect rect = list.visualItemRect(found.front());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, keys, rect.center());
    }

    static QStringList ExwTexts(const QListWidget &list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.item(i)->text();
        return texts;
    }

    // The name of the plan's column tied to the link kind.
    static QString ExwColumnOfLink(TKX_BarDocument &document, int link)
    {
        // Columns are found by what they are linked to, so the tests do not depend on the names
        // the plan gives them. The first match counts; without one the test fails and an empty
        // name comes back.
        TKX_ProfilDef &profile = document.Profile();
        for (int i = 0; i < profile.Count(); ++i)
            if (profile.GetField(i)->Link() == link)
                return profile.GetField(i)->Name();
        ADD_FAILURE() << link;
        return QString();
    }

    // The records of a CSV file as Python's csv module reads them (independent of our reader).
    static std::vector<QStringList> ExwReadWithPython(const QString &file, const QString &delimiter)
    {
        // Without python3 on the machine the result is empty, and callers skip their comparison in
        // that case instead of failing.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return {};
        // The script picks the encoding by the UTF-8 byte order mark and takes cp1252 without it.
        // newline='' leaves line ends to the csv module, which needs that to treat breaks inside
        // quoted values properly. JSON carries the records back, so delimiters and quotes in the
        // values need no second parsing.
        const QString script = QStringLiteral(
            "import csv, json, sys\n"
            "data = open(sys.argv[1], 'rb').read()\n"
            "text = data[3:].decode('utf-8') if data.startswith(b'\\xef\\xbb\\xbf') else data.decode('cp1252')\n"
            "import io\n"
            "rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=sys.argv[2], quotechar='\"'))\n"
            "print(json.dumps(rows))\n");
        QProcess process;
        process.start(python, {QStringLiteral("-c"), script, file, delimiter});
        // Up to 30 seconds are allowed. Reading the error output belongs to the failure text of
        // the exit code check below.
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        std::vector<QStringList> records;
        for (const QJsonValue &row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
            QStringList values;
            for (const QJsonValue &value : row.toArray())
                values << value.toString();
            records.push_back(values);
        }
        return records;
    }
};

} // namespace

// From the main window: the columns chosen and ordered, the row number added, the target typed
// without folder and extension (it goes into the project folder as .csv); the file written is
// read by Python's csv module to the plan's texts, row by row.
TEST_F(ExportWizardTest, TheWizardWritesTheChosenColumnsAsASpreadsheetReadsThem)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    // The three names are looked up before the wizard opens, since its lists show the columns by
    // name.
    const QString activity = ExwColumnOfLink(document, 13);
    const QString start = ExwColumnOfLink(document, 1);
    const QString end = ExwColumnOfLink(document, 2);
    const QString target = m_plans + QStringLiteral("/Termine.csv");
    WithExportWizard([&](TfrmExport &wizard) {
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Export Assistent"));
        EXPECT_EQ(wizard.CurrentPage(), TfrmExport::tsInfo);
        EXPECT_EQ(ExwField<QLabel>(wizard, "lblInfo").text(),
                  QStringLiteral("Sie haben die Datei <%1> zum Exportieren ausgewählt. Wenn Sie fortfahren möchten, "
                                 "dann klicken Sie bitte auf \"Weiter\".")
                      .arg(document.FileName()));
        // The hint belongs to plans without bars, and this example has some.
        EXPECT_FALSE(ExwField<QLabel>(wizard, "lblHinweis").isVisible());
        EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnBack").isEnabled());
        EXPECT_FALSE(SaveScreenshot(wizard, QStringLiteral("export_wizard_1_info")).isEmpty());
        ExwClick(wizard, "btnNext");

        ASSERT_EQ(wizard.CurrentPage(), TfrmExport::tsFeldAuswahl);
        auto &source = ExwField<QListWidget>(wizard, "lbxSource");
        auto &chosen = ExwField<QListWidget>(wizard, "lbxTarget");
        EXPECT_EQ(source.count(), document.Profile().Count());
        // Weiter stays off as long as no column is chosen.
        EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
        // The clicks come in the order end, activity, start, on purpose not tied to the list's
        // order, to show that the click order does not matter for what is added.
        ExwPick(source, end);
        ExwPick(source, activity);
        ExwPick(source, start);
        ExwClick(wizard, "sbAddField");
        // In the order of the list they came from.
        const int endAt = ExwTexts(chosen).indexOf(end);
        EXPECT_EQ(chosen.count(), 3);
        // Columns are moved, not copied: the source list shrinks by the same three.
        EXPECT_EQ(source.count(), document.Profile().Count() - 3);
        EXPECT_TRUE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
        // The end column goes last.
        ExwPick(chosen, end, Qt::NoModifier);
        // The buttons follow the list that holds the selection. With an entry picked on the chosen
        // side, removing is possible and adding is not.
        EXPECT_TRUE(ExwField<QToolButton>(wizard, "sbDelField").isEnabled());
        EXPECT_FALSE(ExwField<QToolButton>(wizard, "sbAddField").isEnabled());
        // The end column moves down from where it landed to index 2. From index 0 that takes two
        // clicks, from 1 one click, and from 2 none.
        for (int i = endAt; i < 2; ++i)
            ExwClick(wizard, "sbOrderDown");
        EXPECT_EQ(ExwTexts(chosen).last(), end);
        // An entry at the bottom can move up but not down.
        EXPECT_FALSE(ExwField<QToolButton>(wizard, "sbOrderDown").isEnabled());
        EXPECT_TRUE(ExwField<QToolButton>(wizard, "sbOrderUp").isEnabled());
        EXPECT_FALSE(SaveScreenshot(wizard, QStringLiteral("export_wizard_2_columns")).isEmpty());
        // The order is read off the list here and later builds the expected header and records, so
        // the file is held against what the user saw.
        const QStringList order = ExwTexts(chosen);
        ExwClick(wizard, "btnNext");

        ASSERT_EQ(wizard.CurrentPage(), TfrmExport::tsCSVParam);
        // This is the last page with input, so the button that led onward now carries the
        // finishing text.
        EXPECT_EQ(ExwField<QPushButton>(wizard, "btnNext").text(), QStringLiteral("&Fertigstellen"));
        EXPECT_EQ(ExwField<QComboBox>(wizard, "peCSVQuote").currentText(), QStringLiteral("\""));
        EXPECT_EQ(ExwField<QComboBox>(wizard, "peCSVFieldDelimiter").currentText(), QStringLiteral(";"));
        EXPECT_EQ(ExwField<QComboBox>(wizard, "peCSVRecordDelimiter").currentText(), QStringLiteral("<CRLF>"));
        EXPECT_TRUE(ExwField<QCheckBox>(wizard, "cedHeaderLine").isChecked());
        auto &file = ExwField<QComboBox>(wizard, "mruResultFile");
        // The suggested target is the plan's own folder and base name with the extension csv.
        EXPECT_EQ(file.currentText(), m_plans + QStringLiteral("/rohbau-lindenstrasse.csv"));
        ExwClick(wizard, "cedLineNumber");
        EXPECT_TRUE(ExwField<QCheckBox>(wizard, "cedLineNumber").isChecked());
        // Key presses go to the focused widget of the active window, so the wizard is made active
        // before the name field gets the focus.
        QApplication::setActiveWindow(&wizard);
        file.lineEdit()->setFocus();
        file.lineEdit()->selectAll();
        QTest::keyClick(file.lineEdit(), Qt::Key_Delete);
        // An empty target keeps the finishing button off; typing a name turns it on again.
        EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
        QTest::keyClicks(file.lineEdit(), QStringLiteral("Termine"));
        EXPECT_TRUE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
        // Leaving the field completes the name: "Termine" becomes the project folder, a slash and
        // Termine.csv.
        QTest::keyClick(file.lineEdit(), Qt::Key_Tab);
        EXPECT_EQ(file.currentText(), target);
        EXPECT_FALSE(SaveScreenshot(wizard, QStringLiteral("export_wizard_3_settings")).isEmpty());
        // The running export's page, half way.
        const auto progress = wizard.Exchange().onProgress;
        // The wizard's own progress handler is wrapped, not replaced: it runs first, so the page
        // already shows the position when the picture is taken. The half is an integer division,
        // so with 15 records the picture is taken at position 7.
        wizard.Exchange().onProgress = [&](int position, int last) {
            progress(position, last);
            if (position == last / 2) {
                EXPECT_EQ(wizard.CurrentPage(), TfrmExport::tsExecute);
                SaveScreenshot(wizard, QStringLiteral("export_wizard_4_execute"));
            }
        };
        ExwClick(wizard, "btnNext");

        // The export runs within the click, so the summary is there as soon as the click returns.
        ASSERT_EQ(wizard.CurrentPage(), TfrmExport::tsSummary);
        EXPECT_EQ(wizard.ExportResult(), 0);
        EXPECT_EQ(ExwField<QLabel>(wizard, "lblSummary").text(),
                  QStringLiteral("Der Export in die Datei <%1> wurde erfolgreich durchgeführt.").arg(target));
        EXPECT_EQ(ExwField<QPushButton>(wizard, "btnCancel").text(), QStringLiteral("B&eenden"));
        // After the export there is no way on or back; closing is what remains.
        EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
        EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnBack").isEnabled());
        EXPECT_FALSE(SaveScreenshot(wizard, QStringLiteral("export_wizard_5_summary")).isEmpty());
        ExwClick(wizard, "btnCancel");
        EXPECT_FALSE(wizard.isVisible());

        // What the file must hold: the header, then per bar of the active layer its row title
        // and the chosen columns' texts.
        std::vector<QStringList> expected;
        // The row number chosen on the settings page adds a leading column with the heading ROW.
        // Headings are written in capitals, so the expected names are converted too.
        QStringList header{QStringLiteral("ROW")};
        for (const QString &name : order)
            header << name.toUpper();
        expected.push_back(header);
        TKX_CalendarLayer *layer = document.GetActiveLayer();
        // The expectation is built from the document itself, in the order of the layer's bars. A
        // bar's row title stands in the ROW column, and field texts lose their outer blanks.
        for (int i = 0; i < layer->Bars().Count(); ++i) {
            const TKX_BarNode *bar = layer->Bars().GetItem(i);
            QString title;
            document.GetRowTitle(bar->Row, title);
            QStringList values{title};
            for (const QString &name : order)
                values << bar->FieldValues().FindByDisplayName(name)->PlainText().trimmed();
            expected.push_back(values);
        }
        // The comparison would say little about a nearly empty plan, so more than ten records,
        // header included, are required.
        ASSERT_GT(expected.size(), 10u);
        const std::vector<QStringList> read = ExwReadWithPython(target, QStringLiteral(";"));
        // An empty result means that Python was not found. The byte checks below hold in either
        // case.
        if (!read.empty()) {
            EXPECT_EQ(read, expected);
        }
        // Lines end with CR LF only.
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        EXPECT_TRUE(bytes.startsWith("\"ROW\";"));
        // As many CR LF pairs as records also shows that the last record ends with one and that no
        // value carries a pair of its own.
        EXPECT_EQ(bytes.count("\r\n"), qsizetype(expected.size()));
        // Quote, semicolon and line end in a row would mean a delimiter after a record's last
        // value.
        EXPECT_FALSE(bytes.contains("\";\r\n"));
    });
    // The target is the first recent export file.
    TKX_IniFile &settings = m_window->State().UserSettings.Ini();
    // Recent export files lie in the user settings under a count and numbered keys that begin with
    // 0.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Export CSV"), QStringLiteral("Count")), 1);
    EXPECT_EQ(settings.ReadString(QStringLiteral("Export CSV"), QStringLiteral("0")), target);
}

// An existing target asks before it is overwritten: No empties the name and stays; Yes writes
// it, with the tab as delimiter, and the recent list keeps the name once.
TEST_F(ExportWizardTest, AnExistingTargetIsOverwrittenOnlyWhenTheUserSaysYes)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    const QString target = m_plans + QStringLiteral("/vorhanden.csv");
    // The file is there before the wizard runs, with a content the export does not produce. A
    // header read back later proves that it was overwritten.
    ASSERT_TRUE(WriteTextFileLines(target, {QStringLiteral("alt")}));
    const QString activity = ExwColumnOfLink(document, 13);
    // The second run finds the target in the recent list, which shows that using a name again does
    // not add it twice.
    for (int run = 0; run < 2; ++run) {
        WithExportWizard([&](TfrmExport &wizard) {
            ExwClick(wizard, "btnNext");
            ExwPick(ExwField<QListWidget>(wizard, "lbxSource"), activity);
            ExwClick(wizard, "sbAddField");
            ExwClick(wizard, "btnNext");
            auto &file = ExwField<QComboBox>(wizard, "mruResultFile");
            // findText gives -1 for a name not in the list. After the first run the target is
            // entry 0.
            EXPECT_EQ(file.findText(target), run == 0 ? -1 : 0);
            file.setEditText(target);
            ExwField<QComboBox>(wizard, "peCSVFieldDelimiter").setCurrentText(QStringLiteral("<TAB>"));
            // The answer is queued before the click, because the question comes up while the click
            // is being handled.
            m_prompt.Queue(prNo);
            ExwClick(wizard, "btnNext");
            EXPECT_EQ(wizard.CurrentPage(), TfrmExport::tsCSVParam);
            EXPECT_EQ(file.currentText(), QString());
            EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
            // back() takes the latest question, since the second run must not be judged by one
            // from the first.
            ASSERT_FALSE(Questions().empty());
            EXPECT_EQ(Questions().back().text,
                      QStringLiteral("Die Datei existiert bereits! Möchten Sie die Datei überschreiben?"));
            // The No emptied the field, so the target has to be entered again before the export
            // can go on.
            file.setEditText(target);
            m_prompt.Queue(prYes);
            ExwClick(wizard, "btnNext");
            EXPECT_EQ(wizard.CurrentPage(), TfrmExport::tsSummary);
            EXPECT_EQ(wizard.ExportResult(), 0);
        });
        // The delimiter chosen as <TAB> in the box is a real tab character in the file.
        const std::vector<QStringList> read = ExwReadWithPython(target, QStringLiteral("\t"));
        if (!read.empty()) {
            // More than the header must be there. The row number is off in this test, so the
            // header is the activity column alone.
            ASSERT_GT(read.size(), 1u);
            EXPECT_EQ(read.front(), QStringList({activity.toUpper()}));
        }
    }
    TKX_IniFile &settings = m_window->State().UserSettings.Ini();
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Export CSV"), QStringLiteral("Count")), 1);
}

// A plan without bars shows the hint; the export writes the header line alone. Hilfe shows the
// page's help.
TEST_F(ExportWizardTest, AnEmptyPlanShowsTheHintAndWritesTheHeaderOnly)
{
    TfrmHaupt &main = Start();
    // The dates are prepared before the new-plan command runs, as the command asks for them.
    AnswerNewPlan(main, QDate(2025, 3, 3), QDate(2025, 6, 27));
    main.acFileNew->trigger();
    TfrmPlan *plan = main.CurrentPlanForm();
    ASSERT_NE(plan, nullptr);
    const QString saved = m_plans + QStringLiteral("/leer.kvd");
    // The plan is saved under a name first; the wizard derives its default target leer.csv from
    // it.
    ASSERT_EQ(plan->BarDocument().SaveToFile(saved), TKX_SaveResult::Saved);
    const QString activity = ExwColumnOfLink(plan->BarDocument(), 13);
    WithExportWizard([&](TfrmExport &wizard) {
        EXPECT_TRUE(ExwField<QLabel>(wizard, "lblHinweis").isVisible());
        EXPECT_EQ(ExwField<QLabel>(wizard, "lblHinweis").text(),
                  QStringLiteral("ACHTUNG HINWEIS : \r\nDie Datei enthält keine Positionen, ein Export kann nur die "
                                 "Spaltenüberschriften ausgeben."));
        ExwClick(wizard, "btnNext");
        // Hilfe shows the help of the page at hand.
        QList<QUrl> opened;
        // The help viewer is one shared instance. Its help file is remembered here and set back
        // below, and the opener records the address instead of starting a browser.
        const QString helpFile = TKX_HelpViewer::Instance().HelpFile();
        TKX_HelpViewer::Instance().SetHelpFile(QStringLiteral(KORVINA_SOURCE_DIR "/data/help/index.html"));
        TKX_HelpViewer::Instance().SetOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        ExwClick(wizard, "btnHelp");
        // The opener refers to the local list opened, so it is removed while that list still
        // exists. This comes ahead of the assertion, which could leave the step early.
        TKX_HelpViewer::Instance().SetOpener(nullptr);
        TKX_HelpViewer::Instance().SetHelpFile(helpFile);
        ASSERT_EQ(opened.size(), 1);
        // The anchor belongs to the column page, the one showing when Hilfe was clicked.
        EXPECT_TRUE(opened.front().toString().endsWith(QStringLiteral("export_csv.html#spalten")))
            << opened.front().toString().toStdString();
        ExwPick(ExwField<QListWidget>(wizard, "lbxSource"), activity);
        ExwClick(wizard, "sbAddField");
        // The first click leads to the settings page, and the second exports to the suggested
        // target without changing a setting.
        ExwClick(wizard, "btnNext");
        ExwClick(wizard, "btnNext");
        EXPECT_EQ(wizard.ExportResult(), 0);
    });
    QFile written(m_plans + QStringLiteral("/leer.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // No row number was asked for, so the whole file is one quoted heading with its line end and
    // no delimiter.
    EXPECT_EQ(written.readAll(), "\"" + activity.toUpper().toLatin1() + "\"\r\n");
}

// A target that cannot be written: the component's warning, then the summary in red with the
// number -1; Back is not offered.
TEST_F(ExportWizardTest, AFailedExportIsReportedWithItsNumber)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    const QString activity = ExwColumnOfLink(document, 13);
    // The folder does not exist below the test's root, so the file cannot be opened for writing.
    const QString target = m_root + QStringLiteral("/fehlt/ordner/Termine.csv");
    WithExportWizard([&](TfrmExport &wizard) {
        ExwClick(wizard, "btnNext");
        ExwPick(ExwField<QListWidget>(wizard, "lbxSource"), activity);
        ExwClick(wizard, "sbAddField");
        ExwClick(wizard, "btnNext");
        ExwField<QComboBox>(wizard, "mruResultFile").setEditText(target);
        ExwClick(wizard, "btnNext");
        // A failed export also ends on the summary page; the result number and the text tell it
        // from a good one.
        ASSERT_EQ(wizard.CurrentPage(), TfrmExport::tsSummary);
        EXPECT_EQ(wizard.ExportResult(), -1);
        QLabel &summary = ExwField<QLabel>(wizard, "lblSummary");
        EXPECT_EQ(summary.text(), QStringLiteral("Der Export wurde NICHT ausgeführt. Die Exportfunktion meldete eine "
                                                 "Fehlfunktion mit der Nummer <-1>."));
        EXPECT_EQ(summary.styleSheet(), QStringLiteral("color: red;"));
        EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnBack").isEnabled());
        EXPECT_FALSE(SaveScreenshot(wizard, QStringLiteral("export_wizard_6_failed")).isEmpty());
    });
    // The warning must come exactly once, in addition to the text on the summary page.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().kind, pkWarning);
    EXPECT_EQ(Messages().front().text,
              QStringLiteral("Fehler beim Öffnen/Schreiben der Datei.\r\nMöglicherweise ist die Datei bereits geöffnet!"));
    // A failed export must not create the missing folder or the file.
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The browse button opens the save dialog in the target's folder with its name without
// extension; the chosen file becomes the target. Without column the column page keeps Weiter
// off.
TEST_F(ExportWizardTest, TheBrowseButtonChoosesTheTarget)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    const QString activity = ExwColumnOfLink(document, 13);
    // The question for the target is a replaceable static function. The old one is kept here and
    // put back after the wizard, so later tests get it again.
    const auto savedAsk = TfrmExport::AskTargetFile;
    QStringList asked;
    const QString chosen = m_plans + QStringLiteral("/gewaehlt.csv");
    // Instead of a file dialog this notes the suggested folder and name and answers with a fixed
    // path.
    TfrmExport::AskTargetFile = [&](QWidget *, const QString &folder, const QString &name) {
        asked << folder << name;
        return chosen;
    };
    WithExportWizard([&](TfrmExport &wizard) {
        ExwClick(wizard, "btnNext");
        ExwClick(wizard, "sbAddAllFields");
        // All columns have moved over, and with at least one chosen Weiter is on.
        EXPECT_EQ(ExwField<QListWidget>(wizard, "lbxSource").count(), 0);
        EXPECT_TRUE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
        // Removing starts from the chosen list.
        EXPECT_FALSE(ExwField<QToolButton>(wizard, "sbDelAllFields").isEnabled());
        // A selection in the chosen list is what turns on the button for removing all.
        ExwPick(ExwField<QListWidget>(wizard, "lbxTarget"), activity, Qt::NoModifier);
        ExwClick(wizard, "sbDelAllFields");
        EXPECT_EQ(ExwField<QListWidget>(wizard, "lbxTarget").count(), 0);
        // With the chosen list empty again Weiter goes off, so the rule holds after removing as
        // well as at the start.
        EXPECT_FALSE(ExwField<QPushButton>(wizard, "btnNext").isEnabled());
        ExwPick(ExwField<QListWidget>(wizard, "lbxSource"), activity);
        ExwClick(wizard, "sbAddField");
        ExwClick(wizard, "btnNext");
        ExwClick(wizard, "mruResultFileButton");
        // The chosen path is taken over as the target at once, with no need to leave the field.
        EXPECT_EQ(wizard.TargetFile(), chosen);
        ExwClick(wizard, "btnBack");
        EXPECT_EQ(wizard.CurrentPage(), TfrmExport::tsFeldAuswahl);
    });
    TfrmExport::AskTargetFile = savedAsk;
    // Exactly one pair shows that the question was asked once, with the folder apart from the name
    // and the name without its extension.
    EXPECT_EQ(asked, QStringList({m_plans, QStringLiteral("rohbau-lindenstrasse")}));
}
