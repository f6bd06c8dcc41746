#include "document/support/paint_fixture.h"

#include <functional>

namespace {

using BarGeometryTest = PaintFixture;

struct Refresh {
    const char *Name;
    std::function<void(TKX_BarNode &)> Call;
};

// Working a bar's rectangle out again from what it holds leaves it where the last paint put it,
// whether the chart is scrolled down or not: hit tests and link anchors between two paints
// find the bar where it is drawn.
TEST_F(BarGeometryTest, RecomputedRectangleStaysWherePaintingPutItAtAnyScrollPosition)
{
    const Refresh refreshes[] = {
        {"UpdateBounds", [](TKX_BarNode &bar) { bar.UpdateBounds(); }},
        {"SetShowBuffer", [](TKX_BarNode &bar) { bar.SetShowBuffer(false); }},
        {"SetShowMultiBarText", [](TKX_BarNode &bar) { bar.SetShowMultiBarText(true); }},
        {"RefreshRectFromDates", [](TKX_BarNode &bar) { bar.RefreshRectFromDates(); }},
        {"SetColor", [](TKX_BarNode &bar) { bar.SetColor(clRed); }},
    };
    TKX_BarNode *bar = NewBar(6, Day(3, 4), 3);
    m_document.Layers().UpdateRowOffsets();
    const TKX_CalendarRow &row = *Layer().GetRow(6);
    const int documentTop = row.TopOffset + row.Height() / 2 - Layer().ActBarHeight() / 2;
    for (const int offset : {0, Layer().GetRow(3)->TopOffset, documentTop}) {
        m_chart.topRowOffset = offset;
        for (const Refresh &refresh : refreshes) {
            bar->SetColor(clBlue);
            Render();
            const TKX_BarGeometry painted = bar->Geometry;
            ASSERT_EQ(painted.BarRect, QRect(QPoint(60, documentTop - offset),
                                             QPoint(120, documentTop - offset + Layer().ActBarHeight())))
                << offset;
            refresh.Call(*bar);
            // Twice: each call starts from the rectangle the one before left.
            refresh.Call(*bar);
            EXPECT_EQ(bar->Geometry.BarRect, painted.BarRect) << refresh.Name << " at offset " << offset;
            EXPECT_EQ(bar->Geometry.CornerLeft, painted.CornerLeft) << refresh.Name << " at offset " << offset;
            EXPECT_EQ(bar->Geometry.CornerRight, painted.CornerRight) << refresh.Name << " at offset " << offset;
        }
    }
}

// The target and actual bars and the link corners stand on the bar's top and bottom edges, once
// the bar is placed; before, the corners are at the origin and the target and actual bars empty.
TEST_F(BarGeometryTest, TargetActualAndCornersStandOnTheBarsEdges)
{
    Layer(1).SetVisible(true);
    const TKX_BarNode *unplaced = Layer(1).Bars().AddBar();
    for (const QPoint corner : {unplaced->TopLeftCorner(), unplaced->BottomLeftCorner(), unplaced->TopRightCorner(),
                                unplaced->BottomRightCorner()})
        EXPECT_EQ(corner, QPoint());
    EXPECT_EQ(unplaced->Geometry.TargetRect(), QRect());
    EXPECT_EQ(unplaced->Geometry.ActualRect(), QRect());

    TKX_BarNode *bar = NewBar(1, Day(3, 4), 10, bkStandard, 1);
    bar->DonePercent = 50;
    bar->ActualStart = Day(3, 5);
    bar->ReportDate = Day(3, 8, 17);
    bar->ForecastEnd = Day(3, 20, 17);
    Render();
    const QRect r = bar->Geometry.BarRect;
    ASSERT_LT(r.top(), r.bottom());
    const QRect target = bar->Geometry.TargetRect();
    const QRect actual = bar->Geometry.ActualRect();
    EXPECT_EQ(target, QRect(QPoint(bar->Geometry.TargetLeft, r.top()), QPoint(bar->Geometry.TargetRight, r.bottom())));
    EXPECT_EQ(actual, QRect(QPoint(target.right(), r.top()), QPoint(actual.right(), r.bottom())));
    EXPECT_GT(target.left(), r.left());   // the actual start is a day after the start
    EXPECT_GT(actual.right(), r.right()); // the forecast end lies beyond the end
    EXPECT_EQ(bar->TopLeftCorner(), r.topLeft());
    EXPECT_EQ(bar->BottomLeftCorner(), r.bottomLeft());
    EXPECT_EQ(bar->TopRightCorner(), r.topRight());
    EXPECT_EQ(bar->BottomRightCorner(), r.bottomRight());

    // A copy takes the edges along; they stand on the copy's own rectangle.
    TKX_BarNode *copy = Layer(1).Bars().AddBar();
    copy->AssignFrom(*bar, true);
    const QRect c = copy->Geometry.BarRect;
    EXPECT_EQ(copy->Geometry.TargetRect(), QRect(QPoint(target.left(), c.top()), QPoint(target.right(), c.bottom())));
    EXPECT_EQ(copy->Geometry.ActualRect(), QRect(QPoint(actual.left(), c.top()), QPoint(actual.right(), c.bottom())));
    EXPECT_EQ(copy->TopLeftCorner(), QPoint(r.left(), c.top()));
    EXPECT_EQ(copy->BottomRightCorner(), QPoint(r.right(), c.bottom()));
}

// A bar whose rectangle is worked out again marks its area for repainting: once when it stays
// where it was, its old and its new area when it moved.
TEST_F(BarGeometryTest, SettingTheRectangleMarksTheOldAndTheNewArea)
{
    TKX_BarNode *bar = NewBar(6, Day(3, 4), 3);
    Render();
    QRect area;
    bar->GetInvalidateRect(area);
    const QRect planRect = bar->PlanBarRect();

    m_chart.invalidated.clear();
    bar->UpdateBounds();
    EXPECT_EQ(m_chart.invalidated, std::vector<QRect>{area});

    m_chart.invalidated.clear();
    bar->SetBounds(planRect.translated(40, 0));
    QRect moved;
    bar->GetInvalidateRect(moved);
    EXPECT_EQ(moved, area.translated(40, 0));
    EXPECT_EQ(m_chart.invalidated, (std::vector<QRect>{area, moved}));
}

} // namespace
