/*
 * Checks a scroll box whose two bar objects hold the range, steps and position, while Qt scroll
 * bars show them. Scroll codes given to a bar and actions on the Qt bar must both end in the same
 * position, shown value and OnChange signal. Further tests cover hiding a bar, copying its
 * settings and the flat option.
 */
#include "foundation/ui/ph_scroll_box.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>

namespace
{

TEST(ScrollBox, BarActionsMoveWithinTheRange)
{
    TphScrollBox box;
    TphScrollBar &bar = box.VertScrollBar();
    QSignalSpy changes(&box, &TphScrollBox::OnChange);
    const struct {
        int start;
        int code;
        int track;
        int expected;
    } cases[] = {
        {95, scPageDown, 0, 100}, {5, scPageUp, 0, 0},   {50, scLineDown, 0, 51},   {50, scLineUp, 0, 49},
        {50, scThumbTrack, 37, 35}, {50, scThumbPosition, 41, 40}, {50, scTop, 0, 0}, {50, scBottom, 0, 100},
    };
    // Thumb moves land on multiples of this value: 37 becomes 35 and 41 becomes 40. Line steps
    // ignore it, so 50 goes to 51 and 49.
    bar.SetThumbValue(5);
    for (const auto &c : cases) {
        bar.SetPosition(c.start);
        bar.HandleScroll(c.code, c.track);
        EXPECT_EQ(bar.Position(), c.expected) << c.code;
        EXPECT_EQ(bar.PreviousPosition(), c.start) << c.code;
        EXPECT_EQ(box.VerticalBar()->value(), c.expected) << c.code;
    }
    // One signal for each of the eight scroll codes; the SetPosition calls that set the start add
    // none.
    ASSERT_EQ(changes.count(), 8);
    EXPECT_EQ(changes.at(0).at(0).value<TphScrollBar *>(), &bar);
    EXPECT_EQ(changes.at(0).at(1).toInt(), sbVertical);

    // The end of a scroll moves nothing and so isn't told as a change.
    bar.HandleScroll(scEndScroll);
    EXPECT_EQ(changes.count(), 8);
}

TEST(ScrollBox, ShownBarsDriveTheSameLogic)
{
    TphScrollBox box;
    box.resize(300, 200);
    TphScrollBar &bar = box.HorzScrollBar();
    bar.SetMax(1000);
    bar.SetLargeChange(100);
    bar.SetSmallChange(20);
    QSignalSpy changes(&box, &TphScrollBox::OnChange);
    // Works the Qt bar as a user's click would, so the way from the shown bar back to the bar
    // object is tested: 0 + 100, then + 20.
    box.HorizontalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar.Position(), 100);
    box.HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.Position(), 120);
    EXPECT_EQ(box.HorizontalBar()->value(), 120);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(1).toInt(), sbHorizontal);
}

TEST(ScrollBox, HidingAndShowingRestoresTheRange)
{
    TphScrollBox box;
    box.resize(300, 200);
    box.show();
    TphScrollBar &bar = box.VertScrollBar();
    bar.SetMax(250);
    bar.SetVisible(false);
    EXPECT_FALSE(box.VerticalBar()->isVisible());
    // Hiding empties the range of the Qt bar, while the bar object keeps its 250 to give back when
    // shown again. The client area takes over the freed width meanwhile.
    EXPECT_EQ(box.VerticalBar()->maximum(), 0);
    EXPECT_EQ(box.Client()->width(), box.contentsRect().width());
    bar.SetVisible(true);
    EXPECT_TRUE(box.VerticalBar()->isVisible());
    EXPECT_EQ(box.VerticalBar()->minimum(), 0);
    EXPECT_EQ(box.VerticalBar()->maximum(), 250);
    EXPECT_LT(box.Client()->width(), box.contentsRect().width());
}

TEST(ScrollBox, AssignCopiesEverySetting)
{
    TphScrollBox source;
    TphScrollBar &from = source.HorzScrollBar();
    from.SetMin(10);
    from.SetMax(500);
    from.SetSmallChange(7);
    from.SetLargeChange(70);
    from.SetPosition(42);
    from.SetThumbValue(3);
    TphScrollBox box;
    // Copies from a horizontal bar to a vertical one on purpose: the settings go over, but the
    // target keeps its own kind.
    box.SetVertScrollBar(from);
    const TphScrollBar &to = box.VertScrollBar();
    EXPECT_EQ(to.Min(), 10);
    EXPECT_EQ(to.Max(), 500);
    EXPECT_EQ(to.SmallChange(), 7);
    EXPECT_EQ(to.LargeChange(), 70);
    EXPECT_EQ(to.PageSize(), 70);
    EXPECT_EQ(to.Position(), 42);
    EXPECT_EQ(to.ThumbValue(), 3);
    EXPECT_EQ(to.Kind(), sbVertical);
}

TEST(ScrollBox, FlatIsNeverAvailable)
{
    TphScrollBox box;
    box.SetFlat(true);
    EXPECT_FALSE(box.Flat());
    box.show();
    QSignalSpy resized(&box, &TphScrollBox::OnResize);
    box.resize(400, 300);
    // The number of resize signals isn't fixed, so the test asks for at least one.
    EXPECT_GE(resized.count(), 1);
}

} // namespace
