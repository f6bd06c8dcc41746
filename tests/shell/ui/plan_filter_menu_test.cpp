/*
 * Drives the filter menu and the date moving command of a plan window opened with the example
 * plan. The plan's commands object holds the menu and two hooks, AskFilterValues and AskNewDate,
 * which the tests set to answer in place of dialogs. A filter's effect is measured by counting the
 * visible rows of the first layer, and its state is read from the filter field and the main
 * window's filter action.
 */
#include "plan_window_fixture.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/styles/filter_field.h"
#include "document/styles/filter_file.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

class PlanFilterMenuTest : public PlanWindowFixture
{
protected:
    // Layers are counted from 0 but rows from 1, hence the loop up to and including the row count.
    static int VisibleRows(const TKX_BarDocument &document)
    {
        const TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
        int shown = 0;
        for (int row = 1; row <= layer.GetRowCount(); ++row)
            shown += layer.GetRow(row)->Visible() ? 1 : 0;
        return shown;
    }

    QAction *FilterAction() const { return m_window->Actions().Action(QStringLiteral("acViewFilterAct")); }
};

} // namespace

TEST_F(PlanFilterMenuTest, TheMenuOffersTheProfilesFiltersAndTheButtonShowsIt)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_PlanWindowCommands &commands = window.PlanCommands();
    QStringList names;
    for (QAction *entry : commands.FilterMenu()->actions())
        names << entry->text();
    // The order matters to the next test, which takes "Firma" as entry 1.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Nicht erledigt"), QStringLiteral("Firma")}));
    EXPECT_EQ(FilterAction()->menu(), commands.FilterMenu());
    EXPECT_FALSE(FilterAction()->isChecked());
    EXPECT_TRUE(window.FilterField()->text().isEmpty());
}

TEST_F(PlanFilterMenuTest, AFilterIsAskedAppliedSwitchedAndRemoved)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_PlanWindowCommands &commands = window.PlanCommands();
    TKX_BarDocument &document = window.BarDocument();
    const int allRows = VisibleRows(document);
    QAction *firma = commands.FilterMenu()->actions().at(1);

    // Cancel in the value dialog applies nothing.
    int asked = 0;
    // Returning false means Cancel. The counter shows that the question was really reached, since
    // unchanged rows alone would not.
    commands.AskFilterValues = [&asked](TKX_FilterFile &) {
        ++asked;
        return false;
    };
    firma->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(commands.FilterActive());
    EXPECT_EQ(VisibleRows(document), allRows);

    // A firm no bar names: every row of a bar is hidden.
    commands.AskFilterValues = [](TKX_FilterFile &filter) {
        // The value is written into the filter handed over, which is then applied.
        filter.GetField(0)->Value = QStringLiteral("Keine solche Firma");
        return true;
    };
    firma->trigger();
    EXPECT_TRUE(commands.FilterActive());
    const int filteredRows = VisibleRows(document);
    EXPECT_LT(filteredRows, allRows);
    EXPECT_EQ(window.FilterField()->text(), QStringLiteral("Firma"));
    EXPECT_TRUE(FilterAction()->isChecked());

    // The filter field switches it off and on again.
    QTest::mouseClick(window.FilterField(), Qt::LeftButton);
    // Parentheses mark a filter that is kept but switched off: all rows show, and the next click
    // brings it back with the same value.
    EXPECT_EQ(window.FilterField()->text(), QStringLiteral("(Firma)"));
    EXPECT_EQ(VisibleRows(document), allRows);
    EXPECT_FALSE(FilterAction()->isChecked());
    QTest::mouseClick(window.FilterField(), Qt::LeftButton);
    EXPECT_EQ(window.FilterField()->text(), QStringLiteral("Firma"));
    EXPECT_EQ(VisibleRows(document), filteredRows);

    // The filter action removes it.
    FilterAction()->trigger();
    // Unlike switching off, this drops the filter: none is applied any more and the field is
    // empty.
    EXPECT_FALSE(commands.FilterActive());
    EXPECT_EQ(commands.AppliedFilter(), nullptr);
    EXPECT_TRUE(window.FilterField()->text().isEmpty());
    EXPECT_FALSE(FilterAction()->isChecked());
    EXPECT_EQ(VisibleRows(document), allRows);

    // Reading the filters again while one is applied shows every row again first.
    firma->trigger();
    // The hook set above is still in place and answers again. Rows must be hidden here for the
    // next check to mean anything.
    ASSERT_LT(VisibleRows(document), allRows);
    commands.FillFilterMenu();
    EXPECT_EQ(VisibleRows(document), allRows);
    // Refilling replaces the entries and does not add to them, so there are still two.
    EXPECT_EQ(commands.FilterMenu()->actions().size(), 2);
}

TEST_F(PlanFilterMenuTest, MovingDatesAsksTheWindowsDateQuestion)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_BarNode *bar = document.Layers().GetItem(0)->GetRow(1)->GetMainBar();
    ASSERT_NE(bar, nullptr);
    const TDateTime start = bar->StartDate;
    // The command works on the selected bar.
    bar->SetSelected(true);
    TDateTime asked = 0;
    // The first argument is the date offered, the second takes the answer. TDateTime counts days,
    // so 7 is one week.
    window.PlanCommands().AskNewDate = [&asked](TDateTime given, TDateTime &newDate) {
        asked = given;
        newDate = given + 7;
        return true;
    };
    // Brings the action's enabled state up to date with the new selection before it is checked.
    m_window->Actions().UpdateMainActions();
    QAction *move = m_window->Actions().Action(QStringLiteral("acEditTerminMove"));
    ASSERT_TRUE(move->isEnabled());
    move->trigger();
    EXPECT_EQ(asked, start);
    EXPECT_EQ(bar->StartDate, start + 7);

    // Cancel moves nothing.
    window.PlanCommands().AskNewDate = [](TDateTime, TDateTime &) { return false; };
    move->trigger();
    // The bar is still selected, so a second move would have given start + 14.
    EXPECT_EQ(bar->StartDate, start + 7);
}
