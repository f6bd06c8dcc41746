#include "foundation/drawing_helpers.h"
#include "document/support/paint_fixture.h"

#include <algorithm>

namespace {

struct LinkCase {
    TKX_LinkType type;
    const char *name;
    bool fromEnd; // the line leaves the predecessor's end side
    bool toEnd;   // and enters the successor's end side
};

class LinkPaintTest : public PaintFixture, public ::testing::WithParamInterface<LinkCase> {};

// Pixels of a colour within a radius of a point.
int Around(const QImage &image, QPoint p, int radius, TColor color)
{
    return PaintFixture::CountColor(image, QRect(p.x() - radius, p.y() - radius, 2 * radius + 1, 2 * radius + 1),
                                    color);
}

TEST_P(LinkPaintTest, LineJoinsTheAnchorCornersWithAFilledArrowHead)
{
    const LinkCase &c = GetParam();
    TKX_BarNode *from = NewBar(1, Day(3, 4), 3);
    TKX_BarNode *to = NewBar(4, Day(3, 18), 3);
    from->SetColor(clWhite);
    to->SetColor(clWhite);
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, c.type, clBlue, true);
    ASSERT_NE(link, nullptr);
    const QImage image = Render();
    const QPoint start = c.fromEnd ? from->BottomRightCorner() : from->BottomLeftCorner();
    const QPoint end = c.toEnd ? to->TopRightCorner() : to->TopLeftCorner();
    EXPECT_EQ(start.y(), from->Geometry.BarRect.bottom());
    EXPECT_EQ(end.y(), to->Geometry.BarRect.top());
    // The line passes its middle; the head is a filled triangle at the successor's corner.
    const QPoint middle = (start + end) / 2;
    EXPECT_GT(Around(image, middle, 1, clBlue), 0) << c.name;
    std::array<QPoint, 3> head;
    ASSERT_TRUE(ArrowHeadCorners(start, end, ScreenArrowSide, head));
    const QPoint inside = (head[0] + head[1] + head[2]) / 3;
    EXPECT_EQ(At(image, inside), clBlue) << c.name;
    EXPECT_GT(Around(image, end, 4, clBlue), 12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Types, LinkPaintTest,
                         ::testing::Values(LinkCase{ltEndStart, "EndStart", true, false},
                                           LinkCase{ltStartStart, "StartStart", false, false},
                                           LinkCase{ltEndEnd, "EndEnd", true, true},
                                           LinkCase{ltStartEnd, "StartEnd", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

using LinkLookTest = PaintFixture;

TEST_F(LinkLookTest, CriticalLinksAreRedAndMinuteLinksGreenAndDotted)
{
    TKX_BarNode *a = NewBar(1, Day(3, 4), 2);
    TKX_BarNode *b = NewBar(4, Day(3, 11), 2);
    TKX_BarNode *c = NewBar(7, Day(3, 18), 2);
    for (TKX_BarNode *bar : {a, b, c})
        bar->SetColor(clWhite);
    TKX_LinkNode *critical = TKX_LinkNode::Create(a, b, ltEndStart, clBlue, true);
    TKX_LinkNode *minutes = TKX_LinkNode::Create(b, c, ltEndStart, clBlue, true);
    critical->CriticalMark = true;
    minutes->MinuteFlag = true;
    const QImage image = Render();
    EXPECT_GT(Around(image, (a->BottomRightCorner() + b->TopLeftCorner()) / 2, 1, clRed), 0);
    const QRect between(b->BottomRightCorner().x(), b->BottomRightCorner().y() + 1,
                        c->TopLeftCorner().x() - b->BottomRightCorner().x(),
                        c->TopLeftCorner().y() - b->BottomRightCorner().y() - 8);
    const int green = CountColor(image, between, clGreen);
    EXPECT_GT(green, 0);
    EXPECT_EQ(CountColor(image, image.rect(), clBlue), 0);
}

TEST_F(LinkLookTest, HiddenOrDraggedEndsAndInvisibleLinksDrawNoLine)
{
    TKX_BarNode *a = NewBar(1, Day(3, 4), 2);
    TKX_BarNode *b = NewBar(4, Day(3, 11), 2);
    a->SetColor(clWhite);
    b->SetColor(clWhite);
    TKX_LinkNode *link = TKX_LinkNode::Create(a, b, ltEndStart, clBlue, true);
    link->Visible = false;
    EXPECT_EQ(CountColor(Render(), QRect(0, 0, 600, 240), clBlue), 0);
    link->Visible = true;
    b->Hide = true;
    EXPECT_EQ(CountColor(Render(), QRect(0, 0, 600, 240), clBlue), 0);
    b->Hide = false;
    EXPECT_GT(CountColor(Render(), QRect(0, 0, 600, 240), clBlue), 0);
}

TEST_F(LinkLookTest, LinkToABarBelowTheViewIsDrawnToWhereThatBarWouldBe)
{
    m_chart.height = 60; // rows 1 and 2 in view
    TKX_BarNode *a = NewBar(1, Day(3, 4), 2);
    TKX_BarNode *b = NewBar(8, Day(3, 11), 2);
    a->SetColor(clWhite);
    TKX_LinkNode::Create(a, b, ltEndStart, clBlue, true);
    const QImage image = Render();
    // The far bar was placed, not drawn: its rectangle lies below the paint box.
    EXPECT_GT(b->Geometry.BarRect.top(), m_chart.height);
    EXPECT_GT(Around(image, QPoint(a->BottomRightCorner().x(), a->BottomRightCorner().y() + 2), 2, clBlue), 0);
}

} // namespace

// A move weighs the time rows the chart shows while it runs, as each move finds them: with the
// hours shown, the end that a whole-day bar's duration gives is kept at the day it falls on,
// not snapped to the working end.
TEST_F(LinkLookTest, EachMoveTakesTheTimeRowsTheChartShowsThen)
{
    TKX_BarNode *a = NewBar(1, Day(3, 4), 2);
    TKX_BarNode *b = NewBar(2, Day(3, 6), 2);
    ASSERT_TRUE(TKX_LinkNode::Create(a, b, ltEndStart, clBlue, true));
    const auto showHours = [this](bool hours) {
        m_chart.rulerStyle = hours ? drsD | drsHour : drsD;
        m_document.DayWidth = hours ? 180 : 20;
        Days().SetDayWidth(hours ? 180 : 20);
        ASSERT_EQ(Days().ShowsTimeRow(drsHour), hours);
    };
    struct Step {
        bool hours;
        TDateTime to;
        TDateTime wantEnd; // of the moved bar
    } steps[] = {
        {false, Day(3, 11), Day(3, 12, 17)},
        {true, Day(3, 18), Day(3, 19)},
        {false, Day(3, 25), Day(3, 26, 17)},
        {true, Day(4, 1), Day(4, 2)},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.hours);
        showHours(step.hours);
        ASSERT_TRUE(a->MoveWithSuccessors({.Date = step.to}).Result.IsDone());
        EXPECT_DOUBLE_EQ(a->StartDate, step.to + 8.0 / 24);
        EXPECT_DOUBLE_EQ(a->EndDate, step.wantEnd);
    }
}

// A move marks for repainting the area every bar it moves leaves and the area it comes to, also
// for the successors it carries along.
TEST_F(LinkLookTest, AMoveMarksTheAreasItsBarsLeaveAndTakeForRepainting)
{
    TKX_BarNode *a = NewBar(1, Day(3, 4), 2);
    TKX_BarNode *b = NewBar(2, Day(3, 6), 2);
    TKX_BarNode *c = NewBar(3, Day(3, 8), 1);
    ASSERT_TRUE(TKX_LinkNode::Create(a, b, ltEndStart, clBlue, true));
    ASSERT_TRUE(TKX_LinkNode::Create(b, c, ltEndStart, clBlue, true));
    const auto areaOf = [](const TKX_BarNode *bar) {
        QRect area;
        bar->GetInvalidateRect(area);
        return area.normalized();
    };
    const std::vector<QRect> before = {areaOf(a), areaOf(b), areaOf(c)};
    m_chart.invalidated.clear();
    ASSERT_TRUE(a->MoveWithSuccessors({.Date = Day(3, 18)}).Result.IsDone());
    EXPECT_DOUBLE_EQ(c->StartDate, Day(3, 22, 8));
    const std::vector<QRect> after = {areaOf(a), areaOf(b), areaOf(c)};
    const auto marked = [this](const QRect &area) {
        return std::find(m_chart.invalidated.begin(), m_chart.invalidated.end(), area) != m_chart.invalidated.end();
    };
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(before[i], after[i]);
        EXPECT_TRUE(marked(before[i]));
        EXPECT_TRUE(marked(after[i]));
    }
}
