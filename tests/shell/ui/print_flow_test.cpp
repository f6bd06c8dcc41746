#include "shell/ui/print_flow.h"

#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "dialog_test_support.h"
#include "plan_window_fixture.h"
#include "printing/cups_queue.h"
#include "printing/pdf_probe.h"
#include "printing/printing_object.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/printer_output.h"
#include "foundation/ui/info_dialog.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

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
    ASSERT_TRUE(PrinterSheet(QString(), sheet.Sheet, sheet.Unprintable));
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
    m_prompt.Queue(prNo);
    Print();
    m_prompt.Queue(prYes);
    Print();
    CupsQueue::Restore();
    const auto questions = Questions();
    ASSERT_EQ(questions.size(), 2u);
    for (const auto &question : questions)
        EXPECT_EQ(question.text, QString::fromUtf8(kNoPrinterPdfQuestion));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_suggested, m_plans + QStringLiteral("/rohbau-lindenstrasse.pdf"));
    const PdfFacts facts = PdfInfo(m_pdfName);
    // The sheet without a printer: 8.5 by 11 inches, in the form's orientation.
    const QSizeF sheet = Oriented(QSizeF(8.5 * 72, 11 * 72), Form(plan.BarDocument()));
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
    ASSERT_TRUE(PrinterSheet(QString(), sheet.Sheet, sheet.Unprintable));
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

} // namespace
