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
