/*
 * Drives the print preview and its dialogs through menu commands and simulated clicks, then checks
 * the widgets, the PDF that comes out and the files beside the plan. Tests that need a preview
 * open the example plan first and then call the fixture's opener, which keeps the window in a
 * guarded pointer so that teardown can tell whether it still exists. A dialog's answer is
 * registered before the command that opens the dialog is triggered. Two tests need the private
 * CUPS queue and are skipped without it; the page range test works on a bare dialog with no plan
 * at all.
 */
#include "dialog_test_support.h"
#include "foundation/ini_file.h"
#include "plan_window_fixture.h"
#include "printing/cups_queue.h"
#include "printing/pdf_probe.h"
#include "printing/ui/frm_druck_sel.h"
#include "printing/ui/frm_pdf_out.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/frm_printout.h"
#include "printing/ui/page_view.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

class PrintPreviewTest : public PlanWindowFixture
{
protected:
    void TearDown() override
    {
        // The preview goes before the base fixture takes the main window down. The pointer is
        // already null if a test closed the preview, so nothing is deleted twice.
        if (m_preview)
            delete m_preview.data();
        PlanWindowFixture::TearDown();
    }
    // Opens the preview from the main window: the print dialog (preview ticked by the command)
    // accepted as it is.
    TfrmPrintout &OpenPreview()
    {
        QAction *preview = m_window->Actions().Action(QStringLiteral("acFilePreview"));
        EXPECT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isEnabled());
        OnNextDialog<TfrmPrintDef>([](TfrmPrintDef &dialog) {
            EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbtPreview"))->isChecked());
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        preview->trigger();
        // The command hands back no window, so the preview is looked up among the top-level
        // widgets. The visibility test passes over a form that is closed but not yet destroyed.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfrmPrintout *>(widget); form && form->isVisible())
                m_preview = form;
        EXPECT_FALSE(m_preview.isNull());
        return *m_preview;
    }
    static QString Status(TfrmPrintout &preview, const char *name)
    {
        return preview.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    // Becomes null by itself when the window is destroyed, whoever destroys it; the closing test
    // relies on this to see that the preview is gone.
    QPointer<TfrmPrintout> m_preview;
};

// The preview shows the pages of the printout, turns them and zooms; pictures of the first and
// the last page are written for a person to look at.
TEST_F(PrintPreviewTest, ThePreviewShowsThePagesOfThePrintout)
{
    OpenExamplePlan();
    TfrmPrintout &preview = OpenPreview();
    TKX_PageView &view = preview.View();
    const int pages = preview.Pages().PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(view.PageCount(), pages);
    EXPECT_EQ(Status(preview, "bsPageInfo"), QStringLiteral("Seite 1 von %1").arg(pages));
    EXPECT_EQ(Status(preview, "bsFormular"), QStringLiteral("Standard"));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Druckvorschau <%1/rohbau-lindenstrasse.kvd>").arg(m_plans));
    // Opens on the whole page: it fits the view (less a border of 8 pixels) and fills it one way.
    const QSize image = view.PageImage().size();
    // The border counts on both sides, hence 16 in each direction.
    const QSize room = view.viewport()->size() - QSize(16, 16);
    EXPECT_LE(image.width(), room.width() + 1);
    EXPECT_LE(image.height(), room.height() + 1);
    // Which side fills the room depends on the shapes of page and view, so either will do; one
    // pixel is allowed for rounding.
    EXPECT_TRUE(std::abs(image.width() - room.width()) <= 1 || std::abs(image.height() - room.height()) <= 1);
    // A fitted zoom is rarely a whole number, so the box shows it rounded: 63.4 would read "63 %".
    EXPECT_EQ(preview.ZoomBox().currentText(), QStringLiteral("%1 %").arg(qRound(view.Zoom())));
    EXPECT_FALSE(SaveScreenshot(preview, QStringLiteral("preview_page_1")).isEmpty());

    QStringList entries;
    for (int i = 0; i < preview.ZoomBox().count(); ++i)
        entries << preview.ZoomBox().itemText(i);
    EXPECT_EQ(entries, TfrmPrintout::ZoomEntries());
    // The expected list comes from the form itself, so the fixed count also catches an entry lost
    // from that list.
    EXPECT_EQ(entries.size(), 14);
    const std::vector<std::pair<QString, double>> zooms = {{QStringLiteral(" 50%"), 50}, {QStringLiteral("200%"), 200},
                                                           {QStringLiteral("100%"), 100}};
    for (const auto &[entry, percent] : zooms) {
        preview.ZoomBox().setCurrentText(entry);
        // The size is divided by 25.4 to turn millimetres into inches. A page 210 mm wide gives
        // 210 / 25.4 * 96 = 793.7, so 794 pixels at 100%, 397 at 50% and 1587 at 200%.
        EXPECT_DOUBLE_EQ(view.Zoom(), percent);
        // A4 or larger at 96 pixels per inch, scaled.
        EXPECT_EQ(view.PageImage().width(), qRound(preview.Pages().PageSize(0).width() / 25.4 * 96 * percent / 100));
    }

    // Next and previous page, kept inside the printout.
    const std::vector<std::pair<const char *, int>> turns = {
        {"smPrevPage", 1}, {"smNextPage", 2}, {"smNextPage", 3}, {"smPrevPage", 2}};
    // The steps build on each other from page 1: back stays at 1, then 2, 3 and back to 2. The
    // example plan must therefore fill at least three pages.
    for (const auto &[action, shown] : turns) {
        preview.Action(action)->trigger();
        EXPECT_EQ(Status(preview, "bsPageInfo"), QStringLiteral("Seite %1 von %2").arg(shown).arg(pages)) << action;
    }
    // The view counts pages from 0 while the status text counts from 1, so this is the last page
    // and the next step must leave it there.
    view.SetPage(pages - 1);
    preview.Action("smNextPage")->trigger();
    EXPECT_EQ(view.Page(), pages - 1);
    // The zoom loop ended at 100%; fitting again brings the whole last page into the picture.
    preview.Action("bbZoomFit")->trigger();
    EXPECT_FALSE(SaveScreenshot(preview, QStringLiteral("preview_page_last")).isEmpty());
    EXPECT_TRUE(preview.Action("bbEditFormular")->isEnabled());
}

// Printing from the preview: "aktuelle Seite" prints only the page shown.
TEST_F(PrintPreviewTest, PrintingTheCurrentPagePrintsThatPageOnly)
{
    if (!CupsQueue::Available())
        GTEST_SKIP() << "no private CUPS queue (the CTest set-up starts one)";
    // Output of an earlier job must be gone, or the wait below could be satisfied by it.
    CupsQueue::ClearOutput();
    OpenExamplePlan();
    TfrmPrintout &preview = OpenPreview();
    ASSERT_GT(preview.Pages().PageCount(), 1);
    // Moves off the first page, so that the current page is not simply the one a printout starts
    // with.
    preview.Action("smNextPage")->trigger();
    OnNextDialog<TfrmDruckSel>([](TfrmDruckSel &range) {
        QRadioButton *current = range.findChild<QRadioButton *>(QStringLiteral("rbAktSeite"));
        // A radio button reacts only on its indicator and text, which may be narrower than the
        // widget. The click therefore goes 6 pixels from the left edge instead of into the middle.
        QTest::mouseClick(current, Qt::LeftButton, {}, QPoint(6, current->height() / 2));
        EXPECT_EQ(range.Mode(), TfrmDruckSel::rmCurrentPage);
        range.accept();
    });
    preview.Action("smDrucken")->trigger();
    ASSERT_TRUE(CupsQueue::WaitForOutput());
    EXPECT_EQ(PdfInfo(CupsQueue::JobFile()).Pages, 1);
    EXPECT_TRUE(Messages().empty());
}

// "PDF-Datei erstellen" leads through the wizard: the name suggested beside the plan, any other
// extension made .pdf, every page of the preview written; then the file is opened with the
// desktop's viewer or handed to the mail program (a recorder here) as the only attachment.
TEST_F(PrintPreviewTest, ThePdfWizardWritesOpensAndMailsThePrintout)
{
    OpenExamplePlan();
    TfrmPrintout &preview = OpenPreview();
    const QString plan = m_plans + QStringLiteral("/rohbau-lindenstrasse.kvd");
    const QString pdf = m_plans + QStringLiteral("/rohbau-lindenstrasse.pdf");
    // The wizard is later given the plan's own name as its target. The bytes kept here show at the
    // end that the export did not write over the plan.
    QFile planFile(plan);
    ASSERT_TRUE(planFile.open(QIODevice::ReadOnly));
    const QByteArray planBytes = planFile.readAll();
    planFile.close();

    const auto savedOpen = TfrmPDFOut::OpenWithDesktop;
    QStringList opened;
    // Stands in for the desktop's viewer: notes the file and reports success, so no outside
    // program starts.
    TfrmPDFOut::OpenWithDesktop = [&opened](const QString &file) {
        opened << file;
        return true;
    };
    const QString recorder = m_root + QStringLiteral("/mailer.sh");
    const QString mailLog = m_root + QStringLiteral("/mail.txt");
    {
        // The inner block closes the script, and so writes it out, before the wizard has to run
        // it.
        QFile script(recorder);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes one argument per line into a .part file and then renames it. The log thus appears
        // under its final name only when complete, which lets the wait below test for mere
        // existence.
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > %1.part && mv %1.part %1\n")
                         .arg(mailLog).toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray savedMailer = qgetenv("KORVINA_MAIL_PROGRAM");
    qputenv("KORVINA_MAIL_PROGRAM", recorder.toLocal8Bit());

    OnNextDialog<TfrmPDFOut>([&](TfrmPDFOut &wizard) {
        EXPECT_EQ(wizard.FileName(), pdf);
        auto *name = wizard.findChild<QLineEdit *>(QStringLiteral("bedDateiname"));
        auto *next = wizard.findChild<QPushButton *>(QStringLiteral("btnNext"));
        // The plan's own name typed: it becomes the PDF's; an empty name cannot go on.
        name->setText(QString());
        EXPECT_FALSE(next->isEnabled());
        wizard.SetFileName(plan);
        EXPECT_EQ(wizard.FileName(), pdf);
        EXPECT_TRUE(next->isEnabled());
        // The same button has two jobs: here it writes the PDF and moves to the success page, and
        // there it carries out the ticked choice. The wizard stays on that page, so opening and
        // mailing both fit into one run.
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), TfrmPDFOut::pgSuccess);
        EXPECT_EQ(wizard.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("B&eenden"));
        QTest::mouseClick(next, Qt::LeftButton); // open, the default
        wizard.findChild<QRadioButton *>(QStringLiteral("rbMail"))->setChecked(true);
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), TfrmPDFOut::pgSuccess);
        QTest::mouseClick(wizard.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    preview.Action("bbPrintToPDF")->trigger();
    TfrmPDFOut::OpenWithDesktop = savedOpen;

    EXPECT_EQ(PdfInfo(pdf).Pages, preview.Pages().PageCount());
    // Exactly one entry: choosing mail must not open the file a second time.
    EXPECT_EQ(opened, QStringList{pdf});
    QFile log(mailLog);
    // The mail program runs as a process of its own, so its log may come late; the wait gives up
    // after 100 * 50 ms, five seconds.
    for (int i = 0; i < 100 && !log.exists(); ++i)
        QTest::qWait(50);
    qputenv("KORVINA_MAIL_PROGRAM", savedMailer);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The last echo ends in a line break, which would leave an empty entry at the end of the list;
    // skipping empty parts drops it.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("rohbau-lindenstrasse.pdf"),
                           QStringLiteral("--attach"), pdf}));
    ASSERT_TRUE(planFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(planFile.readAll(), planBytes);
    EXPECT_TRUE(Messages().empty());
}

// The page fields of the range never cross, and "Alles" starts at the first page again.
TEST_F(PrintPreviewTest, PageRangeEndsFollowEachOther)
{
    TfrmDruckSel range;
    range.SetPageCount(6);
    auto *from = range.findChild<QSpinBox *>(QStringLiteral("sedVonSeite"));
    auto *to = range.findChild<QSpinBox *>(QStringLiteral("sedBisSeite"));
    EXPECT_EQ(range.Mode(), TfrmDruckSel::rmAll);
    EXPECT_FALSE(from->isEnabled());
    EXPECT_EQ(to->value(), 6);
    range.findChild<QRadioButton *>(QStringLiteral("rbSeiten"))->setChecked(true);
    EXPECT_TRUE(from->isEnabled());
    // A value set in one field, and the range expected afterwards.
    struct Step {
        QSpinBox *field;
        int value, from, to;
    };
    // Starting from 1 to 6: from = 4 gives 4-6; to = 2 pulls the start down, 2-2; from = 5 pushes
    // the end up, 5-5; to = 6 leaves the start alone, 5-6. Each step needs the state the one
    // before it left.
    const std::vector<Step> steps = {{from, 4, 4, 6}, {to, 2, 2, 2}, {from, 5, 5, 5}, {to, 6, 5, 6}};
    for (const Step &step : steps) {
        step.field->setValue(step.value);
        EXPECT_EQ(range.FromPage(), step.from);
        EXPECT_EQ(range.ToPage(), step.to);
    }
    range.findChild<QRadioButton *>(QStringLiteral("rbAlles"))->setChecked(true);
    EXPECT_EQ(range.FromPage(), 1);
    EXPECT_EQ(range.ToPage(), 6);
}

// Closing the preview remembers its printer in the plan's print definition file; the preview
// goes with its plan.
TEST_F(PrintPreviewTest, ClosingRemembersThePrinterAndThePreviewGoesWithThePlan)
{
    if (!CupsQueue::Available())
        GTEST_SKIP() << "no private CUPS queue (the CTest set-up starts one)";
    OpenExamplePlan();
    TfrmPrintout &preview = OpenPreview();
    const QString definition = m_plans + QStringLiteral("/rohbau-lindenstrasse.PRD");
    // With no old file there, whatever is read below was written by closing the preview.
    QFile::remove(definition);
    preview.Action("smClose")->trigger();
    // Deferred deletions wait for the event loop, which the test does not return to, so they are
    // delivered by hand. The reference to the preview must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_preview.isNull());
    const TKX_IniFile file(definition);
    EXPECT_EQ(file.ReadString(QStringLiteral("Einstellung"), QStringLiteral("DruckerName")), QStringLiteral("korvina-test"));
    EXPECT_FALSE(file.SectionExists(QStringLiteral("System")));

    OpenPreview();
    ASSERT_FALSE(m_preview.isNull());
    m_window->Actions().Action(QStringLiteral("acFileClose"))->trigger();
    // The plan window goes, then the preview it takes along.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Shows that the plan really closed, so the preview's end can be put down to it.
    EXPECT_EQ(m_window->CurrentPlanForm(), nullptr);
    EXPECT_TRUE(m_preview.isNull());
}

} // namespace
