/*
 * Checks the leader line that ties a label to a bar, on the screen and in print. ScreenEnds gives
 * the two end points, or nothing when the bar is not shown, and PaintLinks draws the line between
 * them. The tests compare the end points with places worked out from dates and rows, then count
 * red pixels to see what was drawn. For print, the label has to be printed before its link, since
 * the line starts from the label's printed area.
 */
#include "annotation_fixture.h"
#include "../support/millimetre_page.h"

#include "foundation/color_table.h"

#include <QPainter>

namespace
{

// The exact colour of the line; blended pixels do not count.
const QRgb kRed = qRgb(255, 0, 0);

// A label at 4 March in row 1, 40 pixels wide, tied to a bar of 11 to 15 March in row 4.
class LeaderLineTest : public AnnotationFixture
{
protected:
    LeaderLineTest() : m_image(400, 300, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
        m_bar = NewBar(Day(3, 11), 5);
        m_bar->Row = 4;
        const TKX_CalendarRow *row = Layer().GetRow(4);
        // Set by hand because no chart is drawn here; the expected end points are taken from this
        // rectangle.
        m_bar->Geometry.BarRect = QRect(Pixel(m_bar->StartDate), row->TopOffset + 6, 50, 10);
        m_label = NewLabel(Day(3, 4), 1, 40, 20);
        m_link = Links().AddLink(m_label, m_bar, 0, clRed, 0, 0, 0);
    }
    int Pixel(TDateTime date) const { return m_document.DayList()->DateToPixel(false, date); }
    // Draws the links without the label's box or the bar, so red on the image comes from the line.
    void Paint()
    {
        QPainter painter(&m_image);
        m_label->PaintLinks(painter);
    }
    // Right and bottom are exclusive. Left and top are held at 0, but the far edges are not
    // checked against the image, so callers must keep them inside it.
    int CountRed(int left, int top, int right, int bottom) const
    {
        int red = 0;
        for (int y = std::max(top, 0); y < bottom; ++y)
            for (int x = std::max(left, 0); x < right; ++x)
                red += m_image.pixel(x, y) == kRed;
        return red;
    }

    QImage m_image;
    TKX_BarNode *m_bar = nullptr;
    TKX_Label *m_label = nullptr;
    TKX_LabelLink *m_link = nullptr;
};

TEST_F(LeaderLineTest, TheLineRunsFromTheLabelCornerToTheMiddleOfTheBar)
{
    const auto ends = m_link->ScreenEnds();
    ASSERT_TRUE(ends.has_value());
    const TDateTime middle = m_bar->StartDate + (m_bar->EndDate - m_bar->StartDate) / 2;
    // The label ends above the bar's row: the bar's top; it lies left of the bar: its right edge
    // and, above the bar, its bottom.
    EXPECT_EQ(ends->BarPoint, QPoint(Pixel(middle), m_bar->Geometry.BarRect.top()));
    EXPECT_EQ(ends->LabelPoint, QPoint(m_label->Box.Right, m_label->Box.Bottom));
}

TEST_F(LeaderLineTest, ALabelBelowAndRightOfTheBarTakesItsTopLeftCorner)
{
    // Five weeks later and four rows down, the label lies on the other side of the bar and both
    // ends change corners.
    m_label->SetDate(Day(4, 15));
    m_label->SetRow(8);
    m_label->UpdateGeometry();
    const auto ends = m_link->ScreenEnds();
    ASSERT_TRUE(ends.has_value());
    const QRect &bar = m_bar->Geometry.BarRect;
    // QRect::bottom() is one pixel less than top plus height, so the lower edge is worked out by
    // hand.
    EXPECT_EQ(ends->BarPoint.y(), bar.top() + bar.height());
    // The corner is that of the heading band, not of the box.
    EXPECT_EQ(ends->LabelPoint, QPoint(m_label->Box.Left, m_label->HeaderBand.Top));
}

TEST_F(LeaderLineTest, TheBarEndFollowsTheConnectionType)
{
    // With type 2 the start is a percentage of the bar's length, so 25 is a quarter of the way.
    m_link->BarConType = 2;
    m_link->SetBarLinkStart(25);
    const TDateTime quarter = m_bar->StartDate + (m_bar->EndDate - m_bar->StartDate) / 4;
    EXPECT_EQ(m_link->ScreenEnds()->BarPoint.x(), Pixel(quarter));
    // With type 1 the same field holds working minutes, counted by the calendar with the bar's own
    // duration type.
    m_link->BarConType = 1;
    m_link->SetBarLinkStart(60); // one working hour after the start
    const TDateTime hourLater = *m_document.DayList()->IncWorkMinutes(60, m_bar->DurationType, m_bar->StartDate);
    EXPECT_EQ(m_link->ScreenEnds()->BarPoint.x(), Pixel(hourLater));
}

TEST_F(LeaderLineTest, ADottedLineEndsInAnArrowHeadAtTheBar)
{
    Paint();
    const QPoint tip = m_link->ScreenEnds()->BarPoint;
    // The filled head: about 21 pixels within 7 pixels of the tip.
    EXPECT_GT(CountRed(tip.x() - 7, tip.y() - 7, tip.x() + 8, tip.y() + 1), 12);
    // The dotted line between: some pixels red, some left white.
    const QPoint from = m_link->ScreenEnds()->LabelPoint;
    int red = 0;
    int white = 0;
    // Steps from 2/40 to 19/40 of the way, which keeps clear of the arrow head at the far end.
    for (int i = 2; i < 20; ++i) {
        const QPoint p = from + (tip - from) * i / 40;
        // Looks at 3 x 3 pixels, because the rounded point can lie a pixel beside the line. A gap
        // is judged by the point alone.
        const int around = CountRed(p.x() - 1, p.y() - 1, p.x() + 2, p.y() + 2);
        red += around > 0;
        white += m_image.pixel(p) == qRgb(255, 255, 255);
    }
    EXPECT_GT(red, 5);
    EXPECT_GT(white, 0);
}

TEST_F(LeaderLineTest, ABarThatIsNotShownGetsNoLine)
{
    // Hiding the bar is enough: there are no end points, and PaintLinks then draws nothing.
    m_bar->Hide = true;
    EXPECT_FALSE(m_link->ScreenEnds().has_value());
    Paint();
    EXPECT_EQ(CountRed(0, 0, m_image.width(), m_image.height()), 0);
}

TEST_F(LeaderLineTest, PaintingLeavesLineLabelAndBarAsTheyWere)
{
    const double waiting = m_link->WaitingTime();
    const TKX_Rect box = m_label->Box;
    const QRect bar = m_bar->Geometry.BarRect;
    Paint();
    EXPECT_EQ(m_link->WaitingTime(), waiting);
    EXPECT_EQ(m_label->Box, box);
    EXPECT_EQ(m_bar->Geometry.BarRect, bar);
}

class LeaderLinePrintTest : public LeaderLineTest
{
protected:
    LeaderLinePrintTest() : m_sheet(200, 80)
    {
        m_sheet.SetChart(Day(3, 1), Day(3, 31), 5, 1, {6, 6, 6, 6, 6, 6});
        // Fills PrintArea, from which the printed line starts, so it has to come before the link
        // is printed.
        m_label->Print(m_sheet.Page);
    }
    MillimetrePage m_sheet;
};

TEST_F(LeaderLinePrintTest, TheLineRunsFromThePrintedBarToThePrintedLabel)
{
    // The range has to include the sheet's page 1, or the link prints nothing, as the next test
    // shows.
    m_bar->FirstPrintPage = 1;
    m_bar->LastPrintPage = 1;
    m_link->Print(m_sheet.Page);
    const QImage &image = m_sheet.Finish();
    // From the label's bottom-right corner down to the bar's top in row 4 (28 to 34 mm).
    const QRectF area = m_label->PrintArea;
    // Days are 5 mm wide and start at 20 mm. Row 4 begins at 10 + 3 * 6 = 28 mm, so 29 lies just
    // inside it.
    const double barX = 20 + (m_bar->StartDate + (m_bar->EndDate - m_bar->StartDate) / 2 - Day(3, 1)) * 5;
    const QPointF middle = (area.bottomRight() + QPointF(barX, 29)) / 2;
    // The sheet has 10 pixels to the millimetre. A window of 1 mm to each side of the midpoint
    // allows for rounding and for a gap between two dots.
    int red = 0;
    for (int y = int(middle.y() * 10) - 10; y < int(middle.y() * 10) + 10; ++y)
        for (int x = int(middle.x() * 10) - 10; x < int(middle.x() * 10) + 10; ++x)
            red += image.pixel(x, y) == kRed;
    EXPECT_GT(red, 0);
}

TEST_F(LeaderLinePrintTest, NothingPrintsOnAPageWithoutTheBar)
{
    m_bar->FirstPrintPage = 2;
    m_bar->LastPrintPage = 3;
    m_link->Print(m_sheet.Page);
    const QImage &image = m_sheet.Finish();
    // Counts red and not all ink, because the label was already printed by the fixture.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixel(x, y) == kRed;
    EXPECT_EQ(red, 0);
}

} // namespace
