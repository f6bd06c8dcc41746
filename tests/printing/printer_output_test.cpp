#include "printing/ui/printer_output.h"

#include "printing/cups_queue.h"
#include "printing/pdf_probe.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

class PrinterOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CupsQueue::Available())
            GTEST_SKIP() << "no private CUPS queue (the CTest set-up starts one)";
        CupsQueue::ClearOutput();
        // Three A3 landscape pages, each with its number in the corner.
        for (int i = 0; i < 3; ++i) {
            QPainter &painter = m_pages.NewPage(QSizeF(420, 297));
            painter.setPen(Qt::black);
            TKX_PageWriter::DrawText(painter, QPointF(20, 20), QStringLiteral("Blatt %1").arg(i + 1),
                                     QFont(QStringLiteral("DejaVu Sans"), 12));
        }
        m_pages.EndPage();
    }

    TKX_PageWriter m_pages;
};

TEST_F(PrinterOutputTest, TheQueueGetsTheRangeOnTheSheetOfThePages)
{
    EXPECT_EQ(InstalledPrinters(), QStringList{QString::fromLatin1(CupsQueue::Name)});
    EXPECT_EQ(DefaultPrinterName(), QString::fromLatin1(CupsQueue::Name));
    TKX_PrinterJob job;
    job.FirstPage = 2;
    job.LastPage = 3;
    job.Title = QStringLiteral("Korvina test.kvd");
    int asked = 0;
    const TKX_OutputOutcome outcome = PrintPagesOnPrinter(m_pages, job, [&asked](int done, int total) {
        EXPECT_EQ(total, 2);
        EXPECT_EQ(done, asked++);
        return true;
    });
    ASSERT_EQ(outcome.Result, TKX_OutputResult::Done) << outcome.Error.toStdString();
    ASSERT_TRUE(CupsQueue::WaitForOutput());
    const PdfFacts facts = PdfInfo(CupsQueue::JobFile());
    EXPECT_EQ(facts.Pages, 2);
    // A3 landscape: 420 x 297 mm in points.
    EXPECT_NEAR(facts.SheetPoints.width(), 420 / 25.4 * 72, 1);
    EXPECT_NEAR(facts.SheetPoints.height(), 297 / 25.4 * 72, 1);
    const QString text = PdfText(CupsQueue::JobFile());
    EXPECT_FALSE(text.contains(QStringLiteral("Blatt 1")));
    EXPECT_LT(text.indexOf(QStringLiteral("Blatt 2")), text.indexOf(QStringLiteral("Blatt 3")));
    EXPECT_GE(text.indexOf(QStringLiteral("Blatt 2")), 0);
}

TEST_F(PrinterOutputTest, AStoppedPrinterIsReportedAndGetsNoJob)
{
    CupsQueue::SetEnabled(false);
    const TKX_OutputOutcome outcome = PrintPagesOnPrinter(m_pages, TKX_PrinterJob{});
    CupsQueue::SetEnabled(true);
    EXPECT_EQ(outcome.Result, TKX_OutputResult::Failed);
    EXPECT_EQ(outcome.Error, QStringLiteral("Der Drucker \"korvina-test\" ist angehalten und nimmt keine Aufträge an."));
    EXPECT_TRUE(CupsQueue::StaysEmpty(500));

    // A queue that refuses jobs: the refusal reaches the user.
    CupsQueue::Admin(QStringLiteral("cupsreject"), {QString::fromLatin1(CupsQueue::Name)});
    const TKX_OutputOutcome refused = PrintPagesOnPrinter(m_pages, TKX_PrinterJob{});
    CupsQueue::Admin(QStringLiteral("cupsaccept"), {QString::fromLatin1(CupsQueue::Name)});
    EXPECT_EQ(refused.Result, TKX_OutputResult::Failed);
    EXPECT_TRUE(refused.Error.startsWith(QStringLiteral("Der Drucker \"korvina-test\" meldet einen Fehler: ")))
        << refused.Error.toStdString();
    EXPECT_TRUE(CupsQueue::StaysEmpty(500));

    TKX_PrinterJob missing;
    missing.PrinterName = QStringLiteral("nirgendwo");
    EXPECT_EQ(PrintPagesOnPrinter(m_pages, missing).Error, QStringLiteral("Der Drucker \"nirgendwo\" ist nicht vorhanden."));
}

TEST_F(PrinterOutputTest, ACancelledJobNeverReachesTheQueue)
{
    const TKX_OutputOutcome outcome =
        PrintPagesOnPrinter(m_pages, TKX_PrinterJob{}, [](int done, int) { return done < 1; });
    EXPECT_EQ(outcome.Result, TKX_OutputResult::Cancelled);
    EXPECT_TRUE(CupsQueue::StaysEmpty(1500));
}

} // namespace
