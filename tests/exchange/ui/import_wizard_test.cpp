/*
 * Drives the import wizard through its own widgets with simulated clicks and key presses, then
 * checks the plan it leaves behind. Each test prepares source files, starts the main window, and
 * hands a step to WithImportWizard, which opens the dialog from the import command and runs the
 * step inside it. Steps move page by page with the Next button and check the current page before
 * touching its fields. After the wizard closes, tests read the opened plan, the written files or
 * the number of windows. Messages and questions gather in a log shared across a test, so steps
 * clear it between phases.
 */
#include "dialog_test_support.h"
#include "exchange/exchange_test_print.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_node_list.h"
#include "exchange/ui/frm_import.h"
#include "foundation/ini_file.h"
#include "plan_window_fixture.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace
{

// Chosen as project dates on the options page. They differ from the current date and from the
// dates in the sources, so a plan that shows them must have taken them from the wizard.
const QDate kIwStart(2027, 3, 1); // a Monday
const QDate kIwEnd(2028, 2, 29);

// Adds no state of its own. The helpers are static except WithImportWizard and IwMessages, which
// need the fixture's window and its message log.
class ImportWizardTest : public PlanWindowFixture
{
protected:
    // Searches the whole widget tree below the dialog by object name and type, so fields on pages
    // not currently shown are found too. The name must exist with that type, because the result is
    // dereferenced; the failure text carries the name.
    template <class Widget>
    static Widget &IwField(QWidget &dialog, const char *name)
    {
        auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    // Sends a real mouse click instead of calling click(), so the button has to be reachable as it
    // is for a user. A disabled button would swallow the click silently, hence the check first. A
    // failed ASSERT leaves only this helper, not the calling test.
    static void IwClick(QWidget &dialog, const char *name)
    {
        QAbstractButton &button = IwField<QAbstractButton>(dialog, name);
        ASSERT_TRUE(button.isEnabled()) << name;
        // A check box reacts only on its indicator and label, so the centre of a wide one can
        // miss; six pixels from the left edge hits the indicator.
        const QPoint at = qobject_cast<QCheckBox *>(&button) ? QPoint(6, button.height() / 2) : button.rect().center();
        QTest::mouseClick(&button, Qt::LeftButton, {}, at);
    }

    // Replaces the text by typing over the selection, which raises the same edit signals as a
    // user's input. The box must be editable, otherwise it has no line edit.
    static void IwType(QComboBox &box, const QString &text)
    {
        box.lineEdit()->setFocus();
        box.lineEdit()->selectAll();
        QTest::keyClicks(box.lineEdit(), text);
    }

    // Opens the wizard from the main window's import command and runs the step on it.
    void WithImportWizard(const std::function<void(TfrmImport &)> &step)
    {
        QAction *action = m_window->Actions().Action(QStringLiteral("acFileImport"));
        ASSERT_NE(action, nullptr);
        // The enabled state is brought up to date by hand, so that the check below sees the
        // current state of the window.
        m_window->Actions().UpdateMainActions();
        ASSERT_TRUE(action->isEnabled());
        bool ran = false;
        // Registered before the trigger, since the step has to run while the dialog is open,
        // inside the call to trigger().
        OnNextDialog<TfrmImport>([&](TfrmImport &wizard) {
            ran = true;
            step(wizard);
            // A step that ends with the last button has closed the wizard already. One that stops
            // early, also through a failed ASSERT, which only leaves the step's lambda, would keep
            // the dialog open and the test waiting.
            if (wizard.isVisible())
                wizard.reject();
        });
        action->trigger();
        // Without this a command that opened no dialog would skip every check in the step and
        // still pass.
        EXPECT_TRUE(ran);
    }

    // The kind picked and the file typed on the first page.
    static void IwChooseSource(TfrmImport &wizard, int kind, const QString &file)
    {
        IwField<QComboBox>(wizard, "cbFileType").setCurrentIndex(kind);
        if (!file.isEmpty())
            IwType(IwField<QComboBox>(wizard, "mruFileName"), file);
    }

    // On the options page: the project dates, the profile (by file name) and the target typed
    // without folder.
    static void IwSetOptions(TfrmImport &wizard, const QString &profile, const QString &target)
    {
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsOptions);
        IwField<QDateEdit>(wizard, "deStart").setDate(kIwStart);
        IwField<QDateEdit>(wizard, "deEnd").setDate(kIwEnd);
        if (!profile.isEmpty()) {
            QComboBox &profiles = IwField<QComboBox>(wizard, "iedProfil");
            int index = -1;
            // The slash before the name demands a whole file name: "PROJEKT.KVF" does not match a
            // file called "XPROJEKT.KVF". Case is ignored, and with several matches the last one
            // wins.
            for (int i = 0; i < profiles.count(); ++i)
                if (profiles.itemData(i).toString().endsWith(u'/' + profile, Qt::CaseInsensitive))
                    index = i;
            ASSERT_GE(index, 0) << profile.toStdString();
            profiles.setCurrentIndex(index);
        }
        IwType(IwField<QComboBox>(wizard, "mruResultFile"), target);
    }

    // Rows count from 1 and are taken from the first layer. Gives null for a row that does not
    // exist, so callers check before using the bar where a missing row is possible.
    static TKX_BarNode *IwBar(TKX_BarDocument &document, int row)
    {
        TKX_CalendarRow *found = document.Layers().GetItem(0)->GetRow(row);
        return found ? found->GetMainBar() : nullptr;
    }

    // A missing column yields a marker text instead of an empty string, so it cannot pass for a
    // column that is present but blank.
    static QString IwValue(const TKX_BarNode &bar, const char *intName)
    {
        const TKX_CalendarField *value = bar.FieldValues().FindByName(QString::fromLatin1(intName));
        return value ? value->PlainText() : QStringLiteral("<keine Spalte>");
    }

    // Returns everything logged since the last ClearLog(), in order. Comparing the whole list
    // therefore also proves that no further message appeared. Questions are kept apart and read
    // through Questions().
    QStringList IwMessages() const
    {
        QStringList texts;
        for (const TKX_ScriptedPrompt::Entry &entry : Messages())
            texts << entry.text;
        return texts;
    }
};

} // namespace

// A bill of quantities from the main window: its header checked, one cost per day edited in the
// tree; the plan opened afterwards has a bar per section and item with the durations that follow
// from price and hours (halves to the even day), the prices as costs, the sections as groups.
TEST_F(ImportWizardTest, ABillOfQuantitiesBecomesAPlanOfGroupsAndItems)
{
    Start();
    const QString bill = Example(QStringLiteral("hallenbad-sanierung.d83"));
    const QString target = m_plans + QStringLiteral("/Hallenbad.kvd");
    WithImportWizard([&](TfrmImport &wizard) {
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Import Assistent"));
        EXPECT_EQ(IwField<QLabel>(wizard, "lblCaption").text(),
                  QStringLiteral("Wählen Sie den Dateityp und den Dateinamen zum Import in Korvina"));
        IwChooseSource(wizard, TfrmImport::fkGAEB, bill);
        SaveScreenshot(wizard, QStringLiteral("import_0_file"));
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsGAEBDateiinfo);
        EXPECT_EQ(IwField<QLabel>(wizard, "lblGaebVersion").text(), QStringLiteral("90"));
        EXPECT_EQ(IwField<QLabel>(wizard, "lblGaebPhase").text(), QStringLiteral("83"));
        EXPECT_EQ(IwField<QLabel>(wizard, "lblGaebClient").text(), QStringLiteral("Gemeinde Mühlbach, Bauamt"));
        EXPECT_EQ(IwField<QLabel>(wizard, "lblGaebLines").text(), QStringLiteral("1814"));
        EXPECT_EQ(IwField<QPlainTextEdit>(wizard, "mmoGaebProject").toPlainText(),
                  QStringLiteral("Sanierung Hallenbad Mühlbach\nLos 1: Rohbau und Beckenumgang"));
        SaveScreenshot(wizard, QStringLiteral("import_1_gaeb_info"));
        // Back and on with the same file: the header is not read again.
        IwClick(wizard, "btnBack");
        IwClick(wizard, "btnNext");
        // Counts over the life of the wizard: going forward twice must still give one read,
        // because the file name did not change in between.
        EXPECT_EQ(wizard.GaebHeaderReads(), 1);

        IwClick(wizard, "btnNext"); // loads and moves on by itself
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsGAEBTableEdit);
        auto &tree = IwField<QTreeWidget>(wizard, "tvGAEB");
        ASSERT_EQ(tree.topLevelItemCount(), 6);
        // Three levels are walked here: section, subsection, item. The same nesting comes back
        // later as parent bars in the plan.
        QTreeWidgetItem *sub = tree.topLevelItem(0)->child(0);
        EXPECT_EQ(sub->text(0), QStringLiteral("0101 Einrichten"));
        ASSERT_EQ(sub->childCount(), 10);
        // 2250 for 32 hours: 562,50 a day. The third item has no hours; its cost per day is set.
        EXPECT_EQ(sub->child(0)->text(0), QStringLiteral("0101010 Einrichten 1 herstellen (38,25 m2)"));
        EXPECT_EQ(sub->child(0)->text(2), QStringLiteral("562,50"));
        EXPECT_EQ(sub->child(2)->text(2), QStringLiteral("0,00"));
        // Setting the text of the item stands in for the user's edit. The wizard answers the
        // change by formatting the number, so 2050 reads back as 2.050,00 with grouping point and
        // two decimals.
        sub->child(2)->setText(2, QStringLiteral("2050"));
        EXPECT_EQ(sub->child(2)->text(2), QStringLiteral("2.050,00"));
        SaveScreenshot(wizard, QStringLiteral("import_5_gaeb_table"));

        IwClick(wizard, "btnNext");
        // The extension typed is deliberately a different one: the result has to be Hallenbad.kvd
        // in the plans folder, so both folder and extension are supplied by the wizard.
        IwSetOptions(wizard, QStringLiteral("PROJEKT.KVF"), QStringLiteral("Hallenbad.txt"));
        SaveScreenshot(wizard, QStringLiteral("import_6_options"));
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsSummary);
        EXPECT_EQ(wizard.ResultFileName, target);
        // Groups are counted as well as items; the same 336 is found again as the number of bars
        // in the layer.
        EXPECT_EQ(IwField<QLabel>(wizard, "lblSummaryCount").text(), QStringLiteral("Anzahl der importierten Vorgänge: 336"));
        EXPECT_EQ(IwField<QLabel>(wizard, "lblSummaryPeriod").text(),
                  QStringLiteral("Projektzeitrahmen: 01.03.2027 bis 29.02.2028"));
        EXPECT_EQ(IwField<QPushButton>(wizard, "btnNext").text(), QStringLiteral("Datei ö&ffnen"));
        SaveScreenshot(wizard, QStringLiteral("import_9_summary"));
        // On the summary page this button opens the new plan, so the checks below the step find it
        // as the current plan form.
        IwClick(wizard, "btnNext");
    });
    // The whole run has to pass without a single message.
    EXPECT_EQ(IwMessages(), QStringList());
    TfrmPlan *plan = m_window->CurrentPlanForm();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->FileName(), target);
    TKX_BarDocument &document = plan->BarDocument();
    EXPECT_EQ(document.Title, QStringLiteral("Sanierung Hallenbad Mühlbach"));
    EXPECT_EQ(document.Layers().GetItem(0)->Bars().Count(), 336);
    EXPECT_EQ(DateTimeToQDate(document.ProjectStart()), kIwStart);
    EXPECT_EQ(DateTimeToQDate(document.ProjectEnd()), kIwEnd);

    // Rows follow the bill from top to bottom: row 1 is the section, row 2 its first subsection,
    // and the ten items fill rows 3 to 12.
    TKX_BarNode *section = IwBar(document, 1);
    TKX_BarNode *sub = IwBar(document, 2);
    ASSERT_TRUE(section && sub);
    EXPECT_EQ(section->Kind, bkGroup);
    EXPECT_EQ(section->GetValueTextByLink(blkActivity, true), QStringLiteral("01 Baustelleneinrichtung"));
    EXPECT_EQ(section->Costs, 167250.0);
    EXPECT_EQ(sub->Kind, bkGroup);
    EXPECT_EQ(sub->ParentBar, section);
    // The group's costs are the sum of its ten items: 2250 + 4200 + 6150 + 2100 + 4050 + 6000 +
    // 1950 + 3900 + 5850 + 1800 = 38250.
    EXPECT_EQ(sub->Costs, 38250.0);
    // Price / (price / hours x 8): 32 h -> 4, 12 h -> 1.5 -> 2, edited 6150 / 2050 -> 3, 20 h -> 2.5 -> 2,
    // 48 h -> 6, none -> 1, 8 h -> 1, 36 h -> 4.5 -> 4, none -> 1, 44 h -> 5.5 -> 6.
    const int days[] = {4, 2, 3, 2, 6, 1, 1, 4, 1, 6};
    // Paired with the days by index. The price cancels out where hours are given, leaving hours /
    // 8; only the third item, with its edited cost per day, really depends on its price.
    const double costs[] = {2250, 4200, 6150, 2100, 4050, 6000, 1950, 3900, 5850, 1800};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        TKX_BarNode *item = IwBar(document, 3 + i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Kind, bkStandard);
        EXPECT_EQ(item->ParentBar, sub);
        EXPECT_EQ(item->Duration, days[i]);
        EXPECT_EQ(item->Costs, costs[i]);
        // Items are not lined up one after another. All ten begin on the project start, which fits
        // the check further down that the import creates no links.
        EXPECT_EQ(DateTimeToQDate(item->StartDate), kIwStart);
    }
    EXPECT_EQ(IwBar(document, 3)->GetValueTextByLink(blkActivity, true),
              QStringLiteral("0101010 Einrichten 1 herstellen (38,25 m2)"));
    EXPECT_EQ(document.Links().Count(), 0);
    // The cost per day set by the user is kept beside the bill for the next import.
    const TKX_IniFile side(m_plans + QStringLiteral("/hallenbad-sanierung.PGK"));
    // Entries are keyed by the item number alone, without its text. Values are stored plainly,
    // with a decimal comma but no grouping or padding: 2050 instead of 2.050,00. The untouched
    // first item is stored too, with its calculated 562,5.
    EXPECT_EQ(side.ReadString(QStringLiteral("GAEB Kosten pro Tag"), QStringLiteral("0101030")), QStringLiteral("2050"));
    EXPECT_EQ(side.ReadString(QStringLiteral("GAEB Kosten pro Tag"), QStringLiteral("0101010")), QStringLiteral("562,5"));
    // The recent lists remember source and target.
    TKX_IniFile &user = m_state->UserSettings.Ini();
    // Sources and result files have separate sections for the kind of import, the latter ending in
    // "-RF". Entry 0 holds the one just used.
    EXPECT_EQ(user.ReadString(QStringLiteral("Import GAEB"), QStringLiteral("0")), bill);
    EXPECT_EQ(user.ReadString(QStringLiteral("Import GAEB-RF"), QStringLiteral("0")), target);
}

// The measures of the SUVA export, found where the program's settings say: one bar per measure
// without dates, its fields in the columns of the SUVA profile.
TEST_F(ImportWizardTest, SafetyMeasuresBecomeOneUndatedBarEach)
{
    const QString measures = Example(QStringLiteral("suva-massnahmen-kita.txt"));
    // The existing settings are read and written back with one section appended, so the rest of
    // the program's configuration stays as it was. This happens before Start(), so the window
    // already starts with the path in place.
    std::optional<QStringList> settings = ReadTextFileLines(ProgramPath(QStringLiteral("korvina3.set")));
    ASSERT_TRUE(settings);
    *settings << QStringLiteral("[Suva_IsPlan]") << QStringLiteral("KorvinaDat=") + measures;
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")), *settings));
    Start();
    const QString target = m_plans + QStringLiteral("/Massnahmen.kvd");
    WithImportWizard([&](TfrmImport &wizard) {
        IwChooseSource(wizard, TfrmImport::fkSUVA, QString());
        auto &name = IwField<QComboBox>(wizard, "mruFileName");
        // No file was typed: the name comes from the settings, and the locked field shows that it
        // cannot be changed here.
        EXPECT_EQ(name.currentText(), measures);
        EXPECT_FALSE(name.isEnabled());
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsSUVADateiInfo);
        EXPECT_EQ(IwField<QLabel>(wizard, "lblSuvaFile").text(), measures);
        // Whole kilobytes, rounded down by the integer division: 2047 bytes would show as 1.
        EXPECT_EQ(IwField<QLabel>(wizard, "lblSuvaSize").text(),
                  QStringLiteral("%1 kBytes").arg(QFileInfo(measures).size() / 1024));
        SaveScreenshot(wizard, QStringLiteral("import_3_suva_info"));
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsOptions);
        // This kind brings its own profile and locks the list, which is why IwSetOptions gets an
        // empty profile name below.
        auto &profile = IwField<QComboBox>(wizard, "iedProfil");
        EXPECT_TRUE(profile.currentData().toString().endsWith(QStringLiteral("/!SUVAISP.KVF")));
        EXPECT_FALSE(profile.isEnabled());
        EXPECT_EQ(IwField<QPushButton>(wizard, "btnNext").text(), QStringLiteral("&Fertigstellen"));
        // Typed without any extension; the summary text must name the target with .kvd added.
        IwSetOptions(wizard, QString(), QStringLiteral("Massnahmen"));
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsSummary);
        EXPECT_EQ(IwField<QLabel>(wizard, "lblSummary").text(),
                  QStringLiteral("Der Import der Datei <%1> wurde erfolgreich durchgeführt. Es wurde die Zieldatei "
                                 "<%2> mit den folgenden Parametern erzeugt.")
                      .arg(measures, target));
        IwClick(wizard, "btnNext");
    });
    TfrmPlan *plan = m_window->CurrentPlanForm();
    ASSERT_NE(plan, nullptr);
    TKX_BarDocument &document = plan->BarDocument();
    ASSERT_EQ(document.Layers().GetItem(0)->Bars().Count(), 300);
    // One row of the plan with its seven texts, in the same order as the column names listed
    // below.
    struct Expected {
        int row;
        const char *fields[7];
    };
    // The first and the last of the 300 rows. If a measure were dropped or moved on the way, M300
    // would not stand in row 300. The umlauts also show that the text was decoded correctly.
    const Expected rows[] = {
        {1, {"M001", "Absturz", "Seitenschutz an Deckenrändern (Haus A)", "Geländer mit Knie- und Bordbrett",
             "Vorbereitung", "Bauleitung", "KW 11"}},
        {300, {"M300", "Rettung", "Notfallkonzept aushängen (Außenbereich)", "Rettungswege freihalten", "Außenanlagen",
               "Polier", "KW 10"}},
    };
    const char *columns[] = {"Spalte1", "Spalte2", "Spalte3", "Spalte4", "Spalte5", "Spalte9", "Spalte10"};
    for (const Expected &e : rows) {
        TKX_BarNode *bar = IwBar(document, e.row);
        ASSERT_NE(bar, nullptr) << e.row;
        // Column names and expected texts share the index; Spalte6 to Spalte8 are not checked. The
        // literals are UTF-8 and must be converted as such, or the umlauts would not match.
        for (int f = 0; f < 7; ++f)
            EXPECT_EQ(IwValue(*bar, columns[f]), QString::fromUtf8(e.fields[f])) << e.row << " " << columns[f];
        EXPECT_EQ(bar->Kind, bkUndated);
        // A calendar week such as "KW 11" stays plain text in its column and gives the bar no
        // date; the start remains zero.
        EXPECT_EQ(bar->StartDate, 0.0);
        EXPECT_FALSE(bar->HasDates());
    }
    // With no dated bar to move them, the project dates are those from the options page.
    EXPECT_EQ(DateTimeToQDate(document.ProjectStart()), kIwStart);
    EXPECT_EQ(DateTimeToQDate(document.ProjectEnd()), kIwEnd);
}

// Without an export the SUVA kind says what to do and cannot go on.
TEST_F(ImportWizardTest, WithoutASafetyExportTheWizardSaysWhatToDo)
{
    Start();
    WithImportWizard([&](TfrmImport &wizard) {
        // Unlike the test before, no export path was added to the settings, so the wizard has no
        // file name to fill in.
        IwChooseSource(wizard, TfrmImport::fkSUVA, QString());
        EXPECT_TRUE(IwField<QFrame>(wizard, "pnlFldWarning").isVisible());
        EXPECT_EQ(IwField<QLabel>(wizard, "lblFldWarnHead").text(), QStringLiteral("Es wurde keine SUVA-Datei gefunden !!!"));
        EXPECT_EQ(IwField<QLabel>(wizard, "lblFldWarnBody").text(),
                  QStringLiteral("Sie müssen zuerst mit dem suva-ISP Programm einen Maßnahmenkatalog erstellen, und "
                                 "diesen dann ausgeben!"));
        // The step ends on the first page with the wizard still open; WithImportWizard closes it.
        EXPECT_FALSE(IwField<QPushButton>(wizard, "btnNext").isEnabled());
        SaveScreenshot(wizard, QStringLiteral("import_0_suva_missing"));
    });
}

// A CSV file whose first dated row lies three years before the chosen start, with one cost that
// is no number: the fields are assigned by name, the plan starts on the first of that row's
// month, keeps the chosen end, and is marked incomplete with the damaged line.
TEST_F(ImportWizardTest, ACsvFileIsAssignedByNameAndItsDamagedLineReported)
{
    Start();
    const QString csv = m_plans + QStringLiteral("/termine.csv");
    ASSERT_TRUE(WriteTextFileLines(csv, {QStringLiteral("Vorgang;Start;Ende;Kosten"),
                                         QStringLiteral("Aushub;17.03.2024;22.03.2024;1200,50"),
                                         QStringLiteral("Bodenplatte;25.03.2024;05.04.2024;abc"),
                                         QStringLiteral("Wände;08.04.2024;26.04.2024;8000")}));
    const QString target = m_plans + QStringLiteral("/Termine.kvd");
    WithImportWizard([&](TfrmImport &wizard) {
        IwChooseSource(wizard, TfrmImport::fkCSV, csv);
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsCSVDateiInfo);
        EXPECT_TRUE(IwField<QPlainTextEdit>(wizard, "mmoCSVPreview").toPlainText().startsWith(
            QStringLiteral("Vorgang;Start;Ende;Kosten\n")));
        SaveScreenshot(wizard, QStringLiteral("import_2_csv_info"));
        IwClick(wizard, "btnNext");
        IwSetOptions(wizard, QStringLiteral("PROJEKT.KVF"), QStringLiteral("Termine"));
        IwClick(wizard, "btnNext");
        // Only this kind has a further page after the options, where file columns are matched to
        // profile fields.
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsCSVFldAssign);
        auto &fields = IwField<QTableWidget>(wizard, "tblFields");
        // One table row for each column of the file: its heading, a sample from the first data
        // line, and a list with the field it goes to. Row 1 is "Start", hence the sample
        // 17.03.2024.
        ASSERT_EQ(fields.rowCount(), 4);
        EXPECT_EQ(fields.item(1, 1)->text(), QStringLiteral("17.03.2024"));
        IwClick(wizard, "btnAutoAssign");
        // After the automatic assignment each list must show the field named like the heading in
        // the same row.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(qobject_cast<QComboBox *>(fields.cellWidget(r, 2))->currentText(), fields.item(r, 0)->text()) << r;
        SaveScreenshot(wizard, QStringLiteral("import_7_csv_fields"));
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsSummary);
        // The damaged line counts as imported: only its unreadable cost is lost, not the activity.
        EXPECT_EQ(IwField<QLabel>(wizard, "lblSummaryCount").text(), QStringLiteral("Anzahl der importierten Vorgänge: 3"));
        EXPECT_EQ(IwField<QPlainTextEdit>(wizard, "mmoProblems").toPlainText(),
                  QStringLiteral("Zeile 3, Spalte Kosten: \"abc\""));
        SaveScreenshot(wizard, QStringLiteral("import_9_incomplete"));
        IwClick(wizard, "btnNext");
    });
    TfrmPlan *plan = m_window->CurrentPlanForm();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->FileName(), target);
    TKX_BarDocument &document = plan->BarDocument();
    ASSERT_EQ(document.Layers().GetItem(0)->Bars().Count(), 3);
    // The first dated row starts on 17.03.2024, so the project start moves from the chosen
    // 01.03.2027 back to 01.03.2024.
    EXPECT_EQ(DateTimeToQDate(document.ProjectStart()), QDate(2024, 3, 1));
    EXPECT_EQ(DateTimeToQDate(document.ProjectEnd()), kIwEnd);
    // The plan itself carries the report in its comment, so it is still there after the wizard has
    // closed. Lines are separated by CR and LF.
    EXPECT_EQ(document.Comment, QStringLiteral("Import unvollständig - folgende Datensätze konnten nicht übernommen "
                                               "werden:\r\nZeile 3, Spalte Kosten: \"abc\""));
    EXPECT_EQ(IwBar(document, 1)->GetValueTextByLink(blkActivity, true), QStringLiteral("Aushub"));
    EXPECT_EQ(IwBar(document, 1)->Costs, 1200.5);
    // The cost that could not be read stays at zero, while the bar keeps its place as the second
    // row.
    EXPECT_EQ(IwBar(document, 2)->Costs, 0.0);
    EXPECT_EQ(DateTimeToQDate(IwBar(document, 3)->StartDate), QDate(2024, 4, 8));
}

// Damaged sources: a bill with a short line and a line number that is no number names both
// lines and cannot go on; an empty CSV file is refused and the wizard returns to the first page.
TEST_F(ImportWizardTest, DamagedSourcesNameTheirLinesAndStop)
{
    Start();
    // Builds a record of exactly 80 characters: 2 for the type, 72 for the padded data, 6 for the
    // right-aligned line number. Longer data would not be cut, so it has to fit.
    auto line = [](const QString &type, const QString &data, const QString &number) {
        return (type + data.leftJustified(72, u' ') + number.rightJustified(6, u' '));
    };
    const QString bill = m_plans + QStringLiteral("/kaputt.d83");
    // Two separate faults: the third line has 5 characters instead of 80, and the fifth ends in
    // "5x", padded to "    5x". Both must appear in one message, so reading has to go on after the
    // first fault.
    ASSERT_TRUE(WriteTextFileLines(bill, {line(QStringLiteral("00"), QStringLiteral("        83"), QStringLiteral("1")),
                                          line(QStringLiteral("02"), QStringLiteral("Kaputt"), QStringLiteral("2")),
                                          QStringLiteral("11 01"),
                                          line(QStringLiteral("12"), QStringLiteral("Titel"), QStringLiteral("4")),
                                          line(QStringLiteral("11"), QStringLiteral("02"), QStringLiteral("5x"))}));
    const QString empty = m_plans + QStringLiteral("/leer.csv");
    ASSERT_TRUE(WriteTextFileLines(empty, {}));
    WithImportWizard([&](TfrmImport &wizard) {
        IwChooseSource(wizard, TfrmImport::fkGAEB, bill);
        IwClick(wizard, "btnNext");
        // The info page opens although the bill could not be read, but its Next button stays
        // locked, so going back is the way to another file.
        EXPECT_EQ(wizard.CurrentPage(), TfrmImport::tsGAEBDateiinfo);
        EXPECT_FALSE(IwField<QPushButton>(wizard, "btnNext").isEnabled());
        EXPECT_EQ(IwMessages(), QStringList{QStringLiteral("Die GAEB-Datei <%1> kann nicht gelesen werden:\r\n"
                                                           "Zeile 3: Der Satz ist kürzer als 80 Zeichen.\r\n"
                                                           "Zeile 5: Die Zeilennummer \"    5x\" ist keine ganze Zahl.")
                                                .arg(bill)});
        // The log keeps growing within a test; without clearing, the comparison after the next
        // step would also find this message.
        m_prompt.ClearLog();
        IwClick(wizard, "btnBack");
        IwChooseSource(wizard, TfrmImport::fkCSV, empty);
        // The first click still reaches the info page. The second starts the reading, which fails
        // and leads back to the file page. Exactly one message is expected, so the empty file is
        // refused only once.
        IwClick(wizard, "btnNext");
        IwClick(wizard, "btnNext");
        EXPECT_EQ(wizard.CurrentPage(), TfrmImport::tsDateiauswahl);
        EXPECT_EQ(IwMessages(), QStringList{QStringLiteral("CSV-Import aufgrund einer fehlerhaften Datei fehlgeschlagen !!!")});
        m_prompt.ClearLog();
        // A file that is gone by the time the next page opens.
        IwType(IwField<QComboBox>(wizard, "mruFileName"), m_plans + QStringLiteral("/fehlt.csv"));
        IwClick(wizard, "btnNext");
        EXPECT_EQ(wizard.CurrentPage(), TfrmImport::tsDateiauswahl);
        EXPECT_EQ(IwField<QComboBox>(wizard, "mruFileName").currentText(), QString());
        EXPECT_EQ(IwMessages(), QStringList{QStringLiteral("Datei ist nicht vorhanden !!!")});
    });
    EXPECT_EQ(WindowCount(), 0);
}

// Cancel while a step runs: the reading stops and the wizard goes back a page; a cancelled build
// writes no plan file. An existing target is only overwritten when the user says so.
TEST_F(ImportWizardTest, ACancelledStepGoesBackAndWritesNothing)
{
    Start();
    const QString bill = Example(QStringLiteral("hallenbad-sanierung.d83"));
    const QString target = m_plans + QStringLiteral("/Abbruch.kvd");
    const QString existing = m_plans + QStringLiteral("/Vorhanden.kvd");
    // One short line is enough as content: reading it back at the end shows whether the file was
    // touched.
    ASSERT_TRUE(WriteTextFileLines(existing, {QStringLiteral("[System]")}));
    // The cancel button is clicked the first time the running step lets events through.
    auto cancelWhileRunning = [](TfrmImport &wizard) {
        // Has to be called before the click on Next. That click runs the whole step before it
        // returns, so a timer started afterwards would come too late. With the wizard as context,
        // a pending timer is dropped if the wizard is destroyed first.
        QTimer::singleShot(0, &wizard, [&wizard] { IwClick(wizard, "btnCancel"); });
    };
    WithImportWizard([&](TfrmImport &wizard) {
        IwChooseSource(wizard, TfrmImport::fkGAEB, bill);
        IwClick(wizard, "btnNext");
        cancelWhileRunning(wizard);
        IwClick(wizard, "btnNext");
        EXPECT_EQ(wizard.CurrentPage(), TfrmImport::tsGAEBDateiinfo);
        EXPECT_EQ(IwMessages(), QStringList{QStringLiteral("Abbruch durch Benutzer!")});
        m_prompt.ClearLog();

        // The same button works again after the cancel, and this time the reading runs to its end.
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsGAEBTableEdit);
        IwClick(wizard, "btnNext");
        IwSetOptions(wizard, QString(), QStringLiteral("Vorhanden"));
        // The answer is queued ahead of the click, because the question is asked and answered
        // while the click is being handled.
        m_prompt.Queue(prNo);
        IwClick(wizard, "btnNext");
        EXPECT_EQ(wizard.CurrentPage(), TfrmImport::tsOptions);
        // Refusing to overwrite empties the target, and without a target Next stays locked until
        // another name is typed.
        EXPECT_EQ(IwField<QComboBox>(wizard, "mruResultFile").currentText(), QString());
        EXPECT_FALSE(IwField<QPushButton>(wizard, "btnNext").isEnabled());
        ASSERT_EQ(Questions().size(), 1u);
        EXPECT_EQ(Questions().front().text,
                  QStringLiteral("Die Datei existiert bereits! Möchten Sie die Datei überschreiben?"));

        IwType(IwField<QComboBox>(wizard, "mruResultFile"), QStringLiteral("Abbruch"));
        cancelWhileRunning(wizard);
        IwClick(wizard, "btnNext");
        EXPECT_EQ(wizard.CurrentPage(), TfrmImport::tsOptions);
        // The page alone would look the same after a refused overwrite; the flag shows that the
        // build did start and was cancelled.
        EXPECT_TRUE(wizard.BuildResult().Cancelled);
    });
    // Neither target was written: the cancelled one does not exist, and the refused one still has
    // its single line.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(ReadTextFileLines(existing), QStringList{QStringLiteral("[System]")});
    EXPECT_EQ(WindowCount(), 0);
}

// A profile without an activity column is warned of when the user picks it, not when the wizard
// sets it.
TEST_F(ImportWizardTest, AProfileWithoutActivityColumnIsWarnedOfWhenTheUserPicksIt)
{
    // The profile has one field, Spalte1 named "Nr.", and no activity column. It is written before
    // Start() so that the list of profiles can include it.
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("SysData/OHNE.KVF")),
                                   {QStringLiteral("[System]"), QStringLiteral("Type=Brentwick Korvina KVF"),
                                    QStringLiteral("Version=3.0"), QStringLiteral("Typ=PT_PROJEKT"),
                                    QStringLiteral("[Profil]"), QStringLiteral("Profil=Ohne Vorgang"),
                                    QStringLiteral("IntName0=Spalte1"), QStringLiteral("Name0=Nr."),
                                    QStringLiteral("Datentyp0=0"), QStringLiteral("Link0=0")}));
    Start();
    const QString csv = m_plans + QStringLiteral("/zeilen.csv");
    ASSERT_TRUE(WriteTextFileLines(csv, {QStringLiteral("Nr."), QStringLiteral("1")}));
    WithImportWizard([&](TfrmImport &wizard) {
        IwChooseSource(wizard, TfrmImport::fkCSV, csv);
        IwClick(wizard, "btnNext");
        IwClick(wizard, "btnNext");
        ASSERT_EQ(wizard.CurrentPage(), TfrmImport::tsOptions);
        auto &profiles = IwField<QComboBox>(wizard, "iedProfil");
        // Looked up by its display name, since its place in the list depends on which other
        // profiles are installed.
        const int without = profiles.findText(QStringLiteral("Ohne Vorgang"));
        ASSERT_GE(without, 0);
        auto &warning = IwField<QFrame>(wizard, "pnlFldWarning");
        // Changing the index from code is not a user's choice: the combo box then reports a
        // changed index but no activation, and the warning has to stay hidden.
        profiles.setCurrentIndex(without);
        EXPECT_FALSE(warning.isVisible());
        // Moves to a neighbour so that one key press lands on the profile again. At index 3 that
        // is 2 followed by Down; at index 0 there is nothing above, so it is 1 followed by Up.
        profiles.setCurrentIndex(without == 0 ? 1 : without - 1);
        profiles.setFocus();
        // A key press counts as a choice by the user, so the very same index now brings up the
        // warning.
        QTest::keyClick(&profiles, without == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(profiles.currentIndex(), without);
        EXPECT_TRUE(warning.isVisible());
        EXPECT_EQ(IwField<QLabel>(wizard, "lblFldWarnHead").text(),
                  QStringLiteral("ACHTUNG !!! Das von Ihnen gewählte Profil enthält kein Feld des Typs "
                                 "\"Vorgangsspalte\", dadurch konnten die Bezeichnungen der Vorgänge nicht importiert "
                                 "werden."));
        SaveScreenshot(wizard, QStringLiteral("import_6_profile_warning"));
        // The opposite key returns to the neighbour, and the warning has to disappear with the
        // choice that caused it.
        QTest::keyClick(&profiles, without == 0 ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_FALSE(warning.isVisible());
    });
}
