/*
 * Checks painting by its results: bars are built in the fixture's document, Render draws the chart
 * into an image, and the tests read back pixel colours and the BarRect that painting leaves in a
 * bar's Geometry. Scroll offsets, size and hatching are set on m_chart and take effect at the next
 * Render or RowsInView, so a rectangle must be read after the render it is meant for. The last
 * test also puts a date ruler above the chart and saves both as one picture.
 */
#include "calendar/date_ruler_host.h"
#include "calendar/date_ruler_model.h"
#include "document/bars/bar_text_list.h"
#include "document/support/paint_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

class PlanPainterTest : public PaintFixture
{
protected:
    // Rows 1..count with one bar each in the working layer.
    void FillRows(int count)
    {
        m_document.SetRowCount(count);
        // The start days repeat every 20 rows and stay between 4 and 23 March: row 20 starts on
        // the 4th, row 90 on the 14th.
        for (int row = 1; row <= count; ++row)
            NewBar(row, Day(3, 4 + row % 20), 2)->SetColor(clBlue);
        // RowsInView is also called without a Render before it, so the row offsets have to be
        // current from here on.
        m_document.Layers().UpdateRowOffsets();
    }
};

TEST_F(PlanPainterTest, RowsInViewAreFoundFromTheTopRowOffset)
{
    FillRows(100);
    // The expected values divide by this height, so it must not be zero, and every row must be
    // equally high.
    const int rowHeight = Layer().GetRow(1)->Height();
    ASSERT_GT(rowHeight, 0);
    // The row reaching into the top edge is the first; the last is the one starting at or above
    // the bottom edge.
    for (const int top : {0, rowHeight * 40, rowHeight * 40 + 5, rowHeight * 98}) {
        // The offsets cover the top of the plan, an exact row edge, a row cut by the edge, and the
        // end of the plan.
        m_chart.topRowOffset = top;
        const TKX_PlanPainter::RowRange range = TKX_PlanPainter(m_document).RowsInView(Layer());
        // First counts from zero and End is one past the last row. With rows of 20 and a chart
        // height of 400, an offset of 800 or 805 gives First 40 and End 61. Near the end of the
        // plan End is capped at the 100 rows there are.
        EXPECT_EQ(range.First, top / rowHeight) << top;
        EXPECT_EQ(range.End, std::min(100, (top + m_chart.height) / rowHeight + 1)) << top;
    }
}

TEST_F(PlanPainterTest, OnlyTheBarsOfTheRowsInViewArePaintedOrPlaced)
{
    FillRows(100);
    TKX_BarNode *far = Layer().GetRow(90)->Bars().front();
    const QRect before = far->Geometry.BarRect;
    // The other bars are blue, so a red pixel can come from this bar alone.
    far->SetColor(clRed);
    const QImage image = Render();
    // An unchanged rectangle shows that the bar was not even placed; the missing red alone would
    // show only that it was not drawn.
    EXPECT_EQ(far->Geometry.BarRect, before);
    EXPECT_EQ(CountColor(image, image.rect(), clRed), 0);
    EXPECT_GT(CountColor(image, image.rect(), clBlue), 0);

    // Scrolled down to it, the bar is painted at its row less the top-row offset.
    m_chart.topRowOffset = Layer().GetRow(88)->TopOffset;
    const QImage scrolled = Render();
    EXPECT_GT(CountColor(scrolled, scrolled.rect(), clRed), 0);
    // The bar is centred in its row, with both heights halved as integers. For rows of 20 and a
    // bar height of 10, row 90 starts at 1780 and row 88 at 1740, so the top is 1780 + 10 - 5 -
    // 1740 = 45.
    EXPECT_EQ(far->Geometry.BarRect.top(),
              Layer().GetRow(90)->TopOffset + Layer().GetRow(90)->Height() / 2 - Layer().ActBarHeight() / 2 -
                  m_chart.topRowOffset);
}

TEST_F(PlanPainterTest, HorizontalScrollShiftsTheBarsLeft)
{
    TKX_BarNode *bar = NewBar(1, Day(3, 18), 2);
    bar->SetColor(clBlue);
    const QImage unscrolled = Render();
    m_chart.scroll = 100;
    const QImage scrolled = Render();
    // Read after the scrolled render, the rectangle still fits the unscrolled image: horizontally
    // it does not include the scroll, so 100 is subtracted below. Vertically the top-row offset is
    // already taken off.
    const QRect &r = bar->Geometry.BarRect;
    const int y = (r.top() + r.bottom()) / 2;
    EXPECT_EQ(At(unscrolled, r.left() + 1, y), clBlue);
    EXPECT_EQ(At(scrolled, r.left() + 1 - 100, y), clBlue);
    // The shifted bar ends at r.right() - 100, so this point inside its former right end must show
    // the background again.
    EXPECT_EQ(At(scrolled, r.right() - 2, y), clWhite);
}

TEST_F(PlanPainterTest, ChildrenOfAClosedMultiBarArePaintedOnItsRow)
{
    TKX_BarNode *multi = NewBar(2, Day(3, 4), 15, bkMulti);
    TKX_BarNode *first = NewBar(3, Day(3, 4), 3);
    TKX_BarNode *second = NewBar(4, Day(3, 13), 3);
    for (TKX_BarNode *child : {first, second}) {
        child->SetParentBar(multi);
        child->SetColor(clBlue);
    }
    multi->SetExpand(false);
    const QImage image = Render();
    const TKX_CalendarRow *row = Layer().GetRow(2);
    for (TKX_BarNode *child : {first, second}) {
        // The children keep rows 3 and 4 as their own, yet must lie between the edges of row 2.
        // The offsets compare directly because no vertical scroll is set.
        EXPECT_GE(child->Geometry.BarRect.top(), row->TopOffset) << child->Row;
        EXPECT_LT(child->Geometry.BarRect.top(), row->GetBottom()) << child->Row;
        EXPECT_EQ(At(image, (child->Geometry.BarRect.left() + child->Geometry.BarRect.right()) / 2,
                     child->Geometry.BarRect.top() + 2),
                  clBlue);
    }
}

// The ruler needs a document to talk to; requests to change the period or delete bookmarks have no
// effect here.
struct RulerDocumentStub : TKX_RulerDocument {
    void ApplyRulerPeriod(TDateTime, TDateTime) override {}
    void DeleteDateBookmarksOutsidePeriod() override {}
};

struct RulerChartStub : TKX_RulerChart {
    TKX_RulerDocument *RulerDocument() const override { return &document; }
    void RulerDaysRebuilt() override {}
    // Mutable because the const RulerDocument() hands out a non-const pointer to it.
    mutable RulerDocumentStub document;
};

// A small plan as the chart shows it, written as a PNG for a person to look at: the date ruler,
// a standard bar with its buffer, a critical bar, a selected bar, a group with two children, a
// milestone, a fixed milestone, a time-space bar, bar texts, and links of the four types, one of
// them critical and one counting in minutes.
TEST_F(PlanPainterTest, SmallPlanPicture)
{
    m_document.SetShowBarTexts(true);
    m_chart.width = 760;
    m_chart.height = 330;
    m_chart.hatched = true;
    TKX_BarNode *group = NewBar(1, Day(3, 4), 10, bkGroup);
    TKX_BarNode *a = NewBar(2, Day(3, 4), 3);
    TKX_BarNode *b = NewBar(3, Day(3, 11), 5);
    a->SetParentBar(group);
    b->SetParentBar(group);
    TKX_BarNode *critical = NewBar(4, Day(3, 18), 4);
    TKX_BarNode *selected = NewBar(5, Day(3, 6), 4);
    TKX_BarNode *milestone = NewBar(6, Day(3, 25), 1, bkMilestone);
    TKX_BarNode *fixed = NewBar(7, Day(4, 2), 1, bkMilestone);
    TKX_BarNode *timeSpace = NewBar(8, Day(3, 12), 6);
    TKX_BarNode *last = NewBar(9, Day(4, 3), 5);
    timeSpace->Kind = bkTimeSpace;
    a->SetColor(clBlue);
    b->SetColor(RGBColor(0, 160, 0));
    critical->SetColor(clBlue);
    // No bar or link is given clRed in this test, so the red counted at the end comes from the
    // painter's own marking.
    critical->CriticalMark = true;
    selected->SetColor(RGBColor(255, 160, 0));
    selected->Selected = true;
    fixed->FixedMilestone = true;
    last->SetBrushStyle(bsDiagCross);
    last->SetColor(clPurple);
    a->BarTexts().FindByPosition(3)->SetValue(QStringLiteral("Aushub"));
    b->BarTexts().FindByPosition(4)->SetValue(QStringLiteral("Fundamente"));
    // The texts at positions 2, 1 and 5 say where they belong (in the bar, left, below it), so
    // that the picture can be checked by eye.
    selected->BarTexts().FindByPosition(2)->SetValue(QStringLiteral("im Balken"));
    last->BarTexts().FindByPosition(1)->SetValue(QStringLiteral("links"));
    last->BarTexts().FindByPosition(5)->SetValue(QStringLiteral("unter dem Balken"));
    TKX_LinkNode::Create(a, b, ltEndStart, clBlack, true);
    TKX_LinkNode::Create(b, critical, ltEndStart, clBlack, true)->CriticalMark = true;
    TKX_LinkNode::Create(selected, timeSpace, ltStartStart, clBlue, true);
    TKX_LinkNode::Create(critical, milestone, ltEndEnd, clBlack, true);
    TKX_LinkNode::Create(fixed, last, ltStartEnd, clBlack, true)->MinuteFlag = true;
    a->SetShowBuffer(true);

    // Declared before the ruler, which is given its address, so that it is destroyed after it.
    RulerChartStub rulerChart;
    TKX_DateRulerModel ruler;
    ruler.SetChart(&rulerChart);
    ruler.UseDocumentDays(&m_document.Calendar(), m_document.DayList());
    ruler.SetStyle(m_chart.rulerStyle);
    const int rulerHeight = ruler.Height();

    const QImage chart = Render();
    QImage picture(m_chart.width, rulerHeight + m_chart.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The block ends the painter before the picture is saved. The row lines go over the
        // finished chart and are not in the image whose colours are counted.
        QPainter painter(&picture);
        ruler.PaintRuler(painter, QSize(m_chart.width, rulerHeight));
        painter.drawImage(0, rulerHeight, chart);
        painter.setPen(Qt::lightGray);
        for (int row = 1; row <= 9; ++row)
            painter.drawLine(0, rulerHeight + Layer().GetRow(row)->GetBottom(), m_chart.width,
                             rulerHeight + Layer().GetRow(row)->GetBottom());
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QStringLiteral("plan_bars_and_links.png");
    ASSERT_TRUE(picture.save(folder.filePath(name)));
    const QString screens = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../screens"));
    QDir().mkpath(screens);
    // This copy is for looking at; the save into the temporary folder is the one that must
    // succeed, so a failure here does not fail the test.
    picture.save(QDir(screens).filePath(name));
    // The picture shows every kind: the critical bar's frame, the links' heads, hatching.
    EXPECT_GT(CountColor(chart, chart.rect(), clRed), 20);
    EXPECT_GT(CountColor(chart, chart.rect(), clGreen), 5);
    EXPECT_GT(CountColor(chart, chart.rect(), clBlue), 50);
}

} // namespace
