/*
 * Checks that lightening a button face adds 40 to red, green and blue and stops at 255, so 216
 * gives 255 rather than wrapping to 0.
 */
#include "foundation/control_helpers.h"

#include <gtest/gtest.h>

TEST(ControlHelpers, LightButtonFaceAddsFortyPerChannelUpToWhite)
{
    struct Case {
        QColor face;
        QColor want;
    } cases[] = {
        {QColor(240, 240, 240), QColor(255, 255, 255)},
        {QColor(192, 192, 192), QColor(232, 232, 232)},
        {QColor(0, 100, 215), QColor(40, 140, 255)},
        {QColor(216, 0, 255), QColor(255, 40, 255)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LightBtnFaceColor(c.face), c.want) << c.face.name().toStdString();
}
