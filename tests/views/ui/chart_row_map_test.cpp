// The chart's row mapping on a document alone, without a chart widget.

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "views/row_layout.h"
#include "views/ui/chart_row_map.h"

#include <gtest/gtest.h>

namespace
{
class ChartRowMapping : public ::testing::Test
{
protected:
    ChartRowMapping()
    {
        m_document.SetRowCount(6);
        Layer(1).SetVisible(true);
        Layer(1).SetActive(false);
        Layer(0).SetActive(true);
        m_document.Layers().UpdateRowOffsets();
        m_map.SetDocument(&m_document);
        // The rows as a view 30 pixels high shows them.
        m_layout.SetDocument(&m_document);
        m_layout.SetViewHeight(this, 30);
        m_layout.TakeHeightsFromDocument();
        m_map.SetLayout(&m_layout);
    }

    TKX_CalendarLayer &Layer(int index) { return *m_document.Layers().GetItem(index); }

    TKX_BarDocument m_document;
    TKX_RowLayout m_layout;
    TKX_ChartRowMap m_map;
};
} // namespace

TEST(ChartRowMapWithoutDocument, AnswersTheNeutralRows)
{
    const TKX_ChartRowMap map;
    EXPECT_EQ(map.GridRowOf(3, 0), 0);
    EXPECT_EQ(map.DocumentRowOf(7), 1);
    EXPECT_EQ(map.GridRowOfVisibleRow(2), 0);
    EXPECT_EQ(map.VisibleRowsToTop(), 0);
    EXPECT_EQ(map.TopRowOffset(), 0);
    EXPECT_EQ(map.TopGridRow(), 1);
    int layer = -1;
    EXPECT_EQ(map.RowAtY(layer, 10), nullptr);
    EXPECT_EQ(layer, -1);
    EXPECT_EQ(map.RowNumberAtY(layer, 10), 0);
}

TEST_F(ChartRowMapping, TableRowsInterleaveTheVisibleLayers)
{
    // Two visible layers: document row r of layer l is table row 2 (r - 1) + l + 1.
    for (int r = 1; r <= 6; ++r)
        for (int l : {0, 1}) {
            EXPECT_EQ(m_map.GridRowOf(r, l), 2 * (r - 1) + l + 1) << r << "/" << l;
            EXPECT_EQ(m_map.DocumentRowOf(2 * (r - 1) + l + 1), r) << r << "/" << l;
        }
    EXPECT_EQ(m_map.DocumentRowOf(0), 0);
}

TEST_F(ChartRowMapping, VisibleRowsCountOnTheActiveLayer)
{
    Layer(0).GetRow(2)->SetVisible(false);
    Layer(1).GetRow(4)->SetVisible(false);
    struct Case {
        TKX_CalendarLayer *active;
        int count;
        int gridRow;
    };
    // Without an active layer of its own, the map counts on the document's (layer 0).
    const Case cases[] = {
        {nullptr, 0, 1}, {nullptr, 1, 1}, {nullptr, 2, 5}, {nullptr, 5, 11}, {nullptr, 9, 11},
        {&Layer(1), 1, 2}, {&Layer(1), 3, 6}, {&Layer(1), 4, 10}, {&Layer(1), 5, 12},
    };
    for (const Case &c : cases) {
        m_map.SetActiveLayer(c.active);
        EXPECT_EQ(m_map.GridRowOfVisibleRow(c.count), c.gridRow) << (c.active ? 1 : 0) << ": " << c.count;
    }

    // The top table row's document row counts itself when it is visible.
    m_map.SetActiveLayer(nullptr);
    m_map.SetTopGridRow(m_map.GridRowOf(4, 0));
    EXPECT_EQ(m_map.VisibleRowsToTop(), 3);
    m_map.SetActiveLayer(&Layer(1));
    EXPECT_EQ(m_map.VisibleRowsToTop(), 3);
    m_map.SetTopGridRow(m_map.GridRowOf(5, 1));
    EXPECT_EQ(m_map.VisibleRowsToTop(), 4);
}

TEST_F(ChartRowMapping, TheTopRowOffsetIsWhereTheTopRowStartsInBothViews)
{
    // The top row's band starts at the top of the view: in the chart (its TopOffset less the
    // offset) and in the table (its top in the layout less the same offset).
    const int top = m_map.GridRowOf(3, 0);
    m_map.SetTopGridRow(top);
    EXPECT_EQ(m_map.TopGridRow(), top);
    EXPECT_EQ(m_map.TopRowOffset(), Layer(0).GetRow(3)->TopOffset);
    EXPECT_EQ(m_map.TopRowOffset(), Layer(1).GetRow(2)->GetBottom());
    EXPECT_EQ(m_layout.ViewY(top), 0);
    EXPECT_GT(m_map.TopRowOffset(), 0);
    // Every row stands at the same pixels in both: the table's top of each row is the chart's.
    for (int r = 1; r <= 6; ++r)
        for (int l : {0, 1})
            EXPECT_EQ(m_layout.ViewY(m_map.GridRowOf(r, l)), Layer(l).GetRow(r)->TopOffset - m_map.TopRowOffset())
                << r << "/" << l;
    // A hidden row above the top row takes no pixels in either.
    Layer(1).GetRow(2)->SetVisible(false);
    m_layout.TakeHeightsFromDocument();
    m_map.SetTopGridRow(top);
    EXPECT_EQ(m_map.TopRowOffset(), Layer(0).GetRow(3)->TopOffset);
    EXPECT_EQ(m_layout.Height(m_map.GridRowOf(2, 1)), 0);
    // The offset stops where the last row's bottom meets the view's.
    m_map.SetTopGridRow(m_map.GridRowOf(6, 1));
    EXPECT_EQ(m_map.TopRowOffset(), Layer(1).GetRow(6)->GetBottom() - 30);
}

TEST_F(ChartRowMapping, RowsUnderAYPosition)
{
    const TKX_CalendarRow &row = *Layer(1).GetRow(3);
    int layer = -1;
    EXPECT_EQ(m_map.RowAtY(layer, row.TopOffset), &row);
    EXPECT_EQ(layer, 1);
    EXPECT_EQ(m_map.RowAtY(row.GetBottom() - 1), &row);
    EXPECT_EQ(m_map.RowAtY(row.GetBottom()), Layer(0).GetRow(4));
    EXPECT_EQ(m_map.RowNumberAtY(layer, row.GetBottom()), 4);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(m_map.RowAtY(-1), nullptr);
    EXPECT_EQ(m_map.RowAtY(Layer(1).GetRow(6)->GetBottom()), nullptr);
}
