/*
 * Runs tables of colour, amount and expected result through the lightening and the darkening
 * function. Both leave a colour alone that is already past the amount, and the results are
 * compared as exact colour values, so a rounding change of one step in a channel fails.
 */
#include "foundation/color_shading.h"
#include "foundation/color_table.h"

#include <gtest/gtest.h>

namespace {

struct ShadeCase {
    TColor color;
    int amount;
    TColor expected;
};

class LightenColorTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(LightenColorTest, ReachesTheBrightnessInSinglePrecisionSteps)
{
    const ShadeCase &c = GetParam();
    EXPECT_EQ(LightenColor(c.color, c.amount), c.expected);
}

// Fractions are cut off: 90 percent of 255 is 229.5 and gives 229, 75 percent is 191.25 and gives
// 191.
INSTANTIATE_TEST_SUITE_P(Cases, LightenColorTest,
                         ::testing::Values(ShadeCase{clBlack, 90, RGBColor(229, 229, 229)},
                                           ShadeCase{clBlack, 75, RGBColor(191, 191, 191)},
                                           ShadeCase{clRed, 90, RGBColor(255, 216, 216)},
                                           // bright enough already: unchanged
                                           ShadeCase{RGBColor(250, 250, 250), 90, RGBColor(250, 250, 250)},
                                           ShadeCase{clWhite, 75, clWhite},
                                           // a system colour is resolved first (window = white)
                                           ShadeCase{clWindow, 90, clWhite}));

class DarkenColorTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(DarkenColorTest, LowersTheLuminanceOnTheClassicScale)
{
    const ShadeCase &c = GetParam();
    EXPECT_EQ(DarkenColor(c.color, c.amount), c.expected);
}

// The numbers fit a luminance scale of 0 to 240: white drops from 240 to 200, and 200 * 255 / 240
// is 212; blue drops from 120 to 80, which leaves 170.
INSTANTIATE_TEST_SUITE_P(Cases, DarkenColorTest,
                         ::testing::Values(ShadeCase{clBlue, 40, RGBColor(0, 0, 170)},
                                           ShadeCase{clWhite, 40, RGBColor(212, 212, 212)},
                                           // luminance not above the amount: the same colour
                                           ShadeCase{clBlack, 40, clBlack},
                                           ShadeCase{RGBColor(20, 20, 20), 40, RGBColor(20, 20, 20)}));

} // namespace
