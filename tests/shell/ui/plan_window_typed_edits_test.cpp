#include "plan_window_edit_fixture.h"

#include "document/scheduling/link_node.h"

namespace
{

using PlanWindowTypedEditsTest = PlanWindowEditFixture;

constexpr TDateTime kWorkStart = 8.0 / 24;
constexpr TDateTime kWorkEnd = 17.0 / 24;

} // namespace

// "Baustrom und Bauwasser" (row 3, table row 5, 03.03.-05.03.2025) starts with "Bauzaun stellen"
// (03.03.-04.03.) by a start-start link and is followed by "Kran aufstellen" (row 4, table row 7,
// from 06.03.). A start typed later than the link needs is taken: the bar keeps its three days,
// the predecessor stays, the link's gap grows, the successor follows; one undo takes it back.
TEST_F(PlanWindowTypedEditsTest, AStartTypedForABarWithAPredecessorIsTaken)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    const int start = ColumnOf(window, 1);
    const int end = ColumnOf(window, 2);
    const TKX_BarNode &fence = *Working(window).GetRow(2)->GetMainBar();
    const TKX_BarNode &power = *Working(window).GetRow(3)->GetMainBar();
    ASSERT_EQ(power.GetActivityPlainText(), QStringLiteral("Baustrom und Bauwasser"));
    ASSERT_EQ(power.InLinks.size(), 1u);
    ASSERT_EQ(power.InLinks.front()->FromBar, &fence);
    ASSERT_EQ(power.InLinks.front()->LinkType, ltStartStart);
    ASSERT_EQ(window.Table().Cells(start, 5), QStringLiteral("03.03.2025"));
    const int undo = document.UndoPosition();

    Type(window, start, 5, QStringLiteral("20.03.2025"));
    EXPECT_DOUBLE_EQ(power.StartDate, 45736 + kWorkStart); // Thursday 20 March
    EXPECT_DOUBLE_EQ(power.EndDate, 45740 + kWorkEnd);     // Monday 24 March
    EXPECT_EQ(power.Duration, 3);
    EXPECT_DOUBLE_EQ(fence.StartDate, 45719 + kWorkStart);
    EXPECT_DOUBLE_EQ(fence.EndDate, 45720 + kWorkEnd);
    // Monday 3 to Thursday 20 March: thirteen working days on.
    EXPECT_EQ(power.InLinks.front()->GetGap(), 13);
    const TKX_BarNode &crane = *Working(window).GetRow(4)->GetMainBar();
    EXPECT_DOUBLE_EQ(crane.StartDate, 45741 + kWorkStart); // Tuesday 25 March
    EXPECT_EQ(window.Table().Cells(start, 7), QStringLiteral("25.03.2025"));
    EXPECT_EQ(window.Table().Cells(start, 5), QStringLiteral("20.03.2025"));
    EXPECT_EQ(window.Table().Cells(end, 5), QStringLiteral("24.03.2025"));
    EXPECT_EQ(window.Table().Cells(start, 3), QStringLiteral("03.03.2025"));
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    Trigger("acEditUndo");
    const TKX_BarNode &back = *Working(window).GetRow(3)->GetMainBar();
    EXPECT_DOUBLE_EQ(back.StartDate, 45719 + kWorkStart);
    EXPECT_EQ(window.Table().Cells(start, 5), QStringLiteral("03.03.2025"));
    EXPECT_EQ(window.Table().Cells(start, 7), QStringLiteral("06.03.2025"));
}

// Undoing a bar drawn into an empty row of the 500-row example gives back all 500 rows, and
// the table shows them.
TEST_F(PlanWindowTypedEditsTest, UndoingADrawnBarKeepsEveryRow)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    ASSERT_EQ(document.RowCount(), 500);
    int row = 51;
    while (row < 500 && Working(window).GetRow(row)->HasBars())
        ++row;
    ASSERT_LT(row, 500);
    const int tableRows = window.Table().RowCount();
    const int undo = document.UndoPosition();

    Draw(window, row, 45736, 45740);
    ASSERT_TRUE(Working(window).GetRow(row)->HasBars());
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    Trigger("acEditUndo");
    EXPECT_EQ(document.RowCount(), 500);
    EXPECT_FALSE(Working(window).GetRow(row)->HasBars());
    EXPECT_EQ(window.Table().RowCount(), tableRows);
    EXPECT_EQ(document.UndoPosition(), undo);
}
