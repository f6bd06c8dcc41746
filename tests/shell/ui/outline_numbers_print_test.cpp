#include "plan_window_fixture.h"

#include "document/plan/calendar_row.h"
#include "printing/first_page_print.h"
#include "printing/pdf_probe.h"
#include "printing/printing_object.h"
#include "shell/ui/main_actions.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_row_map.h"

#include <QAction>
#include <QTemporaryDir>

#include <algorithm>

namespace
{

// The building-shell example with rows inserted inside its first group (Neue Zeile on the rows
// chosen in the table) prints the numbers the table's number column shows.
class OutlineNumbersPrintTest : public PlanWindowFixture
{
protected:
    // The number column's texts of the active layer's rows first..last, as the table shows them.
    static QStringList TableNumbers(TfrmPlan &plan, int first, int last)
    {
        const int active = plan.BarDocument().GetActiveLayer()->Index();
        QStringList texts;
        for (int r = first; r <= last; ++r)
            texts << plan.Table().Cells(0, plan.Chart().Rows().GridRowOf(r, active));
        return texts;
    }

    // The texts printed in the number column of the first page, from the top down.
    QStringList PrintedNumbers(TKX_BarDocument &document)
    {
        TKX_PrintingObject printing;
        TKX_PageWriter writer;
        EXPECT_TRUE(PrintFirstPageOfFirstMonth(document, printing, writer));
        const QString pdf = m_pdfFolder.filePath(QStringLiteral("nummern.pdf"));
        EXPECT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("Nummern"), 0, 0).Result, TKX_OutputResult::Done);
        // The number cells stand between the left margin and the first column, below the ruler
        // (in points, which pdftotext reads at its 72 dpi).
        const TKX_PrintingObject::Frame &frame = printing.PageFrame();
        double firstColumn = frame.ChartLeft;
        for (const TKX_PrintingObject::PrintedColumn &column : printing.Columns())
            if (!column.RightOfChart)
                firstColumn = std::min(firstColumn, column.CellLeft);
        const auto points = [](double mm) { return QString::number(int(mm / 25.4 * 72)); };
        const QString cropped = RunTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-x"),
                                         points(frame.Margins.left() - 1), QStringLiteral("-y"), points(frame.RowsTop),
                                         QStringLiteral("-W"), points(firstColumn - frame.Margins.left() + 1),
                                         QStringLiteral("-H"), points(frame.PageBottom - frame.RowsTop), pdf,
                                         QStringLiteral("-")});
        QStringList numbers;
        for (const QString &line : cropped.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                numbers << line.trimmed();
        return numbers;
    }

    QTemporaryDir m_pdfFolder;
};

} // namespace

TEST_F(OutlineNumbersPrintTest, RowsInsertedInsideAGroupPrintTheNumbersTheTableShows)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_BarDocument &document = plan.BarDocument();
    TKX_BarCalendar &chart = plan.Chart();
    const int active = document.GetActiveLayer()->Index();
    // Two rows above 1.4 "Container stellen" (row 5), one above 2.2 (row 12 by then).
    for (const int row : {5, 5, 12}) {
        const QRect cell = plan.Table().CellRect(0, chart.Rows().GridRowOf(row, active));
        QTest::mouseClick(plan.Table().viewport(), Qt::LeftButton, {}, cell.center());
        m_window->Actions().Action(QStringLiteral("acEditNewLine"))->trigger();
        Settle();
    }
    ASSERT_FALSE(document.GetActiveLayer()->GetRow(5)->HasBars());
    ASSERT_FALSE(document.GetActiveLayer()->GetRow(12)->HasBars());
    const QStringList shown = TableNumbers(plan, 1, 14);
    ASSERT_EQ(shown.join(u' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 2 2.1 2.2 2.3 2.4");

    const QStringList printed = PrintedNumbers(document);
    ASSERT_GE(printed.size(), shown.size());
    EXPECT_EQ(printed.mid(0, shown.size()).join(u' ').toStdString(), shown.join(u' ').toStdString());
}
