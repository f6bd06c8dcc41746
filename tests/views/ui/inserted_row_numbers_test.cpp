#include "table_fixture.h"

#include "document/commands/plan_commands.h"

#include <QStringList>

#include <vector>

namespace
{

// The plan of every case, one entry per row: "G" a group, "a" an activity, each dot in front one
// level deeper (a member of the nearest group above one level up).
//   1 G      1
//   2 .a     1.1
//   3 .G     1.2
//   4 ..a    1.2.1
//   5 ..a    1.2.2
//   6 .a     1.3
//   7 G      2
//   8 .a     2.1
//   9 a      3
const char *const kPlan[] = {"G", ".a", ".G", "..a", "..a", ".a", "G", ".a", "a"};

class InsertedRowNumbers : public TableCoupling
{
protected:
    void MakePlan()
    {
        m_document.SetRowCount(20);
        std::vector<TKX_BarNode *> groups; // the open group of each level
        int row = 0;
        for (const char *entry : kPlan) {
            ++row;
            const QString text = QString::fromLatin1(entry);
            const int level = int(text.count(QLatin1Char('.')));
            TKX_BarNode *bar = Activity(row, QStringLiteral("Vorgang %1").arg(row), Day(3, 4), 2);
            groups.resize(size_t(level));
            if (level > 0)
                bar->SetParentBar(groups.back());
            if (text.endsWith(QLatin1Char('G'))) {
                bar->Kind = bkGroup;
                groups.push_back(bar);
            }
        }
        m_chart.HierarchicalNumberingOn = true;
        Rebuild();
    }

    // The number column of the active layer's rows 1..last.
    QStringList Numbers(int last)
    {
        QStringList numbers;
        for (int r = 1; r <= last; ++r)
            numbers << m_grid.AllCells(0, m_chart.Rows().GridRowOf(r, Layer(0).Index()));
        return numbers;
    }
};

struct InsertCase {
    const char *where;
    std::vector<int> chosen; // the rows chosen before Neue Zeile
    const char *numbers;     // of rows 1..9 and the inserted ones afterwards
};

class InsertedRowNumbersAt : public InsertedRowNumbers, public ::testing::WithParamInterface<InsertCase>
{
};

} // namespace

// Rows inserted with "Neue Zeile" above the chosen rows take their place inside the group around
// them (the innermost one), the members after them count on, and the groups after them keep
// their numbers. A row inserted after a group's last member is a row of its own.
TEST_P(InsertedRowNumbersAt, ARowInsertedInsideAGroupIsNumberedInsideIt)
{
    const InsertCase &c = GetParam();
    MakePlan();
    ASSERT_EQ(Numbers(9).join(u' ').toStdString(), "1 1.1 1.2 1.2.1 1.2.2 1.3 2 2.1 3");
    ASSERT_TRUE(plan_commands::InsertRows(m_document, c.chosen).Changed);
    const int last = 9 + int(c.chosen.size());
    const QStringList numbers = Numbers(last);
    EXPECT_EQ(numbers.join(u' ').toStdString(), c.numbers);
    // What other places show of a bar (its links, its dialogs, the printout) is the number of
    // its row.
    for (int r = 1; r <= last; ++r) {
        TKX_CalendarRow *row = Layer(0).GetRow(r);
        if (!row->HasBars())
            continue;
        QString outline;
        Layer(0).GetOutlineNumber(row->GetMainBar(), outline);
        EXPECT_EQ(outline, numbers[r - 1]) << "row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, InsertedRowNumbersAt,
    ::testing::Values(InsertCase{"AtAGroupsStart", {2}, "1 1.1 1.2 1.3 1.3.1 1.3.2 1.4 2 2.1 3"},
                      InsertCase{"BetweenTwoMembers", {3}, "1 1.1 1.2 1.3 1.3.1 1.3.2 1.4 2 2.1 3"},
                      InsertCase{"InsideTheInnerOfTwoGroups", {5}, "1 1.1 1.2 1.2.1 1.2.2 1.2.3 1.3 2 2.1 3"},
                      InsertCase{"AfterTheInnerGroupInsideTheOuter", {6}, "1 1.1 1.2 1.2.1 1.2.2 1.3 1.4 2 2.1 3"},
                      InsertCase{"AfterAGroupsLastMember", {7}, "1 1.1 1.2 1.2.1 1.2.2 1.3 2 3 3.1 4"},
                      InsertCase{"AfterTheLastGroup", {9}, "1 1.1 1.2 1.2.1 1.2.2 1.3 2 2.1 3 4"},
                      InsertCase{"AboveTheFirstGroup", {1}, "1 2 2.1 2.2 2.2.1 2.2.2 2.3 3 3.1 4"},
                      InsertCase{"TwoRowsAtOnce", {4, 5}, "1 1.1 1.2 1.2.1 1.2.2 1.2.3 1.2.4 1.3 2 2.1 3"},
                      InsertCase{"InTwoGroupsAtOnce", {2, 8}, "1 1.1 1.2 1.3 1.3.1 1.3.2 1.4 2 2.1 2.2 3"}),
    [](const ::testing::TestParamInfo<InsertCase> &info) { return std::string(info.param.where); });

// Without hierarchical numbering every row shows its own number, an inserted one too.
TEST_F(InsertedRowNumbers, WithoutHierarchicalNumberingTheRowsCount)
{
    MakePlan();
    m_chart.HierarchicalNumberingOn = false;
    ASSERT_TRUE(plan_commands::InsertRows(m_document, {3}).Changed);
    EXPECT_EQ(Numbers(10).join(u' ').toStdString(), "1 2 3 4 5 6 7 8 9 10");
}
