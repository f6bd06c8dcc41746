#include "table_fixture.h"

#include "document/commands/plan_commands.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_writer_test_access.h"
#include "views/ui/chart_commands.h"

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

namespace
{

// How the planner makes a bar in the inserted row.
enum class Making { Typed, Drawn, Pasted };

struct MakeCase {
    const char *how;
    Making making;
    int inserted;            // the row inserted above (so the new row gets that number)
    std::vector<int> groups; // the rows of the groups around it, the innermost first
    const char *numbers;     // of rows 1..10 after the insertion, which the new bar keeps
    // Of rows 1..11 after a paste, which puts the bar into a row of its own in front of the row.
    const char *pasted = nullptr;
};

class BarMadeInAnInsertedRow : public InsertedRowNumbers, public ::testing::WithParamInterface<MakeCase>
{
protected:
    TKX_BarNode *Main(int row) const { return Layer(0).GetRow(row)->GetMainBar(); }

    // Activity and start typed into the row's cells, Enter after each, as a planner types them.
    void TypeInto(int row)
    {
        const int t = m_chart.Rows().GridRowOf(row, Layer(0).Index());
        Type(Col("Vorgang"), t, QStringLiteral("Neu"));
        Type(Col("Beginn"), t, QStringLiteral("11.3."));
    }

    // A bar drawn with the mouse over Monday 11 to Wednesday 13 March in the row.
    void DrawInto(int row)
    {
        QWidget *box = m_chart.PaintBox();
        m_chart.UpdateScrollBars();
        m_chart.PaintBox()->PaintToImage();
        const TKX_CalendarRow &target = *Layer(0).GetRow(row);
        const QPoint from = PointOf(Day(3, 11), target, 3);
        const QPoint to = PointOf(Day(3, 13), target, 3);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint pos : {from + QPoint(8, 0), to}) {
            QMouseEvent move(QEvent::MouseMove, pos, box->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(box, &move);
        }
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Activity 3 (row 10 below the inserted row), moved to Monday 11 to Wednesday 13 March
    // before the plan's undo starts, copied and pasted into the row.
    void PasteInto(int row)
    {
        Focus(Col("Vorgang"), m_chart.Rows().GridRowOf(10, Layer(0).Index()));
        m_chart.Commands().Copy();
        Focus(Col("Vorgang"), m_chart.Rows().GridRowOf(row, Layer(0).Index()));
        m_chart.Commands().Paste();
    }
};

} // namespace

// A bar typed, drawn or pasted into a row inserted inside a group becomes a member of the group that
// numbered the row (the innermost one): the row keeps its number, the groups after it keep
// theirs, the groups around it end with the new bar, one undo takes the bar's dates and its
// membership back together, and the plan file keeps the membership.
TEST_P(BarMadeInAnInsertedRow, JoinsTheGroupAroundTheRow)
{
    const MakeCase &c = GetParam();
    MakePlan();
    // The activity of the last row (a top-level one) is the one copied for pasting.
    Main(9)->Duration = 3;
    Main(9)->SetStartDate(Day(3, 11));
    m_document.SetUndoFolder(m_undoFolder.path());
    m_document.EnableUndo();
    ASSERT_TRUE(plan_commands::InsertRows(m_document, {c.inserted}).Changed);
    ASSERT_EQ(Numbers(10).join(u' ').toStdString(), c.numbers);
    const TDateTime groupStart = Main(1)->StartDate;
    const TDateTime groupEnd = Main(1)->EndDate;
    ASSERT_LT(groupEnd, Day(3, 6));

    if (c.making == Making::Typed)
        TypeInto(c.inserted);
    else if (c.making == Making::Drawn)
        DrawInto(c.inserted);
    else
        PasteInto(c.inserted);
    TKX_BarNode *made = Main(c.inserted);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->Kind, bkUndated);
    ASSERT_EQ(std::floor(made->StartDate), Day(3, 11));
    EXPECT_EQ(made->ParentBar, Main(c.groups.front()));
    const std::string numbers = c.pasted ? c.pasted : c.numbers;
    const int last = c.pasted ? 11 : 10;
    EXPECT_EQ(Numbers(last).join(u' ').toStdString(), numbers);
    // Also when the number column is made anew, as after the next command that renumbers.
    Coupling().UpdateRowNumbers();
    EXPECT_EQ(Numbers(last).join(u' ').toStdString(), numbers) << "renumbered";
    QString outline;
    Layer(0).GetOutlineNumber(made, outline);
    EXPECT_EQ(outline, Numbers(last)[c.inserted - 1]);
    // Every group around the row ends with the new bar now, in the table too.
    for (const int g : c.groups) {
        EXPECT_EQ(Main(g)->StartDate, groupStart) << "group in row " << g;
        EXPECT_EQ(Main(g)->EndDate, made->EndDate) << "group in row " << g;
        EXPECT_EQ(Cell("Ende", m_chart.Rows().GridRowOf(g, Layer(0).Index())), Cell("Ende", m_chart.Rows().GridRowOf(c.inserted, Layer(0).Index())))
            << "group in row " << g;
    }

    // Saved and read back: the membership stays.
    const QStringList lines = WritePlan(m_document);
    {
        TKX_BarDocument loaded;
        TKX_PlanFileReader(loaded).ReadPlan(lines);
        const TKX_CalendarLayer &layer = *loaded.Layers().GetItem(0);
        const TKX_BarNode *again = layer.GetRow(c.inserted)->GetMainBar();
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again->ParentBar, nullptr);
        EXPECT_EQ(again->ParentBar->Row, c.groups.front());
        EXPECT_EQ(layer.GetRow(1)->GetMainBar()->EndDate, made->EndDate);
    }

    // One undo takes the dates back and the bar out of the group: the groups end as before.
    ASSERT_EQ(m_document.Undo(), 0);
    const TKX_BarNode *back = Main(c.inserted);
    EXPECT_TRUE(back == nullptr || (back->Kind == bkUndated && back->ParentBar == nullptr));
    for (const int g : c.groups) {
        EXPECT_EQ(Main(g)->StartDate, groupStart) << "group in row " << g;
        EXPECT_EQ(Main(g)->EndDate, groupEnd) << "group in row " << g;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BarMadeInAnInsertedRow,
    ::testing::Values(
        MakeCase{"TypedIntoTheOuterGroup", Making::Typed, 6, {1}, "1 1.1 1.2 1.2.1 1.2.2 1.3 1.4 2 2.1 3"},
        MakeCase{"TypedIntoTheInnerGroup", Making::Typed, 5, {3, 1}, "1 1.1 1.2 1.2.1 1.2.2 1.2.3 1.3 2 2.1 3"},
        MakeCase{"DrawnIntoTheOuterGroup", Making::Drawn, 6, {1}, "1 1.1 1.2 1.2.1 1.2.2 1.3 1.4 2 2.1 3"},
        MakeCase{"DrawnIntoTheInnerGroup", Making::Drawn, 5, {3, 1}, "1 1.1 1.2 1.2.1 1.2.2 1.2.3 1.3 2 2.1 3"},
        MakeCase{"PastedIntoTheOuterGroup", Making::Pasted, 6, {1}, "1 1.1 1.2 1.2.1 1.2.2 1.3 1.4 2 2.1 3",
                 "1 1.1 1.2 1.2.1 1.2.2 1.3 1.4 1.5 2 2.1 3"},
        MakeCase{"PastedIntoTheInnerGroup", Making::Pasted, 5, {3, 1}, "1 1.1 1.2 1.2.1 1.2.2 1.2.3 1.3 2 2.1 3",
                 "1 1.1 1.2 1.2.1 1.2.2 1.2.3 1.2.4 1.3 2 2.1 3"}),
    [](const ::testing::TestParamInfo<MakeCase> &info) { return std::string(info.param.how); });

// A bar made in a row after a group's last member is no member: that row is outside the group.
TEST_F(BarMadeInAnInsertedRow, ABarMadeBelowAGroupsLastMemberStaysOutsideIt)
{
    MakePlan();
    ASSERT_TRUE(plan_commands::InsertRows(m_document, {7}).Changed);
    TypeInto(7);
    ASSERT_NE(Main(7), nullptr);
    EXPECT_EQ(Main(7)->ParentBar, nullptr);
    Coupling().UpdateRowNumbers();
    EXPECT_EQ(Numbers(10).join(u' ').toStdString(), "1 1.1 1.2 1.2.1 1.2.2 1.3 2 3 3.1 4");
}

// An activity's name typed alone into a row inside a group makes an undated entry, which the
// plan file keeps in no group: the row is numbered by its place in the group as while it was
// empty, and the groups after it keep their numbers, also when the numbers are made anew.
TEST_F(BarMadeInAnInsertedRow, ANameTypedAloneKeepsTheRowsNumber)
{
    MakePlan();
    ASSERT_TRUE(plan_commands::InsertRows(m_document, {6}).Changed);
    Type(Col("Vorgang"), m_chart.Rows().GridRowOf(6, Layer(0).Index()), QStringLiteral("Neu"));
    ASSERT_NE(Main(6), nullptr);
    ASSERT_EQ(Main(6)->Kind, bkUndated);
    Coupling().UpdateRowNumbers();
    EXPECT_EQ(Numbers(10).join(u' ').toStdString(), "1 1.1 1.2 1.2.1 1.2.2 1.3 1.4 2 2.1 3");
}
