/*
 * Prints bars, links and texts onto a page that is really an image, then checks both the
 * PrintGeometry the bars keep in millimetres and the pixels that came out. The painter is scaled,
 * so printing works in millimetres and the tests turn points into pixels with Device or Near.
 * Finish ends the painter and hands over the image, so it comes after the last Print. Where a link
 * is printed, the bars at its ends are printed first.
 */
#include "document/bars/bar_text_list.h"
#include "document/plan/report_page.h"
#include "foundation/color_shading.h"
#include "document/support/paint_fixture.h"

namespace {

// A page at 10 device pixels per millimetre: the window Monday 4 to Friday 15 March, 8 mm per
// day from x = 10 mm, rows 6 mm high from y = 10 mm.
class BarPrintTest : public PaintFixture
{
protected:
    static constexpr double PixelsPerUnit = 10;

    BarPrintTest() : m_image(1400, 1000, QImage::Format_RGB32)
    {
        // 10000 dots per metre are 10 per millimetre, the same as the painter's scale; if the two
        // differed, fonts given in points would not fit the millimetre layout.
        m_image.setDotsPerMeterX(10000);
        m_image.setDotsPerMeterY(10000);
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
        m_painter.scale(PixelsPerUnit, PixelsPerUnit);
        m_page.Painter = &m_painter;
        m_page.PageNumber = 3;
        m_page.WindowFirst = Day(3, 4);
        m_page.WindowLast = Day(3, 15);
        m_page.AreaLeft = 10;
        m_page.DayWidth = 8;
        // Both ends of the window count, so it holds 12 days and the area runs from 10 to 106 mm,
        // which is pixel 1060 of 1400.
        m_page.AreaRight = 10 + 12 * 8;
        m_page.RowBand = [](int row) -> std::optional<TKX_PrintedRow> {
            // Rows 1 to 20 have a place on the page and others have none. Row 1 starts at 10 mm
            // and row 2 at 16 mm; row 15 is the last one that fits on the image, which is 100 mm
            // high.
            if (row < 1 || row > 20)
                return std::nullopt;
            return TKX_PrintedRow{10.0 + (row - 1) * 6, 6};
        };
    }

    const QImage &Finish()
    {
        // After this nothing more can be printed in the test, as the painter is no longer active.
        m_painter.end();
        return m_image;
    }
    // Device pixel of a point in millimetres.
    static QPoint Device(QPointF mm) { return (mm * PixelsPerUnit).toPoint(); }
    // Pixels of a colour within two device pixels of a point in millimetres (thin lines fall on
    // one of the pixels next to their exact place).
    static int Near(const QImage &image, QPointF mm, TColor color)
    {
        const QPoint p = Device(mm);
        // A square of 5 by 5 pixels around the point; callers ask whether the count is above 0,
        // not how large it is.
        return CountColor(image, QRect(p.x() - 2, p.y() - 2, 5, 5), color);
    }

    // The image is declared before the painter and so destroyed after it. Tests that do not call
    // Finish rely on this: the painter is then still active and must not outlive what it paints
    // on.
    QImage m_image;
    QPainter m_painter;
    TKX_ReportPage m_page;
};

TEST_F(BarPrintTest, BarStartingBeforeTheWindowStartsAtTheAreaEdge)
{
    TKX_BarNode *bar = NewBar(2, Day(3, 1), 4); // Friday 1 to Wednesday 6 March
    bar->SetColor(clBlue);
    bar->Print(m_page, false);
    const QRectF &r = bar->PrintGeometry().BarRect;
    EXPECT_DOUBLE_EQ(r.left(), 10);
    // Of the four working days, Friday 1 March lies before the window. Monday to Wednesday are
    // left, 3 * 8 mm from the area's left edge at 10, so the bar ends at 34.
    EXPECT_DOUBLE_EQ(r.right(), 10 + 3 * 8);
    EXPECT_EQ(bar->FirstPrintPage, 3);
    EXPECT_EQ(bar->LastPrintPage, 3);
    const QImage &image = Finish();
    EXPECT_EQ(At(image, Device(r.center())), clBlue);
    EXPECT_EQ(At(image, Device(QPointF(r.right() + 1, r.center().y()))), clWhite);
    EXPECT_EQ(At(image, Device(QPointF(r.left() - 1, r.center().y()))), clWhite);
}

TEST_F(BarPrintTest, BarEndingAfterTheWindowRunsToTheRightEdgeAndKeepsItsLastPageOpen)
{
    TKX_BarNode *bar = NewBar(1, Day(3, 13), 10);
    bar->Print(m_page, false);
    EXPECT_DOUBLE_EQ(bar->PrintGeometry().BarRect.right(), m_page.AreaRight);
    EXPECT_EQ(bar->FirstPrintPage, 3);
    // The bar's end was not reached on this page, so the last page is left at a number higher than
    // any real one; a bar that ends within the window gets the page number itself.
    EXPECT_EQ(bar->LastPrintPage, 999999);
}

TEST_F(BarPrintTest, BarOutsideTheWindowPrintsNothingAndIsOnNoPage)
{
    TKX_BarNode *later = NewBar(1, Day(3, 20), 2);
    TKX_BarNode *earlier = NewBar(2, Day(3, 1), 1);
    // Stands for a page number left from an earlier print. Printing a bar that lies outside the
    // window has to set it back to 0, not leave it.
    later->FirstPrintPage = 7;
    later->Print(m_page, false);
    earlier->Print(m_page, false);
    EXPECT_EQ(later->FirstPrintPage, 0);
    EXPECT_EQ(later->LastPrintPage, 0);
    EXPECT_EQ(earlier->LastPrintPage, 0);
    EXPECT_TRUE(IsWhite(Finish()));
}

TEST_F(BarPrintTest, ClosedMultiBarsAndUndatedEntriesAreNotPrinted)
{
    TKX_BarNode *multi = NewBar(1, Day(3, 5), 3, bkMulti);
    multi->Expand = false;
    TKX_BarNode *undated = NewBar(2, Day(3, 5), 3);
    undated->SetBarStyle(bkUndated);
    multi->Print(m_page, false);
    undated->Print(m_page, false);
    EXPECT_TRUE(IsWhite(Finish()));
}

TEST_F(BarPrintTest, CriticalBarPrintsHollowWithARedPenAndPassiveBarsLightened)
{
    TKX_BarNode *critical = NewBar(1, Day(3, 5), 3);
    critical->SetColor(clBlue);
    critical->CriticalMark = true;
    const int index = m_document.Layers().AddLayer(TKX_NewLayer{.Caption = QStringLiteral("Neu")});
    // The working layer is made active again, so the bar on the added layer is the passive one and
    // the critical bar is printed as an active one.
    Layer(0).SetActive(true);
    ASSERT_EQ(m_document.GetActiveLayer(), &Layer(0));
    TKX_BarNode *passive = NewBar(3, Day(3, 5), 3, bkStandard, index);
    passive->SetColor(clRed);
    critical->Print(m_page, false);
    passive->Print(m_page, false);
    const QImage &image = Finish();
    const QRectF &r = critical->PrintGeometry().BarRect;
    EXPECT_EQ(At(image, Device(r.center())), clWhite);
    // The pen is thin and may fall beside the exact edge, so red is looked for near it. The two
    // fills are read at one pixel.
    EXPECT_GT(Near(image, QPointF(r.left(), r.center().y()), clRed), 0);
    EXPECT_EQ(At(image, Device(passive->PrintGeometry().BarRect.center())), LightenColor(clRed, 75));
}

TEST_F(BarPrintTest, LinkPrintsWholeOrAsAStubWhenTheSuccessorIsOffThePage)
{
    TKX_BarNode *a = NewBar(1, Day(3, 4), 2);
    TKX_BarNode *b = NewBar(3, Day(3, 11), 2);
    TKX_BarNode *c = NewBar(5, Day(3, 25), 2);
    // Printing the bars gives them the corners that the links are checked against. White fills
    // keep the bars from adding red or blue to the counts.
    for (TKX_BarNode *bar : {a, b, c}) {
        bar->SetColor(clWhite);
        bar->Print(m_page, false);
    }
    TKX_LinkNode *whole = TKX_LinkNode::Create(a, b, ltEndStart, clBlue, true);
    TKX_LinkNode *stub = TKX_LinkNode::Create(b, c, ltEndStart, clBlue, true);
    // The critical mark turns the first link red although it was made in blue; the second keeps
    // its own colour.
    whole->CriticalMark = true;
    whole->Print(m_page);
    stub->Print(m_page);
    const QImage &image = Finish();
    const QPointF aEnd = a->PrintGeometry().BottomRight;
    const QPointF bStart = b->PrintGeometry().TopLeft;
    // Halfway between the end of the first bar and the start of the second the link has to pass.
    EXPECT_GT(Near(image, (aEnd + bStart) / 2, clRed), 0);
    const QPointF bEnd = b->PrintGeometry().BottomRight;
    EXPECT_GT(Near(image, bEnd + QPointF(4, 0), clBlue), 0);
    // The successor starts on 25 March, after the window. The stub is seen 4 mm right of its bar
    // but has ended before 9 mm, so it does not run on to the area's edge.
    EXPECT_EQ(CountColor(image, QRect(Device(bEnd + QPointF(9, -2)), Device(bEnd + QPointF(40, 40))), clBlue), 0);
}

struct FitCase {
    const char *text;
    double widthInCharacters; // the width as a multiple of the width of "M"
    const char *expected;
};

class FitReportTextTest : public BarPrintTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitReportTextTest, ShortensWithAnEllipsis)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    // If the named font is missing, another one of fixed width is taken. The widths below are
    // counted in characters and hold only when they are equally wide.
    font.setStyleHint(QFont::Monospace);
    const double em = m_page.TextWidth(QStringLiteral("M"), font);
    QString result;
    TKX_BarDocument::FitReportText(m_page, font, QString::fromUtf8(GetParam().text), GetParam().widthInCharacters * em,
                                   result);
    EXPECT_EQ(result, QString::fromUtf8(GetParam().expected));
}

// A text stays whole only if the three dots would fit behind it too. "Mauer" needs 5 + 3 = 8
// characters, so 9.5 leaves it alone and 7.9 costs it a letter. "Mauerwerk" at 6.5 keeps three
// letters, as 3 + 3 fits and 4 + 3 does not. At 2.0 not even the dots fit and the result is empty.
INSTANTIATE_TEST_SUITE_P(Cases, FitReportTextTest,
                         ::testing::Values(FitCase{"Mauer", 9.5, "Mauer"},        // fits with "..." too
                                           FitCase{"Mauerwerk", 6.5, "Mau..."},  // cut
                                           FitCase{"Mauer", 7.9, "Maue..."},     // "Mauer..." is too wide
                                           FitCase{"Mauerwerk", 2.0, ""},         // nothing left
                                           FitCase{"", 5.0, ""}));

TEST_F(BarPrintTest, LeftTextNearTheAreaEdgeIsShortenedAndStartsAtTheEdge)
{
    m_document.SetShowBarTexts(true);
    TKX_BarNode *bar = NewBar(2, Day(3, 7), 2); // starts 3 days (24 mm) into the area
    bar->SetColor(clWhite);
    TKX_BarText *text = bar->BarTexts().FindByPosition(1);
    text->SetValue(QStringLiteral("Ein sehr langer Text links"));
    text->SetFont(TKX_Font{.Name = QStringLiteral("DejaVu Sans"), .Size = 10, .Color = clRed});
    bar->Print(m_page, false);
    const QImage &image = Finish();
    const QRectF &r = bar->PrintGeometry().BarRect;
    // The text lies between the area's left edge and the bar, none of it left of the area.
    EXPECT_GT(CountColor(image, QRect(Device(QPointF(10, r.top() - 3)), Device(QPointF(r.left(), r.bottom() + 3))), clRed), 0);
    // Up to 9.9 mm, just short of the area's edge at 10, no red may appear; a text that was too
    // long and merely set against the bar would stick out here.
    EXPECT_EQ(CountColor(image, QRect(QPoint(0, 0), Device(QPointF(9.9, 100))), clRed), 0);
}

} // namespace
