/*
 * Checks how pattern numbers become 8 x 8 bitmaps and how such a pattern is painted over a
 * rectangle. The bitmap tests reduce the image to the set of its coordinates that are not white,
 * so a shape is compared whole and an extra pixel fails as surely as a missing one. Colours go in
 * as integers with red in the low byte and are read back as qRgb values.
 */
#include "foundation/brush_bitmap.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <set>

namespace
{

using Pixels = std::set<std::pair<int, int>>;

// Opaque white counts as background; a pixel of another value, a transparent one included, is
// inked.
Pixels Inked(const QImage &image)
{
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                pixels.insert({x, y});
    return pixels;
}

TEST(BrushBitmap, BrushStyleToPattern)
{
    EXPECT_EQ(BrushStyleToPattern(bsClear), 0);
    EXPECT_EQ(BrushStyleToPattern(bsSolid), 0);
    EXPECT_EQ(BrushStyleToPattern(bsHorizontal), 1);
    EXPECT_EQ(BrushStyleToPattern(bsVertical), 2);
    EXPECT_EQ(BrushStyleToPattern(bsFDiagonal), 3);
    EXPECT_EQ(BrushStyleToPattern(bsBDiagonal), 4);
    EXPECT_EQ(BrushStyleToPattern(bsCross), 5);
    EXPECT_EQ(BrushStyleToPattern(bsDiagCross), 6);
    // An unknown style falls back to 0, the number that bsClear and bsSolid share.
    EXPECT_EQ(BrushStyleToPattern(99), 0);
}

TEST(BrushBitmap, NewBitmapIsWhiteUntilSet)
{
    TBrushBitmap bitmap;
    EXPECT_EQ(bitmap.AsBitmap().size(), QSize(8, 8));
    EXPECT_TRUE(Inked(bitmap.AsBitmap()).empty());
}

TEST(BrushBitmap, PatternTypePixels)
{
    Pixels diagonal, rising, horizontal, vertical, cross, diagCross, three;
    for (int i = 0; i < 8; ++i) {
        diagonal.insert({i, i});
        rising.insert({i, 8 - i}); // (0,8) is outside; (8,0) is not covered
        horizontal.insert({i, 2});
        horizontal.insert({i, 6});
        vertical.insert({2, i});
        vertical.insert({6, i});
        cross.insert({4, i});
        cross.insert({i, 4});
    }
    rising.erase({0, 8});
    diagCross = diagonal;
    // The diagonals have 8 and 7 pixels and share (4,4), so this set holds 14.
    diagCross.insert(rising.begin(), rising.end());
    three = diagonal;
    // Two short diagonals, (0,4) to (3,7) and (4,0) to (7,3), which continue each other where the
    // tile repeats.
    for (int i = 0; i < 4; ++i) {
        three.insert({i, 4 + i});
        three.insert({4 + i, i});
    }
    const std::pair<int, Pixels> cases[] = {{1, horizontal}, {2, vertical}, {3, diagonal}, {4, rising},
                                            {5, cross},      {6, diagCross}, {7, three}};
    for (const auto &[type, expected] : cases) {
        TBrushBitmap bitmap;
        bitmap.SetPatternType(type);
        bitmap.SetPatternColor(0x0000FF);
        EXPECT_EQ(Inked(bitmap.AsBitmap()), expected) << "type " << type;
        for (const auto &[x, y] : expected)
            EXPECT_EQ(bitmap.AsBitmap().pixel(x, y), qRgb(255, 0, 0));
    }
}

TEST(BrushBitmap, SolidTypeFillsWithTheColour)
{
    TBrushBitmap bitmap;
    bitmap.SetPatternType(3);
    bitmap.SetPatternColor(0x00FF00);
    // The colour was set under type 3, so the change to type 0 has to repaint with the stored
    // colour.
    bitmap.SetPatternType(0);
    EXPECT_EQ(Inked(bitmap.AsBitmap()).size(), 64u);
    EXPECT_EQ(bitmap.AsBitmap().pixel(7, 0), qRgb(0, 255, 0));
}

TEST(BrushBitmap, FillPatternDrawsLinesAtTheFixedPitch)
{
    // Horizontal lines at a pitch of 16: rows 4 and 12 of every 16 are inked, the rest white.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Rows 2 and 6 of the pattern scale by 16 / 8 to 4 and 12, but the lines stay one pixel thick:
    // row 5 is white.
    FillPattern(painter, QRectF(0, 0, 32, 32), 1, 0xFF0000, 16);
    painter.end();
    for (int y : {4, 12, 20, 28})
        EXPECT_EQ(image.pixel(10, y), qRgb(0, 0, 255)) << y;
    for (int y : {0, 5, 8, 16, 31})
        EXPECT_EQ(image.pixel(10, y), qRgb(255, 255, 255)) << y;

    // Solid: the whole area; nothing outside it.
    image.fill(Qt::black);
    painter.begin(&image);
    FillPattern(painter, QRectF(0, 0, 10, 10), 0, 0x0000FF, 8);
    painter.end();
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
}

} // namespace
