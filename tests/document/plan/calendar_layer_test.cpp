/*
 * Exercises one calendar layer of a bar document through its public calls: colours, row lookup and
 * heights, parent and child bars, lanes, outline numbers, and adding, copying or moving layers.
 * The fixture gives each test a fresh document that starts with two layers and 50 rows; layer 0 is
 * the working layer and layer 1 the target layer. Tests place bars by hand, call the layer, then
 * read the result back from bars, rows, event callbacks or the change counter. Rows count from 1
 * and layers from 0. Dates are day serials with the time of day as a fraction.
 */
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/support/fake_chart_host.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// TColor keeps blue in the high byte and red in the low byte, so 0xFF0000 is blue and 0x0000FF is
// red.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kRed = 0x0000FF;

class LayerTest : public ::testing::Test
{
protected:
    // Looked up afresh on each call, so after layers are moved or deleted it yields whichever
    // layer now stands at index 0.
    TKX_CalendarLayer &Work() { return *m_document.Layers().GetItem(0); }

    // Writes the bar's fields directly and then lists it in its row. Both steps are needed: the
    // Row field and the row's own bar list are separate records. The row must exist, because
    // GetRow returns null outside the document's rows and the result is dereferenced here.
    TKX_BarNode *Bar(int row, TDateTime start = 0, TDateTime end = 0, TKX_BarKind kind = bkStandard,
                     TKX_BarNode *parent = nullptr)
    {
        TKX_BarNode *bar = Work().Bars().AddBar();
        bar->Row = row;
        bar->Kind = kind;
        bar->StartDate = start;
        bar->EndDate = end;
        bar->ParentBar = parent;
        Work().GetRow(row)->AddBar(bar);
        return bar;
    }

    TKX_BarDocument m_document;
};

} // namespace

TEST_F(LayerTest, ShadingShowsAPaleColourAndRestoresIt)
{
    Work().SetColor(kBlue);
    Work().SetShaded(true);
    const TColor pale = Work().Color();
    EXPECT_NE(pale, kBlue);
    // The pale colour keeps the full blue byte and lifts green and red equally, which lightens the
    // colour without changing its hue.
    EXPECT_EQ((pale >> 16) & 0xFF, 255); // still blue, much lighter
    EXPECT_GT(pale & 0xFF, 200);
    EXPECT_EQ(pale & 0xFF, (pale >> 8) & 0xFF);
    Work().SetShaded(false);
    EXPECT_EQ(Work().Color(), kBlue);

    // A colour set while the layer is shaded must replace the remembered one; otherwise unshading
    // would bring back the old blue.
    Work().SetShaded(true);
    Work().SetColor(kRed);
    EXPECT_EQ(Work().Color() & 0xFF, 255);
    EXPECT_GT((Work().Color() >> 8) & 0xFF, 200);
    Work().SetShaded(false);
    EXPECT_EQ(Work().Color(), kRed);
}

// Setting the same colour twice still raises two evLayerChanged events, so a listener can't take
// an event as proof that the colour differs.
TEST_F(LayerTest, SetColorReportsEveryCall)
{
    int changes = 0;
    m_document.OnLayerChanged = [&](int, int, TKX_Event kind) { changes += kind == evLayerChanged; };
    Work().SetColor(kRed);
    Work().SetColor(kRed);
    EXPECT_EQ(changes, 2);
}

TEST_F(LayerTest, IndexQueriesAnswerNothingOutOfRange)
{
    // With 50 rows the valid numbers are 1 to 50, so 0 and 51 lie just outside on either side.
    // Lookups answer null there, heights answer 0 and the selection index answers -1.
    EXPECT_EQ(Work().GetRow(0), nullptr);
    EXPECT_EQ(Work().GetRow(51), nullptr);
    EXPECT_EQ(Work().GetRowHeight(51), 0);
    EXPECT_DOUBLE_EQ(Work().GetRowPrintHeight(0), 0);
    EXPECT_EQ(Work().FindRowByNumber(99), nullptr);
    EXPECT_EQ(Work().GetSelectedRowIndex(0), -1);
    // The two ends differ: a negative layer index falls back to the first layer, while an index
    // past the end gives null.
    EXPECT_EQ(m_document.Layers().GetItem(-3), &Work());
    EXPECT_EQ(m_document.Layers().GetItem(2), nullptr);
    Work().SetRowPrintHeight(3, 7.5);
    EXPECT_DOUBLE_EQ(Work().GetRowPrintHeight(3), 7.5);
}

// When a row lists several bars, the main bar is the one nearest the top of the bar hierarchy. An
// empty row has none.
TEST_F(LayerTest, MainBarOfARow)
{
    TKX_BarNode *group = Bar(3, 45000, 45010, bkGroup);
    TKX_BarNode *multi = Bar(4, 45000, 45010, bkMulti, group);
    TKX_BarNode *timeSpace = Bar(5, 45000, 45010, bkTimeSpace);
    TKX_CalendarRow *row = Work().GetRow(5);
    row->AddBar(multi);
    // The multi bar sits one level deeper than the time-space bar.
    EXPECT_EQ(row->GetMainBar(), timeSpace);

    TKX_BarNode *standard = Bar(6, 45000, 45001);
    // Both bars are at the top level here, and the standard bar is chosen over the group.
    Work().GetRow(6)->AddBar(group);
    EXPECT_EQ(Work().GetRow(6)->GetMainBar(), standard);
    EXPECT_EQ(Work().GetRow(7)->GetMainBar(), nullptr);
}

TEST_F(LayerTest, ChildQueries)
{
    TKX_BarNode *group = Bar(2, 45000, 45020, bkGroup);
    TKX_BarNode *inner = Bar(3, 45001, 45005, bkGroup, group);
    TKX_BarNode *deep = Bar(4, 45002, 45004, bkStandard, inner);
    TKX_BarNode *late = Bar(6, 45010, 45015, bkStandard, group);
    TKX_BarNode *reversed = Bar(5, 45009, 45003, bkStandard, group);
    // Its dates run past those of the real children, so if it were counted by mistake the latest
    // end would become 45030 instead of 45015.
    Bar(7, 45000, 45030); // not a child

    std::vector<TKX_BarNode *> children;
    // The count of 4 includes deep, a grandchild reached through inner. Mode 1 sorts by start:
    // 45001, 45002, 45003, 45010. The third value exists only because the query corrects the
    // reversed bar, so this call writes to the bars it collects.
    EXPECT_EQ(Work().GetChildBars(group, children, 1), 4);
    EXPECT_EQ(children, (std::vector<TKX_BarNode *>{inner, deep, reversed, late}));
    // A child whose start lay after its end got the two exchanged.
    EXPECT_DOUBLE_EQ(reversed->StartDate, 45003);
    // Mode 2 puts late first, the child with the latest start and end; mode 0 puts inner first,
    // which has the lowest row and the earliest start.
    Work().GetChildBars(group, children, 2);
    EXPECT_EQ(children.front(), late);
    Work().GetChildBars(group, children, 0);
    EXPECT_EQ(children.front(), inner);

    EXPECT_DOUBLE_EQ(Work().GetChildrenStart(group), 45001);
    EXPECT_DOUBLE_EQ(Work().GetChildrenEnd(group), 45015);
    EXPECT_EQ(Work().GetLastEndingChild(group), late);
    EXPECT_EQ(Work().GetChildRowRange(group), (TKX_RowRange{3, 6}));
    EXPECT_EQ(Work().GetChildRowRange(deep), std::nullopt);
    // For a bar without children the two calls differ: the start is 0, but the end falls back to
    // the bar's own end.
    EXPECT_DOUBLE_EQ(Work().GetChildrenStart(deep), 0);
    EXPECT_DOUBLE_EQ(Work().GetChildrenEnd(deep), 45004);
    EXPECT_TRUE(Work().IsChildOf(group, deep));
    EXPECT_FALSE(Work().IsChildOf(inner, late));
    EXPECT_EQ(Work().FindBarInRow(4), deep);
}

TEST_F(LayerTest, OutlineNumbers)
{
    FakeChartHost chart;
    m_document.SetChart(&chart);
    TKX_BarNode *top = Bar(7, 45000, 45020, bkGroup);
    TKX_BarNode *first = Bar(8, 45000, 45010, bkGroup, top);
    Bar(9, 45000, 45002, bkStandard, first);
    TKX_BarNode *second = Bar(10, 45003, 45004, bkStandard, first);

    QString text;
    Work().GetOutlineNumber(top, text);
    // Without hierarchical numbering the outline number is simply the row number.
    EXPECT_EQ(text, QStringLiteral("7"));
    chart.hierarchicalNumbering = true;
    Work().GetOutlineNumber(top, text);
    EXPECT_EQ(text, QStringLiteral("1"));
    // Text in the top bar's table cell replaces its computed number and becomes the prefix for its
    // descendants. The bar second is child 2 of first, which is child 1 of top, giving 4.1.2.
    chart.SetTableCellText(0, m_document.GridRowOf(7, 0), QStringLiteral("4"));
    Work().GetOutlineNumber(second, text);
    EXPECT_EQ(text, QStringLiteral("4.1.2"));
    // Without a chart the numbering falls back to row numbers. Detaching also matters because the
    // document is a fixture member and outlives the local chart.
    m_document.SetChart(nullptr);
    Work().GetOutlineNumber(second, text);
    EXPECT_EQ(text, QStringLiteral("10"));
}

// The layer's order goes to every row without settings of its own, and the chart repaints once
// for the layer, not once per row.
TEST_F(LayerTest, OrderOfPaintGoesToTheRowsWithoutOwnSettingsWithOneRepaint)
{
    FakeChartHost chart;
    m_document.SetChart(&chart);
    m_document.SetRowCount(200);
    Work().GetRow(3)->SetOrderOfPaint(gNone);
    Work().GetRow(3)->SetOwnSettings(true);
    // Cleared after the setup so that repaints caused by the earlier calls don't enter the count.
    chart.invalidates = 0;
    Work().SetOrderOfPaint(gInFront);
    EXPECT_EQ(chart.invalidates, 1);
    EXPECT_EQ(Work().OrderOfPaint(), gInFront);
    for (int row = 1; row <= 200; ++row)
        ASSERT_EQ(Work().GetRow(row)->OrderOfPaint(), row == 3 ? gNone : gInFront) << "row " << row;
    m_document.SetChart(nullptr);
}

TEST_F(LayerTest, LanesOfAnOpenMultiBar)
{
    constexpr TDateTime monday = 45005; // 23 March 2023 is a Thursday; only the order matters
    TKX_BarNode *multi = Bar(2, monday, monday + 4, bkMulti);

    TKX_BarNode *a = Bar(3, monday, monday + 2, bkStandard, multi);
    TKX_BarNode *b = Bar(4, monday + 2, monday + 4, bkStandard, multi);
    // The row of the multi bar lays out the children, although they stand in rows 3 and 4
    // themselves.
    Work().GetRow(2)->LayoutMultiBar(multi, 0);
    // End of one equals start of the other: one lane.
    EXPECT_EQ(a->DisplayLane, 0);
    EXPECT_EQ(b->DisplayLane, 0);
    EXPECT_EQ(a->DisplayOffset, b->DisplayOffset);

    // The children now span 45005 to 45007 and 45006 to 45009, so they overlap by a day and need
    // two lanes one bar height apart. The date is written directly, hence the second layout call.
    b->StartDate = monday + 1;
    Work().GetRow(2)->LayoutMultiBar(multi, 0);
    EXPECT_NE(a->DisplayLane, b->DisplayLane);
    EXPECT_EQ(std::abs(b->DisplayOffset - a->DisplayOffset), Work().ActBarHeight());
}

TEST_F(LayerTest, AddedLayerTakesTheDocumentRowsAndReportsItself)
{
    std::vector<std::pair<int, int>> events;
    m_document.OnLayerChanged = [&](int layer, int, TKX_Event kind) { events.emplace_back(layer, kind); };
    const int changes = m_document.ChangeCount();
    const int index = m_document.Layers().AddLayer({.Caption = QStringLiteral("Haupt"),
                                                    .Color = 0xFFFFFF,
                                                    .ActBarHeight = 14,
                                                    .ActRowHeight = 30,
                                                    .PasBarHeight = 7,
                                                    .PasRowHeight = 15,
                                                    .ParentId = 1,
                                                    .Category = latMainLayer});
    // Two layers exist already, so the new one gets index 2. The assertion stops the test before a
    // failed insertion could lead to a null layer.
    ASSERT_EQ(index, 2);
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(index);
    EXPECT_EQ(layer->GetRowCount(), 50);
    EXPECT_EQ(layer->Name, QStringLiteral("Layer 2"));
    EXPECT_EQ(layer->LayerNum(), 2);
    EXPECT_EQ(layer->ActBarHeight(), 14);
    EXPECT_EQ(layer->PasRowHeight(), 15);
    EXPECT_EQ(layer->GetRowHeight(1), 15); // a passive layer shows its rows at the passive height
    EXPECT_EQ(events.back(), std::make_pair(2, int(evLayerAddedUnderParent)));
    // Adding the layer counts as a single document change, and so does the deletion below.
    EXPECT_EQ(m_document.ChangeCount(), changes + 1);

    m_document.Layers().DeleteLayer(index);
    EXPECT_EQ(events.back(), std::make_pair(2, int(evLayerDeleted)));
    EXPECT_EQ(m_document.Layers().Count(), 2);
    EXPECT_EQ(m_document.ChangeCount(), changes + 2);
}

TEST_F(LayerTest, RemoveDerivedLayersKeepsWorkingAndTargetLayers)
{
    m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Haupt"), .ParentId = 0, .Category = latMainLayer});
    m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Hist"), .ParentId = 0, .Category = latHistoryLayer});
    // Main and history layers count as derived and go; the layers at index 0 and 1 remain.
    m_document.Layers().RemoveDerivedLayers();
    ASSERT_EQ(m_document.Layers().Count(), 2);
    EXPECT_EQ(m_document.Layers().GetSollIstLayer(), m_document.Layers().GetItem(1));
}

TEST_F(LayerTest, RowHeightsFollowTheLayerState)
{
    Work().SetActRowHeight(30);
    EXPECT_EQ(Work().GetRowHeight(1), 30);
    EXPECT_EQ(Work().GetRow(2)->TopOffset, 30);
    TKX_CalendarLayer *target = m_document.Layers().GetItem(1);
    target->SetPasRowHeight(9);
    EXPECT_EQ(target->GetRowHeight(5), 9);
    // The passive row remembers the taller active row.
    EXPECT_EQ(target->GetRow(5)->SavedHeight, 30);

    TKX_CalendarRow *own = Work().GetRow(4);
    own->SetOwnSettings(true);
    // A row with its own settings keeps its saved height: the 12 requested next is ignored in
    // favour of 50.
    own->SavedHeight = 50;
    Work().SetRowHeightAt(4, 12);
    EXPECT_EQ(Work().GetRowHeight(4), 50);
    // Rows 1 to 3 at 30 plus row 4 at 50 put row 5 at 140.
    EXPECT_EQ(Work().GetRow(5)->TopOffset, 3 * 30 + 50);
}

TEST_F(LayerTest, MovingAGroupTakesItsChildrenAlong)
{
    TKX_BarNode *group = Bar(2, 45005, 45010, bkGroup);
    TKX_BarNode *first = Bar(3, 45005, 45006, bkStandard, group);
    TKX_BarNode *second = Bar(4, 45007, 45010, bkStandard, group);
    TKX_BarNode *other = Bar(6, 45005, 45006);

    // The whole group shifts by two rows, from 2, 3, 4 to 4, 5, 6, which collides with the bar in
    // row 6. A row is inserted for that bar, hence 51 rows afterwards.
    Work().MoveGroupRows(group, 2, 4);
    EXPECT_EQ(group->Row, 4);
    EXPECT_EQ(first->Row, 5);
    EXPECT_EQ(second->Row, 6);
    // The bar that stood in the way got a row of its own below the group.
    EXPECT_EQ(other->Row, 7);
    EXPECT_EQ(m_document.RowCount(), 51);
    EXPECT_FALSE(m_document.IsUpdating());

    // A group whose children would run past the last row stays where it is.
    Work().MoveGroupRows(group, 4, 50);
    // Moving to row 50 would put the second child in row 52 of 51, so the move is refused as a
    // whole.
    EXPECT_EQ(group->Row, 4);
}

TEST_F(LayerTest, HistoryCopyOfALayer)
{
    Work().SetColor(kBlue);
    Work().ColStandardbalken = kRed;
    TKX_BarNode *group = Bar(2, 45005, 45010, bkGroup);
    TKX_BarNode *child = Bar(3, 45005, 45006, bkStandard, group);
    child->SetSerial(45000.125);

    const int changes = m_document.ChangeCount();
    const int index = m_document.Layers().AddCopyLayer(0, latHistoryLayer, true);
    // The copy goes directly behind its source, which pushes the target layer from index 1 to 2.
    ASSERT_EQ(index, 1);
    TKX_CalendarLayer *copy = m_document.Layers().GetItem(1);
    EXPECT_EQ(copy->Category, latHistoryLayer);
    EXPECT_EQ(copy->ParentID, Work().LayerNum());
    EXPECT_EQ(copy->Color(), kBlue);
    EXPECT_EQ(copy->ColStandardbalken, kRed);
    EXPECT_EQ(copy->LayerNum(), 1);
    EXPECT_EQ(m_document.Layers().GetItem(2)->Category, latSollIstLayer);
    EXPECT_EQ(m_document.ChangeCount(), changes + 1);

    // Checked before the front() calls below, which need bars to be present in the copied rows.
    ASSERT_EQ(copy->Bars().Count(), 2);
    TKX_BarNode *copiedGroup = copy->GetRow(2)->Bars().front();
    TKX_BarNode *copiedChild = copy->GetRow(3)->Bars().front();
    EXPECT_EQ(copiedGroup->Kind, bkGroup);
    EXPECT_DOUBLE_EQ(copiedChild->StartDate, 45005);
    // The parent link must point to the group inside the copy; a link to the source's group would
    // tie the two layers together.
    EXPECT_EQ(copiedChild->ParentBar, copiedGroup);
    EXPECT_FALSE(copiedChild->Selected);
}

TEST_F(LayerTest, FloatOfAGroupChildWithoutLinks)
{
    // The fraction 17/24 is 17:00, so the group ends on Friday afternoon and the first child on
    // Wednesday afternoon.
    TKX_BarNode *group = Bar(2, 45005, 45009 + 17.0 / 24, bkGroup); // Monday to Friday
    TKX_BarNode *child = Bar(3, 45005, 45007 + 17.0 / 24, bkStandard, group);
    // A second child holds the group's end on Friday when the day list re-applies the dates.
    Bar(4, 45008, 45009 + 17.0 / 24, bkStandard, group);
    // The buffer is counted in days from the day list, so it stays 0 until that list is built.
    EXPECT_EQ(Work().GetGroupChildBuffer(group, child), 0); // no day list yet
    m_document.BuildDayList(45000, 45030);
    EXPECT_DOUBLE_EQ(group->EndDate, 45009 + 17.0 / 24);
    // Wednesday to Friday, both counted, less the Friday itself: two days.
    EXPECT_EQ(Work().GetGroupChildBuffer(group, child), 2);
}

TEST_F(LayerTest, RowOffsetsFollowEveryChangeOfTheLayout)
{
    TKX_CalendarLayerItems &layers = m_document.Layers();
    TKX_CalendarLayer &second = *layers.GetItem(1);
    // The offsets interleave the visible layers' rows: document row by row, layers in order.
    auto check = [&](const char *what) {
        // Recomputes the expected offsets independently by adding up heights. A hidden row still
        // gets the current offset but adds nothing for the rows after it. A failed assertion
        // leaves just this lambda, so the remaining changes are still applied and checked.
        layers.UpdateRowOffsets();
        int offset = 0;
        for (int r = 1; r <= m_document.RowCount(); ++r)
            for (const auto &layer : layers) {
                if (!layer->Visible())
                    continue;
                const TKX_CalendarRow &row = *layer->GetRow(r);
                ASSERT_EQ(row.TopOffset, offset) << what << ", row " << r << " of layer " << layer->Index();
                if (row.Visible())
                    offset += row.Height();
            }
    };
    check("at the start");
    struct Change {
        const char *what;
        std::function<void()> apply;
    };
    // The entries run in sequence on the same document and build on one another, so their order
    // matters. The last one deletes whatever layer then stands at index 0, so the reference second
    // must not be used after the loop.
    const Change changes[] = {
        {"a taller row", [&] { Work().GetRow(3)->SetHeight(40); }},
        {"a height stored quietly", [&] { Work().GetRow(5)->SetHeightValue(7); }},
        {"a hidden row", [&] { Work().GetRow(2)->SetVisible(false); }},
        {"a second visible layer", [&] { second.SetVisible(true); }},
        {"one layer's own offsets", [&] { second.SetRowHeightAt(4, 30); }},
        {"the layers swapped", [&] { layers.Move(1, 0); }},
        {"more document rows", [&] { m_document.SetRowCount(60); }},
        {"a row moved", [&] { Work().MoveRow(0, 8); }},
        {"a layer added", [&] { layers.AddLayer({.Caption = QStringLiteral("Neu"), .ParentId = 0}); }},
        {"a layer deleted", [&] { layers.DeleteLayer(0); }},
    };
    for (const Change &change : changes) {
        change.apply();
        check(change.what);
    }
    // A layer colour reaches its rows without settings of their own.
    Work().SetColor(kRed);
    layers.UpdateRowOffsets();
    EXPECT_EQ(Work().GetRow(1)->Color(), kRed);
}
