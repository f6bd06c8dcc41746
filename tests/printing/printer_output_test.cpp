/*
 * Checks the path from recorded pages to a real CUPS queue, and the choice of sheet size when
 * there is no printer. The fixture records three pages in memory, the tests hand them to
 * PrintPagesOnPrinter, and the result is judged both by the returned outcome and by what arrives
 * in the queue. The queue is shared by the fixture's tests, so its output is cleared before each
 * one, and a test that stops the queue or makes it refuse jobs undoes that before checking
 * anything. The locale test stands apart from the fixture and needs the localedef tool instead of
 * a queue.
 */
#include "printing/ui/printer_output.h"

#include "printing/cups_queue.h"
#include "printing/pdf_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

class PrinterOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so no test runs against an empty m_pages.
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

// Without a printer the sheet is the paper of the user's locale: A4 for the C locale and for a
// locale that is not installed, US Letter for a locale that names it (made here with only its
// paper, so that no installed locale is needed).
TEST(LocalePaperTest, TheSheetIsTheLocalesPaper)
{
    EXPECT_EQ(LocalePaperSize("C"), QSizeF(210, 297));
    EXPECT_EQ(LocalePaperSize("xx_NOWHERE.UTF-8"), QSizeF(210, 297));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, so its text is on disk before localedef reads
    // it.
    const auto write = [&dir](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("letter.def"), "LC_PAPER\nheight 279\nwidth 216\nEND LC_PAPER\n");
    write(QStringLiteral("ascii.map"), "<code_set_name> PLAIN\n<mb_cur_max> 1\n<mb_cur_min> 1\nCHARMAP\n"
                                        "<U0020> /x20 SPACE\nEND CHARMAP\n");
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("locales/xx_LETTER")));
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    // Forced: the definition holds nothing but the paper, which is all that is read here.
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), dir.filePath(QStringLiteral("letter.def")),
                                                  QStringLiteral("-f"), dir.filePath(QStringLiteral("ascii.map")),
                                                  dir.filePath(QStringLiteral("locales/xx_LETTER"))});
    // The exit code is not looked at; the LC_PAPER file checked next is the proof that the forced
    // run wrote its output.
    ASSERT_TRUE(localedef.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("locales/xx_LETTER/LC_PAPER")))) << localedef.readAll().toStdString();
    // LOCPATH applies to the whole process, so it is put back right after the one call that needs
    // it. qgetenv gives an empty value for an unset variable too, hence the unset below.
    const QByteArray before = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir.filePath(QStringLiteral("locales")).toLocal8Bit());
    const QSizeF letter = LocalePaperSize("xx_LETTER");
    qputenv("LOCPATH", before);
    if (before.isEmpty())
        qunsetenv("LOCPATH");
    // The definition holds whole millimetres, 216 x 279, but exact Letter is expected: 8.5 x 11
    // inches. The tolerance of 0.01 would reject the rounded values.
    EXPECT_NEAR(letter.width(), 215.9, 0.01);
    EXPECT_NEAR(letter.height(), 279.4, 0.01);
}

TEST_F(PrinterOutputTest, TheQueueGetsTheRangeOnTheSheetOfThePages)
{
    EXPECT_EQ(InstalledPrinters(), QStringList{QString::fromLatin1(CupsQueue::Name)});
    EXPECT_EQ(DefaultPrinterName(), QString::fromLatin1(CupsQueue::Name));
    TKX_PrinterJob job;
    job.FirstPage = 2;
    job.LastPage = 3;
    job.Title = QStringLiteral("Korvina test.kvd");
    int asked = 0;
    // Pages 2 to 3 make a total of 2, and done counts from 0 within the range, not by page number.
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
    // indexOf gives -1 for a missing text: a missing "Blatt 3" fails here, a missing "Blatt 2" on
    // the next line.
    EXPECT_LT(text.indexOf(QStringLiteral("Blatt 2")), text.indexOf(QStringLiteral("Blatt 3")));
    EXPECT_GE(text.indexOf(QStringLiteral("Blatt 2")), 0);
}

TEST_F(PrinterOutputTest, AStoppedPrinterIsReportedAndGetsNoJob)
{
    CupsQueue::SetEnabled(false);
    const TKX_OutputOutcome outcome = PrintPagesOnPrinter(m_pages, TKX_PrinterJob{});
    // Enabled again before the checks, so a failing one cannot leave the queue stopped for later
    // tests.
    CupsQueue::SetEnabled(true);
    EXPECT_EQ(outcome.Result, TKX_OutputResult::Failed);
    EXPECT_EQ(outcome.Error, QStringLiteral("Der Drucker \"korvina-test\" ist angehalten und nimmt keine Aufträge an."));
    EXPECT_TRUE(CupsQueue::StaysEmpty(500));

    // A queue that refuses jobs: the refusal reaches the user.
    CupsQueue::Admin(QStringLiteral("cupsreject"), {QString::fromLatin1(CupsQueue::Name)});
    const TKX_OutputOutcome refused = PrintPagesOnPrinter(m_pages, TKX_PrinterJob{});
    CupsQueue::Admin(QStringLiteral("cupsaccept"), {QString::fromLatin1(CupsQueue::Name)});
    EXPECT_EQ(refused.Result, TKX_OutputResult::Failed);
    // Only the start is compared, as the rest of the message is the reported error itself.
    EXPECT_TRUE(refused.Error.startsWith(QStringLiteral("Der Drucker \"korvina-test\" meldet einen Fehler: ")))
        << refused.Error.toStdString();
    EXPECT_TRUE(CupsQueue::StaysEmpty(500));

    TKX_PrinterJob missing;
    missing.PrinterName = QStringLiteral("nirgendwo");
    EXPECT_EQ(PrintPagesOnPrinter(m_pages, missing).Error, QStringLiteral("Der Drucker \"nirgendwo\" ist nicht vorhanden."));
}

TEST_F(PrinterOutputTest, ACancelledJobNeverReachesTheQueue)
{
    // The callback agrees at done 0 and refuses at done 1, so the job is cancelled midway and not
    // before it starts.
    const TKX_OutputOutcome outcome =
        PrintPagesOnPrinter(m_pages, TKX_PrinterJob{}, [](int done, int) { return done < 1; });
    EXPECT_EQ(outcome.Result, TKX_OutputResult::Cancelled);
    EXPECT_TRUE(CupsQueue::StaysEmpty(1500));
}

} // namespace
