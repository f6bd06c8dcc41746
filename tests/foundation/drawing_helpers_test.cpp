/*
 * Covers the drawing helpers in two ways: geometry functions are checked by their numbers,
 * painting functions by drawing into a small white image and reading single pixels back. The
 * painter is ended before pixels are read, so that the drawing is complete. Helpers that change
 * pen, brush or composition mode are also checked for handing the painter back as they found it.
 */
#include "foundation/drawing_helpers.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace
{

QImage WhiteImage(int w = 40, int h = 40)
{
    // Pixels of this format read back with full alpha, just as qRgb builds them, so they can be
    // compared directly.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(DrawingHelpers, ArrowHeadCornersAreCutTowardZero)
{
    std::array<QPoint, 3> corners;
    ASSERT_TRUE(ArrowHeadCorners(QPointF(0, 0), QPointF(100, 0), ScreenArrowSide, corners));
    // The tip comes first, then the two base corners. The numbers fit an equilateral triangle of
    // side 7, about 6.06 high: 100 - 6.06 = 93.94 is cut to 93, and 3.5 to 3 on either side.
    EXPECT_EQ(corners[0], QPoint(100, 0));
    EXPECT_EQ(corners[1], QPoint(93, -3));
    EXPECT_EQ(corners[2], QPoint(93, 3));
    // Pointing left the base lies right of the tip; -3.5 cuts to -3, not -4.
    ASSERT_TRUE(ArrowHeadCorners(QPointF(100, 0), QPointF(0, 0), ScreenArrowSide, corners));
    // The base corners turn with the direction, so the first one now has y = 3 where it had -3
    // above.
    EXPECT_EQ(corners[1], QPoint(6, 3));
    EXPECT_EQ(corners[2], QPoint(6, -3));
}

TEST(DrawingHelpers, ArrowHeadOfCoincidingPointsDrawsNothing)
{
    std::array<QPoint, 3> corners;
    // Two equal points give no direction, so there are no corners to compute.
    EXPECT_FALSE(ArrowHeadCorners(QPointF(5, 5), QPointF(5, 5), ScreenArrowSide, corners));
    for (bool filled : {true, false}) {
        QImage image = WhiteImage();
        // QImage shares its pixels until one copy is changed; painting detaches the image, and
        // this copy stays white.
        QImage before = image;
        QPainter painter(&image);
        painter.setBrush(Qt::black);
        DrawArrowHead(painter, QPoint(20, 20), QPoint(20, 20), filled);
        painter.end();
        EXPECT_EQ(image, before) << filled;
    }
}

TEST(DrawingHelpers, FilledArrowHeadPaintsTheTriangle)
{
    QImage image = WhiteImage();
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    // The tip is at x = 30 and the base near x = 24, so 25 and 27 lie inside. No shaft is drawn,
    // which leaves x = 20 white.
    DrawArrowHead(painter, QPoint(0, 20), QPoint(30, 20), true);
    painter.end();
    EXPECT_EQ(image.pixel(27, 20), qRgb(0, 0, 0)); // inside, near the tip
    EXPECT_EQ(image.pixel(25, 22), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255)); // behind the base
    EXPECT_EQ(image.pixel(27, 26), qRgb(255, 255, 255));
}

TEST(DrawingHelpers, RubberShapesAreRedAndRestoreThePainter)
{
    QImage image = WhiteImage();
    QPainter painter(&image);
    // Pen, brush and mode are set to unusual values, so a helper that forgets to restore one of
    // them is noticed.
    const QPen pen(Qt::blue, 3, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::green);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    DrawRubberLine(painter, QPoint(0, 5), QPoint(39, 5));
    DrawRubberTriangle(painter, QPoint(5, 10), QPoint(30, 10), QPoint(5, 35));
    DrawArrowHead(painter, QPoint(0, 38), QPoint(30, 38), false);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Multiply);
    painter.end();
    EXPECT_EQ(image.pixel(0, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 10), qRgb(255, 0, 0)); // triangle top edge
    // The caller's brush is green, so a white pixel here shows that the triangle did not use it.
    EXPECT_EQ(image.pixel(10, 15), qRgb(255, 255, 255)); // unfilled inside
}

TEST(DrawingHelpers, DistanceToSegment)
{
    EXPECT_DOUBLE_EQ(DistanceToSegment({0, 0}, {10, 0}, {5, 3}), 3);
    // The foot of the perpendicular falls outside the segment here, so the nearer end counts: from
    // (-4, 3) to (0, 0) is 5. A segment of zero length is treated as a point.
    EXPECT_DOUBLE_EQ(DistanceToSegment({0, 0}, {10, 0}, {-4, 3}), 5);
    EXPECT_DOUBLE_EQ(DistanceToSegment({0, 0}, {10, 0}, {13, 4}), 5);
    EXPECT_DOUBLE_EQ(DistanceToSegment({2, 2}, {2, 2}, {5, 6}), 5);
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4), 5);
}

TEST(DrawingHelpers, PointInPolygon)
{
    const std::vector<QPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Points on an edge or a corner count as inside.
    const struct {
        QPoint p;
        bool inside;
    } cases[] = {{{5, 5}, true}, {{10, 10}, true}, {{10, 5}, true}, {{0, 5}, true},
                 {{15, 5}, false}, {{5, 15}, false}, {{-1, 5}, false}, {{5, -1}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(PointInPolygon(c.p, square), c.inside) << c.p.x() << "," << c.p.y();

    // A vertex on the point's column that the outline passes through, and one it only touches.
    const std::vector<QPoint> diamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    // Two edges meet at (5, 10), straight below the point. Counting that crossing once for each
    // edge would turn the answer round.
    EXPECT_TRUE(PointInPolygon({5, 5}, diamond));
    EXPECT_FALSE(PointInPolygon({5, 12}, diamond));
    EXPECT_FALSE(PointInPolygon({11, 5}, diamond));
    EXPECT_FALSE(PointInPolygon({1, 1}, {}));
}

TEST(DrawingHelpers, NormalizeRectSwapsReversedEdges)
{
    int l = 10, t = 20, r = 2, b = 5;
    NormalizeRect(l, t, r, b);
    EXPECT_EQ(std::tuple(l, t, r, b), std::tuple(2, 5, 10, 20));
}

TEST(DrawingHelpers, AlignedTextOrigin)
{
    const QRect rect(10, 20, 100, 30); // right edge 110, bottom edge 50
    EXPECT_EQ(AlignedTextOrigin(rect, 40, 12, taRight | taBottom), QPoint(110 - 1 - 40, 50 - 1 - 12));
    // Flags of 0 place the text exactly in the corner, while left and top keep one pixel of
    // distance, so the two are not interchangeable. Centring divides as integers: (100 - 41) / 2
    // is 29.
    EXPECT_EQ(AlignedTextOrigin(rect, 40, 12, 0), QPoint(10, 20));
    EXPECT_EQ(AlignedTextOrigin(rect, 40, 12, taLeft | taTop), QPoint(11, 21));
    EXPECT_EQ(AlignedTextOrigin(rect, 41, 13, taCenter | taMiddle), QPoint(10 + 59 / 2, 20 + 17 / 2));
}

TEST(DrawingHelpers, AlignedTextIsClippedToItsRectangle)
{
    QImage image = WhiteImage(120, 40);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // The text is far wider than the 20 pixels allowed. Column 5 must hold some ink, which shows
    // that text was drawn at all, and column 30 must stay white.
    DrawAlignedText(painter, QRect(0, 0, 20, 40), QStringLiteral("WWWWWWWWWW"), taLeft | taMiddle);
    painter.end();
    bool inked = false;
    for (int y = 0; y < 40; ++y) {
        inked = inked || image.pixel(5, y) != qRgb(255, 255, 255);
        EXPECT_EQ(image.pixel(30, y), qRgb(255, 255, 255));
    }
    EXPECT_TRUE(inked);
}

} // namespace
