// Ruler labels shrink to fit their room, a point at a time, and stop at the smallest size: a
// room too small for any size (a tick spacing of 0 or less, a day row of one pixel) ends the
// shrinking there instead of running on.
#include "views/time_space_rulers.h"

#include <QFont>

#include <gtest/gtest.h>

namespace
{

TEST(TimeSpaceRulerFontTest, ShrinkingStopsWhereTheTextFitsOrAtTheSmallestSize)
{
    struct Case {
        int startSize;
        int fitsFrom; // the largest size that fits; 0: none does
        int expected;
        int asked;    // sizes measured
    };
    const Case cases[] = {
        {8, 8, 8, 1},                     // fits as it is
        {12, 9, 9, 4},                    // 12, 11, 10, 9
        {12, 0, kTsSmallestFontSize, 7},  // fits nowhere: 12 .. 6 refused, 5 is not measured
        {4, 0, 4, 0},                     // already below the smallest: left as it is
        {kTsSmallestFontSize, 0, kTsSmallestFontSize, 0},
    };
    for (const Case &c : cases) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(c.startSize);
        int asked = 0;
        ShrinkFontToFit(font, [&](const QFont &f) {
            ++asked;
            return c.fitsFrom > 0 && f.pointSize() <= c.fitsFrom;
        });
        EXPECT_EQ(font.pointSize(), c.expected) << c.startSize << " " << c.fitsFrom;
        EXPECT_EQ(asked, c.asked) << c.startSize << " " << c.fitsFrom;
    }
}

// A font sized in pixels has no point size to shrink: it is left as it is.
TEST(TimeSpaceRulerFontTest, AFontInPixelsIsLeftAsItIs)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(30);
    ShrinkFontToFit(font, [](const QFont &) { return false; });
    EXPECT_EQ(font.pixelSize(), 30);
}

} // namespace
