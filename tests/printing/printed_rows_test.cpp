#include "printing/printing_object.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"
#include "printing/pdf_probe.h"
#include "printing/plain_print_form.h"
#include "printing/print_rich_cell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double kRowsPx = 22;
constexpr double kRowsMm = kRowsPx / 96 * 25.4;
constexpr double kRowsCellMargin = 1.016;

TDateTime RowsDay(int day)
{
    return QDateToDateTime(QDate(2025, 3, day));
}

// A plan of a few rows with a text column, a formatted-text column and the column of the
// health-and-safety item number, all printed, each 100 pixels wide in the table; one print form
// of 10 mm margins without header and footer, A4 portrait.
class RowsPlan
{
public:
    explicit RowsPlan(std::initializer_list<int> barRows, int rows = 4)
    {
        TKX_ProfilDef &profile = m_document.Profile();
        Text = profile.AddField(TKX_NewColumn{QStringLiteral("Spalte"), QStringLiteral("Text"), 0, 0, 40});
        Rich = profile.AddField(TKX_NewColumn{QStringLiteral("Spalte"), QStringLiteral("Notiz"), 1, 6, 40});
        TKX_NewColumn number{QStringLiteral("Spalte"), QStringLiteral("SiGe-Nr"), 2, 0, 10};
        number.Link = 18;
        Number = profile.AddField(number);
        m_document.SetRowCount(rows);
        Layer = m_document.Layers().GetItem(0);
        Layer->SetActive(true);
        m_document.SetUpdating(true);
        for (int r = 1; r <= rows; ++r)
            Layer->SetRowHeightAt(r, int(kRowsPx));
        for (int r : barRows) {
            TKX_BarNode *bar = Layer->Bars().AddBar();
            bar->SetRow(r);
            bar->Duration = 3;
            bar->SetStartDate(RowsDay(3));
        }
        m_document.SetUpdating(false);
        Form = PlainPrintForm(m_document);
        for (TKX_ProfilField *column : {Text, Rich, Number}) {
            auto copy = std::make_unique<TKX_ProfilField>(&Form->PrintedColumns());
            copy->Assign(*column);
            Form->PrintedColumns().AddField(std::move(copy));
        }
        Printing.SetBarDocument(&m_document);
        Printing.DruckVonDatum = RowsDay(1);
        Printing.DruckBisDatum = RowsDay(31);
        Printing.MonateProSeite = 1;
        Printing.FitTableWidth = false;
        Printing.TableColumnWidth = [](const TKX_ProfilField &) { return 100; };
    }

    TKX_BarDocument &Document() { return m_document; }
    TKX_BarNode *BarOf(int row) const
    {
        for (const auto &bar : Layer->Bars())
            if (bar->Row == row)
                return bar.get();
        return nullptr;
    }
    TKX_CalendarField *Value(int row, const TKX_ProfilField *column) const
    {
        return BarOf(row)->FieldValues().FindByName(column->IntName());
    }
    const TKX_PrintingObject::PrintedColumn *Printed(const TKX_ProfilField *column) const
    {
        for (const TKX_PrintingObject::PrintedColumn &printed : Printing.Columns())
            if (printed.Column->IntName() == column->IntName())
                return &printed;
        return nullptr;
    }
    // The pages as the PDF shows them: their text.
    QString PrintedText(TKX_PageWriter &writer)
    {
        const QString pdf = m_dir.filePath(QStringLiteral("zeilen.pdf"));
        if (WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, 0).Result != TKX_OutputResult::Done)
            return QString();
        return PdfText(pdf);
    }

    TKX_ProfilField *Text = nullptr;
    TKX_ProfilField *Rich = nullptr;
    TKX_ProfilField *Number = nullptr;
    TKX_CalendarLayer *Layer = nullptr;
    TKX_FormularDef *Form = nullptr;
    TKX_PrintingObject Printing;

private:
    TKX_BarDocument m_document;
    QTemporaryDir m_dir;
};

// The row-number cell is the table's number column less 15 pixels wide; the first column starts
// after it.
TEST(PrintedRowsTest, TheRowNumberCellIsTheTablesNumberColumnLessFifteenPixels)
{
    for (const int pixels : {40, 55, 100}) {
        RowsPlan plan({1});
        plan.Printing.RowNumberPixels = pixels;
        TKX_PageWriter writer;
        ASSERT_TRUE(plan.Printing.Run(writer, A4()));
        ASSERT_NE(plan.Printed(plan.Text), nullptr);
        EXPECT_NEAR(plan.Printed(plan.Text)->CellLeft, 10 + (pixels - 15) / 96.0 * 25.4, 1e-9) << pixels;
    }
}

// A formatted cell of several lines makes its row as high as its lines and a millimetre; a word
// wider than the column widens the column to it.
TEST(PrintedRowsTest, FormattedCellsOfSeveralLinesGrowTheirRowAndWidenTheirColumn)
{
    RowsPlan plan({1, 2, 3});
    const QString threeLines = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 Eins\\par "
                                              "Zwei\\par Drei\\par}");
    plan.Value(2, plan.Rich)->SetValue(threeLines);
    const QString word = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaen");
    plan.Value(3, plan.Rich)->SetValue(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 ") + word +
                                       QStringLiteral("\\par}"));
    TKX_PageWriter writer;
    ASSERT_TRUE(plan.Printing.Run(writer, A4()));

    const QFont arial8(QStringLiteral("Arial"), 8);
    const double line = TKX_PageWriter::TextHeight(arial8);
    ASSERT_GT(3 * line + 1, kRowsMm) << "three lines need more than the stored height";
    EXPECT_DOUBLE_EQ(plan.Printing.Bands().RowHeight(1), kRowsMm);
    EXPECT_NEAR(plan.Printing.Bands().RowHeight(2), 3 * line + 1, 1e-6);
    EXPECT_DOUBLE_EQ(plan.Printing.Bands().RowHeight(3), std::max(kRowsMm, line + 1));

    const TKX_PrintingObject::PrintedColumn *rich = plan.Printed(plan.Rich);
    ASSERT_NE(rich, nullptr);
    const double wordWidth = TKX_PageWriter::TextWidth(word, arial8);
    ASSERT_GT(wordWidth, 100 / 96.0 * 25.4);
    EXPECT_NEAR(rich->CellRight - rich->CellLeft, wordWidth + 2 * kRowsCellMargin, 0.05);
    // The text column keeps its table width.
    EXPECT_NEAR(plan.Printed(plan.Text)->CellRight - plan.Printed(plan.Text)->CellLeft, 100 / 96.0 * 25.4, 1e-9);

    // Every line prints, inside its row.
    const QString text = plan.PrintedText(writer);
    for (const char *shown : {"Eins", "Zwei", "Drei", "Donaudampf"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    const QImage page = writer.RenderImage(0, 300);
    // For a person to look at.
    QDir().mkpath(QStringLiteral("screens"));
    page.copy(0, 0, page.width() / 2, page.height() / 5).save(QStringLiteral("screens/printed_formatted_rows.png"));
    const double mmPerPixel = 25.4 / 300;
    const std::optional<double> top = plan.Printing.RowTop(1, 2);
    ASSERT_TRUE(top.has_value());
    int inkRows = 0;
    for (double y = *top + 0.3; y < *top + plan.Printing.Bands().RowHeight(2) - 0.3; y += mmPerPixel) {
        bool ink = false;
        for (double x = rich->CellLeft + 1.2; x < rich->CellLeft + 8; x += mmPerPixel)
            ink = ink || qGray(page.pixel(int(x / mmPerPixel), int(y / mmPerPixel))) < 160;
        inkRows += ink;
    }
    // Three lines of text: ink over a good part of the row's height, not only one line's.
    EXPECT_GT(inkRows * mmPerPixel, 1.5 * line);
}

// Lines are broken at the width word by word; a paragraph and a stored "|" each start a line.
TEST(PrintedRowsTest, AFormattedCellBreaksItsLinesAtTheWidth)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 aa bb cc|dd\\par ee\\par}");
    const QFont arial8(QStringLiteral("Arial"), 8);
    const double wide = 100;
    const TKX_PrintRichCell unbroken(rtf, wide);
    ASSERT_EQ(unbroken.Lines().size(), 3u);
    EXPECT_EQ(unbroken.Lines()[0].Pieces.front().Text, QStringLiteral("aa bb cc"));
    EXPECT_EQ(unbroken.Lines()[1].Pieces.front().Text, QStringLiteral("dd"));
    EXPECT_EQ(unbroken.Lines()[2].Pieces.front().Text, QStringLiteral("ee"));
    EXPECT_NEAR(unbroken.Width(), TKX_PageWriter::TextWidth(QStringLiteral("aa bb cc"), arial8), 1e-6);
    // Room for "aa bb" only.
    const TKX_PrintRichCell broken(rtf, TKX_PageWriter::TextWidth(QStringLiteral("aa bb"), arial8) + 0.01);
    ASSERT_EQ(broken.Lines().size(), 4u);
    EXPECT_EQ(broken.Lines()[0].Pieces.front().Text, QStringLiteral("aa bb"));
    EXPECT_EQ(broken.Lines()[1].Pieces.front().Text, QStringLiteral("cc"));
    EXPECT_NEAR(broken.Height(), 4 * TKX_PageWriter::TextHeight(arial8), 1e-6);
}

// With the chart's health-and-safety tree, a value the tree hides prints only in the item
// number's column; without the tree it prints.
TEST(PrintedRowsTest, TheTreeModeHidesWhatTheTreeHides)
{
    for (const bool tree : {false, true}) {
        RowsPlan plan({1, 2});
        plan.Value(1, plan.Text)->SetValue(QStringLiteral("Sichtbar"));
        plan.Value(2, plan.Text)->SetValue(QStringLiteral("Verdeckt"));
        plan.Value(2, plan.Number)->SetValue(QStringLiteral("7.4"));
        plan.Value(2, plan.Text)->SetShown(false);
        plan.Value(2, plan.Number)->SetShown(false);
        plan.Printing.TreeMode = tree;
        TKX_PageWriter writer;
        ASSERT_TRUE(plan.Printing.Run(writer, A4()));
        const QString text = plan.PrintedText(writer);
        EXPECT_TRUE(text.contains(QStringLiteral("Sichtbar"))) << tree;
        EXPECT_TRUE(text.contains(QStringLiteral("7.4"))) << tree;
        EXPECT_EQ(text.contains(QStringLiteral("Verdeckt")), !tree) << text.toStdString();
    }
}

} // namespace

namespace {

// Ink (not white) in a small square (mm) around a point of a page picture at 300 dpi.
bool RowsInkAt(const QImage &page, double xMm, double yMm)
{
    const double pixel = 25.4 / 300;
    const int cx = int(xMm / pixel);
    const int cy = int(yMm / pixel);
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            if (page.valid(x, y) && qGray(page.pixel(x, y)) < 200)
                return true;
    return false;
}

// Two visible layers share each row: every cell is divided between the layers' parts of the row,
// but a merged column's cell spans them; every row ends with its line over the whole width.
TEST(PrintedRowsTest, SeveralVisibleLayersDivideEachCellButNotAMergedOne)
{
    RowsPlan plan({1, 2, 3}, 3);
    plan.Number->SetMergeCol(true);
    TKX_CalendarLayerItems &layers = plan.Document().Layers();
    const int added = layers.AddLayer(TKX_NewLayer{});
    ASSERT_GT(added, 0);
    TKX_CalendarLayer *second = layers.GetItem(added);
    second->SetVisible(true);
    second->SetActive(false);
    plan.Layer->SetActive(true);
    plan.Layer->SetVisible(true);
    TKX_PageWriter writer;
    ASSERT_TRUE(plan.Printing.Run(writer, A4()));
    const double firstPart = plan.Layer->GetRowPrintHeight(2);
    const double secondPart = second->GetRowPrintHeight(2);
    EXPECT_DOUBLE_EQ(firstPart, kRowsMm);
    EXPECT_DOUBLE_EQ(secondPart, second->PasRowHeight() / 96.0 * 25.4);
    EXPECT_DOUBLE_EQ(plan.Printing.Bands().RowHeight(2), firstPart + secondPart);

    const QImage page = writer.RenderImage(0, 300);
    const std::optional<double> top = plan.Printing.RowTop(1, 2);
    ASSERT_TRUE(top.has_value());
    const auto middle = [&plan](const TKX_ProfilField *column) {
        const TKX_PrintingObject::PrintedColumn *printed = plan.Printed(column);
        return (printed->CellLeft + printed->CellRight) / 2;
    };
    const double divider = *top + firstPart;
    const double bottom = *top + firstPart + secondPart;
    EXPECT_TRUE(RowsInkAt(page, middle(plan.Text), divider));
    EXPECT_TRUE(RowsInkAt(page, middle(plan.Rich), divider));
    EXPECT_FALSE(RowsInkAt(page, middle(plan.Number), divider)) << "a merged cell spans the layers";
    for (const TKX_ProfilField *column : {plan.Text, plan.Rich, plan.Number})
        EXPECT_TRUE(RowsInkAt(page, middle(column), bottom)) << column->Name().toStdString();
    // Halfway between the lines: blank.
    EXPECT_FALSE(RowsInkAt(page, middle(plan.Text), *top + firstPart / 2));
    // The chart's part of a row has the row line only at the row's end.
    const double chartMiddle = (plan.Printing.PageFrame().ChartLeft + plan.Printing.PageFrame().ChartRight) / 2;
    EXPECT_TRUE(RowsInkAt(page, chartMiddle, bottom));
}

// The number cell: a row of the active layer with a bar shows the bar's outline number, one
// without a bar the running number; rows of another layer show none.
TEST(PrintedRowsTest, RowNumbersShowOnTheActiveLayerOnly)
{
    RowsPlan plan({1, 2, 4}, 5);
    TKX_CalendarLayerItems &layers = plan.Document().Layers();
    const int added = layers.AddLayer(TKX_NewLayer{});
    TKX_CalendarLayer *second = layers.GetItem(added);
    second->SetVisible(true);
    second->SetActive(false);
    TKX_PageWriter writer;
    ASSERT_TRUE(plan.Printing.Run(writer, A4()));
    // The number column's texts from top to bottom: four rows of the active layer (row 5 lies
    // after the last used row); the other layer's rows between them print none.
    QStringList numbers;
    for (const QString &line : plan.PrintedText(writer).split(QLatin1Char('\n'))) {
        bool whole = false;
        line.trimmed().toInt(&whole);
        if (whole)
            numbers << line.trimmed();
    }
    EXPECT_EQ(numbers, QStringList({"1", "2", "3", "4"}));
    // Each number stands in its row's part of the active layer, right-aligned in its cell.
    const QImage page = writer.RenderImage(0, 300);
    const double cellRight = 10 + (40 - 15) / 96.0 * 25.4 - kRowsCellMargin;
    for (int row = 1; row <= 4; ++row) {
        const std::optional<double> top = plan.Printing.RowTop(1, row);
        ASSERT_TRUE(top.has_value()) << row;
        const double activePart = plan.Layer->GetRowPrintHeight(row);
        EXPECT_TRUE(RowsInkAt(page, cellRight - 0.8, *top + activePart / 2)) << row;
        EXPECT_FALSE(RowsInkAt(page, cellRight - 0.8, *top + activePart + second->GetRowPrintHeight(row) / 2)) << row;
    }
}

} // namespace
