#include "printing/printing_object.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_reader.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"
#include "printing/pdf_probe.h"
#include "printing/plain_print_form.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

TDateTime Day(int year, int month, int day)
{
    return QDateToDateTime(QDate(year, month, day));
}

// A plan of rows each holding one bar, every row 22 pixels high (5.82 mm), with one print form
// of 10 mm margins and no header or footer band: on A4 portrait its rows run from 28 mm (three
// ruler rows of 6 mm under the top margin) to 287 mm, 44 rows a page.
class PrintPlan
{
public:
    explicit PrintPlan(int rows, int rowHeight = 22)
    {
        m_document.SetRowCount(rows);
        TKX_CalendarLayer *layer = m_document.Layers().GetItem(0);
        layer->SetActive(true);
        m_document.SetUpdating(true);
        for (int r = 1; r <= rows; ++r) {
            TKX_BarNode *bar = layer->Bars().AddBar();
            bar->SetRow(r);
            bar->Duration = 3;
            bar->SetStartDate(Day(2025, 3, 3));
            layer->SetRowHeightAt(r, rowHeight);
        }
        m_document.SetUpdating(false);
        Form = PlainPrintForm(m_document);
        Printing.SetBarDocument(&m_document);
    }

    TKX_BarDocument &Document() { return m_document; }

    TKX_FormularDef *Form = nullptr;
    TKX_PrintingObject Printing;

private:
    TKX_BarDocument m_document;
};

// Pages follow slice by slice and within a slice band by band; every page holds exactly its
// band's rows and its slice's dates.
TEST(PrintingObjectTest, PagesFollowSlicesAndBandsInOrder)
{
    struct Case {
        int Rows;
        int Months;
        TDateTime From, To;
        std::vector<std::pair<int, int>> Bands;
        std::vector<std::pair<TDateTime, TDateTime>> Slices;
    };
    const Case cases[] = {
        {100, 2, Day(2025, 3, 15), Day(2025, 12, 31), {{1, 44}, {45, 88}, {89, 100}},
         {{Day(2025, 3, 15), Day(2025, 4, 30)},
          {Day(2025, 5, 1), Day(2025, 6, 30)},
          {Day(2025, 7, 1), Day(2025, 8, 31)},
          {Day(2025, 9, 1), Day(2025, 10, 31)},
          {Day(2025, 11, 1), Day(2025, 12, 31)}}},
        {44, 1, Day(2025, 1, 1), Day(2025, 1, 31), {{1, 44}}, {{Day(2025, 1, 1), Day(2025, 1, 31)}}},
        {45, 3, Day(2025, 2, 1), Day(2025, 6, 30), {{1, 44}, {45, 45}},
         {{Day(2025, 2, 1), Day(2025, 4, 30)}, {Day(2025, 5, 1), Day(2025, 6, 30)}}},
        // No months per page counts as one month.
        {10, 0, Day(2025, 1, 1), Day(2025, 3, 15), {{1, 10}},
         {{Day(2025, 1, 1), Day(2025, 1, 31)}, {Day(2025, 2, 1), Day(2025, 2, 28)}, {Day(2025, 3, 1), Day(2025, 3, 15)}}},
    };
    for (const Case &c : cases) {
        PrintPlan plan(c.Rows);
        plan.Printing.DruckVonDatum = c.From;
        plan.Printing.DruckBisDatum = c.To;
        plan.Printing.MonateProSeite = c.Months;
        plan.Printing.View = pvWeek;
        TKX_PageWriter writer;
        ASSERT_TRUE(plan.Printing.Run(writer, A4()));
        EXPECT_DOUBLE_EQ(plan.Printing.Bands().RowHeight(1), 22 / 96.0 * 25.4);
        const size_t expected = c.Bands.size() * c.Slices.size();
        ASSERT_EQ(size_t(writer.PageCount()), expected) << c.Rows;
        ASSERT_EQ(plan.Printing.Pages().size(), expected);
        for (size_t p = 0; p < expected; ++p) {
            const TKX_PrintingObject::PageInfo &page = plan.Printing.Pages()[p];
            const auto &band = c.Bands[p % c.Bands.size()];
            const auto &slice = c.Slices[p / c.Bands.size()];
            EXPECT_EQ(page.Band, int(p % c.Bands.size()) + 1) << c.Rows << " page " << p + 1;
            EXPECT_EQ(page.FirstRow, band.first) << c.Rows << " page " << p + 1;
            EXPECT_EQ(page.LastRow, band.second) << c.Rows << " page " << p + 1;
            EXPECT_EQ(page.Dates.Start, slice.first) << c.Rows << " page " << p + 1;
            EXPECT_EQ(page.Dates.End, slice.second) << c.Rows << " page " << p + 1;
            EXPECT_EQ(writer.PageSize(int(p)), QSizeF(210, 297));
        }
    }
}

// A form without a chart prints its table once, whatever the months per page: the slices of
// a chart form would only repeat the same rows.
TEST(PrintingObjectTest, TableOnlyFormPrintsItsTableOnce)
{
    // The flag "Nur Tabelle" and the form type 1 say the same: each is set the way the form
    // editor sets it.
    struct Case {
        bool NurTabelle;
        int FormularType; // -1: left as it is
        int Pages;
    };
    const Case cases[] = {{true, -1, 1}, {false, 1, 1}, {false, 0, 24}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        PrintPlan plan(3);
        if (c.NurTabelle)
            plan.Form->SetNurTabelle(true);
        if (c.FormularType >= 0)
            plan.Form->SetFormularType(c.FormularType);
        plan.Printing.View = pvDay;
        plan.Printing.MonateProSeite = 1;
        plan.Printing.DruckVonDatum = Day(2025, 1, 1);
        plan.Printing.DruckBisDatum = Day(2026, 12, 31);
        TKX_PageWriter writer;
        ASSERT_TRUE(plan.Printing.Run(writer, A4()));
        ASSERT_EQ(writer.PageCount(), c.Pages) << c.NurTabelle << c.FormularType;
        const QString pdf = dir.filePath(QStringLiteral("table%1%2.pdf").arg(c.NurTabelle).arg(c.FormularType));
        ASSERT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, c.Pages - 1).Result, TKX_OutputResult::Done);
        EXPECT_EQ(PdfInfo(pdf).Pages, c.Pages);
        EXPECT_EQ(PdfText(pdf).count(QStringLiteral("Pos")), c.Pages) << c.NurTabelle << c.FormularType;
    }
}

// The example's "Ist" layer, visible and passive, shows each activity's actual dates as a
// small second row under it. With every visible layer printed, each of its bars on page 1
// prints that row (duration, start and end in the passive layer's small font, without row
// number); with the active layer alone (the print dialog's default) none does.
TEST(PrintingObjectTest, TheSecondRowOfAPassiveLayerPrintsWithAllVisibleLayers)
{
    TKX_BarDocument document;
    document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    ASSERT_TRUE(TKX_PlanFileReader(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR
                                                                         "/examples/rohbau-lindenstrasse.kvd")));
    TKX_CalendarLayer *actual = document.Layers().GetItem(2);
    ASSERT_TRUE(actual->Visible());
    ASSERT_FALSE(actual->Active());
    const QRegularExpression secondRow(QStringLiteral("^\\s+\\d+ \\w+\\s+\\d\\d\\.\\d\\d\\.\\d{4}\\s+\\d\\d\\.\\d\\d\\.\\d{4}"),
                                       QRegularExpression::MultilineOption);
    QTemporaryDir dir;
    for (const bool activeOnly : {false, true}) {
        TKX_PrintingObject printing;
        printing.SetBarDocument(&document);
        printing.DruckVonDatum = document.ProjectStart();
        printing.DruckBisDatum = document.ProjectEnd();
        printing.MonateProSeite = 3;
        printing.View = pvWeek;
        printing.PrintActiveLayer = activeOnly;
        TKX_PageWriter writer;
        ASSERT_TRUE(printing.Run(writer, A4()));
        const QString pdf = dir.filePath(QStringLiteral("ist%1.pdf").arg(activeOnly));
        ASSERT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, 0).Result, TKX_OutputResult::Done);
        const TKX_PrintingObject::PageInfo &page = printing.Pages().front();
        int expected = 0;
        for (int i = 0; !activeOnly && i < actual->Bars().Count(); ++i) {
            const int row = actual->Bars().GetItem(i)->Row;
            expected += row >= page.FirstRow && row <= page.LastRow ? 1 : 0;
        }
        if (!activeOnly) {
            ASSERT_GT(expected, 5);
        }
        const QString text = PdfText(pdf);
        int rows = 0;
        for (QRegularExpressionMatchIterator found = secondRow.globalMatch(text); found.hasNext(); found.next())
            ++rows;
        EXPECT_EQ(rows, expected) << activeOnly << "\n" << text.toStdString();
    }
}

// In the hour views the hours per page divide the range into slices of whole days.
TEST(PrintingObjectTest, HoursPerPageDivideAnHourPrintout)
{
    struct Case {
        int Hours;
        std::vector<std::pair<TDateTime, TDateTime>> Slices;
    };
    const Case cases[] = {
        {0, {{Day(2025, 3, 3), Day(2025, 3, 7)}}},
        {24, {{Day(2025, 3, 3), Day(2025, 3, 3)}, {Day(2025, 3, 4), Day(2025, 3, 4)}, {Day(2025, 3, 5), Day(2025, 3, 5)},
              {Day(2025, 3, 6), Day(2025, 3, 6)}, {Day(2025, 3, 7), Day(2025, 3, 7)}}},
        {48, {{Day(2025, 3, 3), Day(2025, 3, 4)}, {Day(2025, 3, 5), Day(2025, 3, 6)}, {Day(2025, 3, 7), Day(2025, 3, 7)}}},
    };
    for (const Case &c : cases) {
        PrintPlan plan(3);
        plan.Printing.View = pvHour;
        plan.Printing.HourProSeite = c.Hours;
        plan.Printing.DruckVonDatum = Day(2025, 3, 3);
        plan.Printing.DruckBisDatum = Day(2025, 3, 7);
        TKX_PageWriter writer;
        ASSERT_TRUE(plan.Printing.Run(writer, A4()));
        ASSERT_EQ(plan.Printing.Pages().size(), c.Slices.size()) << c.Hours;
        for (size_t p = 0; p < c.Slices.size(); ++p) {
            EXPECT_EQ(plan.Printing.Pages()[p].Dates.Start, c.Slices[p].first) << c.Hours;
            EXPECT_EQ(plan.Printing.Pages()[p].Dates.End, c.Slices[p].second) << c.Hours;
        }
    }
}

// A single visible layer that is not the first prints its rows with its own heights.
TEST(PrintingObjectTest, ASingleVisibleLayerPrintsWithItsOwnRowHeights)
{
    PrintPlan plan(60);
    TKX_CalendarLayerItems &layers = plan.Document().Layers();
    const int added = layers.AddLayer(TKX_NewLayer{});
    ASSERT_GT(added, 0);
    for (int i = 0; i < layers.Count(); ++i) {
        layers.GetItem(i)->SetActive(false);
        layers.GetItem(i)->SetVisible(false);
    }
    TKX_CalendarLayer *shown = layers.GetItem(added);
    shown->SetActive(true);
    shown->SetVisible(true);
    for (int r = 1; r <= 60; ++r)
        shown->SetRowHeightAt(r, r <= 30 ? 40 : 20);
    plan.Printing.DruckVonDatum = Day(2025, 3, 1);
    plan.Printing.DruckBisDatum = Day(2025, 3, 31);
    TKX_PageWriter writer;
    ASSERT_TRUE(plan.Printing.Run(writer, A4()));
    EXPECT_DOUBLE_EQ(plan.Printing.Bands().RowHeight(1), 40 / 96.0 * 25.4);
    EXPECT_DOUBLE_EQ(plan.Printing.Bands().RowHeight(31), 20 / 96.0 * 25.4);
    // 259 mm of rows a page: 24 rows of 10.58 mm, then 6 more of them and 30 of 5.29 mm.
    ASSERT_EQ(plan.Printing.Pages().size(), 2u);
    EXPECT_EQ(plan.Printing.Pages()[0].LastRow, 24);
    EXPECT_EQ(plan.Printing.Pages()[1].FirstRow, 25);
    EXPECT_EQ(plan.Printing.Pages()[1].LastRow, 60);
}

// FitToPage shrinks the scaling until all rows end above the section bottom, never below the
// smallest scaling and never above the requested one.
TEST(PrintingObjectTest, FitToPagePutsAllRowsOnOnePage)
{
    struct Case {
        int Rows;
        double Requested;
        bool Shrinks;
    };
    for (const Case c : {Case{100, 1.0, true}, Case{30, 1.0, false}, Case{60, 0.8, true}}) {
        PrintPlan plan(c.Rows);
        plan.Printing.DruckVonDatum = Day(2025, 3, 1);
        plan.Printing.DruckBisDatum = Day(2025, 3, 31);
        plan.Printing.MonateProSeite = 1;
        plan.Printing.FitToPage = true;
        plan.Printing.SetScaling(c.Requested);
        TKX_PageWriter writer;
        ASSERT_TRUE(plan.Printing.Run(writer, A4()));
        EXPECT_EQ(writer.PageCount(), 1) << c.Rows;
        EXPECT_LE(plan.Printing.Scaling, c.Requested);
        EXPECT_EQ(plan.Printing.Scaling < c.Requested, c.Shrinks) << c.Rows;
        const TKX_PrintingObject::Frame &frame = plan.Printing.PageFrame();
        const double rowsEnd = frame.RowsTop + c.Rows * plan.Printing.Bands().RowHeight(1);
        EXPECT_LE(rowsEnd, frame.SectionBottom) << c.Rows;
        // Close to the bottom: the search stops within a small step of the fitting scaling.
        if (c.Shrinks) {
            EXPECT_GT(rowsEnd, frame.SectionBottom - 3) << c.Rows;
        }
    }
}

// A sheet is refused when the form's margins leave a quarter of its width or height or less.
TEST(PrintingObjectTest, MarginsThatLeaveAQuarterOfTheSheetAreRefused)
{
    struct Case {
        int Left, Right, Top, Bottom;
        QSizeF Sheet;
        bool Passes;
    };
    const Case cases[] = {
        {10, 10, 10, 10, {210, 297}, true},
        {77, 77, 10, 10, {210, 297}, true},   // 210 - 154 - 2 = 54 mm > 52.5
        {78, 78, 10, 10, {210, 297}, false},  // 52 mm
        {10, 10, 84, 84, {210, 297}, true},   // 297 - 168 - 53.2 = 75.8 mm > 74.25
        {10, 10, 85, 85, {210, 297}, false},  // 73.8 mm
        {78, 78, 10, 10, {297, 420}, true},   // the same margins on A3
        {150, 150, 10, 10, {420, 297}, true}, // 420 - 300 - 2 = 118 > 105
        {158, 158, 10, 10, {420, 297}, false}, // 102 mm
    };
    for (const Case &c : cases) {
        PrintPlan plan(5);
        plan.Form->SetRandLinks(c.Left);
        plan.Form->SetRandRechts(c.Right);
        plan.Form->SetRandOben(c.Top);
        plan.Form->SetRandUnten(c.Bottom);
        TKX_SheetFrame sheet;
        sheet.Sheet = c.Sheet;
        EXPECT_EQ(TKX_PrintingObject::CheckPageFormat(*plan.Form, sheet), c.Passes)
            << c.Left << " " << c.Top << " " << c.Sheet.width();
        plan.Printing.DruckVonDatum = Day(2025, 3, 1);
        plan.Printing.DruckBisDatum = Day(2025, 3, 31);
        TKX_PageWriter writer;
        EXPECT_EQ(plan.Printing.Run(writer, sheet), c.Passes);
        EXPECT_EQ(plan.Printing.PageFormatFailed, !c.Passes);
        EXPECT_EQ(writer.PageCount() > 0, c.Passes);
    }
    // The printer's unprintable border raises small margins (3 mm more on the left, 1 mm on the
    // other sides).
    PrintPlan plan(1);
    plan.Form->SetRandLinks(2);
    plan.Form->SetRandOben(0);
    TKX_SheetFrame sheet = A4();
    sheet.Unprintable = QMarginsF(4, 4, 4, 12);
    EXPECT_EQ(TKX_PrintingObject::CheckMargins(*plan.Form, sheet), QMarginsF(7, 5, 10, 13));
}

// Every print view writes its ruler: the texts of its three rows as they stand on the page.
TEST(PrintingObjectTest, EveryPrintViewWritesItsRulerTexts)
{
    struct Case {
        int View;
        TDateTime From, To;
        int Months;
        QStringList Present;
        QStringList Absent;
    };
    const Case cases[] = {
        {pvQuarterHour, Day(2025, 3, 3), Day(2025, 3, 3), 1,
         {QStringLiteral("Mo. 03.03.2025"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45"),
          QStringLiteral("09")},
         {QStringLiteral("KW")}},
        {pvHalfHour, Day(2025, 3, 3), Day(2025, 3, 4), 1,
         {QStringLiteral("Mo. 03.03.2025"), QStringLiteral("Di. 04.03.2025"), QStringLiteral("30"), QStringLiteral("10")},
         {QStringLiteral("45")}},
        {pvHour, Day(2025, 3, 3), Day(2025, 3, 9), 1,
         {QStringLiteral("März 2025 KW 10"), QStringLiteral("3 Mo"), QStringLiteral("9 So"), QStringLiteral("12")},
         {QStringLiteral("Quart.")}},
        {pvDay, Day(2025, 3, 1), Day(2025, 4, 30), 2,
         {QStringLiteral("März 2025"), QStringLiteral("April 2025"), QStringLiteral("KW 10"), QStringLiteral("KW 18"),
          QStringLiteral("31")},
         {QStringLiteral("Quart.")}},
        {pvWeek, Day(2025, 1, 1), Day(2025, 6, 30), 6,
         {QStringLiteral("2025"), QStringLiteral("Januar"), QStringLiteral("Juni"), QStringLiteral("KW 10")},
         {QStringLiteral("Quart."), QStringLiteral("Juni 2025")}},
        {pvMonth, Day(2025, 1, 1), Day(2025, 12, 31), 12,
         {QStringLiteral("2025"), QStringLiteral("1. Quart."), QStringLiteral("4. Quart."), QStringLiteral("Januar"),
          QStringLiteral("Dezember")},
         {QStringLiteral("KW")}},
        {pvQuarter, Day(2025, 1, 1), Day(2026, 12, 31), 24,
         {QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("2. Quart."), QStringLiteral("Juli")},
         {QStringLiteral("KW")}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        PrintPlan plan(3);
        plan.Form->SetOrientation(1);
        plan.Printing.View = c.View;
        plan.Printing.DruckVonDatum = c.From;
        plan.Printing.DruckBisDatum = c.To;
        plan.Printing.MonateProSeite = c.Months;
        plan.Printing.ShowLines = true;
        TKX_PageWriter writer;
        TKX_SheetFrame sheet;
        sheet.Sheet = QSizeF(420, 297);
        ASSERT_TRUE(plan.Printing.Run(writer, sheet));
        ASSERT_EQ(writer.PageCount(), 1) << c.View;
        const QString pdf = dir.filePath(QStringLiteral("view%1.pdf").arg(c.View));
        ASSERT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, 0).Result, TKX_OutputResult::Done);
        const QString text = PdfText(pdf);
        for (const QString &present : c.Present)
            EXPECT_TRUE(text.contains(present)) << c.View << " lacks " << present.toStdString() << "\n"
                                                << text.toStdString();
        for (const QString &absent : c.Absent)
            EXPECT_FALSE(text.contains(absent)) << c.View << " has " << absent.toStdString();
    }
}

// Week labels never run into each other: on every page of a year printed month by month (each
// slice starting on a month's first day, mid-week), the label of a month's first partial week
// ends before the next week's label begins, read back from the PDF's word boxes.
TEST(PrintingObjectTest, WeekLabelsOfAMonthsFirstPartialWeekKeepClearOfTheNext)
{
    struct Word {
        double Left, Right;
        QString Text;
    };
    const QRegularExpression wordPattern(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QTemporaryDir dir;
    int labels = 0;
    for (const int view : {int(pvDay), int(pvWeek)})
        for (const int months : {1, 2, 3, 4, 6})
            for (const double width : {297.0, 420.0}) {
                PrintPlan plan(3);
                plan.Printing.View = view;
                plan.Printing.DruckVonDatum = Day(2025, 1, 1);
                plan.Printing.DruckBisDatum = Day(2025, 12, 31);
                plan.Printing.MonateProSeite = months;
                TKX_PageWriter writer;
                TKX_SheetFrame sheet;
                sheet.Sheet = QSizeF(width, 210);
                ASSERT_TRUE(plan.Printing.Run(writer, sheet));
                const QString pdf = dir.filePath(QStringLiteral("weeks.pdf"));
                ASSERT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, 0).Result, TKX_OutputResult::Done);
                // The words of each line (by their top), left to right.
                std::map<std::pair<QString, int>, std::vector<Word>> lines;
                int page = 0;
                const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
                for (const QString &line : boxes.split(u'\n')) {
                    if (line.contains(QStringLiteral("<page ")))
                        ++page;
                    const QRegularExpressionMatch m = wordPattern.match(line);
                    if (m.hasMatch())
                        lines[{QString::number(page), int(std::lround(m.captured(2).toDouble() * 10))}].push_back(
                            {m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(4)});
                }
                for (auto &[where, words] : lines) {
                    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.Left < b.Left; });
                    double lastEnd = -1;
                    QString last;
                    for (size_t i = 0; i + 1 < words.size(); ++i) {
                        if (words[i].Text != QLatin1String("KW"))
                            continue;
                        ++labels;
                        EXPECT_LT(lastEnd, words[i].Left)
                            << "view " << view << ", " << months << " months, " << width << " mm, page "
                            << where.first.toStdString() << ": " << last.toStdString() << " runs into KW "
                            << words[i + 1].Text.toStdString();
                        lastEnd = words[i + 1].Right;
                        last = QStringLiteral("KW ") + words[i + 1].Text;
                    }
                }
            }
    EXPECT_GT(labels, 250);
}

// A hatched bar prints its pattern as lines a fixed distance apart on the paper (the vertical
// pattern: two lines in a cell of eight screen pixels at 96 dpi, 1.058 mm apart), however fine
// the output: drawn at the page's resolution, never as a picture of screen pixels. The PDF
// holds no picture at all.
TEST(PrintingObjectTest, HatchPatternsPrintAsLinesAtTheirPaperPitch)
{
    PrintPlan plan(1);
    TKX_BarNode *bar = plan.Document().Layers().GetItem(0)->Bars().GetItem(0);
    bar->SetStartDate(Day(2025, 3, 4));
    bar->SetEndDate(Day(2025, 3, 25));
    bar->SetColor(0x0000FF); // red
    bar->SetBrushStyle(bsVertical);
    plan.Printing.DruckVonDatum = Day(2025, 3, 1);
    plan.Printing.DruckBisDatum = Day(2025, 3, 31);
    TKX_PageWriter writer;
    ASSERT_TRUE(plan.Printing.Run(writer, A4()));
    const QRectF rect = bar->PrintGeometry().BarRect;
    ASSERT_GT(rect.width(), 30);
    const double pitch = 4 * 25.4 / 96;
    for (const int dpi : {150, 300, 600}) {
        const QImage image = writer.RenderImage(0, dpi);
        const double mmPerPixel = 25.4 / dpi;
        const int y = int(rect.center().y() / mmPerPixel);
        // The left edge of every red line inside the bar (its outline left out).
        std::vector<double> starts;
        bool inLine = false;
        for (int x = int((rect.left() + 0.6) / mmPerPixel); x < int((rect.right() - 0.6) / mmPerPixel); ++x) {
            const QRgb rgb = image.pixel(x, y);
            const bool red = qRed(rgb) > 150 && qGreen(rgb) < 150 && qBlue(rgb) < 150;
            if (red && !inLine)
                starts.push_back(x * mmPerPixel);
            inLine = red;
        }
        ASSERT_GE(starts.size(), size_t(rect.width() / pitch) - 2) << dpi;
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i] - starts[i - 1], pitch, 1.5 * mmPerPixel) << dpi << " line " << i;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("schraffur.pdf"));
    ASSERT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, 0).Result, TKX_OutputResult::Done);
    // pdfimages lists its two heading lines and no picture.
    EXPECT_EQ(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).trimmed().split(QLatin1Char('\n')).size(), 2);
}

// Laid out first page first, the pages left pending come out as those of a whole run: the same
// count, and each page the same picture once it is recorded.
TEST(PrintingObjectTest, APrintoutLaidOutFirstPageFirstEqualsAWholeRun)
{
    PrintPlan plan(100);
    plan.Printing.DruckVonDatum = Day(2025, 2, 1);
    plan.Printing.DruckBisDatum = Day(2025, 5, 31);
    plan.Printing.MonateProSeite = 2;
    plan.Printing.View = pvWeek;
    TKX_PageWriter whole;
    ASSERT_TRUE(plan.Printing.Run(whole, A4()));
    ASSERT_EQ(whole.PageCount(), 6); // 3 bands x 2 slices

    auto stepped = std::make_shared<TKX_PrintingObject>();
    stepped->SetBarDocument(&plan.Document());
    stepped->DruckVonDatum = plan.Printing.DruckVonDatum;
    stepped->DruckBisDatum = plan.Printing.DruckBisDatum;
    stepped->MonateProSeite = 2;
    stepped->View = pvWeek;
    TKX_PageWriter first;
    ASSERT_TRUE(RunFirstPageFirst(stepped, first, A4()));
    EXPECT_EQ(first.RecordedPageCount(), 1);
    EXPECT_EQ(first.PageCount(), 6);
    EXPECT_EQ(stepped->Pages().size(), 1u);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(first.RenderImage(p, 60), whole.RenderImage(p, 60)) << "page " << p + 1;
    ASSERT_EQ(stepped->Pages().size(), 6u);
    EXPECT_EQ(stepped->Pages()[3].Band, 1);
    EXPECT_EQ(stepped->Pages()[3].Dates.Start, Day(2025, 4, 1));

    // A refused sheet records nothing and leaves nothing pending.
    plan.Form->SetRandLinks(90);
    plan.Form->SetRandRechts(90);
    TKX_PageWriter refused;
    EXPECT_FALSE(RunFirstPageFirst(stepped, refused, A4()));
    EXPECT_EQ(refused.PageCount(), 0);
}

} // namespace
