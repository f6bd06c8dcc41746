/*
 * Draws bars into an image through the shared fixture and checks single pixels or counts of a
 * colour at places worked out from the bar's own Geometry. The tests set bars, document and chart
 * up first, call Render and then read Geometry, since painting is what puts the rectangles in
 * place. Right and bottom of these rectangles are edges, not last pixels: the column at right()
 * already lies outside the bar. The later tests turn bar texts on and look for coloured letters in
 * the areas around the bar, which is mostly white there so that the letters stand out.
 */
#include "document/bars/bar_text_list.h"
#include "document/styles/style_list.h"
#include "foundation/color_shading.h"
#include "document/support/paint_fixture.h"

namespace {

using BarPaintTest = PaintFixture;

// Midpoint by integer division of the edge coordinates, so 60 and 120 give 90. For a filled bar it
// lies well clear of the outline, which is why the tests read the fill colour here.
QPoint Centre(const QRect &edges)
{
    return QPoint((edges.left() + edges.right()) / 2, (edges.top() + edges.bottom()) / 2);
}

TEST_F(BarPaintTest, StandardBarFillsItsDaysWithADarkenedOutline)
{
    TKX_BarNode *bar = NewBar(1, Day(3, 4), 3);
    bar->SetColor(clBlue);
    const QImage image = Render();
    const QRect &r = bar->Geometry.BarRect;
    // Monday 4 March is day 3 of the list: x 60 to the right edge of Wednesday, x 120.
    EXPECT_EQ(r.left(), 60);
    // A day is 20 pixels wide here, so three days from x 60 end at 60 + 3 * 20 = 120.
    EXPECT_EQ(r.right(), 120);
    // The height is the distance of the edges. QRect::height() would be one more, because it
    // counts both the top and the bottom row.
    EXPECT_EQ(r.bottom() - r.top(), Layer().ActBarHeight());
    EXPECT_EQ(At(image, Centre(r)), clBlue);
    const TColor outline = DarkenColor(clBlue, 40);
    EXPECT_EQ(At(image, r.left(), Centre(r).y()), outline);
    // The last painted column is right() - 1; column 120 itself must stay white, as must column 59
    // on the other side, so the outline lies inside the rectangle.
    EXPECT_EQ(At(image, r.right() - 1, Centre(r).y()), outline);
    EXPECT_EQ(At(image, r.right(), Centre(r).y()), clWhite);
    EXPECT_EQ(At(image, r.left() - 1, Centre(r).y()), clWhite);
}

TEST_F(BarPaintTest, BarOnOnePixelIsOneHourWideAndEndsAnHourBeforeIt)
{
    // Hours have to be part of the ruler style for this test, as the bar's place within its day is
    // what is measured.
    m_chart.rulerStyle = drsD | drsHour;
    // The document and the day list are each given the day width; the two have to agree, because
    // the expected pixel below is taken from the day list while the bar is painted for the
    // document.
    m_document.DayWidth = 180;
    Days().SetDayWidth(180);
    TKX_BarNode *bar = NewBar(1, Day(3, 4), 1);
    // Start and end are the same moment, so the bar has no length of its own and both dates fall
    // on one pixel.
    bar->StartDate = Day(3, 4, 10);
    bar->EndDate = Day(3, 4, 10);
    bar->SetColor(clBlue);
    const QImage image = Render();
    const int pixel = Days().DateToPixel(false, Day(3, 4, 10));
    // Width of an hour in whole pixels. With 10 slots a day it would be 18, and the bar would then
    // run from 36 to 18 pixels before its date.
    const int hour = int(std::lround(180.0 / m_chart.hourSlots));
    const QRect &r = bar->Geometry.BarRect;
    EXPECT_EQ(r.left(), pixel - 2 * hour);
    EXPECT_EQ(r.right(), pixel - hour);
    const int y = Centre(r).y();
    // Read one pixel inside the left edge and one inside the last painted column, to miss the
    // outline on both sides.
    EXPECT_EQ(At(image, r.left() + 1, y), clBlue);
    EXPECT_EQ(At(image, r.right() - 2, y), clBlue);
    EXPECT_EQ(At(image, pixel - hour + 1, y), clWhite);
}

TEST_F(BarPaintTest, CriticalBarIsHollowWithARedFrameOutsideIt)
{
    TKX_BarNode *bar = NewBar(1, Day(3, 4), 5);
    bar->SetColor(clBlue);
    // The mark is set on the bar directly, so the look is tested without any critical path being
    // worked out.
    bar->CriticalMark = true;
    const QImage image = Render();
    const QRect &r = bar->Geometry.BarRect;
    const QPoint c = Centre(r);
    EXPECT_EQ(At(image, c), clWhite);
    // The frame lies around the rectangle, not in it: the columns left() - 1 and right() and the
    // row top() - 1 are the first ones outside. For a bar from 60 to 120 that is columns 59 and
    // 120.
    EXPECT_EQ(At(image, r.left() - 1, c.y()), clRed);
    EXPECT_EQ(At(image, r.right(), c.y()), clRed);
    EXPECT_EQ(At(image, c.x(), r.top() - 1), clRed);
    // The bar's own blue must be gone from the whole image, so a leftover fill anywhere fails the
    // test, not just one at the centre.
    EXPECT_EQ(CountColor(image, image.rect(), clBlue), 0);
}

TEST_F(BarPaintTest, PassiveLayerBarIsLightenedWithTheSamePen)
{
    TKX_CalendarLayer &working = Layer(0);
    // A third, ordinary layer becomes active; the working layer's bar is then passive.
    const int index = m_document.Layers().AddLayer(TKX_NewLayer{.Caption = QStringLiteral("Neu")});
    // The bar is made while the working layer is still the active one; activating the new layer
    // afterwards turns it passive without touching the bar itself.
    TKX_BarNode *bar = NewBar(1, Day(3, 4), 5);
    bar->SetColor(clRed);
    m_document.Layers().GetItem(index)->SetActive(true);
    ASSERT_NE(m_document.GetActiveLayer(), &working);
    const QImage image = Render();
    const QRect &r = bar->Geometry.BarRect;
    const TColor light = LightenColor(clRed, 75);
    // A passive layer takes its bar height from PasBarHeight, where the active layer takes it from
    // ActBarHeight.
    EXPECT_EQ(r.bottom() - r.top(), working.PasBarHeight());
    EXPECT_EQ(At(image, Centre(r)), light);
    // The corner pixel belongs to the outline. It has the same light colour as the centre, so a
    // passive bar gets no darkened edge as an active one does.
    EXPECT_EQ(At(image, r.left(), r.top()), light);
    EXPECT_EQ(CountColor(image, image.rect(), clRed), 0);
}

TEST_F(BarPaintTest, SelectedMilestoneHasABlackTwoPixelPen)
{
    TKX_BarNode *plain = NewBar(1, Day(3, 4), 1, bkMilestone);
    TKX_BarNode *selected = NewBar(2, Day(3, 4), 1, bkMilestone);
    plain->SetColor(clGreen);
    selected->SetColor(clGreen);
    // Written to the field, not through SetSelected, so the paint is tested apart from the rules
    // on when a bar may be selected.
    selected->Selected = true;
    const QImage image = Render();
    for (TKX_BarNode *bar : {plain, selected}) {
        const QRect &r = bar->Geometry.BarRect;
        const QPoint c = Centre(r);
        const TColor edge = bar->Selected ? clBlack : DarkenColor(clGreen, 40);
        // The diamond is as wide as it is high, centred on the bar. With a height of 12, h is 6,
        // and the left corner lies 6 pixels left of the centre line, 6 rows below the top.
        const int h = (r.bottom() - r.top()) / 2;
        const int cx = r.left() + (r.right() - r.left()) / 2;
        // The left corner of the diamond; its upper left edge is crossed by a row halfway up in
        // one pixel of a 1-pixel pen and in at least two of a 2-pixel pen.
        EXPECT_EQ(At(image, cx - h, r.top() + h), edge) << bar->Row;
        EXPECT_EQ(At(image, cx, c.y()), clGreen) << bar->Row;
        // A strip one pixel high that ends just before the centre line, so the upper left edge
        // crosses it and the upper right edge does not. With h = 6 it covers the columns cx - 7 to
        // cx - 1 in the third row below the top.
        const int thickness = CountColor(image, QRect(cx - h - 1, r.top() + h / 2, h + 1, 1), edge);
        if (bar->Selected) {
            EXPECT_GE(thickness, 2);
        } else {
            EXPECT_EQ(thickness, 1);
        }
    }
}

TEST_F(BarPaintTest, UndatedHiddenAndClosedGroupBarsDrawNothing)
{
    TKX_BarNode *undated = NewBar(1, Day(3, 4), 3);
    undated->SetBarStyle(bkUndated);
    TKX_BarNode *hidden = NewBar(2, Day(3, 4), 3);
    hidden->Hide = true;
    TKX_BarNode *invisible = NewBar(3, Day(3, 4), 3);
    invisible->Visible = false;
    // The three bars differ in the reason for not being drawn: no date, Hide set, or Visible
    // cleared. One white image covers them together, so a failure does not tell which of them
    // drew.
    const QImage image = Render();
    EXPECT_TRUE(IsWhite(image));

    // A child of a closed group: the group is drawn, the child not.
    TKX_BarNode *group = NewBar(4, Day(3, 4), 5, bkGroup);
    TKX_BarNode *child = NewBar(5, Day(3, 11), 2);
    child->SetParentBar(group);
    group->Expand = false;
    child->SetColor(clFuchsia);
    // The child is painted alone on a canvas of its own. In a full Render the group, which is
    // drawn, would leave coloured pixels and the white check could not be made.
    QImage canvas(m_chart.width, m_chart.height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    child->Paint(painter, false);
    // The painter has to let go of the canvas before its pixels are read.
    painter.end();
    EXPECT_TRUE(IsWhite(canvas));
}

TEST_F(BarPaintTest, GroupBarHasTipsReachingTheBottomAtBothEnds)
{
    TKX_BarNode *group = NewBar(1, Day(3, 4), 10, bkGroup);
    group->SetColor(clBlue);
    const QImage image = Render();
    const QRect &r = group->Geometry.BarRect;
    // Half the height is both the depth of the band along the top and the rough width of a tip.
    const int h = (r.bottom() - r.top()) / 2;
    const int middle = (r.left() + r.right()) / 2;
    EXPECT_EQ(At(image, middle, r.top() + 2), clBlue);        // upper half spans the width
    EXPECT_EQ(At(image, middle, r.bottom() - 2), clWhite);    // no lower half in the middle
    EXPECT_EQ(At(image, r.left() + 1, r.bottom() - 3), clBlue);  // left tip
    EXPECT_EQ(At(image, r.right() - 2, r.bottom() - 3), clBlue); // right tip
    // Close to the bottom and a little further in than the left tip is wide, the image is white
    // again, so the tip ends before this point and does not run on along the bar.
    EXPECT_EQ(At(image, r.left() + h + 3, r.bottom() - 2), clWhite);
}

TEST_F(BarPaintTest, CriticalGroupBarIsHollowWithARedPen)
{
    TKX_BarNode *group = NewBar(1, Day(3, 4), 10, bkGroup);
    group->SetColor(clBlue);
    group->CriticalMark = true;
    const QImage image = Render();
    const QRect &r = group->Geometry.BarRect;
    EXPECT_EQ(At(image, (r.left() + r.right()) / 2, r.top() + 3), clWhite);
    // The strip takes in the column of the left edge and one on either side, since a pen on an
    // edge may fall next to it. It also reaches one row beyond the bar at top and bottom.
    EXPECT_GT(CountColor(image, QRect(r.left() - 1, r.top() - 1, 3, r.height() + 2), clRed), 0);
    EXPECT_EQ(CountColor(image, image.rect(), clBlue), 0);
}

TEST_F(BarPaintTest, TargetActualLayerHatchesTheActualPartRed)
{
    Layer(1).SetVisible(true);
    TKX_BarNode *bar = NewBar(1, Day(3, 4), 10, bkStandard, 1);
    bar->SetColor(clBlue);
    // Half done by Friday 8 March with an end forecast for Wednesday 20 March: the planned end of
    // the ten days is Friday 15 March, so the actual part reaches beyond the bar.
    bar->DonePercent = 50;
    bar->ActualStart = bar->StartDate;
    bar->ReportDate = Day(3, 8, 17);
    bar->ForecastEnd = Day(3, 20, 17);
    const QImage image = Render();
    const QRect &actual = bar->Geometry.ActualRect();
    // With an empty actual part the counts below would be taken over no pixels and their failure
    // would say nothing about hatching.
    ASSERT_LT(actual.left(), actual.right());
    // Leaves the outline out on all four sides. Edges at 100 and 150 give the columns 101 to 148,
    // the outline being in 100 and 149.
    const QRect inside(actual.left() + 1, actual.top() + 1, actual.right() - actual.left() - 2,
                       actual.bottom() - actual.top() - 2);
    const int red = CountColor(image, inside, clRed);
    const int white = CountColor(image, inside, clWhite);
    EXPECT_GT(red, 0);
    EXPECT_GT(white, red); // hatched, not filled
    const QRect &target = bar->Geometry.TargetRect();
    // The target part is filled in the layer's own bar colour, although the bar was given blue.
    EXPECT_EQ(At(image, (target.left() + target.right()) / 2, Centre(bar->Geometry.BarRect).y()),
              Layer(1).ColStandardbalken);
}

TEST_F(BarPaintTest, HatchedBufferInTheBarColourOrSolidInTheBufferColour)
{
    TKX_BarNode *pred = NewBar(1, Day(3, 4), 2);
    TKX_BarNode *succ = NewBar(2, Day(3, 13), 2);
    // The buffer is the gap that an end-to-start link leaves: the first bar ends on Tuesday 5
    // March, its successor starts on Wednesday 13 March.
    TKX_LinkNode::Create(pred, succ, ltEndStart, clBlack, true);
    pred->SetColor(clBlue);
    pred->SetShowBuffer(true);
    const QImage solid = Render();
    const QRect &buffer = pred->Geometry.BufferRect;
    // Asks for enough width that something is left once the edges are cut off; otherwise the
    // colour counts would run over an empty area.
    ASSERT_LT(buffer.left() + 4, buffer.right());
    const QPoint c = Centre(buffer);
    EXPECT_EQ(At(solid, c), clYellow);
    m_chart.hatched = true;
    const QImage hatched = Render();
    // QRect::width() is one more than the distance of the edges, so taking 3 off it ends the area
    // at right() - 2, just inside the outline.
    const QRect inside(buffer.left() + 1, buffer.top() + 1, buffer.width() - 3, buffer.height() - 3);
    EXPECT_GT(CountColor(hatched, inside, clBlue), 0);
    EXPECT_GT(CountColor(hatched, inside, clWhite), 0);
    // Hatching replaces the yellow of the solid buffer altogether; lines in the bar's blue stand
    // on white.
    EXPECT_EQ(CountColor(hatched, inside, clYellow), 0);
}

TEST_F(BarPaintTest, StyleColourOverridesTheBarColourWithoutChangingTheBar)
{
    TKX_BarNode *bar = NewBar(1, Day(3, 4), 3);
    bar->SetColor(clBlue);
    const int added = m_document.Styles().NewStyle(QStringLiteral("Rot"), 0, 42.0, clRed, bsSolid, false, false, QString());
    ASSERT_GE(added, 0);
    // The bar refers to the style by its serial, 42, the same number the style was made with.
    bar->SetStyleSerial(42.0);
    const QImage image = Render();
    EXPECT_EQ(At(image, Centre(bar->Geometry.BarRect)), clRed);
    // The style decides the colour while painting; the bar's stored colour stays, so it would be
    // there again without the style.
    EXPECT_EQ(bar->Color, clBlue);
}

TEST_F(BarPaintTest, DraggedBarDrawsAGreyDottedFrameMovedByTheDragOffset)
{
    TKX_BarNode *bar = NewBar(1, Day(3, 4), 3);
    bar->SetColor(clBlue);
    // Without this first paint the bar would have no place on the image from which the drag could
    // start.
    Render();
    bar->SetMoving(true);
    m_chart.dragOffset = 30;
    const QImage image = Render();
    const QRect &prev = bar->PreviousRect();
    EXPECT_EQ(CountColor(image, image.rect(), clBlue), 0);
    const TColor grey = RGBColor(128, 128, 128);
    // The offset moves the frame downwards: its top line is looked for 30 rows below the old top.
    // As the line is dotted, more than 5 grey pixels are enough and a full row is not expected.
    EXPECT_GT(CountColor(image, QRect(prev.left(), prev.top() + 30, prev.width(), 1), grey), 5);
    EXPECT_EQ(CountColor(image, QRect(prev.left(), prev.top(), prev.width(), 1), grey), 0);
}

// ---- bar texts -------------------------------------------------------------------------------

struct TextCase {
    // Places are numbered 1 left, 2 inside, 3 right, 4 above and 5 below the bar; FindByPosition
    // takes the same numbers.
    int position;
    const char *name;
};

class BarTextPaintTest : public PaintFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(BarTextPaintTest, TextStandsAtItsPosition)
{
    m_document.SetShowBarTexts(true);
    // More height leaves room below the bar's row for a text under it.
    m_chart.height = 200;
    TKX_BarNode *bar = NewBar(3, Day(3, 11), 5);
    bar->SetColor(clWhite); // only the outline and the text are dark
    TKX_BarText *text = bar->BarTexts().FindByPosition(GetParam().position);
    ASSERT_NE(text, nullptr);
    text->SetValue(QStringLiteral("WWW"));
    text->SetFont(TKX_Font{.Name = QStringLiteral("DejaVu Sans"), .Size = 8, .Color = clRed});
    const QImage image = Render();
    const QRect &r = bar->Geometry.BarRect;
    // The areas leave out the pixels right at the bar's edge. This one ends at r.left() - 2, the
    // one above the bar at r.top() - 2.
    const QRect left(0, r.top(), r.left() - 1, r.height());
    const QRect inside(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2);
    const QRect right(r.right() + 1, r.top(), image.width() - r.right() - 1, r.height());
    const QRect above(0, 0, image.width(), r.top() - 1);
    const QRect below(0, r.bottom() + 1, image.width(), image.height() - r.bottom() - 1);
    // The order follows the position numbers, so position p is found at index p - 1.
    const QRect areas[] = {left, inside, right, above, below};
    // Goes over the five areas and not just the expected one, so a text drawn twice or running
    // into a neighbouring area fails too.
    for (int p = 1; p <= 5; ++p) {
        const int red = CountColor(image, areas[p - 1], clRed);
        if (p == GetParam().position) {
            EXPECT_GT(red, 0) << GetParam().name << " at area " << p;
        } else {
            EXPECT_EQ(red, 0) << GetParam().name << " at area " << p;
        }
    }
    if (GetParam().position == 4) {
        EXPECT_LT(bar->TextTop, r.top());
    } else if (GetParam().position == 5) {
        // A text below begins exactly on the bar's bottom edge, with no gap; for one above the bar
        // it is enough that its top lies higher than the bar.
        EXPECT_EQ(bar->TextTop, r.bottom());
    }
}

// The last argument names the cases after their place; GoogleTest wants such names to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Positions, BarTextPaintTest,
                         ::testing::Values(TextCase{1, "left"}, TextCase{2, "in"}, TextCase{3, "right"},
                                           TextCase{4, "above"}, TextCase{5, "below"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BarPaintTest, TextWiderThanTheBarGoesRightOfIt)
{
    m_document.SetShowBarTexts(true);
    // One day gives a bar 20 pixels wide, far less than the text needs.
    TKX_BarNode *bar = NewBar(2, Day(3, 11), 1);
    bar->SetColor(clWhite);
    TKX_BarText *text = bar->BarTexts().FindByPosition(2);
    text->SetValue(QStringLiteral("Ein langer Text"));
    text->SetFont(TKX_Font{.Name = QStringLiteral("DejaVu Sans"), .Size = 8, .Color = clRed});
    const QImage image = Render();
    const QRect &r = bar->Geometry.BarRect;
    EXPECT_EQ(CountColor(image, QRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2), clRed), 0);
    // The text was set for the place inside the bar. It moves as a whole: none of its red is left
    // inside, and some is found from 4 pixels right of the bar on.
    EXPECT_GT(CountColor(image, QRect(r.right() + 4, r.top(), 200, r.height()), clRed), 0);
}

// A text left of its bar ends just before the bar whatever its font: the same text is measured
// again in another font or size, not taken at the width it had before.
TEST_F(BarPaintTest, TextLeftOfTheBarIsMeasuredInItsOwnFont)
{
    m_document.SetShowBarTexts(true);
    m_chart.height = 200;
    // The bar stands late in the month so that the text has room on its left even in the larger
    // size.
    TKX_BarNode *bar = NewBar(3, Day(3, 25), 5);
    bar->SetColor(clWhite);
    TKX_BarText *text = bar->BarTexts().FindByPosition(1);
    ASSERT_NE(text, nullptr);
    text->SetValue(QStringLiteral("WWWWW"));
    // Going back to 8 after 16 shows that a larger width is not kept either, just as the step from
    // 8 to 16 shows it for a smaller one.
    for (const int size : {8, 16, 8}) {
        text->SetFont(TKX_Font{.Name = QStringLiteral("DejaVu Sans"), .Size = size, .Color = clRed});
        const QImage image = Render();
        const QRect &r = bar->Geometry.BarRect;
        EXPECT_EQ(
            CountColor(image, QRect(r.left() - 3, 0, image.width() - r.left() + 3, image.height()), clRed), 0)
            << size;
        // Together with the check above this pins the end of the text: red in the columns 8 to 4
        // before the bar, none from 3 before it onwards. A width from the wrong font would leave a
        // wider gap or run into the bar.
        EXPECT_GT(CountColor(image, QRect(r.left() - 8, 0, 5, image.height()), clRed), 0) << size;
    }
}

TEST_F(BarPaintTest, TextBackgroundOtherThanWhiteIsOpaque)
{
    m_document.SetShowBarTexts(true);
    TKX_BarNode *bar = NewBar(2, Day(3, 11), 2);
    TKX_BarText *text = bar->BarTexts().FindByPosition(3);
    text->SetValue(QStringLiteral("Text"));
    text->SetFontColor(clYellow);
    const QImage image = Render();
    const QRect &r = bar->Geometry.BarRect;
    EXPECT_GT(CountColor(image, QRect(r.right() + 4, r.top() - 4, 40, r.height() + 8), clYellow), 20);
}

} // namespace
