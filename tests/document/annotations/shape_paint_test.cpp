/*
 * Draws shapes, the coloured areas behind or in front of the bars, and checks single pixels of the
 * result. The first fixture paints on a screen image and takes the expected edges from the
 * document's day list and row layer. The second prints on a page measured in millimetres, where
 * the shape must also be clipped to the printed days and the band of rows. Samples are taken in
 * pairs on both sides of an edge, so an error of one pixel shows.
 */
#include "annotation_fixture.h"
#include "../support/millimetre_page.h"

#include "foundation/color_shading.h"
#include "foundation/color_table.h"

#include <QPainter>

namespace
{

class ShapePaintTest : public AnnotationFixture
{
protected:
    ShapePaintTest() : m_image(400, 300, QImage::Format_RGB32) { m_image.fill(Qt::white); }

    TKX_Shape *NewShape(TColor color, TKX_BrushStyle style, TKX_PaintOrder order)
    {
        // All screen tests use the same area, 4 to 6 March in rows 2 and 3; only colour, pattern
        // and paint order vary.
        TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 2, 3, Day(3, 4), Day(3, 6), true, style, color);
        shape->SetOrderOfPaint(order);
        return shape;
    }
    void Paint(const TKX_Shape &shape)
    {
        // The painter ends with this function, so the image is complete before pixels are read.
        QPainter painter(&m_image);
        shape.Paint(painter);
    }
    QRgb At(int x, int y) const { return m_image.pixel(x, y); }
    int Left() const { return m_document.DayList()->DateToPixel(false, Day(3, 4)); }
    // With true, DateToPixel gives the end of the day, so Right is the first column after the
    // shape. Bottom is likewise the first line below it.
    int Right() const { return m_document.DayList()->DateToPixel(true, Day(3, 6)); }
    int Top() const { return Layer().GetRow(2)->TopOffset; }
    int Bottom() const { return Layer().GetRow(3)->GetBottom(); }

    QImage m_image;
};

const QRgb kShapeWhite = qRgb(255, 255, 255);

TEST_F(ShapePaintTest, ABackgroundShapeCoversItsDaysAndRows)
{
    const TKX_Shape *shape = NewShape(clRed, bsSolid, gBehind);
    // QRect takes its bottom right corner as part of the rectangle, hence the minus one.
    ASSERT_EQ(shape->ScreenRect(), QRect(QPoint(Left(), Top()), QPoint(Right() - 1, Bottom() - 1)));
    ASSERT_EQ(Right() - Left(), 30); // three days of 10 pixels
    Paint(*shape);
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(At(Left(), Top()), red);
    EXPECT_EQ(At(Right() - 1, Bottom() - 1), red);
    EXPECT_EQ(At(Left() - 1, Top()), kShapeWhite);
    EXPECT_EQ(At(Right(), Top()), kShapeWhite);
    EXPECT_EQ(At(Left(), Top() - 1), kShapeWhite);
    EXPECT_EQ(At(Left(), Bottom()), kShapeWhite);
}

TEST_F(ShapePaintTest, AShapeInFrontTintsWhatLiesBelowAndKeepsItVisible)
{
    const TKX_Shape *shape = NewShape(clRed, bsSolid, gInFront);
    // A black column one pixel wide stands in for a bar. An opaque fill would cover it; the tint
    // must leave it black while white turns into the light colour.
    const int stripe = Left() + 5;
    for (int y = 0; y < m_image.height(); ++y)
        m_image.setPixel(stripe, y, qRgb(0, 0, 0));
    Paint(*shape);
    const QColor light = TColorToQColor(LightenColor(clRed, 90));
    EXPECT_EQ(At(Left() + 1, Top() + 1), light.rgb());
    // Pins the shade itself, since the expected colour above comes from the same helper functions
    // as the drawing may use.
    EXPECT_EQ(light.rgb(), qRgb(255, 216, 216));
    EXPECT_EQ(At(stripe, Top() + 1), qRgb(0, 0, 0)); // the bar below stays
    EXPECT_EQ(At(Left() - 1, Top() + 1), kShapeWhite);
}

TEST_F(ShapePaintTest, AHatchedShapeDrawsItsLinesAtTheFixedPitch)
{
    const TKX_Shape *shape = NewShape(clBlue, bsHorizontal, gBehind);
    Paint(*shape);
    const QRgb blue = qRgb(0, 0, 255);
    const int x = Left() + 3;
    for (int y = Top(); y < Bottom(); ++y) {
        // A line every 4 pixels, counted from the top of the image and not from the shape: y = 42
        // gives 42 % 8 = 2 and carries a line, y = 44 gives 4 and stays white. Shapes at different
        // heights thus share one pattern.
        const bool onLine = y % 8 == 2 || y % 8 == 6;
        EXPECT_EQ(At(x, y), onLine ? blue : kShapeWhite) << y;
    }
}

TEST_F(ShapePaintTest, AHiddenShapeDrawsNothing)
{
    TKX_Shape *shape = NewShape(clRed, bsSolid, gBehind);
    shape->SetVisible(false);
    // The copy keeps the old pixels because painting detaches the shared image data.
    const QImage before = m_image;
    Paint(*shape);
    EXPECT_EQ(m_image, before);
}

TEST_F(ShapePaintTest, PaintingLeavesTheShapeAsItWas)
{
    TKX_Shape *shape = NewShape(clRed, bsSolid, gBehind);
    // Switched on so that the caption is drawn too, and before the count is read, because only
    // changes made by painting are of interest.
    shape->SetShowCaption(true);
    const int changes = m_document.ChangeCount();
    Paint(*shape);
    EXPECT_EQ(m_document.ChangeCount(), changes);
    EXPECT_EQ(shape->RowFrom(), 2);
    EXPECT_EQ(shape->DateTo(), Day(3, 6));
}

class ShapePrintTest : public AnnotationFixture
{
protected:
    // Days of 5 mm from 5 March, rows 2 to 4 of 6 mm from 10 mm down, the chart from 20 mm.
    ShapePrintTest() : m_sheet(120, 60)
    {
        m_sheet.SetChart(Day(3, 5), Day(3, 14), 5, 2, {6, 6, 6});
        // Far below the band, so this limit has no effect unless a test lowers it.
        m_sheet.Rows.LastUsed = 10;
    }
    MillimetrePage m_sheet;
};

TEST_F(ShapePrintTest, TheAreaIsClippedToTheWindowAndTheBand)
{
    // The shape starts one day before the window and reaches four rows below the band, so it is
    // cut on the left and at the bottom.
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 3, 8, Day(3, 4), Day(3, 6), true, bsCross, clGreen);
    shape->SetOrderOfPaint(gBehind);
    shape->Print(m_sheet.Page, m_sheet.Rows, false);
    m_sheet.Finish();
    const QRgb green = qRgb(0, 128, 0);
    const QRgb white = qRgb(255, 255, 255);
    // 5 and 6 March (20 to 30 mm), rows 3 and 4 (16 to 28 mm), solid although patterned.
    EXPECT_EQ(m_sheet.At(20.05, 16.05), green);
    EXPECT_EQ(m_sheet.At(29.95, 27.95), green);
    EXPECT_EQ(m_sheet.At(25, 22), green);
    EXPECT_EQ(m_sheet.At(30.05, 20), white);
    EXPECT_EQ(m_sheet.At(19.95, 20), white);
    EXPECT_EQ(m_sheet.At(25, 15.95), white);
    EXPECT_EQ(m_sheet.At(25, 28.05), white);
}

TEST_F(ShapePrintTest, AShapeInFrontPrintsLightenedAndAllRowsEndAtTheLastUsedRow)
{
    m_sheet.Rows.LastUsed = 3;
    // The paint order is left alone: a new shape lies in front and is therefore printed lightened.
    // Its own row 3 no longer counts once all rows are used.
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("s"), 3, 3, Day(3, 6), Day(3, 30), true, bsSolid, clRed);
    shape->SetUseAllRows(true);
    shape->Print(m_sheet.Page, m_sheet.Rows, false);
    m_sheet.Finish();
    const QRgb light = TColorToQColor(LightenColor(clRed, 90)).rgb();
    EXPECT_EQ(m_sheet.At(25.05, 10.05), light); // from the band's first row
    // The window of ten days ends at 20 + 10 x 5 = 70 mm, and row 3 ends at 10 + 2 x 6 = 22 mm.
    EXPECT_EQ(m_sheet.At(69.95, 21.95), light); // to the window's last day, row 3
    EXPECT_EQ(m_sheet.At(25.05, 22.05), qRgb(255, 255, 255)); // row 4 lies below the last used row
    EXPECT_EQ(m_sheet.At(24.95, 15), qRgb(255, 255, 255));
}

TEST_F(ShapePrintTest, NothingPrintsOutsideTheWindowOrTheBand)
{
    // One shape ends on the day before the window starts; the other starts in row 6, below the
    // band's last row 4.
    TKX_Shape *early = Shapes().AddShape(QStringLiteral("a"), 3, 3, Day(3, 1), Day(3, 4), true, bsSolid, clRed);
    TKX_Shape *low = Shapes().AddShape(QStringLiteral("b"), 6, 8, Day(3, 6), Day(3, 8), true, bsSolid, clRed);
    early->Print(m_sheet.Page, m_sheet.Rows, true);
    low->Print(m_sheet.Page, m_sheet.Rows, true);
    EXPECT_EQ(m_sheet.InkPixels(), 0);
}

TEST_F(ShapePrintTest, TheCaptionPrintsAtTheTopLeftOfItsFirstRow)
{
    // White on a white page, so the only dark pixels are those of the caption.
    TKX_Shape *shape = Shapes().AddShape(QStringLiteral("Baufeld"), 3, 4, Day(3, 5), Day(3, 14), true, bsSolid,
                                         clWhite);
    shape->SetOrderOfPaint(gBehind);
    shape->SetShowCaption(true);
    shape->Print(m_sheet.Page, m_sheet.Rows, true);
    const QImage &image = m_sheet.Finish();
    // Black text from x = 23 mm, its baseline 4 mm (half of 8) below the row's top at 16 mm.
    int black = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Skips the pale pixels of smoothed letter edges, which could lie just outside the
            // expected box.
            if (qGray(image.pixel(x, y)) > 100)
                continue;
            // In millimetres 23 to 60 across and 16 to 21 down, which leaves 1 mm below the
            // baseline at 20 mm.
            const bool inside = x >= 230 && x < 600 && y >= 160 && y < 210;
            ++(inside ? black : outside);
        }
    }
    // A low count, so that the check does not depend on the exact font.
    EXPECT_GT(black, 50);
    EXPECT_EQ(outside, 0);
}

} // namespace
