#include "document/plan/outline_numbers.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_scheduler.h"
#include "document/support/fake_chart_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

class OutlineNumbersTest : public ::testing::Test
{
protected:
    OutlineNumbersTest() { m_document.SetChart(&m_chart); }
    ~OutlineNumbersTest() override { m_document.SetChart(nullptr); }

    TKX_CalendarLayer &Work() { return *m_document.Layers().GetItem(0); }

    TKX_BarNode *Bar(int row, TKX_BarKind kind = bkStandard, TKX_BarNode *parent = nullptr)
    {
        TKX_BarNode *bar = Work().Bars().AddBar();
        bar->Row = row;
        bar->Kind = kind;
        bar->StartDate = 45000 + row;
        bar->EndDate = 45001 + row;
        bar->ParentBar = parent;
        Work().GetRow(row)->AddBar(bar);
        return bar;
    }

    // Every bar's number from the one walk, next to the layer's own numbering of it.
    std::vector<std::pair<QString, QString>> BothNumbers()
    {
        const TKX_OutlineNumbers numbers(Work());
        std::vector<std::pair<QString, QString>> both;
        for (const auto &bar : Work().Bars()) {
            QString own;
            Work().GetOutlineNumber(bar.get(), own);
            both.emplace_back(numbers.Of(*bar), own);
        }
        return both;
    }

    FakeChartHost m_chart;
    TKX_BarDocument m_document;
};

} // namespace

TEST_F(OutlineNumbersTest, ChildrenCountByRowWhateverOrderTheyWereMadeIn)
{
    m_chart.hierarchicalNumbering = true;
    TKX_BarNode *top = Bar(2, bkGroup);
    // Made bottom-up: the places still follow the rows.
    TKX_BarNode *late = Bar(8, bkStandard, top);
    TKX_BarNode *inner = Bar(5, bkGroup, top);
    TKX_BarNode *deep = Bar(7, bkStandard, inner);
    TKX_BarNode *deeper = Bar(6, bkStandard, inner);
    TKX_BarNode *first = Bar(3, bkStandard, top);
    // A coordination bar's partner is listed with its children by the layer, but is no child.
    TKX_BarNode *partner = Bar(4);
    partner->CoordinationBar = top;
    m_chart.SetTableCellText(0, m_document.GridRowOf(2, 0), QStringLiteral("3"));

    const TKX_OutlineNumbers numbers(Work());
    EXPECT_EQ(numbers.Of(*top), QStringLiteral("3"));
    EXPECT_EQ(numbers.Of(*first), QStringLiteral("3.1"));
    EXPECT_EQ(numbers.Of(*inner), QStringLiteral("3.2"));
    EXPECT_EQ(numbers.Of(*deeper), QStringLiteral("3.2.1"));
    EXPECT_EQ(numbers.Of(*deep), QStringLiteral("3.2.2"));
    EXPECT_EQ(numbers.Of(*late), QStringLiteral("3.3"));
    EXPECT_EQ(numbers.Of(*partner), QStringLiteral("1"));
    for (const auto &[walk, own] : BothNumbers())
        EXPECT_EQ(walk, own);
}

TEST_F(OutlineNumbersTest, BarsOfOneRowKeepTheLayersOrder)
{
    m_chart.hierarchicalNumbering = true;
    TKX_BarNode *top = Bar(2, bkGroup);
    TKX_BarNode *a = Bar(4, bkStandard, top);
    TKX_BarNode *b = Bar(3, bkStandard, top);
    TKX_BarNode *c = Bar(3, bkStandard, top);
    const TKX_OutlineNumbers numbers(Work());
    EXPECT_EQ(numbers.Of(*b), QStringLiteral("1.1"));
    EXPECT_EQ(numbers.Of(*c), QStringLiteral("1.2"));
    EXPECT_EQ(numbers.Of(*a), QStringLiteral("1.3"));
    EXPECT_EQ(numbers.PlaceOf(*top), 0);
    for (const auto &[walk, own] : BothNumbers())
        EXPECT_EQ(walk, own);
}

TEST_F(OutlineNumbersTest, WithoutHierarchicalNumberingOrTableTheRowCounts)
{
    TKX_BarNode *top = Bar(6, bkGroup);
    TKX_BarNode *child = Bar(7, bkStandard, top);
    EXPECT_EQ(TKX_OutlineNumbers(Work()).Of(*child), QStringLiteral("7"));
    m_chart.hierarchicalNumbering = true;
    m_chart.hasTable = false;
    EXPECT_EQ(TKX_OutlineNumbers(Work()).Of(*child), QStringLiteral("1.1"));
    for (const auto &[walk, own] : BothNumbers())
        EXPECT_EQ(walk, own);
}

TEST_F(OutlineNumbersTest, ADamagedHierarchyThatLoopsStopsWhereTheLayerStops)
{
    m_chart.hierarchicalNumbering = true;
    TKX_BarNode *a = Bar(2, bkGroup);
    TKX_BarNode *b = Bar(3, bkGroup, a);
    a->ParentBar = b;
    TKX_BarNode *leaf = Bar(4, bkStandard, b);
    m_chart.SetTableCellText(0, m_document.GridRowOf(3, 0), QStringLiteral("7"));
    const TKX_OutlineNumbers numbers(Work());
    // leaf -> b -> a -> b (passed): the walk ends at b, whose row shows "7".
    EXPECT_EQ(numbers.Of(*leaf), QStringLiteral("7.1.1.2"));
    for (const auto &[walk, own] : BothNumbers())
        EXPECT_EQ(walk, own);
}

TEST_F(OutlineNumbersTest, SiblingsFollowTheirTopRowsTextWhenItChangesBetweenNumbers)
{
    m_chart.hierarchicalNumbering = true;
    TKX_BarNode *top = Bar(1, bkGroup);
    TKX_BarNode *inner = Bar(2, bkGroup, top);
    std::vector<TKX_BarNode *> leaves;
    for (int row = 3; row <= 14; ++row)
        leaves.push_back(Bar(row, bkStandard, inner));
    const TKX_OutlineNumbers numbers(Work());
    // The same numbering asked again after the table's row numbers changed, as the table does
    // while it writes its row numbers from the top down.
    const struct
    {
        QString topText;
        QString prefix;
    } cases[] = {
        {QString(), QStringLiteral("1.1.")},
        {QStringLiteral("4"), QStringLiteral("4.1.")},
        {QStringLiteral("12"), QStringLiteral("12.1.")},
        {QString(), QStringLiteral("1.1.")},
    };
    for (const auto &c : cases) {
        m_chart.SetTableCellText(0, m_document.GridRowOf(1, 0), c.topText);
        for (size_t i = 0; i < leaves.size(); ++i)
            EXPECT_EQ(numbers.Of(*leaves[i]), c.prefix + QString::number(i + 1)) << c.topText.toStdString();
        EXPECT_EQ(numbers.Of(*inner), c.prefix.chopped(1));
        for (const auto &[walk, own] : BothNumbers())
            EXPECT_EQ(walk, own);
    }
}

// An empty row inside a group takes a place among the group's members, as an activity there
// would; the members below it count on. Rows outside every group, rows with bars (their own or
// one drawn there) and a plan without hierarchical numbering give no number.
TEST_F(OutlineNumbersTest, AnEmptyRowInsideAGroupIsAMemberOfTheInnermostGroupAroundIt)
{
    m_document.SetRowCount(14);
    TKX_BarNode *top = Bar(2, bkGroup);
    TKX_BarNode *first = Bar(4, bkStandard, top);
    TKX_BarNode *inner = Bar(5, bkMulti, top);
    TKX_BarNode *deep = Bar(7, bkStandard, inner);
    TKX_BarNode *deeper = Bar(10, bkStandard, inner);
    TKX_BarNode *last = Bar(12, bkStandard, top);
    // A bar of its own row 13 drawn in row 9.
    Bar(13)->DisplayRow = 9;
    m_chart.SetTableCellText(0, m_document.GridRowOf(2, 0), QStringLiteral("5"));
    EXPECT_EQ(TKX_OutlineNumbers(Work()).OfRow(3), QString()) << "without hierarchical numbering";

    m_chart.hierarchicalNumbering = true;
    const TKX_OutlineNumbers numbers(Work());
    const struct {
        int row;
        const char *number;
    } rows[] = {
        {1, ""},      // above the group
        {2, ""},      // the group's own row
        {3, "5.1"},   // between the group and its first member
        {4, ""},      // a member's row
        {6, "5.3.1"}, // inside the inner group, before its first member
        {8, "5.3.3"}, // between the inner group's members
        {9, ""},      // a bar drawn there
        {11, "5.4"},  // after the inner group, inside the outer one
        {14, ""},     // after the last member
    };
    for (const auto &r : rows)
        EXPECT_EQ(numbers.OfRow(r.row), QString::fromLatin1(r.number)) << "row " << r.row;
    EXPECT_EQ(numbers.Of(*first), QStringLiteral("5.2"));
    EXPECT_EQ(numbers.Of(*inner), QStringLiteral("5.3"));
    EXPECT_EQ(numbers.Of(*deep), QStringLiteral("5.3.2"));
    EXPECT_EQ(numbers.Of(*deeper), QStringLiteral("5.3.4"));
    EXPECT_EQ(numbers.Of(*last), QStringLiteral("5.5"));
    for (const auto &[walk, own] : BothNumbers())
        EXPECT_EQ(walk, own);
}

// A bar made in a row inside a group joins the group that numbered the row while it was empty
// (the innermost one): alone in its row, dated, without a parent. A row outside the groups'
// rows, a row that held another bar and an undated entry stay out.
TEST_F(OutlineNumbersTest, ABarMadeInAnEmptyRowInsideAGroupJoinsIt)
{
    m_document.SetRowCount(10);
    TKX_BarNode *top = Bar(2, bkGroup);
    TKX_BarNode *inner = Bar(4, bkGroup);
    ASSERT_TRUE(inner->SetParentBar(top));
    ASSERT_TRUE(Bar(6)->SetParentBar(inner));
    TKX_BarNode *beside = Bar(7);
    ASSERT_TRUE(Bar(8)->SetParentBar(top));
    EXPECT_EQ(TKX_OutlineNumbers::GroupAround(Work(), 7), top) << "the row's own bars disregarded";

    const struct {
        int row;
        TKX_BarKind kind;
        const TKX_BarNode *group;
        const char *what;
    } cases[] = {
        {3, bkStandard, top, "between the group and its first member"},
        {5, bkStandard, inner, "inside the inner group"},
        {3, bkUndated, nullptr, "an undated entry"},
        {7, bkStandard, nullptr, "beside a bar that stood there"},
        {9, bkStandard, nullptr, "below the group's last member"},
        {1, bkStandard, nullptr, "above the group"},
    };
    for (const auto &c : cases) {
        TKX_BarNode *made = Bar(c.row, c.kind);
        EXPECT_EQ(JoinGroupAroundRow(*made), c.group != nullptr) << c.what;
        EXPECT_EQ(made->ParentBar, c.group) << c.what;
        Work().Bars().DeleteBar(made);
    }
    EXPECT_EQ(beside->ParentBar, nullptr);
}

// A row that holds only an undated entry outside every group is numbered as an empty row: inside
// a group by its place there, outside every group not at all.
TEST_F(OutlineNumbersTest, ARowWithOnlyAnUndatedEntryIsNumberedAsAnEmptyRow)
{
    m_document.SetRowCount(8);
    TKX_BarNode *top = Bar(2, bkGroup);
    Bar(3, bkUndated);
    TKX_BarNode *member = Bar(4, bkStandard, top);
    Bar(5, bkUndated, top); // an entry in the group holds its place itself
    Bar(6, bkStandard, top);
    Bar(7, bkUndated);
    m_chart.hierarchicalNumbering = true;
    m_chart.SetTableCellText(0, m_document.GridRowOf(2, 0), QStringLiteral("2"));
    const TKX_OutlineNumbers numbers(Work());
    EXPECT_EQ(numbers.OfRow(3), QStringLiteral("2.1"));
    EXPECT_EQ(numbers.Of(*member), QStringLiteral("2.2"));
    EXPECT_EQ(numbers.OfRow(5), QString());
    EXPECT_EQ(numbers.OfRow(7), QString()) << "below the group's last member";
}

// A scheduling operation keeps the layer's numbers while it moves bar after bar: a bar that
// changes its row, its parent or its kind in the operation, and bars that come or go, are
// numbered as the layer numbers them then.
TEST_F(OutlineNumbersTest, NumbersKeptThroughASchedulingOperationFollowTheLayer)
{
    m_chart.hierarchicalNumbering = true;
    TKX_BarNode *top = Bar(1, bkGroup);
    TKX_BarNode *a = Bar(2, bkStandard, top);
    TKX_BarNode *b = Bar(3, bkStandard, top);
    TKX_BarNode *alone = Bar(4);
    Work().Bars().HierarchyChanged();
    const auto own = [this](const TKX_BarNode *bar) {
        QString text;
        Work().GetOutlineNumber(bar, text);
        return text;
    };
    TKX_LinkScheduler::Operation operation(m_document.LinkScheduler());
    ASSERT_NE(m_document.LinkScheduler().RunningOperation(), nullptr);
    const struct {
        const char *change;
        std::function<void()> make;
        std::vector<std::pair<TKX_BarNode **, const char *>> expected;
    } steps[] = {
        {"as made", [] {}, {{&a, "1.1"}, {&b, "1.2"}}},
        {"a second child moves above the first", [&] { a->SetRow(5); b->SetRow(2); a->SetRow(3); },
         {{&b, "1.1"}, {&a, "1.2"}}},
        {"a bar joins the group", [&] { alone->SetParentBar(top); }, {{&b, "1.1"}, {&a, "1.2"}, {&alone, "1.3"}}},
        {"a child leaves the group", [&] { b->SetParentBar(nullptr); }, {{&a, "1.1"}, {&alone, "1.2"}}},
        // The row it leaves stays inside the group, empty: it keeps its place among the members.
        {"a child goes", [&] { Work().Bars().DeleteBar(a); a = nullptr; }, {{&alone, "1.2"}}},
    };
    for (const auto &step : steps) {
        step.make();
        for (const auto &[bar, number] : step.expected) {
            EXPECT_EQ(own(*bar), QString::fromLatin1(number)) << step.change;
            EXPECT_EQ(own(*bar), TKX_OutlineNumbers(Work()).Of(**bar)) << step.change;
        }
    }
}
