#include "dialog_test_support.h"
#include "foundation/ini_file.h"
#include "plan_window_fixture.h"
#include "printing/cups_queue.h"
#include "printing/pdf_probe.h"
#include "printing/ui/frm_print_def.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/print_flow.h"
#include "calendar/day_list.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_time_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

class PrintDialogTest : public PlanWindowFixture
{
protected:
    // Opens the print dialog from the main window's print command and runs the step on it (the
    // step closes it).
    void WithPrintDialog(const std::function<void(TfrmPrintDef &)> &step)
    {
        QAction *print = m_window->Actions().Action(QStringLiteral("acFilePrint"));
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled());
        bool ran = false;
        OnNextDialog<TfrmPrintDef>([&](TfrmPrintDef &dialog) {
            ran = true;
            // Active, so that focus moves as a user moves it.
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            step(dialog);
        });
        print->trigger();
        EXPECT_TRUE(ran);
    }
    template <class Widget>
    static Widget &Field(TfrmPrintDef &dialog, const char *name)
    {
        auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    static void Click(TfrmPrintDef &dialog, const char *name)
    {
        // On the box itself: a check box takes clicks on its box and caption only.
        QAbstractButton &button = Field<QAbstractButton>(dialog, name);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
    }
    static void Cancel(TfrmPrintDef &dialog) { Click(dialog, "CancelBtn"); }
    QString DefinitionFile() const { return m_plans + QStringLiteral("/rohbau-lindenstrasse.PRD"); }
    QString Stored(const char *key) const
    {
        return TKX_IniFile(DefinitionFile()).ReadString(QStringLiteral("Einstellung"), QString::fromLatin1(key));
    }
};

// Every field of the dialog goes into the plan's print definition file when the dialog closes
// (by cancel, too) and comes back from it the next time the dialog opens.
TEST_F(PrintDialogTest, EveryFieldRoundTripsThroughThePrintDefinitionFile)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    ASSERT_TRUE(document.FolderWritable);
    const QDate start = DateTimeToQDate(document.ProjectStart());
    const QDate end = DateTimeToQDate(document.ProjectEnd());
    ASSERT_GT(start.daysTo(end), 60);
    const QString output = m_plans + QStringLiteral("/ausgabe.pdf");

    struct Row {
        const char *key;
        QString stored;
        std::function<void(TfrmPrintDef &)> set;   // what the user does
        std::function<void(TfrmPrintDef &)> check; // what the next dialog shows
    };
    const auto checkBox = [](const char *key, const char *name, bool stored) {
        return Row{key, stored ? QStringLiteral("1") : QStringLiteral("0"),
                   [name](TfrmPrintDef &d) { Click(d, name); },
                   [name, stored](TfrmPrintDef &d) { EXPECT_EQ(Field<QCheckBox>(d, name).isChecked(), stored) << name; }};
    };
    // In the order a user would go: the month value before the hour view takes the field over.
    const std::vector<Row> rows = {
        {"Formular", QStringLiteral("1"), [](TfrmPrintDef &d) { Field<QComboBox>(d, "peFormular").setCurrentIndex(1); },
         [](TfrmPrintDef &d) { EXPECT_EQ(Field<QComboBox>(d, "peFormular").currentText(), QStringLiteral("Nur Tabelle")); }},
        {"Datei", output,
         [output](TfrmPrintDef &d) {
             Click(d, "rbtDatei");
             QLineEdit &name = Field<QLineEdit>(d, "edDateiname");
             name.clear();
             QTest::keyClicks(&name, output);
         },
         [output](TfrmPrintDef &d) { EXPECT_EQ(Field<QLineEdit>(d, "edDateiname").text(), output); }},
        {"DatumVon", start.addDays(14).toString(QStringLiteral("dd.MM.yyyy")),
         [start](TfrmPrintDef &d) { Field<TKX_TypedDateEdit>(d, "dedVonDatum").setDate(start.addDays(14)); },
         [start](TfrmPrintDef &d) { EXPECT_EQ(Field<TKX_TypedDateEdit>(d, "dedVonDatum").date(), start.addDays(14)); }},
        {"DatumBis", end.addDays(-14).toString(QStringLiteral("dd.MM.yyyy")),
         [end](TfrmPrintDef &d) { Field<TKX_TypedDateEdit>(d, "dedBisDatum").setDate(end.addDays(-14)); },
         [end](TfrmPrintDef &d) { EXPECT_EQ(Field<TKX_TypedDateEdit>(d, "dedBisDatum").date(), end.addDays(-14)); }},
        {"Monate", QStringLiteral("2"), [](TfrmPrintDef &d) { Field<QSpinBox>(d, "sedMonate").setValue(2); },
         // Kept for the date views while the field shows the hours.
         [](TfrmPrintDef &d) { EXPECT_EQ(d.Definition().Monate, 2); }},
        {"SkalierungNeu", QStringLiteral("150"), [](TfrmPrintDef &d) { Field<QSpinBox>(d, "numScaling").setValue(150); },
         [](TfrmPrintDef &d) { EXPECT_EQ(Field<QSpinBox>(d, "numScaling").value(), 150); }},
        {"DarstellungNeu", QStringLiteral("2"),
         [](TfrmPrintDef &d) { Field<QComboBox>(d, "peDarstellung").setCurrentIndex(2); },
         [](TfrmPrintDef &d) {
             EXPECT_EQ(Field<QComboBox>(d, "peDarstellung").currentText(), QStringLiteral("Stundenansicht"));
             EXPECT_TRUE(Field<QTimeEdit>(d, "tmFrom").isVisible());
         }},
        {"ZeitVon", QStringLiteral("06:00:00"), [](TfrmPrintDef &d) { Field<QTimeEdit>(d, "tmFrom").setTime(QTime(6, 0)); },
         [](TfrmPrintDef &d) { EXPECT_EQ(Field<QTimeEdit>(d, "tmFrom").time(), QTime(6, 0)); }},
        {"ZeitBis", QStringLiteral("18:00:00"), [](TfrmPrintDef &d) { Field<QTimeEdit>(d, "tmTo").setTime(QTime(18, 0)); },
         [](TfrmPrintDef &d) { EXPECT_EQ(Field<QTimeEdit>(d, "tmTo").time(), QTime(18, 0)); }},
        // The hours between the two times become the hours per page.
        {"Stunde", QStringLiteral("12"), [](TfrmPrintDef &) {},
         [](TfrmPrintDef &d) { EXPECT_EQ(Field<QSpinBox>(d, "sedMonate").value(), 12); }},
        checkBox("Linien", "cedLinien", true),
        checkBox("FitToPage", "cedFitToOnePage", true),
        checkBox("FooterAfterLastRow", "cedFooterAfterLastRow", true),
        checkBox("PrintActiveLayer", "cedPrintActiveLayer", false),
        checkBox("OptColWidth", "cedOptColWidth", false),
        {"WayStart", QStringLiteral("1,5"), [](TfrmPrintDef &d) { Field<QDoubleSpinBox>(d, "sedWayStart").setValue(1.5); },
         [](TfrmPrintDef &d) { EXPECT_DOUBLE_EQ(Field<QDoubleSpinBox>(d, "sedWayStart").value(), 1.5); }},
        {"WayEnd", QStringLiteral("7,25"), [](TfrmPrintDef &d) { Field<QDoubleSpinBox>(d, "sedWayEnd").setValue(7.25); },
         [](TfrmPrintDef &d) { EXPECT_DOUBLE_EQ(Field<QDoubleSpinBox>(d, "sedWayEnd").value(), 7.25); }},
        // Last, as it disables the date and page fields; their values are written all the same.
        checkBox("ActView", "cedActView", true),
    };

    WithPrintDialog([&](TfrmPrintDef &dialog) {
        EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("print_dialog")).isEmpty());
        for (const Row &row : rows)
            row.set(dialog);
        EXPECT_FALSE(Field<TKX_TypedDateEdit>(dialog, "dedVonDatum").isEnabled());
        Cancel(dialog);
    });
    ASSERT_TRUE(QFile::exists(DefinitionFile()));
    EXPECT_EQ(TKX_IniFile(DefinitionFile()).ReadString(QStringLiteral("System"), QStringLiteral("Type")),
              QStringLiteral("Brentwick Korvina Print Definition"));
    for (const Row &row : rows)
        EXPECT_EQ(Stored(row.key), row.stored) << row.key;

    WithPrintDialog([&](TfrmPrintDef &dialog) {
        // The print command ticks the printer whatever was chosen before.
        EXPECT_TRUE(Field<QRadioButton>(dialog, "rbtDrucker").isChecked());
        EXPECT_FALSE(Field<QLineEdit>(dialog, "edDateiname").isEnabled());
        for (const Row &row : rows) {
            SCOPED_TRACE(row.key);
            row.check(dialog);
        }
        Cancel(dialog);
    });
    EXPECT_FALSE(document.IsModified());
}

// The per-page field shows the months in the date views and the hours in the hour views; the
// two values never replace each other, and reset times belong to a view the user chose.
TEST_F(PrintDialogTest, MonthsAndHoursPerPageAreKeptApart)
{
    OpenExamplePlan();
    WithPrintDialog([](TfrmPrintDef &dialog) {
        QComboBox &view = Field<QComboBox>(dialog, "peDarstellung");
        QSpinBox &perPage = Field<QSpinBox>(dialog, "sedMonate");
        EXPECT_EQ(view.currentText(), QStringLiteral("Tagesansicht"));
        perPage.setValue(3);
        const std::vector<std::tuple<const char *, int, const char *>> steps = {
            {"Wochenansicht", 3, "&Monate pro Seite"},
            {"Stundenansicht", 9, "&Stunden pro Seite"},
            {"Tagesansicht", 3, "&Monate pro Seite"},
        };
        for (const auto &[name, shown, label] : steps) {
            view.setCurrentText(QString::fromLatin1(name));
            EXPECT_EQ(perPage.value(), shown) << name;
            const auto labels = dialog.findChildren<QLabel *>();
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel *l) {
                return l->buddy() == &perPage && l->text() == QString::fromUtf8(label);
            })) << name;
        }
        Cancel(dialog);
    });
    EXPECT_EQ(Stored("Stunde"), QStringLiteral("9"));
    EXPECT_EQ(Stored("Monate"), QStringLiteral("3"));

    // Stored hour view with its times: shown as stored; a change of view resets them.
    TKX_IniFile file(DefinitionFile());
    file.WriteString(QStringLiteral("Einstellung"), QStringLiteral("DarstellungNeu"), QStringLiteral("2"));
    file.WriteString(QStringLiteral("Einstellung"), QStringLiteral("ZeitVon"), QStringLiteral("06:00:00"));
    file.WriteString(QStringLiteral("Einstellung"), QStringLiteral("ZeitBis"), QStringLiteral("18:00:00"));
    ASSERT_TRUE(file.Save());
    WithPrintDialog([](TfrmPrintDef &dialog) {
        QTimeEdit &from = Field<QTimeEdit>(dialog, "tmFrom");
        QTimeEdit &to = Field<QTimeEdit>(dialog, "tmTo");
        EXPECT_EQ(from.time(), QTime(6, 0));
        EXPECT_EQ(to.time(), QTime(18, 0));
        Field<QComboBox>(dialog, "peDarstellung").setCurrentIndex(3);
        EXPECT_FALSE(from.isVisible());
        Field<QComboBox>(dialog, "peDarstellung").setCurrentIndex(2);
        EXPECT_EQ(from.time(), QTime(0, 0));
        EXPECT_EQ(to.time(), QTime(0, 0));
        Cancel(dialog);
    });
}

// The dialog writes no file for a plan whose folder did not pass the write test; a name of the
// program's own files typed for the output becomes a .PRN when the field is left.
TEST_F(PrintDialogTest, NoDefinitionWithoutAWritableFolderAndGuardedOutputNames)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    document.FolderWritable = false;
    const std::vector<std::pair<QString, QString>> names = {
        {QStringLiteral("/x/plan.kvd"), QStringLiteral("/x/plan.PRN")},
        {QStringLiteral("/x/plan.set"), QStringLiteral("/x/plan.PRN")},
        {QStringLiteral("/x/plan.txt"), QStringLiteral("/x/plan.txt")},
    };
    WithPrintDialog([&](TfrmPrintDef &dialog) {
        Click(dialog, "rbtDatei");
        QLineEdit &name = Field<QLineEdit>(dialog, "edDateiname");
        for (const auto &[typed, kept] : names) {
            name.setFocus();
            name.clear();
            QTest::keyClicks(&name, typed);
            EXPECT_TRUE(name.hasFocus());
            Field<QSpinBox>(dialog, "numScaling").setFocus();
            EXPECT_FALSE(name.hasFocus());
            EXPECT_EQ(name.text(), kept);
        }
        Cancel(dialog);
    });
    EXPECT_FALSE(QFile::exists(DefinitionFile()));
}

// A cancelled dialog still keeps its settings in the print definition file but does not mark the
// plan printed; an accepted one does.
TEST_F(PrintDialogTest, OnlyAnAcceptedDialogMarksThePlanPrinted)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    ASSERT_FALSE(document.PrintDefinitionUsed);
    WithPrintDialog([](TfrmPrintDef &dialog) { Cancel(dialog); });
    EXPECT_TRUE(QFile::exists(DefinitionFile()));
    EXPECT_FALSE(document.PrintDefinitionUsed);
    WithPrintDialog([](TfrmPrintDef &dialog) {
        Click(dialog, "rbtPreview");
        Click(dialog, "OKBtn");
    });
    EXPECT_TRUE(document.PrintDefinitionUsed);
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("frmPrintout"))
            delete widget;
}

// Output to a file writes a PDF there; an existing file is overwritten only when the user says
// so, and "No" keeps the dialog open.
TEST_F(PrintDialogTest, FileOutputWritesAPdfAfterAskingToOverwrite)
{
    OpenExamplePlan();
    const QString pdf = m_plans + QStringLiteral("/ausgabe.pdf");
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    m_prompt.Queue(prNo);
    m_prompt.Queue(prOK);
    WithPrintDialog([&](TfrmPrintDef &dialog) {
        Click(dialog, "rbtDatei");
        QLineEdit &name = Field<QLineEdit>(dialog, "edDateiname");
        name.clear();
        QTest::keyClicks(&name, pdf);
        Click(dialog, "OKBtn");
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog, "OKBtn");
        EXPECT_FALSE(dialog.isVisible());
    });
    const auto questions = Questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, QString::fromUtf8(kOutputFileExists));
    EXPECT_EQ(questions[0].buttons, pbNo | pbOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_GT(PdfInfo(pdf).Pages, 0);
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Baustelle")));
}

// "aktuelle Ansicht" prints the days the chart shows: the chart scrolled into the plan to a
// Monday, the printout's ruler holds the calendar weeks of the visible days, no more, no less.
TEST_F(PrintDialogTest, TheCurrentViewPrintsTheDaysTheChartShows)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_BarCalendar &chart = plan.Chart();
    const TDateTime projectStart = std::floor(plan.BarDocument().ProjectStart());
    const TDateTime projectEnd = std::floor(plan.BarDocument().ProjectEnd());
    // Scrolled six weeks in, to the Monday after.
    const TKX_DayList *days = chart.TimeGrid().Days();
    ASSERT_NE(days, nullptr);
    TDateTime monday = projectStart + 42;
    while (DateTimeToQDate(monday).dayOfWeek() != 1)
        ++monday;
    chart.SetHorizontalScrollPosition(days->DateToPixel(false, monday));
    TDateTime first = 0;
    TDateTime last = 0;
    ASSERT_TRUE(TKX_PrintFlow::VisibleDays(chart, first, last));
    EXPECT_EQ(first, monday);
    ASSERT_LT(last, projectEnd - 14) << "the chart shows too much of the plan to test with";
    ASSERT_GT(last, first + 7);

    const QString pdf = m_plans + QStringLiteral("/ansicht.pdf");
    WithPrintDialog([&](TfrmPrintDef &dialog) {
        Field<QComboBox>(dialog, "peDarstellung").setCurrentIndex(3); // day view
        Click(dialog, "cedActView");
        Click(dialog, "rbtDatei");
        QLineEdit &name = Field<QLineEdit>(dialog, "edDateiname");
        name.clear();
        QTest::keyClicks(&name, pdf);
        Click(dialog, "OKBtn");
    });
    EXPECT_TRUE(Messages().empty());
    ASSERT_GT(PdfInfo(pdf).Pages, 0);
    // The ruler's second row (below the header lines): the calendar weeks, in their short form at
    // this day width.
    const QStringList lines = PdfText(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto ruler = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return parts.size() >= 3 && std::all_of(parts.begin(), parts.end(), [](QString part) {
                   bool number = false;
                   part.remove(QStringLiteral("KW")).toInt(&number);
                   return number;
               });
    });
    ASSERT_NE(ruler, lines.end());
    std::vector<int> weeks;
    for (QString number : ruler->split(QLatin1Char(' '), Qt::SkipEmptyParts))
        weeks.push_back(number.remove(QStringLiteral("KW")).toInt());
    // A week whose Monday is among the last two days shown may lack the room for its label.
    std::vector<int> expected;
    TDateTime day = first;
    for (; day <= last - 2; day += 7)
        expected.push_back(DateTimeToQDate(day).weekNumber());
    if (day <= last && weeks.size() == expected.size() + 1)
        expected.push_back(DateTimeToQDate(day).weekNumber());
    EXPECT_EQ(weeks, expected) << ruler->toStdString();
}

} // namespace
