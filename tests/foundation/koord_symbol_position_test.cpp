#include "foundation/koord_symbol.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

// A coordination symbol stands exactly on its square wherever it is: the box of the pixels it
// inks is the square for the square, the rounded square and the circle. The triangle and the
// diamond run through their corner points at the square's bottom (and the diamond's at its right)
// edge, and so ink the pixel row (column) there as well.
namespace
{

QRect InkedBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(KoordSymbolPosition, EveryShapeInksExactlyItsSquare)
{
    const struct {
        int left, top, size;
    } places[] = {{10, 20, 16}, {0, 0, 14}, {23, 5, 12}, {7, 31, 9}};
    for (int shape = ksQuadrat; shape <= ksRaute; ++shape) {
        for (const auto &place : places) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " at " << place.left << "," << place.top
                                            << " size " << place.size);
            QImage image(48, 48, QImage::Format_RGB32);
            image.fill(Qt::white);
            TKX_KoordSymbol symbol(place.size, static_cast<TKX_KoordShape>(shape), 0x000000, place.left,
                                   place.top);
            QPainter painter(&image);
            symbol.Paint(painter, 0x0000FF);
            painter.end();
            QRect expected = symbol.Square();
            if (shape == ksDreieck)
                expected.adjust(0, 0, 0, 1);
            else if (shape == ksRaute)
                expected.adjust(0, 0, 1, 1);
            EXPECT_EQ(InkedBox(image), expected);
            EXPECT_EQ(symbol.Square(), QRect(place.left, place.top, place.size, place.size));
            // The centre is filled with the brush colour.
            EXPECT_EQ(image.pixel(symbol.Square().center()), qRgb(255, 0, 0));
        }
    }
}
