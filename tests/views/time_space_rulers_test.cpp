// Ruler labels shrink to fit their room, a point at a time, and stop at the smallest size: a
// room too small for any size (a tick spacing of 0 or less, a day row of one pixel) ends the
// shrinking there instead of running on.
#include "views/time_space_rulers.h"

#include <QFont>

#include <cmath>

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

namespace
{

// The pointer snaps to tenths of a tick, also on a route so far along the chainage that a tenth
// of a tick is below the precision of its numbers.
TEST(TimeSpaceRulerSnapTest, ThePointerSnapsToTenthsOfATickWhereverTheRouteLies)
{
    struct Case {
        double start, end, x, fraction, expected;
    };
    const Case cases[] = {
        {0, 5, 100 + 1.26 * 120, 0.1, 1.3}, // 120 px a kilometre: km 1.26 snaps to 1.3
        {0, 5, 100 + 1.26 * 120, 1, 1},
        {0, 5, 100 + 4.96 * 120, 0.1, 5},
    };
    for (const Case &c : cases) {
        TKX_WayRuler ruler;
        ruler.WayStart = c.start;
        ruler.WayEnd = c.end;
        ruler.Scaling = 0;
        ruler.Left = 100;
        ruler.Width = 600;
        ruler.Rebuild();
        ASSERT_GE(ruler.Ticks().size(), 2u);
        EXPECT_NEAR(ruler.SnapWay(c.x, c.fraction), c.expected, 1e-12) << c.x << " " << c.fraction;
    }
    // Ticks 50 apart at 10^17, where numbers are 16 apart: a tenth of a tick adds nothing, and
    // every position still gives a way on the route.
    TKX_WayRuler far;
    far.WayStart = 1e17;
    far.WayEnd = 1e17 + 1000;
    far.Scaling = 50;
    far.Left = 100;
    far.Width = 600;
    far.Rebuild();
    ASSERT_GE(far.Ticks().size(), 2u);
    for (int x = 100; x <= 700; x += 7) {
        const double way = far.SnapWay(x, 0.1);
        EXPECT_GE(way, far.Ticks().front().Value) << x;
        EXPECT_LE(way, far.Ticks().back().Value) << x;
    }
}

} // namespace
