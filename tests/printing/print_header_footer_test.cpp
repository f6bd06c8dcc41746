#include "printing/print_header_footer.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "document/styles/legend_item.h"
#include "document/styles/legend_list.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"
#include "printing/pdf_probe.h"
#include "printing/print_legend.h"
#include "printing/printing_object.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr int kHfDpi = 100;

QColor HfPixel(const QImage &image, QPointF mm)
{
    return image.pixelColor(int(mm.x() / 25.4 * kHfDpi), int(mm.y() / 25.4 * kHfDpi));
}

// The text of a PDF with ligatures ("ﬁ") taken apart.
QString HfPlainText(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC);
}

bool HfIsInk(const QColor &color)
{
    return color.red() < 200 || color.green() < 200 || color.blue() < 200;
}

// The health-and-safety example with its print form, an address, two legend entries and one plan
// picture; the clock stands at 1 March 2024, 08:30.
struct HfExample {
    TKX_BarDocument document;
    TKX_FixedClock clock{QDateToDateTime(QDate(2024, 3, 1)) + 8.5 / 24};
    TKX_Clock *previous = nullptr;
    QTemporaryDir dir;

    HfExample()
    {
        previous = SetCurrentClock(&clock);
        document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        EXPECT_TRUE(
            TKX_PlanFileReader(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/sige-kita-muehlbach.kvd")));
    }
    ~HfExample() { SetCurrentClock(previous); }

    TKX_FormularDef &Form()
    {
        TKX_FormularList &forms = document.Profile().Formulars();
        return forms.GetActiveFormular() ? *forms.GetActiveFormular() : *forms.GetFormular(0);
    }

    void SetAddress(const QString &name, const QString &phone)
    {
        TKX_PrintedFieldList &lines = Form().IndAdress() ? Form().OwnAddressLines() : Form().AddressLines();
        lines.FindItem(1, 1)->SetValue(name);
        lines.FindItem(5, 1)->SetValue(phone);
    }

    void AddLegendEntry(const QString &text, TColor color)
    {
        auto item = std::make_unique<TLegendItem>();
        item->Text = text;
        item->SetColor(color);
        document.Legend().AddItem(item);
    }

    // A solid picture file of the colour.
    QString PictureFile(const QString &name, Qt::GlobalColor color)
    {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }

    // Lays page 1 out on an A3 landscape sheet and writes all pages to a PDF.
    QString PrintFirstPages(TKX_PrintingObject &printing, int pages = 2)
    {
        printing.SetBarDocument(&document);
        printing.DruckVonDatum = document.ProjectStart();
        printing.DruckBisDatum = document.ProjectEnd();
        printing.MonateProSeite = 1;
        printing.View = pvDay;
        TKX_SheetFrame sheet;
        sheet.Sheet = QSizeF(420, 297);
        TKX_PageWriter writer;
        EXPECT_TRUE(printing.Run(writer, sheet, [pages](int done) { return done < pages; }));
        const QString pdf = dir.filePath(QStringLiteral("sige.pdf"));
        EXPECT_EQ(WritePagesToPdf(writer, pdf, QStringLiteral("t"), 0, writer.PageCount() - 1).Result,
                  TKX_OutputResult::Done);
        return pdf;
    }
};

TKX_PageBandFrame HfFrame()
{
    TKX_PageBandFrame frame;
    frame.Sheet = QSizeF(420, 297);
    frame.Margins = QMarginsF(15, 10, 10, 10);
    frame.SectionBottom = 260;
    frame.PageBottom = 297;
    frame.RulerTop = 40;
    return frame;
}

// The first page of the health-and-safety example carries its header lines (file, form title,
// print date, plan title, page of pages), the footer lines, the address block at the bottom right
// with its edge line, the legend with its swatches and the plan's picture; the PDF has the pages
// and sheet laid out.
TEST(PrintHeaderFooterTest, TheFirstPageShowsHeaderFooterAddressLegendAndPicture)
{
    HfExample example;
    TKX_FormularDef &form = example.Form();
    ASSERT_EQ(form.ADPosVert(), 1);
    ASSERT_EQ(form.ADPosHorz(), 3);
    example.SetAddress(QStringLiteral("Baufirma Muster"), QStringLiteral("0711 4711"));
    example.AddLegendEntry(QStringLiteral("Rohbau"), 0x000000FF);  // red
    example.AddLegendEntry(QStringLiteral("Ausbau"), 0x00FF0000);  // blue
    form.SetPrintLegende(true);
    form.SetLegendeLeftRef(0);
    form.SetLegendeLeftPos(20);
    form.SetLegendeRightRef(0);
    form.SetLegendeRightPos(120);
    form.SetLegendeTopRef(0);
    form.SetLegendeTopPos(-20);
    auto picture = std::make_unique<TKX_GraphicItem>();
    picture->SetFileName(example.PictureFile(QStringLiteral("logo.png"), Qt::green));
    picture->SetTopRef(0);
    picture->SetTop(-30);
    picture->SetLeftRef(0);
    picture->SetLeft(200);
    picture->SetWidth(20);
    picture->SetHeight(10);
    example.document.Annotations().Pictures().AddItem(std::move(picture));

    TKX_PrintingObject printing;
    const QString pdf = example.PrintFirstPages(printing, 1000);
    const int pages = int(printing.Pages().size());
    ASSERT_GE(pages, 2);
    const PdfFacts facts = PdfInfo(pdf);
    EXPECT_EQ(facts.Pages, pages);
    EXPECT_NEAR(facts.SheetPoints.width(), 420 / 25.4 * 72, 1);
    EXPECT_NEAR(facts.SheetPoints.height(), 297 / 25.4 * 72, 1);

    const QString first = HfPlainText(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
    const QString last = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pages), pdf, QStringLiteral("-")});
    for (const QString &expected :
         {QStringLiteral("Datei: sige-kita-muehlbach.kvd"), QStringLiteral("Druckdatum: 01.03.2024 08:30"),
          QStringLiteral("Seite 1 von %1").arg(pages), QStringLiteral("Kalender:"), QStringLiteral("Profil:"),
          QStringLiteral("Baufirma Muster"), QStringLiteral("Tel. 0711 4711"), QStringLiteral("Rohbau"),
          QStringLiteral("Ausbau")})
        EXPECT_TRUE(first.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Seite %1 von %1").arg(pages)));
    // The page item's mask holds "%s" once it has printed.
    EXPECT_EQ(form.HeaderLines().FindItem(2, 3)->Mask(), QStringLiteral("Seite %s von %s"));

    const QImage image = PdfPage(pdf, 1, kHfDpi, example.dir.path());
    ASSERT_FALSE(image.isNull());
    const TKX_PrintingObject::Frame &frame = printing.PageFrame();
    // Legend: sorted by text, "Ausbau" (blue) in the first column, "Rohbau" (red) after it.
    const double legendY = frame.Margins.top() + 20 + 1.75;
    const QColor ausbau = HfPixel(image, QPointF(frame.Margins.left() + 20 + 1.5, legendY));
    EXPECT_GT(ausbau.blue(), 200);
    EXPECT_LT(ausbau.red(), 80);
    // Picture: green, its corner 30 mm below the top margin and 200 mm right of the left margin.
    const QColor green = HfPixel(image, QPointF(frame.Margins.left() + 210, frame.Margins.top() + 35));
    EXPECT_GT(green.green(), 200);
    EXPECT_LT(green.red(), 80);
    EXPECT_FALSE(HfIsInk(HfPixel(image, QPointF(frame.Margins.left() + 198, frame.Margins.top() + 35))));
    // The line across the page at the section bottom and the border at the left margin.
    EXPECT_TRUE(HfIsInk(HfPixel(image, QPointF(200, frame.SectionBottom))));
    EXPECT_TRUE(HfIsInk(HfPixel(image, QPointF(frame.Margins.left(), 297 - frame.Margins.bottom() - 2))));
}

// The bands the page frame gets: the header band grows with its lines and the address block at
// the top, the footer band with its lines (plus 2 mm) or the address block (plus 2.5 mm), and
// neither falls below the form's minimum heights; switched-off bands take nothing.
TEST(PrintHeaderFooterTest, TheBandsTakeTheHeightOfTheirLinesAndTheAddress)
{
    HfExample example;
    TKX_FormularDef &form = example.Form();
    example.SetAddress(QStringLiteral("Baufirma Muster"), QStringLiteral("0711 4711"));
    TKX_PrintHeaderFooter bands(example.document, form);
    const TKX_PageBandFrame frame = HfFrame();

    const QFont font14 = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(14);
        f.setBold(true);
        return f;
    }();
    QFont font10(QStringLiteral("Arial"));
    font10.setPointSizeF(10);
    const double header = TKX_PageWriter::TextHeight(font14) + TKX_PageWriter::TextHeight(font10);
    TKX_PrintHeaderFooter::Bands measured = bands.Measure(frame);
    EXPECT_NEAR(measured.HeaderBottom, 10 + header, 0.01);
    // Two address lines of Arial 8 at the bottom (rows 1 and 5) and the three empty rows between
    // them; the empty rows after the last do not count.
    QFont font8(QStringLiteral("Arial"));
    font8.setPointSizeF(8);
    EXPECT_NEAR(bands.AddressHeight(), 5 * TKX_PageWriter::TextHeight(font8) + 3, 0.01);
    EXPECT_NEAR(bands.AddressWidth(), TKX_PageWriter::TextWidth(QStringLiteral("Baufirma Muster"), font8), 0.01);
    EXPECT_NEAR(bands.AddressEdge(), 420 - 10 - 1 - bands.AddressWidth() - 1, 0.01);
    const double footerLines = 4 * TKX_PageWriter::TextHeight(font8) + 2;
    EXPECT_NEAR(measured.FooterHeight, std::max(footerLines, bands.AddressHeight() + 2.5), 0.01);

    form.SetPrintHeaderHeight(60);
    form.SetPrintFooterHeight(50);
    measured = bands.Measure(frame);
    EXPECT_NEAR(measured.HeaderBottom, 70, 0.01);
    EXPECT_NEAR(measured.FooterHeight, 50, 0.01);

    form.SetPrintNoHeader(true);
    form.SetPrintNoFooter(true);
    measured = bands.Measure(frame);
    EXPECT_NEAR(measured.HeaderBottom, 10, 0.01);
    EXPECT_NEAR(measured.FooterHeight, 0, 0.01);
}

// The texts of the item kinds, with and without masks; the dates from the plan or the clock.
TEST(PrintHeaderFooterTest, EveryItemKindPrintsItsText)
{
    HfExample example;
    TKX_FormularDef &form = example.Form();
    TKX_PrintHeaderFooter bands(example.document, form);
    example.document.PrintDate = 0;
    example.document.CreationDate = 0;
    struct Case {
        int kind;
        const char *mask;
        const char *value;
        QString expected;
    };
    const QString now = QStringLiteral("01.03.2024");
    const std::vector<Case> cases = {
        {pkFileName, "", "", QStringLiteral("sige-kita-muehlbach.kvd")},
        {pkFileName, "<%s>", "", QStringLiteral("<sige-kita-muehlbach.kvd>")},
        {pkForm, "", "", form.FormName()},
        {pkPrintDate, "dd.mm.yyyy", "", now},
        {pkCreationDate, "dd.mm.yyyy", "", QString()},
        {pkPage, "Seite %d von %d", "", QStringLiteral("Seite 3 von 7")},
        {pkPage, "", "", QString()},
        {pkName, "Firma %s", "Muster", QStringLiteral("Firma Muster")},
        {pkEMail, "", "a@b.de", QStringLiteral("a@b.de")},
    };
    for (const Case &c : cases) {
        TKX_PrintedField item;
        item.SetKind(c.kind);
        item.SetMask(QString::fromUtf8(c.mask));
        item.SetValue(QString::fromUtf8(c.value));
        EXPECT_EQ(bands.ItemText(item, 3, 7), c.expected) << c.kind << " " << c.mask;
    }
    example.document.PrintDate = QDateToDateTime(QDate(2023, 12, 24));
    example.document.CreationDate = QDateToDateTime(QDate(2023, 11, 2));
    TKX_PrintedField printed;
    printed.SetKind(pkPrintDate);
    printed.SetMask(QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(bands.ItemText(printed, 1, 1), QStringLiteral("24.12.2023"));
    TKX_PrintedField created;
    created.SetKind(pkCreationDate);
    created.SetMask(QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(bands.ItemText(created, 1, 1), QStringLiteral("02.11.2023"));
    EXPECT_EQ(TKX_PrintHeaderFooter::PagePattern(QStringLiteral("Seite %s von %s")), QStringLiteral("Seite %p von %c"));
}

// A header text too wide for the page shrinks until it fits; with header lines off and the
// address block at the top, no address is printed.
TEST(PrintHeaderFooterTest, AWideTextShrinksAndAnAddressInASwitchedOffBandIsNotPrinted)
{
    HfExample example;
    TKX_FormularDef &form = example.Form();
    example.SetAddress(QStringLiteral("Baufirma Muster"), QString());
    form.HeaderLines().FindItem(1, 2)->SetKind(pkName);
    form.HeaderLines().FindItem(1, 2)->SetMask(QString());
    form.HeaderLines().FindItem(1, 2)->SetValue(QString(120, u'W'));
    form.SetADPosVert(0);
    TKX_PrintingObject printing;
    QString text = HfPlainText(PdfText(example.PrintFirstPages(printing, 1)));
    EXPECT_TRUE(text.contains(QString(120, u'W')));
    EXPECT_TRUE(text.contains(QStringLiteral("Baufirma Muster")));

    form.SetPrintNoHeader(true);
    TKX_PrintingObject again;
    text = HfPlainText(PdfText(example.PrintFirstPages(again, 1)));
    EXPECT_FALSE(text.contains(QStringLiteral("Baufirma Muster")));
    EXPECT_FALSE(text.contains(QString(120, u'W')));
}

// A plan picture whose folder moved with the plan is found in the plan's folder and takes that
// file; pictures place from either reference edge, and placing inverts the printing rule.
TEST(PrintHeaderFooterTest, PlanPicturesAreFoundInThePlanFolderAndPlacedAtThePoint)
{
    HfExample example;
    const QString file = example.PictureFile(QStringLiteral("Logo.png"), Qt::red);
    TKX_GraphicItem picture;
    picture.SetFileName(QStringLiteral("C:\\alt\\Projekte\\Logo.png"));
    EXPECT_FALSE(LoadPlanPicture(picture, QString()));
    EXPECT_TRUE(LoadPlanPicture(picture, example.dir.filePath(QStringLiteral("plan.kvd"))));
    EXPECT_EQ(picture.FileName(), file);

    const TKX_PageBandFrame frame = HfFrame();
    picture.SetWidth(20);
    picture.SetHeight(10);
    struct Case {
        int topRef, leftRef;
        double top, left;
        QPointF corner;
    };
    const std::vector<Case> cases = {
        {1, 1, 30, -60, {420 - 10 - 60, 297 - 10 - 30}},
        {0, 0, -12.7, 5, {15 + 5, 10 + 12.7}},
        {1, 0, 5, 0, {15, 297 - 10 - 5}},
    };
    for (const Case &c : cases) {
        picture.SetTopRef(c.topRef);
        picture.SetLeftRef(c.leftRef);
        picture.SetTop(c.top);
        picture.SetLeft(c.left);
        const QRectF place = PlanPicturePlace(picture, frame);
        EXPECT_NEAR(place.left(), c.corner.x(), 1e-9);
        EXPECT_NEAR(place.top(), c.corner.y(), 1e-9);
        EXPECT_EQ(place.size(), QSizeF(20, 10));
        PlacePlanPicture(picture, QPointF(100, 120), frame);
        EXPECT_NEAR(PlanPicturePlace(picture, frame).left(), 100, 1e-9);
        EXPECT_NEAR(PlanPicturePlace(picture, frame).top(), 120, 1e-9);
    }
    // Form pictures scale with the printout and follow a moved page bottom.
    TKX_PageBandFrame scaled = frame;
    scaled.Scaling = 0.5;
    scaled.PageBottom = 200;
    picture.SetTopRef(1);
    picture.SetLeftRef(1);
    picture.SetTop(30);
    picture.SetLeft(-60);
    EXPECT_EQ(FormPicturePlace(picture, scaled), QRectF(420 - 10 - 30, 200 - 10 - 15, 10, 5));
}

// A legend whose entries are all empty prints nothing; one narrower than a column still prints
// its entries in one column.
TEST(PrintHeaderFooterTest, TheLegendLeavesOutEmptyEntriesAndKeepsOneColumn)
{
    HfExample example;
    TKX_FormularDef &form = example.Form();
    form.SetPrintLegende(true);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    example.AddLegendEntry(QStringLiteral("  "), 0x000000FF);
    EXPECT_EQ(PrintLegend(painter, example.document, form, HfFrame(), QString()), 0);
    example.AddLegendEntry(QStringLiteral("Erdarbeiten"), 0x0000FF00);
    example.AddLegendEntry(QStringLiteral("Dach"), 0x00FF0000);
    form.SetLegendeLeftPos(0);
    form.SetLegendeRightPos(1);
    EXPECT_EQ(PrintLegend(painter, example.document, form, HfFrame(), QString()), 2);
    form.SetPrintLegende(false);
    EXPECT_EQ(PrintLegend(painter, example.document, form, HfFrame(), QString()), 0);
}

} // namespace
