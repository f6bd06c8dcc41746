/*
 * Checks coordination symbols from the parsing of a "shape;colour" text through painting to the
 * list that keeps their pictures by text. GetBitmap makes an entry at the first request and
 * returns the same one for other spellings in upper or lower case, while FindBitmap only looks.
 * Painting is judged by single pixels. Colours carry red in the lowest byte, the other way round
 * from qRgb.
 */
#include "foundation/koord_bitmap_list.h"
#include "foundation/koord_symbol.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace
{

TEST(KoordSymbol, SquareFollowsLeftTopAndSize)
{
    TKX_KoordSymbol symbol(16, ksKreis, 0, 10, 20);
    EXPECT_EQ(symbol.Square(), QRect(10, 20, 16, 16));
    symbol.SetLeft(1);
    symbol.SetTop(2);
    symbol.SetSize(14);
    EXPECT_EQ(symbol.Square(), QRect(1, 2, 14, 14));
}

TEST(KoordSymbol, SpecParsing)
{
    const struct {
        const char *text;
        TKX_KoordShape shape;
        TColor colour;
    } cases[] = {
        {"QUADRAT;255", ksQuadrat, 255}, {"quadrund;1", ksQuadRund, 1}, {"Dreieck;2", ksDreieck, 2},
        {"KREIS;255", ksKreis, 255},     {"RAUTE;65280", ksRaute, 65280}, {"RECHTECK;65280", ksQuadrat, 65280},
        {"", ksQuadrat, 0xFFFFFF},       {"KREIS", ksKreis, 0xFFFFFF},
        // A colour part that is not a number: the default colour, never a failure.
        {"KREIS;rot", ksKreis, 0xFFFFFF}, {"RAUTE;", ksRaute, 0xFFFFFF},
    };
    for (const auto &c : cases) {
        // The 0x808080 passed in does not become the brush colour: a missing or unreadable colour
        // part gives 0xFFFFFF instead. The shape word counts in any case, and RECHTECK yields the
        // same shape as QUADRAT.
        const TKX_KoordSymbol symbol = TKX_KoordSymbol::CreateFromSpec(QString::fromLatin1(c.text), 0x808080, 14);
        EXPECT_EQ(symbol.Shape(), c.shape) << c.text;
        EXPECT_EQ(symbol.BrushColor(), c.colour) << c.text;
        EXPECT_EQ(symbol.Square(), QRect(0, 0, 14, 14));
    }
}

TEST(KoordSymbol, ShapesPaintInsideTheirSquare)
{
    // Counting from ksQuadrat to ksRaute needs the shapes to be consecutive values with these two
    // at the ends; a shape added behind ksRaute would go untested.
    for (int shape = ksQuadrat; shape <= ksRaute; ++shape) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The square covers x from 10 to 25 and y from 20 to 35, so the probe at (18, 30) falls
        // inside it and (5, 5) well outside.
        TKX_KoordSymbol symbol(16, static_cast<TKX_KoordShape>(shape), 0x000000, 10, 20);
        QPainter painter(&image);
        symbol.Paint(painter, 0x0000FF);
        painter.end();
        // The symbol keeps the colour given to Paint, so painting changes its state.
        EXPECT_EQ(symbol.BrushColor(), 0x0000FF);
        EXPECT_EQ(image.pixel(18, 30), qRgb(255, 0, 0)) << shape; // centre, filled red
        EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255)) << shape;
        // The corner pixel: inked by the square only.
        const bool cornerInked = image.pixel(10, 20) != qRgb(255, 255, 255);
        EXPECT_EQ(cornerInked, shape == ksQuadrat) << shape;
    }
}

TEST(KoordBitmapList, UpperCasedTextsShareOneEntry)
{
    TKX_KoordBitmapList list;
    EXPECT_EQ(list.FindBitmap(QStringLiteral("KREIS;255")), nullptr);
    const TKX_KoordBitmap *lower = list.GetBitmap(QStringLiteral("kreis;255"));
    const TKX_KoordBitmap *upper = list.GetBitmap(QStringLiteral("KREIS;255"));
    EXPECT_EQ(lower, upper);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FindBitmap(QStringLiteral("Kreis;255")), lower);
    // The entry keeps the spelling of the request that made it, although the lookup ignores case.
    EXPECT_EQ(lower->Text, QStringLiteral("kreis;255"));
    // 80 by 16 pixels is room for five slots of 16, and the shape decides which one is drawn: the
    // circle at 48, the square in the first.
    ASSERT_EQ(lower->Strip.size(), QSize(80, 16));
    ASSERT_EQ(lower->Icon.size(), QSize(16, 16));
    // A red circle in the slot from 48: its centre red, the other slots empty.
    EXPECT_EQ(lower->Strip.pixel(48 + 7, 8), qRgb(255, 0, 0));
    // Alpha 0 shows that nothing was painted here, which a white pixel would not prove.
    EXPECT_EQ(qAlpha(lower->Strip.pixel(1 + 7, 8)), 0);
    EXPECT_EQ(qAlpha(lower->Strip.pixel(48, 1)), 0); // corner of the circle's square
    EXPECT_EQ(lower->Icon.pixel(8, 8), qRgb(255, 0, 0));
}

TEST(KoordBitmapList, RectangleWordDrawsAGreenSquareAtTheFirstSlot)
{
    TKX_KoordBitmapList list;
    const TKX_KoordBitmap *entry = list.GetBitmap(QStringLiteral("RECHTECK;65280"));
    EXPECT_EQ(entry->Strip.pixel(1, 1), qRgb(128, 128, 128)); // the grey outline's corner
    // 65280 is 0x00FF00, with green in the middle byte, so it reads alike in both byte orders.
    EXPECT_EQ(entry->Strip.pixel(8, 8), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(entry->Strip.pixel(48 + 7, 8)), 0);
}

} // namespace
