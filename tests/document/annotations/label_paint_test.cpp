/*
 * Checks what a label looks like on the screen and in print by reading single pixels and counting
 * dark ones. The screen tests paint one label on a white image and probe its edge, frame, fill,
 * heading and text at places taken from its Box. The print tests put labels on a sheet measured in
 * millimetres and also look at what printing records in them: whether and on which page they were
 * printed, their area, and the dates of labels pushed aside. A label's geometry has to be updated
 * after its properties change and before its Box is used.
 */
#include "annotation_fixture.h"
#include "../support/millimetre_page.h"

#include "foundation/color_table.h"

#include <QPainter>

namespace
{

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
// Must be the colour that clGreen gives when painted.
const QRgb kGreen = qRgb(0, 128, 0);

class LabelPaintTest : public AnnotationFixture
{
protected:
    LabelPaintTest() : m_image(400, 300, QImage::Format_RGB32) { m_image.fill(Qt::white); }

    // A label without text, framed in green, 40 x 30 pixels at 4 March in row 3.
    TKX_Label *GreenLabel(TKX_BrushStyle style)
    {
        // The caption is cleared so that no letters get in the way of the probed pixels.
        TKX_Label *label = NewLabel(Day(3, 4), 3, 40, 30);
        label->SetCaption(QString());
        label->SetColor(clGreen);
        label->SetBrushStyle(style);
        label->UpdateGeometry();
        return label;
    }
    // The painter ends with this method, so the image can be read straight afterwards.
    void Paint(const TKX_Label &label)
    {
        QPainter painter(&m_image);
        label.Paint(painter);
    }
    QRgb At(int x, int y) const { return m_image.pixel(x, y); }
    // The green frame counts as dark too: qGray(0, 128, 0) is 128 * 16 / 32 = 64, below 100.
    // Callers therefore choose a range inside the frame; right and bottom are exclusive.
    int CountDark(int left, int top, int right, int bottom) const
    {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                dark += qGray(At(x, y)) < 100;
        return dark;
    }

    QImage m_image;
};

TEST_F(LabelPaintTest, TheBoxHasABlackEdgeAFrameInItsColourAndItsFill)
{
    const TKX_Label *label = GreenLabel(bsSolid);
    const TKX_Rect box = label->Box;
    ASSERT_EQ(box.Width(), 40);
    Paint(*label);
    // The black edge lies outside the Box: at Left - 1 on one side and at Right on the other,
    // since Right is already one past the last green pixel. A box 40 wide thus covers 42 pixels.
    EXPECT_EQ(At(box.Left - 1, box.Top - 1), kBlack);
    EXPECT_EQ(At(box.Right, box.Bottom), kBlack);
    EXPECT_EQ(At(box.Left - 1, box.Top + 10), kBlack);
    EXPECT_EQ(At(box.Left - 2, box.Top + 10), kWhite);
    EXPECT_EQ(At(box.Left, box.Top), kGreen);
    EXPECT_EQ(At(box.Left + 20, box.Top + 15), kGreen);
    EXPECT_EQ(At(box.Right - 1, box.Bottom - 1), kGreen);
    EXPECT_EQ(At(box.Right + 1, box.Top + 10), kWhite);
}

TEST_F(LabelPaintTest, APatternedBoxIsWhiteWithHatchLinesInsideItsFrame)
{
    const TKX_Label *label = GreenLabel(bsVertical);
    const TKX_Rect box = label->Box;
    Paint(*label);
    const int y = box.Top + 15;
    // Hatch lines come every 4 pixels and are counted from the image's edge, not from the box, so
    // the test uses x itself and not its distance from Left.
    for (int x = box.Left + 1; x < box.Right - 1; ++x)
        EXPECT_EQ(At(x, y), (x % 8 == 2 || x % 8 == 6) ? kGreen : kWhite) << x;
    EXPECT_EQ(At(box.Left, y), kGreen); // the frame
}

TEST_F(LabelPaintTest, AClearBoxIsWhiteInsideItsFrame)
{
    const TKX_Label *label = GreenLabel(bsClear);
    Paint(*label);
    EXPECT_EQ(At(label->Box.Left + 20, label->Box.Top + 15), kWhite);
    EXPECT_EQ(At(label->Box.Left, label->Box.Top + 15), kGreen);
}

TEST_F(LabelPaintTest, AnInternalLabelIsCrossedOut)
{
    TKX_Label *label = GreenLabel(bsClear);
    // Makes the box 40 x 40, so the crossing lines run at 45 degrees: one passes (10, 10), the
    // other (30, 9), as 39 - 30 = 9. The point (10, 20) lies on neither.
    label->SetHeight(40);
    label->UpdateGeometry();
    label->InternalLabel = true;
    Paint(*label);
    const TKX_Rect box = label->Box;
    EXPECT_EQ(At(box.Left + 10, box.Top + 10), kBlack);
    EXPECT_EQ(At(box.Left + 30, box.Top + 9), kBlack);
    EXPECT_EQ(At(box.Left + 10, box.Top + 20), kWhite);
}

TEST_F(LabelPaintTest, HeaderLinesGetAFramedBandWithBoldText)
{
    TKX_Label *label = GreenLabel(bsClear);
    label->SetSubject(QStringLiteral("Abnahme"));
    label->SetHeight(50);
    label->UpdateGeometry();
    // The band takes the rows 0 to 14 of the box, its green frame in row 14; the black edge
    // follows in row 15 and the empty body from 16.
    ASSERT_EQ(label->HeaderHeight, 15);
    Paint(*label);
    const TKX_Rect box = label->Box;
    EXPECT_EQ(At(box.Left + 30, box.Top + 15), kBlack); // the black edge below the band
    EXPECT_EQ(At(box.Left + 30, box.Top + 14), kGreen); // the band's frame
    EXPECT_GT(CountDark(box.Left + 1, box.Top + 1, box.Right - 1, box.Top + 14), 20);
    EXPECT_EQ(CountDark(box.Left + 1, box.Top + 16, box.Right - 1, box.Bottom - 1), 0);
}

TEST_F(LabelPaintTest, TheCaptionIsDrawnInTheBody)
{
    TKX_Label *label = GreenLabel(bsClear);
    label->SetCaption(QStringLiteral("Beton"));
    label->UpdateGeometry();
    Paint(*label);
    const TKX_Rect box = label->Box;
    EXPECT_GT(CountDark(box.Left + 2, box.Top + 1, box.Right - 1, box.Bottom - 1), 20);
    // Starts beyond the black edge at Right, to show that the text does not run out of the box.
    EXPECT_EQ(CountDark(box.Right + 2, box.Top, box.Right + 60, box.Bottom), 0);
}

TEST_F(LabelPaintTest, PaintingShowsTheWidenedBoxWithoutChangingTheLabel)
{
    TKX_Label *label = GreenLabel(bsSolid);
    // The minimum is larger than the width, so the box is painted 30 + 8 = 38 wide: green up to
    // 37, black at 38. The geometry is not updated, so the stored Box must stay as it was.
    label->DiffX = 10;
    label->MinDiffX = 30;
    const TKX_Rect stored = label->Box;
    Paint(*label);
    EXPECT_EQ(label->DiffX, 10);
    EXPECT_EQ(label->MinDiffX, 30);
    EXPECT_EQ(label->Box, stored);
    EXPECT_EQ(At(stored.Left + 37, stored.Top + 5), kGreen); // MinDiffX + 8 wide
    EXPECT_EQ(At(stored.Left + 38, stored.Top + 5), kBlack);
}

TEST_F(LabelPaintTest, ALabelLeftOrAboveTheChartDrawsNothing)
{
    TKX_Label *label = GreenLabel(bsSolid);
    // Shifts the label above the top of the image.
    label->smDifY = -200;
    // The copy shares its data until the painter writes to m_image, then keeps the old pixels.
    const QImage before = m_image;
    Paint(*label);
    EXPECT_EQ(m_image, before);
}

class LabelPrintTest : public AnnotationFixture
{
protected:
    // Days of 5 mm from 1 March at 20 mm, rows 1 to 6 of 6 mm from 10 mm down.
    LabelPrintTest() : m_sheet(200, 80)
    {
        m_sheet.SetChart(Day(3, 1), Day(3, 31), 5, 1, {6, 6, 6, 6, 6, 6});
    }
    MillimetrePage m_sheet;
};

TEST_F(LabelPrintTest, TheLabelPrintsOnceWithItsHeadingAboveAFramedBox)
{
    TKX_Label *label = NewLabel(Day(3, 4), 2, 96, 48); // one inch by half an inch
    label->SetColor(clGreen);
    label->Print(m_sheet.Page);
    EXPECT_TRUE(label->Printed);
    EXPECT_EQ(label->PrintPage, 1);
    const QRectF area = label->PrintArea;
    EXPECT_DOUBLE_EQ(area.left(), 35);  // 3 days right of 20 mm
    EXPECT_DOUBLE_EQ(area.top(), 16);   // row 2
    EXPECT_DOUBLE_EQ(area.width(), 25.4);
    EXPECT_GT(area.height(), 12.7);     // the box and the heading above it

    // Printing again for another page must leave the label alone, so PrintPage stays 1.
    m_sheet.Page.PageNumber = 2;
    label->Print(m_sheet.Page);
    EXPECT_EQ(label->PrintPage, 1);

    const QImage &image = m_sheet.Finish();
    // Measured up from the bottom, because the height of the heading is not fixed in advance.
    const double boxTop = area.bottom() - 12.7;
    EXPECT_EQ(m_sheet.At(35.05, boxTop + 6), kGreen);     // left frame
    // The edge lies at 35 + 25.4 = 60.4 mm, right between two pixels of 0.1 mm, so either may be
    // the green one.
    EXPECT_TRUE(m_sheet.At(60.35, boxTop + 6) == kGreen || m_sheet.At(60.45, boxTop + 6) == kGreen); // right frame
    EXPECT_EQ(m_sheet.At(30, boxTop + 6), kWhite);
    int headingInk = 0;
    // Scans 35 to 60 mm across and stops above the box, whose green frame would count as dark.
    for (int y = int(area.top() * 10); y < int(boxTop * 10); ++y)
        for (int x = 350; x < 600; ++x)
            headingInk += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(headingInk, 20); // "IB 1"
}

TEST_F(LabelPrintTest, InternalLabelsAndLabelsOfOtherBandsDoNotPrint)
{
    TKX_Label *internal = NewLabel(Day(3, 4), 2);
    internal->InternalLabel = true;
    // The sheet shows rows 1 to 6, so row 9 lies outside it.
    TKX_Label *below = NewLabel(Day(3, 4), 9);
    TKX_Label *hidden = NewLabel(Day(3, 4), 3);
    hidden->SetVisible(false);
    for (TKX_Label *label : {internal, below, hidden}) {
        label->Print(m_sheet.Page);
        EXPECT_FALSE(label->Printed);
    }
    EXPECT_EQ(m_sheet.InkPixels(), 0);
}

TEST_F(LabelPrintTest, AWideLabelMovesTheLabelsItCoversBehindIt)
{
    m_sheet.Page.DayWidth = 1; // the 200-pixel box (53 mm) covers 53 days, its own span 20
    TKX_Label *wide = NewLabel(Day(3, 4), 2, 200, 48);
    TKX_Label *covered = NewLabel(Day(3, 30), 2);
    TKX_Label *otherRow = NewLabel(Day(3, 30), 5);
    TKX_Label *beyond = NewLabel(Day(5, 10), 2);
    // By their dates the two labels do not overlap; it is the printed width that makes them
    // collide.
    ASSERT_LT(wide->DateTo, covered->DateFrom);
    wide->Print(m_sheet.Page);
    ASSERT_TRUE(wide->Printed);
    // 30 March is 26 days after 4 March and lies under the 53 days, so the label moves to the
    // first free day, 26 April, and keeps its length of one day.
    EXPECT_EQ(covered->PrintDateFrom, Day(3, 4) + 53);
    EXPECT_EQ(covered->PrintDateTo, Day(3, 4) + 54);
    // An end date of 0 means not moved: one label is in another row, the other starts 67 days
    // after 4 March, beyond the 53.
    EXPECT_EQ(otherRow->PrintDateTo, 0);
    EXPECT_EQ(beyond->PrintDateTo, 0);
}

} // namespace
