#include "shell/ui/print_flow.h"

#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "dialog_test_support.h"
#include "plan_window_fixture.h"
#include "printing/cups_queue.h"
#include "printing/first_page_print.h"
#include "printing/pdf_probe.h"
#include "printing/printing_object.h"
#include "printing/ui/frm_print_active.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/frm_printout.h"
#include "printing/ui/printer_output.h"
#include "foundation/ui/info_dialog.h"
#include "foundation/date_helpers.h"
#include "foundation/clock.h"
#include "foundation/ini_file.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/frm_plan.h"
#include "document/plan/calendar_layer.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_node.h"
#include "calendar/day_list.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/bar_calendar.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QApplication>
#include <QTimer>

namespace {

// The default printer's sheet. A queue that a test has just set up again may take the busy
// scheduler a moment to list, so it is asked for a few seconds before the test gives up.
bool PrintFlowDefaultSheet(TKX_SheetFrame &sheet)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (PrinterSheet(QString(), sheet.Sheet, sheet.Unprintable))
            return true;
        QThread::msleep(100);
    }
    return false;
}

class PrintFlowTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        if (!CupsQueue::Available())
            GTEST_SKIP() << "no private CUPS queue (the CTest set-up starts one)";
        CupsQueue::ClearOutput();
        m_askPdf = TKX_PrintFlow::AskPdfFileName;
        TKX_PrintFlow::AskPdfFileName = [this](QWidget *, const QString &suggested) {
            m_suggested = suggested;
            return m_pdfName;
        };
    }
    void TearDown() override
    {
        if (m_askPdf)
            TKX_PrintFlow::AskPdfFileName = m_askPdf;
        PlanWindowFixture::TearDown();
    }

    // Prints through the print dialog into a PDF file, one month a page.
    void PrintToFile(const QString &file)
    {
        QAction *print = m_window->Actions().Action(QStringLiteral("acFilePrint"));
        OnNextDialog<TfrmPrintDef>([&file](TfrmPrintDef &dialog) {
            dialog.findChild<QRadioButton *>(QStringLiteral("rbtDatei"))->setChecked(true);
            QLineEdit *name = dialog.findChild<QLineEdit *>(QStringLiteral("edDateiname"));
            name->setText(file);
            dialog.findChild<QSpinBox *>(QStringLiteral("sedMonate"))->setValue(1);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        print->trigger();
    }

    // Prints through the print dialog: its settings as they are, with the months per page given.
    void Print(int monthsPerPage = 0)
    {
        QAction *print = m_window->Actions().Action(QStringLiteral("acFilePrint"));
        ASSERT_NE(print, nullptr);
        EXPECT_TRUE(print->isEnabled());
        // The print dialog comes first; its settings as they are.
        OnNextDialog<TfrmPrintDef>([monthsPerPage](TfrmPrintDef &dialog) {
            if (monthsPerPage > 0)
                dialog.findChild<QSpinBox *>(QStringLiteral("sedMonate"))->setValue(monthsPerPage);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        print->trigger();
    }
    static TKX_FormularDef &Form(TKX_BarDocument &document)
    {
        TKX_FormularList &forms = document.Profile().Formulars();
        return forms.GetActiveFormular() ? *forms.GetActiveFormular() : *forms.GetFormular(0);
    }
    // The pages the plan has on a sheet with the flow's defaults.
    static int ExpectedPages(TKX_BarDocument &document, const TKX_SheetFrame &sheet, int monthsPerPage)
    {
        TKX_PrintRequest request = TKX_PrintFlow::DefaultPrintRequest(document);
        request.MonateProSeite = monthsPerPage;
        TKX_PrintingObject printing;
        printing.SetBarDocument(&document);
        printing.DruckVonDatum = request.From;
        printing.DruckBisDatum = request.To;
        printing.View = request.View;
        printing.MonateProSeite = request.MonateProSeite;
        printing.PrintActiveLayer = request.PrintActiveLayer;
        TKX_PageWriter pages;
        EXPECT_TRUE(printing.Run(pages, sheet));
        return pages.PageCount();
    }
    static QSizeF Oriented(QSizeF sheet, const TKX_FormularDef &form)
    {
        return (form.Orientation() == 1) == (sheet.width() > sheet.height()) ? sheet : sheet.transposed();
    }

    std::function<QString(QWidget *, const QString &)> m_askPdf;
    QString m_pdfName;
    QString m_suggested;
};

// The print action prints the open plan on the default printer: every page of the plan on the
// printer's sheet in the print form's orientation, the plan's rows and ruler on the first page.
TEST_F(PrintFlowTest, FilePrintSendsThePlanToThePrinter)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_BarDocument &document = plan.BarDocument();
    // One month a page: the ruler has room for the calendar weeks.
    Print(1);
    ASSERT_TRUE(CupsQueue::WaitForOutput());
    EXPECT_TRUE(Messages().empty());
    // Printing changes nothing in the plan.
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.ChangeCount(), 0);

    TKX_SheetFrame sheet;
    ASSERT_TRUE(PrintFlowDefaultSheet(sheet));
    sheet.Sheet = Oriented(sheet.Sheet, Form(document));
    const PdfFacts facts = PdfInfo(CupsQueue::JobFile());
    EXPECT_EQ(facts.Pages, ExpectedPages(document, sheet, 1));
    EXPECT_GT(facts.Pages, 1);
    EXPECT_NEAR(facts.SheetPoints.width(), sheet.Sheet.width() / 25.4 * 72, 1);
    EXPECT_NEAR(facts.SheetPoints.height(), sheet.Sheet.height() / 25.4 * 72, 1);
    const QString firstPage = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"),
                                                                    CupsQueue::JobFile(), QStringLiteral("-")});
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Pos")));
    EXPECT_TRUE(firstPage.contains(QStringLiteral("KW")));
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Baustelle")));
}

// Without a printer the flow says so and offers PDF; yes writes the plan into the chosen file,
// no writes nothing. Nothing else is asked or told.
TEST_F(PrintFlowTest, WithoutAPrinterThePlanCanBeSavedAsPdf)
{
    TfrmPlan &plan = OpenExamplePlan();
    CupsQueue::Remove();
    m_pdfName = m_root + QStringLiteral("/plan.pdf");
    // The sheet comes from the locale's paper: the C locale's is A4.
    const QByteArray locale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C");
    m_prompt.Queue(prNo);
    Print();
    m_prompt.Queue(prYes);
    Print();
    qputenv("LC_ALL", locale);
    if (locale.isEmpty())
        qunsetenv("LC_ALL");
    CupsQueue::Restore();
    const auto questions = Questions();
    ASSERT_EQ(questions.size(), 2u);
    for (const auto &question : questions)
        EXPECT_EQ(question.text, QString::fromUtf8(kNoPrinterPdfQuestion));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_suggested, m_plans + QStringLiteral("/rohbau-lindenstrasse.pdf"));
    const PdfFacts facts = PdfInfo(m_pdfName);
    // The sheet without a printer: the locale's A4, in the form's orientation.
    const QSizeF sheet = Oriented(QSizeF(210 / 25.4 * 72, 297 / 25.4 * 72), Form(plan.BarDocument()));
    EXPECT_GT(facts.Pages, 0);
    EXPECT_NEAR(facts.SheetPoints.width(), sheet.width(), 1);
    EXPECT_NEAR(facts.SheetPoints.height(), sheet.height(), 1);
    EXPECT_TRUE(CupsQueue::StaysEmpty(0));
}

// A sheet too small for the form's margins is refused with the message, and nothing printed.
TEST_F(PrintFlowTest, MarginsTooWideForTheSheetAreRefused)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_FormularDef &form = Form(plan.BarDocument());
    form.SetRandOben(120);
    form.SetRandUnten(120);
    Print();
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, pkInformation);
    EXPECT_EQ(messages[0].text, QString::fromUtf8(kPageFormatRefused));
    EXPECT_TRUE(CupsQueue::StaysEmpty(1000));
}

// A stopped printer is reported, never passed over.
TEST_F(PrintFlowTest, AStoppedPrinterIsReported)
{
    OpenExamplePlan();
    CupsQueue::SetEnabled(false);
    Print();
    CupsQueue::SetEnabled(true);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, pkError);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Der Drucker \"korvina-test\" ist angehalten und nimmt keine Aufträge an."));
    EXPECT_TRUE(CupsQueue::StaysEmpty(500));
}

// "Datei" as output writes the printout into the file named in the dialog, as PDF; nothing goes
// to the printer.
TEST_F(PrintFlowTest, FileOutputGoesIntoTheFileAndNotToThePrinter)
{
    TfrmPlan &plan = OpenExamplePlan();
    const QString file = m_plans + QStringLiteral("/druck.pdf");
    PrintToFile(file);
    EXPECT_TRUE(Messages().empty());
    TKX_SheetFrame sheet;
    ASSERT_TRUE(PrintFlowDefaultSheet(sheet));
    sheet.Sheet = Oriented(sheet.Sheet, Form(plan.BarDocument()));
    const PdfFacts facts = PdfInfo(file);
    EXPECT_EQ(facts.Pages, ExpectedPages(plan.BarDocument(), sheet, 1));
    EXPECT_NEAR(facts.SheetPoints.width(), sheet.Sheet.width() / 25.4 * 72, 1);
    EXPECT_TRUE(CupsQueue::StaysEmpty(1000));
}

// The row numbers (and the legend) print in the main window's standard font.
TEST_F(PrintFlowTest, RowNumbersPrintInTheMainWindowsStandardFont)
{
    OpenExamplePlan();
    for (const bool serif : {false, true}) {
        m_window->State().StandardFont = TKX_Font{};
        if (serif)
            m_window->State().StandardFont.Name = QStringLiteral("DejaVu Serif");
        const QString file = m_plans + QStringLiteral("/schrift%1.pdf").arg(int(serif));
        PrintToFile(file);
        const QString fonts = RunTool(QStringLiteral("pdffonts"), {file});
        ASSERT_FALSE(fonts.isEmpty()) << serif;
        EXPECT_EQ(fonts.contains(QStringLiteral("DejaVuSerif")), serif) << fonts.toStdString();
        EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans"))) << fonts.toStdString();
    }
}

// The first printed page of the building-shell example puts every bar over the days the chart
// on the screen shows it over: from the left edge of its first day to the right edge of its
// last, within a millimetre.
TEST_F(PrintFlowTest, BarsPrintOverTheDaysTheScreenShowsThemOver)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_BarDocument &document = plan.BarDocument();
    TKX_BarCalendar &chart = plan.Chart();
    chart.SetHorizontalScrollPosition(0);
    chart.resize(1600, 900);
    chart.grab(); // painted: the bars know where the screen shows them
    const TKX_DayList *days = chart.TimeGrid().Days();
    ASSERT_NE(days, nullptr);

    TKX_PrintingObject printing;
    TKX_PageWriter writer;
    ASSERT_TRUE(PrintFirstPageOfFirstMonth(document, printing, writer));
    const TKX_PrintingObject::Frame &frame = printing.PageFrame();
    const TKX_PrintingObject::PageInfo &page = printing.Pages().front();
    const auto dayX = [&](TDateTime day) { return frame.ChartLeft + (std::floor(day) - page.Dates.Start) * frame.DayWidth; };

    int compared = 0;
    for (const auto &bar : document.GetActiveLayer()->Bars()) {
        const QRect screen = bar->Geometry.BarRect;
        const QRectF paper = bar->PrintGeometry().BarRect;
        if (bar->FirstPrintPage != 1 || bar->Kind != bkStandard || screen.width() < 3 || paper.width() < 3 ||
            screen.right() >= chart.width() || bar->StartDate < page.Dates.Start || bar->EndDate > page.Dates.End)
            continue;
        // The days under the bar's first and last pixel on the screen.
        const TDateTime firstDay = days->PixelToDate(screen.left());
        const TDateTime lastDay = days->PixelToDate(screen.right() - 1);
        EXPECT_NEAR(paper.left(), dayX(firstDay), 1.0) << "row " << bar->Row;
        EXPECT_NEAR(paper.right(), dayX(lastDay) + frame.DayWidth, 1.0) << "row " << bar->Row;
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

// Paper wider than A4 in its orientation prints in mode 2 (the report's own hatch brushes);
// A4 and smaller, and no printer, in mode 1; the user's option, when set, decides.
TEST(PrintModeTest, PaperWiderThanA4InItsOrientationPrintsInModeTwo)
{
    struct Case {
        int Option;
        std::optional<QSizeF> Sheet;
        int Mode;
    };
    const Case cases[] = {
        {0, QSizeF(210, 297), 1},  {0, QSizeF(297, 210), 1}, {0, QSizeF(297, 420), 2}, {0, QSizeF(420, 297), 2},
        {0, QSizeF(215.9, 279.4), 2}, // US letter upright is wider than A4
        {0, QSizeF(279.4, 215.9), 1}, {0, std::nullopt, 1},    {1, QSizeF(297, 420), 1}, {2, QSizeF(210, 297), 2},
        {2, std::nullopt, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TKX_PrintFlow::PrintMode(c.Option, c.Sheet), c.Mode)
            << c.Option << " " << (c.Sheet ? c.Sheet->width() : 0);
}

// The printer check at start selects every printer; the last one that fails is named as having
// a broken driver, and with no default printer the user hears that printing is not possible.
// The start dialog says what goes on and stays open meanwhile.
TEST(PrinterCheckTest, TheLastFailingPrinterIsNamedAndNoPrinterIsTold)
{
    struct Case {
        QStringList Printers;
        QStringList Broken;
        QString Default;
        QStringList Told;
    };
    const QString broken = QString::fromUtf8(kBrokenPrinterDriver);
    const QString none = QString::fromUtf8(kNoDefaultPrinter);
    const Case cases[] = {
        {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {QStringLiteral("A")}, QStringLiteral("B"),
         {broken.arg(QStringLiteral("A"))}},
        {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
         {QStringLiteral("A"), QStringLiteral("C")},
         QStringLiteral("A"),
         {broken.arg(QStringLiteral("C"))}},
        {{QStringLiteral("A"), QStringLiteral("B")}, {}, QStringLiteral("A"), {}},
        {{}, {}, QString(), {none}},
        {{QStringLiteral("A")}, {QStringLiteral("A")}, QString(), {broken.arg(QStringLiteral("A")), none}},
    };
    for (const Case &c : cases) {
        TKX_ScriptedPrompt prompt;
        TKX_PromptScope scope(&prompt);
        TInfoDialog start;
        start.GaugeCaption = QStringLiteral("Starte...");
        start.WaitTime = 60000;
        start.Execute();
        QStringList asked;
        TKX_PrintFlow::CheckPrinters(&start, c.Printers, c.Default, [&](const QString &printer) {
            asked << printer;
            // While the printers are checked the start dialog says so and may not close.
            EXPECT_FALSE(start.FormCanClose());
            EXPECT_EQ(start.GaugeCaption, QStringLiteral("Prüfe Drucker ..."));
            return !c.Broken.contains(printer);
        });
        EXPECT_EQ(asked, c.Printers);
        EXPECT_TRUE(start.FormCanClose());
        EXPECT_EQ(start.GaugeCaption, QStringLiteral("Starte..."));
        QStringList told;
        for (const TKX_ScriptedPrompt::Entry &entry : prompt.Log()) {
            EXPECT_EQ(entry.kind, pkInformation);
            told << entry.text;
        }
        EXPECT_EQ(told, c.Told) << c.Printers.join(u',').toStdString();
    }
}

// The activity of the first table row a page prints, under the column captions (pdftotext's
// layout: position, number, activity, then the other columns after a wide gap).
QString PrintCupsFirstActivity(const QString &page)
{
    static const QRegularExpression row(QStringLiteral("^\\s*[0-9.]+\\s+[0-9.]+\\s+(\\S.*?)\\s{2,}"),
                                        QRegularExpression::MultilineOption);
    return row.match(page.mid(page.indexOf(QStringLiteral("Vorgang")))).captured(1);
}

// The print dialog's settings for one run.
struct PrintCupsSettings {
    int View = 3;       // index of "Kalenderansicht"
    int PerPage = 1;    // months (hours in the hour views) a page
    QDate From, To;     // the plan's period when not valid
    bool Preview = false; // the screen as output
};

// Prints the building-shell example through the main window's print action to the private
// CUPS queue, and into PDF files through the same dialog, at a fixed print date.
class PrintCupsTest : public PrintFlowTest
{
protected:
    // acFilePrint with the dialog set as given: to the default printer, or into file.
    void PrintThroughDialog(const PrintCupsSettings &settings, const QString &file = QString())
    {
        QAction *print = m_window->Actions().Action(QStringLiteral("acFilePrint"));
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled());
        OnNextDialog<TfrmPrintDef>([&settings, &file](TfrmPrintDef &dialog) {
            dialog.findChild<QComboBox *>(QStringLiteral("peDarstellung"))->setCurrentIndex(settings.View);
            if (settings.From.isValid()) {
                dialog.findChild<TKX_TypedDateEdit *>(QStringLiteral("dedVonDatum"))->setDate(settings.From);
                dialog.findChild<TKX_TypedDateEdit *>(QStringLiteral("dedBisDatum"))->setDate(settings.To);
            }
            dialog.findChild<QSpinBox *>(QStringLiteral("sedMonate"))->setValue(settings.PerPage);
            if (settings.Preview) {
                dialog.findChild<QRadioButton *>(QStringLiteral("rbtPreview"))->setChecked(true);
            } else if (!file.isEmpty()) {
                dialog.findChild<QRadioButton *>(QStringLiteral("rbtDatei"))->setChecked(true);
                dialog.findChild<QLineEdit *>(QStringLiteral("edDateiname"))->setText(file);
            } else {
                dialog.findChild<QRadioButton *>(QStringLiteral("rbtDrucker"))->setChecked(true);
            }
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        print->trigger();
    }

    // The pages of a job on the default printer, as text; empty when no job arrived.
    QStringList PrintedPages(const PrintCupsSettings &settings, const QString &jobFile)
    {
        QFile::remove(jobFile);
        PrintThroughDialog(settings);
        if (!CupsQueue::WaitForFile(jobFile))
            return {};
        return PdfPageTexts(jobFile);
    }

    // A setting of the plan's print definition, which the print dialog takes over.
    void SetStored(const QString &key, const QString &value)
    {
        TKX_IniFile file(m_plans + QStringLiteral("/rohbau-lindenstrasse.PRD"));
        file.WriteString(QStringLiteral("Einstellung"), key, value);
        ASSERT_TRUE(file.Save());
    }
    // The printer the plan's print definition names (the dialog's printer).
    void SetPrintersName(const QString &printer) { SetStored(QStringLiteral("DruckerName"), printer); }

    TKX_FixedClock m_clock{QDateTimeToDateTime(QDateTime(QDate(2025, 2, 14), QTime(9, 30)))};
    TKX_ClockScope m_clockScope{&m_clock};
};

// Every page the printer gets carries the texts of the page laid out for it, the same the
// file output writes: also on a printer with an unprintable border, where the file was once
// laid out on the bare sheet and its partial first weeks of a month were labelled where the
// printer's were not.
TEST_F(PrintCupsTest, EveryJobPageHoldsTheTextsOfItsLaidOutPage)
{
    OpenExamplePlan();
    for (const bool bordered : {false, true}) {
        // The print dialog keeps the printer of the plan's last print.
        if (bordered) {
            CupsQueue::AddBordered();
            SetPrintersName(QString::fromLatin1(CupsQueue::BorderedName));
        }
        const auto plainAgain = [this, bordered] {
            if (!bordered)
                return;
            SetPrintersName(QString::fromLatin1(CupsQueue::Name));
            CupsQueue::RemoveBordered();
        };
        auto guard = qScopeGuard(plainAgain);
        if (bordered) {
            // 17 points at the sides, 28 at the top and foot.
            QSizeF sheet;
            QMarginsF border;
            ASSERT_TRUE(PrinterSheet(QString::fromLatin1(CupsQueue::BorderedName), sheet, border));
            EXPECT_NEAR(border.left(), 6.0, 0.05);
            EXPECT_NEAR(border.top(), 9.88, 0.05);
        }
        const QString jobFile = bordered ? CupsQueue::BorderedJobFile() : CupsQueue::JobFile();
        const QStringList job = PrintedPages(PrintCupsSettings{}, jobFile);
        const PdfFacts facts = PdfInfo(jobFile);
        const QString file = m_plans + QStringLiteral("/seiten%1.pdf").arg(int(bordered));
        PrintThroughDialog(PrintCupsSettings{}, file);
        guard.dismiss();
        plainAgain();
        EXPECT_TRUE(Messages().empty()) << bordered;
        // A4 in the form's landscape orientation.
        EXPECT_NEAR(facts.SheetPoints.width(), 842, 1) << bordered;
        EXPECT_NEAR(facts.SheetPoints.height(), 595, 1) << bordered;
        const QStringList direct = PdfPageTexts(file);
        ASSERT_EQ(job.size(), 36) << bordered;
        ASSERT_EQ(direct.size(), 36) << bordered;
        for (int p = 0; p < 36; ++p)
            EXPECT_EQ(job[p], direct[p]) << (bordered ? "bordered" : "plain") << " printer, page " << p + 1;
        // January's pages carry its fifth week, the one that runs into February.
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(job[p].contains(QStringLiteral("KW 5"))) << bordered << " page " << p + 1;
    }
}

// The print progress can be cancelled while the pages are laid out and while they are output:
// a cancelled print leaves no file (an older one of that name as it was) and sends no job, and
// it is no failure to tell.
TEST_F(PrintCupsTest, ACancelledPrintLeavesNoFileAndSendsNoJob)
{
    OpenExamplePlan();
    const QString file = m_plans + QStringLiteral("/abgebrochen.pdf");
    for (const bool toFile : {false, true}) {
        for (const char *stage : {"aufbereitet", "gedruckt"}) {
            // An older file of the name is kept as it was.
            {
                QFile older(file);
                ASSERT_TRUE(older.open(QIODevice::WriteOnly));
                older.write("alt");
            }
            CupsQueue::ClearOutput();
            // The cancel button of the progress form, clicked once its status names the stage.
            QTimer watch;
            bool clicked = false;
            QObject::connect(&watch, &QTimer::timeout, [&clicked, stage] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *progress = qobject_cast<TfrmPrintActive *>(widget);
                    if (clicked || !progress || !progress->isVisible() ||
                        !progress->StatusLabel().text().contains(QLatin1String(stage)))
                        continue;
                    QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("bbtCancel")), Qt::LeftButton);
                    clicked = progress->Cancelled();
                }
            });
            watch.start(0);
            // The overwrite question for the older file is answered yes.
            if (toFile)
                m_prompt.Queue(prOK);
            PrintThroughDialog(PrintCupsSettings{}, toFile ? file : QString());
            watch.stop();
            EXPECT_TRUE(clicked) << toFile << " " << stage;
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("alt")) << toFile << " " << stage;
            EXPECT_TRUE(CupsQueue::StaysEmpty(toFile ? 0 : 1500)) << toFile << " " << stage;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// A sheet too small for the form's margins is refused with the message for every output the
// print action offers: nothing reaches the printer, no file is written, no preview opens.
TEST_F(PrintCupsTest, MarginsTooWideAreRefusedForPrinterFileAndPreview)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_FormularDef &form = Form(plan.BarDocument());
    // 297 mm less 2 x 120 mm leaves less than a quarter of the sheet for the rows.
    form.SetRandOben(120);
    form.SetRandUnten(120);
    const QString file = m_plans + QStringLiteral("/zu-klein.pdf");
    for (const int output : {0, 1, 2}) {
        m_prompt.ClearLog();
        PrintCupsSettings settings;
        settings.Preview = output == 2;
        PrintThroughDialog(settings, output == 1 ? file : QString());
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << output;
        EXPECT_EQ(messages[0].kind, pkInformation);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(kPageFormatRefused));
        EXPECT_FALSE(QFile::exists(file)) << output;
        const auto widgets = QApplication::topLevelWidgets();
        EXPECT_FALSE(std::any_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
            return qobject_cast<TfrmPrintout *>(widget) && widget->isVisible();
        })) << output;
        EXPECT_TRUE(CupsQueue::StaysEmpty(output == 0 ? 1000 : 0)) << output;
    }
}

// The paper code stored with the printer settings (as Windows printer settings store it)
// chooses the sheet the printer and a PDF file get; without one the printer's default sheet.
TEST_F(PrintCupsTest, TheStoredPaperCodeChoosesTheSheet)
{
    struct Case {
        int Code;
        QSizeF Points; // in the form's landscape orientation
    };
    const Case cases[] = {
        {-1, {842, 595}}, // the queue's default: A4
        {8, {1191, 842}}, // A3
        {11, {595, 420}}, // A5
        {9, {842, 595}},  // A4
    };
    OpenExamplePlan();
    for (const Case &c : cases) {
        // The first print writes the plan's print definition.
        if (c.Code != -1)
            SetStored(QStringLiteral("DruckerPapier"), QString::number(c.Code));
        CupsQueue::ClearOutput();
        PrintThroughDialog(PrintCupsSettings{});
        ASSERT_TRUE(CupsQueue::WaitForOutput()) << c.Code;
        const PdfFacts job = PdfInfo(CupsQueue::JobFile());
        const QString file = m_plans + QStringLiteral("/papier%1.pdf").arg(c.Code + 1);
        PrintThroughDialog(PrintCupsSettings{}, file);
        const PdfFacts written = PdfInfo(file);
        for (const PdfFacts &facts : {job, written}) {
            EXPECT_NEAR(facts.SheetPoints.width(), c.Points.width(), 1) << c.Code;
            EXPECT_NEAR(facts.SheetPoints.height(), c.Points.height(), 1) << c.Code;
        }
        EXPECT_EQ(job.Pages, written.Pages) << c.Code;
    }
    EXPECT_TRUE(Messages().empty());
}

// A table of rows x date slices: the pages reach the printer slice by slice, within a slice band
// by band, each with its slice's months, its band's first row and its number of the count.
TEST_F(PrintCupsTest, PagesReachThePrinterSliceBySliceAndBandByBand)
{
    OpenExamplePlan();
    // The example's rows make three bands on A4 landscape; these are the first rows of each.
    const QStringList bandStarts = {QStringLiteral("Baustelleneinrichtung"), QStringLiteral("Wände UG bewehren"),
                                    QStringLiteral("Decke 2. OG schalen")};
    // A month's label, in full or (where a month is narrow) short.
    const QLocale german(QLocale::German);
    const auto hasMonth = [&german](const QString &page, int m) {
        QString shortName = german.monthName(m, QLocale::ShortFormat);
        shortName.remove(QLatin1Char('.'));
        return page.contains(german.monthName(m) + QStringLiteral(" 2025")) ||
               page.contains(shortName + QStringLiteral(" 2025"));
    };
    for (const int months : {1, 4, 5, 12}) {
        const QStringList pages = PrintedPages(PrintCupsSettings{3, months, {}, {}}, CupsQueue::JobFile());
        const int slices = (12 + months - 1) / months;
        ASSERT_EQ(pages.size(), 3 * slices) << months;
        for (int p = 0; p < pages.size(); ++p) {
            const QString &page = pages[p];
            const int slice = p / 3;
            const int first = slice * months + 1;
            const int last = std::min(12, first + months - 1);
            EXPECT_EQ(PrintCupsFirstActivity(page), bandStarts[p % 3]) << months << " page " << p + 1;
            EXPECT_TRUE(page.contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages.size())))
                << months << " page " << p + 1;
            for (int m = 1; m <= 12; ++m)
                EXPECT_EQ(hasMonth(page, m), m >= first && m <= last)
                    << months << " page " << p + 1 << " month " << m;
        }
    }
}

// Every print view of the ruler reaches the printer with the texts of its three rows.
TEST_F(PrintCupsTest, EveryPrintViewReachesThePrinterWithItsRuler)
{
    struct Case {
        int View;
        int PerPage;
        QDate From, To;
        QStringList Present;
        QStringList Absent;
    };
    // On A4 landscape: the minutes of the quarter-hour view are too small to print, the week of
    // a day view's last three days too narrow for its label, the week view numbers its weeks
    // short and names its months short, as the month view does.
    const Case cases[] = {
        {0, 0, QDate(2025, 3, 3), QDate(2025, 3, 3),
         {QStringLiteral("Mo. 03.03.2025"), QStringLiteral("09"), QStringLiteral("17")},
         {QStringLiteral("KW"), QStringLiteral("Di. 04.03.2025"), QStringLiteral("45")}},
        {1, 0, QDate(2025, 3, 3), QDate(2025, 3, 4),
         {QStringLiteral("Mo. 03.03.2025"), QStringLiteral("Di. 04.03.2025"), QStringLiteral("30")},
         {QStringLiteral("KW"), QStringLiteral("45")}},
        {2, 0, QDate(2025, 3, 3), QDate(2025, 3, 9),
         {QStringLiteral("März 2025 KW 10"), QStringLiteral("3 Mo"), QStringLiteral("9 So")},
         {QStringLiteral("Quart."), QStringLiteral("10 Mo")}},
        {3, 2, QDate(2025, 3, 1), QDate(2025, 4, 30),
         {QStringLiteral("März 2025"), QStringLiteral("April 2025"), QStringLiteral("KW 10"), QStringLiteral("KW 17")},
         {QStringLiteral("Quart."), QStringLiteral("Mai 2025"), QStringLiteral("KW 18")}},
        {4, 6, QDate(2025, 1, 1), QDate(2025, 6, 30),
         {QStringLiteral("2025"), QStringLiteral("Jan"), QStringLiteral("Juni"), QStringLiteral(" 26")},
         {QStringLiteral("Quart."), QStringLiteral("Juli"), QStringLiteral("KW"), QStringLiteral(" 27")}},
        {5, 12, QDate(2025, 1, 1), QDate(2025, 12, 31),
         {QStringLiteral("2025"), QStringLiteral("1. Quart."), QStringLiteral("4. Quart."), QStringLiteral("Jan"),
          QStringLiteral("Dez")},
         {QStringLiteral("KW"), QStringLiteral("Januar")}},
        {6, 12, QDate(2025, 1, 1), QDate(2025, 12, 31),
         {QStringLiteral("2025"), QStringLiteral("2. Quart."), QStringLiteral("Juli")},
         {QStringLiteral("KW"), QStringLiteral("Dezember")}},
    };
    OpenExamplePlan();
    for (const Case &c : cases) {
        const QStringList pages = PrintedPages(PrintCupsSettings{c.View, c.PerPage, c.From, c.To}, CupsQueue::JobFile());
        // One slice: the three bands of the rows.
        ASSERT_EQ(pages.size(), 3) << c.View;
        // The ruler: what stands above the first table row.
        const QString ruler = pages[0].left(pages[0].indexOf(QStringLiteral("Baustelleneinrichtung")));
        for (const QString &present : c.Present)
            EXPECT_TRUE(ruler.contains(present)) << c.View << " lacks " << present.toStdString() << "\n"
                                                 << ruler.toStdString();
        for (const QString &absent : c.Absent)
            EXPECT_FALSE(ruler.contains(absent)) << c.View << " has " << absent.toStdString();
    }
    EXPECT_TRUE(Messages().empty());
}

} // namespace
