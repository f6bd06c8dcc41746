#include "printing/printing_object.h"

#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/field_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/planfile/plan_file_reader.h"
#include "document/scheduling/link_node.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"
#include "printing/first_page_print.h"
#include "printing/pdf_probe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextDocument>

#include <functional>
#include <tuple>

#include <cmath>

namespace {

constexpr int kDpi = 150;
constexpr double kMmPerPixel = 25.4 / kDpi;

QPoint Pixel(QPointF mm)
{
    return QPoint(int(std::floor(mm.x() / kMmPerPixel)), int(std::floor(mm.y() / kMmPerPixel)));
}

bool IsWhite(QRgb rgb)
{
    return qRed(rgb) > 235 && qGreen(rgb) > 235 && qBlue(rgb) > 235;
}

// Ink within a radius (pixels) of a point in millimetres.
bool InkNear(const QImage &image, QPointF mm, int radius = 2)
{
    const QPoint p = Pixel(mm);
    for (int y = p.y() - radius; y <= p.y() + radius; ++y)
        for (int x = p.x() - radius; x <= p.x() + radius; ++x)
            if (image.valid(x, y) && !IsWhite(image.pixel(x, y)))
                return true;
    return false;
}

// The first page of the building-shell example, printed in the day view over the month of its
// first bar on A3 landscape and read back from the PDF: the ruler, the table rows, the bars,
// links, shapes and labels stand where the plan's dates and rows put them, within a millimetre.
TEST(ExamplePageTest, TheFirstPageShowsThePlanWhereItsDatesAndRowsAre)
{
    TKX_BarDocument document;
    document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    ASSERT_TRUE(TKX_PlanFileReader(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd")));
    const auto range = document.GetBarDateRange();
    ASSERT_TRUE(range.has_value());
    const QDate first = DateTimeToQDate(range->Start);

    TKX_PrintingObject printing;
    TKX_PageWriter writer;
    ASSERT_TRUE(PrintFirstPageOfFirstMonth(document, printing, writer));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rohbau.pdf"));
    ASSERT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, 0).Result, TKX_OutputResult::Done);
    const QImage image = PdfPage(pdf, 1, kDpi, dir.path());
    ASSERT_FALSE(image.isNull());
    ASSERT_NEAR(image.width(), 420 / 25.4 * kDpi, 2);

    const TKX_PrintingObject::Frame &frame = printing.PageFrame();
    const TKX_PrintingObject::PageInfo &page = printing.Pages().front();
    const auto dayX = [&](TDateTime date) { return frame.ChartLeft + (std::floor(date) - page.Dates.Start) * frame.DayWidth; };

    // The ruler: the month of the page and its calendar weeks, the column captions.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QString month = QLocale(QLocale::German).monthName(first.month()) + QLatin1Char(' ') + QString::number(first.year());
    EXPECT_TRUE(text.contains(month)) << month.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("KW %1").arg(QDate(first.year(), first.month(), 10).weekNumber())));
    EXPECT_TRUE(text.contains(QStringLiteral("Pos")));
    // The ruler's frame lines and the first row line.
    EXPECT_TRUE(InkNear(image, QPointF((frame.ChartLeft + frame.ChartRight) / 2, frame.RowsTop)));
    EXPECT_TRUE(InkNear(image, QPointF(frame.ChartLeft, (frame.RowsTop + frame.SectionBottom) / 2)));

    // Bars: the coloured run along each bar's middle starts and ends at its dates.
    TKX_CalendarLayer *active = document.GetActiveLayer();
    ASSERT_NE(active, nullptr);
    int bars = 0;
    for (const auto &bar : active->Bars()) {
        if (bar->FirstPrintPage != 1 || bar->Kind != bkStandard || bar->StartDate < page.Dates.Start ||
            bar->EndDate > page.Dates.End + 1)
            continue;
        const QRectF rect = bar->PrintGeometry().BarRect;
        if (rect.width() < 3 || rect.height() < 1)
            continue;
        const double left = dayX(bar->StartDate);
        const double right = dayX(bar->EndDate) + frame.DayWidth;
        const int y = Pixel(rect.center()).y();
        int x0 = Pixel(rect.center()).x();
        int x1 = x0;
        // The bar's fill is dark, also where a shape in front tints it; fills and lines of the
        // grid are light.
        const auto same = [&](int x) { return qGray(image.pixel(x, y)) < 150; };
        ASSERT_TRUE(same(Pixel(rect.center()).x())) << bar->Row;
        // Link lines and texts may cross a bar: gaps of up to four pixels do not end it.
        const auto next = [&](int x, int step) {
            for (int gap = 1; gap <= 5; ++gap)
                if (image.valid(x + step * gap, y) && same(x + step * gap))
                    return x + step * gap;
            return x;
        };
        for (int n = next(x0, -1); n != x0; n = next(x0, -1))
            x0 = n;
        for (int n = next(x1, 1); n != x1; n = next(x1, 1))
            x1 = n;
        EXPECT_NEAR(x0 * kMmPerPixel, left, 1.0) << "row " << bar->Row;
        EXPECT_NEAR((x1 + 1) * kMmPerPixel, right, 1.0) << "row " << bar->Row;
        // Vertically within its row.
        const std::optional<double> top = printing.RowTop(1, bar->Row);
        ASSERT_TRUE(top.has_value());
        EXPECT_GE(rect.top(), *top - 0.01);
        ++bars;
    }
    EXPECT_GE(bars, 10);

    // Links: a point in the middle of each link between two bars of the page is inked.
    int links = 0;
    for (const auto &bar : active->Bars())
        for (const TKX_LinkNode *link : bar->OutLinks) {
            if (!link || link->FromBar->FirstPrintPage != 1 || link->ToBar->FirstPrintPage != 1 ||
                !link->IsPaintable())
                continue;
            const QPointF from = link->FromSide == lsEnd ? link->FromBar->PrintGeometry().BottomRight
                                                         : link->FromBar->PrintGeometry().BottomLeft;
            const QPointF to = link->ToSide == lsEnd ? link->ToBar->PrintGeometry().TopRight
                                                     : link->ToBar->PrintGeometry().TopLeft;
            EXPECT_TRUE(InkNear(image, (from + to) / 2)) << bar->Row;
            ++links;
        }
    EXPECT_GE(links, 5);

    // Shapes: their area carries their colour in the rows and days they cover.
    const TKX_ShapeList &shapes = document.Annotations().Shapes();
    int shapeCount = 0;
    for (int i = 0; i < shapes.Count(); ++i) {
        const TKX_Shape *shape = shapes.GetItem(i);
        if (!shape->Visible() || shape->DateFrom() > page.Dates.End || shape->DateTo() < page.Dates.Start)
            continue;
        const std::optional<double> top = printing.RowTop(1, shape->RowFrom());
        const std::optional<double> bottom = printing.RowTop(1, shape->RowTo());
        if (!top || !bottom)
            continue;
        const QRectF area(QPointF(dayX(shape->DateFrom()), *top),
                          QPointF(dayX(shape->DateTo()) + frame.DayWidth, *bottom + printing.Bands().RowHeight(shape->RowTo())));
        // Just inside its left edge it is tinted everywhere, just outside it white but for row lines.
        int inside = 0;
        int outside = 0;
        int samples = 0;
        for (double y = area.top() + 0.3; y < area.bottom() - 0.3; y += 0.5, ++samples) {
            inside += !IsWhite(image.pixel(Pixel(QPointF(area.left() + 0.6, y))));
            outside += !IsWhite(image.pixel(Pixel(QPointF(area.left() - 0.6, y))));
        }
        EXPECT_EQ(inside, samples) << i;
        EXPECT_LT(outside, samples / 5) << i;
        ++shapeCount;
    }
    EXPECT_GE(shapeCount, 1);

    // Labels: their heading stands at their date in their row.
    const TKX_LabelList &labels = document.Annotations().Labels();
    int labelCount = 0;
    for (int i = 0; i < labels.Count(); ++i) {
        const TKX_Label *label = labels.GetItem(i);
        if (!label->Printed)
            continue;
        const std::optional<double> top = printing.RowTop(1, label->RowFrom);
        ASSERT_TRUE(top.has_value());
        EXPECT_TRUE(text.contains(QStringLiteral("IB %1").arg(label->GetNumber())));
        EXPECT_TRUE(InkNear(image, QPointF(std::max(dayX(label->DateFrom), frame.ChartLeft) + 1, *top + 1.5), 6)) << i;
        ++labelCount;
    }
    EXPECT_GE(labelCount, 1);
}

// A loaded example and the printing object for the first page of its first bar's month, day
// view, on A3 landscape.
struct ExampleCellsPrint {
    TKX_BarDocument Document;
    TKX_PrintingObject Printing;
    TKX_SheetFrame Sheet;

    explicit ExampleCellsPrint(const char *example)
    {
        Document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        Loaded = TKX_PlanFileReader(Document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") +
                                                           QLatin1String(example));
        SetFirstMonthDayView(Document, Printing);
        Sheet = A3Landscape();
    }
    // Page 1 as the PDF shows it, and its text.
    QImage FirstPage(const QTemporaryDir &dir, QString *text = nullptr)
    {
        TKX_PageWriter writer;
        if (!Printing.Run(writer, Sheet, [](int done) { return done < 1; }) || writer.PageCount() != 1)
            return QImage();
        const QString pdf = dir.filePath(QStringLiteral("zellen.pdf"));
        if (WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, 0).Result != TKX_OutputResult::Done)
            return QImage();
        if (text)
            *text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        return PdfPage(pdf, 1, kDpi, dir.path());
    }
    // The first bar on page 1 of the active layer with a value in the column that passes test.
    std::pair<TKX_BarNode *, TKX_CalendarField *> BarWithValue(const TKX_ProfilField &column,
                                                               const std::function<bool(const QString &)> &test)
    {
        const TKX_PrintingObject::PageInfo &page = Printing.Pages().front();
        for (const auto &bar : Document.GetActiveLayer()->Bars()) {
            if (bar->Row < page.FirstRow || bar->Row > page.LastRow || bar->Kind == bkUndated)
                continue;
            TKX_CalendarField *value = bar->FieldValues().FindByName(column.IntName());
            if (value && bar->GetRowTopBar(bar->Row) == bar.get() && test(value->GetText()))
                return {bar.get(), value};
        }
        return {nullptr, nullptr};
    }
    // The printed cell of a column in the row of a bar, in millimetres.
    QRectF Cell(const TKX_PrintingObject::PrintedColumn &column, const TKX_BarNode &bar) const
    {
        const std::optional<double> top = Printing.RowTop(1, bar.Row);
        return QRectF(QPointF(column.CellLeft, top.value_or(0)),
                      QPointF(column.CellRight, top.value_or(0) + Printing.Bands().RowHeight(bar.Row)));
    }
    bool Loaded = false;
};

// The ink of an area: pixels that are not white, and those that are plainly red.
std::pair<int, int> ExampleCellInk(const QImage &image, QRectF mm)
{
    int ink = 0;
    int red = 0;
    const QPoint from = Pixel(mm.topLeft() + QPointF(0.3, 0.3));
    const QPoint to = Pixel(mm.bottomRight() - QPointF(0.3, 0.3));
    for (int y = from.y(); y <= to.y(); ++y)
        for (int x = from.x(); x <= to.x(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            ink += !IsWhite(rgb);
            red += qRed(rgb) > 180 && qGreen(rgb) < 100 && qBlue(rgb) < 100;
        }
    return {ink, red};
}

// Formatted text prints every line of the cell, not only its first; a value with a font of its
// own prints in it (here red); the node column indents a child's text by its outline level.
TEST(ExamplePageTest, CellsPrintFormattedLinesValueFontsAndNodeIndents)
{
    ExampleCellsPrint plan("rohbau-lindenstrasse.kvd");
    ASSERT_TRUE(plan.Loaded);
    QTemporaryDir dir;
    ASSERT_FALSE(plan.FirstPage(dir).isNull());
    const std::vector<TKX_PrintingObject::PrintedColumn> columns = plan.Printing.Columns();

    // A formatted value of two lines or more: its second line is printed.
    QString secondLine;
    for (const TKX_PrintingObject::PrintedColumn &column : columns) {
        if (column.Column->DataType() != 6 || column.RightOfChart)
            continue;
        const auto [bar, value] = plan.BarWithValue(*column.Column, [](const QString &text) {
            return TKX_BarDocument::IsRtfText(text) && text.contains(QLatin1String("\\par"));
        });
        if (!bar)
            continue;
        QTextDocument rich;
        TKX_BarDocument::LoadRichEditText(rich, value->GetText(), false);
        const QStringList lines = rich.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() >= 2 && lines[1].trimmed().size() >= 4)
            secondLine = lines[1].trimmed().left(4);
        if (!secondLine.isEmpty())
            break;
    }
    // Page 1 of the example has none: one is made.
    if (secondLine.isEmpty()) {
        for (const TKX_PrintingObject::PrintedColumn &column : columns) {
            if (column.Column->DataType() != 6 || column.RightOfChart)
                continue;
            const auto [bar, value] = plan.BarWithValue(*column.Column, [](const QString &text) {
                return TKX_BarDocument::IsRtfText(text);
            });
            if (!bar)
                continue;
            value->SetValue(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 Erste Zeile\\par "
                                           "Zweite Zeile\\par}"));
            secondLine = QStringLiteral("Zweite");
            break;
        }
    }
    ASSERT_FALSE(secondLine.isEmpty());
    // A value of another column in a font of its own.
    const TKX_PrintingObject::PrintedColumn *textColumn = nullptr;
    TKX_BarNode *coloured = nullptr;
    TKX_CalendarField *colouredValue = nullptr;
    for (const TKX_PrintingObject::PrintedColumn &column : columns) {
        if (column.Column->DataType() == 6 || column.Column->DataType() == 4 || column.RightOfChart)
            continue;
        std::tie(coloured, colouredValue) =
            plan.BarWithValue(*column.Column, [](const QString &text) { return !text.trimmed().isEmpty(); });
        if (coloured) {
            textColumn = &column;
            break;
        }
    }
    ASSERT_NE(textColumn, nullptr);
    const TKX_PrintingObject::PrintedColumn *nodeColumn = nullptr;
    for (const TKX_PrintingObject::PrintedColumn &column : columns)
        if (!nodeColumn && column.Column->DataType() == 6 && !column.RightOfChart)
            nodeColumn = &column;
    ASSERT_NE(nodeColumn, nullptr);
    colouredValue->SetValue(MakeFontTag(colouredValue->PlainText(), QStringLiteral("Arial"), 10, 0x000000FF, fsBold));
    ASSERT_TRUE(colouredValue->Value().contains(QStringLiteral(";255;"))) << colouredValue->Value().toStdString();

    // A child bar's text in the node column moves right by its level times the indent.
    TKX_BarNode *child = nullptr;
    for (const auto &bar : plan.Document.GetActiveLayer()->Bars())
        if (bar->ParentBar && bar.get() != coloured && bar->Row >= plan.Printing.Pages().front().FirstRow &&
            bar->Row <= plan.Printing.Pages().front().LastRow && bar->GetRowTopBar(bar->Row) == bar.get()) {
            TKX_CalendarField *value = bar->FieldValues().FindByName(nodeColumn->Column->IntName());
            if (value && value->GetText().trimmed().size() >= 2) {
                child = bar.get();
                break;
            }
        }
    const auto firstInk = [&](const QImage &image, const TKX_BarNode &bar) {
        const QRectF cell = plan.Cell(*nodeColumn, bar);
        const QPoint from = Pixel(cell.topLeft() + QPointF(0.3, 0.3));
        const QPoint to = Pixel(cell.bottomRight() - QPointF(0.3, 0.3));
        for (int x = from.x(); x <= to.x(); ++x)
            for (int y = from.y(); y <= to.y(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return x * kMmPerPixel;
        return -1.0;
    };
    QString text;
    const QImage plain = plan.FirstPage(dir, &text);
    ASSERT_FALSE(plain.isNull());
    if (!secondLine.isEmpty()) {
        EXPECT_TRUE(text.contains(secondLine)) << secondLine.toStdString();
    }
    const auto [ink, red] = ExampleCellInk(plain, plan.Cell(*textColumn, *coloured));
    EXPECT_GT(ink, 0);
    EXPECT_GT(red, ink / 3) << "ink " << ink;

    if (child) {
        const double before = firstInk(plain, *child);
        int level = 0;
        for (const TKX_BarNode *parent = child->ParentBar; parent; parent = parent->ParentBar)
            ++level;
        const_cast<TKX_ProfilField *>(nodeColumn->Column)->SetAlignment(nodeColumn->Column->Alignment() | 64);
        plan.Printing.LevelIndent = 12;
        const QImage indented = plan.FirstPage(dir);
        const double after = firstInk(indented, *child);
        ASSERT_GT(before, 0);
        EXPECT_NEAR(after - before, level * 12 / 96.0 * 25.4 * plan.Printing.Scaling, 0.5) << "level " << level;
    } else {
        ADD_FAILURE() << "no child bar with a text on page 1";
    }
}

// A symbol column prints the coordination symbol of its text, and no text: the examples print
// none, so the free "Firma" column is made one and printed. The symbol is drawn as its shape,
// not as the table's picture of screen pixels.
TEST(ExamplePageTest, ASymbolColumnPrintsItsSymbol)
{
    ExampleCellsPrint plan("rohbau-lindenstrasse.kvd");
    ASSERT_TRUE(plan.Loaded);
    QTemporaryDir dir;
    ASSERT_FALSE(plan.FirstPage(dir).isNull());
    const auto pictures = [&dir] {
        return RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), dir.filePath(QStringLiteral("zellen.pdf"))})
            .trimmed()
            .split(QLatin1Char('\n'))
            .size();
    };
    const qsizetype picturesWithout = pictures();
    TKX_ProfilField *firma = plan.Document.Profile().FindByName(QStringLiteral("Firma"));
    ASSERT_NE(firma, nullptr);
    firma->SetDataType(4);
    firma->SetExpanded(true);
    TKX_FormularList &forms = plan.Document.Profile().Formulars();
    TKX_FormularDef &form = forms.GetActiveFormular() ? *forms.GetActiveFormular() : *forms.GetFormular(0);
    auto printed = std::make_unique<TKX_ProfilField>(&form.PrintedColumns());
    printed->Assign(*firma);
    form.PrintedColumns().AddField(std::move(printed));
    const auto [bar, value] = plan.BarWithValue(*firma, [](const QString &) { return true; });
    ASSERT_NE(bar, nullptr);
    value->SetValue(QStringLiteral("KREIS;255"));

    QString text;
    const QImage page = plan.FirstPage(dir, &text);
    const TKX_PrintingObject::PrintedColumn *symbols = nullptr;
    for (const TKX_PrintingObject::PrintedColumn &column : plan.Printing.Columns())
        if (column.Column == firma)
            symbols = &column;
    ASSERT_NE(symbols, nullptr);
    // The red circle in the cell, nothing of its text on the page.
    const auto [ink, red] = ExampleCellInk(page, plan.Cell(*symbols, *bar));
    EXPECT_GT(red, 10) << "ink " << ink;
    EXPECT_FALSE(text.contains(QStringLiteral("KREIS")));
    // Drawn as its shape at the page's resolution: it adds no picture to the page.
    EXPECT_EQ(pictures(), picturesWithout);
}

} // namespace
