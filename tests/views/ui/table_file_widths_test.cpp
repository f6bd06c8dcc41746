/*
 * Checks how column widths and the folded state travel between the table, the plan file and a
 * second, freshly coupled table. The first test sets widths in the grid, writes the plan to lines,
 * changes the source and reads the lines into another document. Loaded widths outlast one column
 * rebuild, after which the columns' own widths count again. The second test passes the coupling a
 * column the table does not have.
 */
#include "table_fixture.h"

#include "document/bars/value_services.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_writer_test_access.h"

namespace
{

// ---- widths kept in the plan file ---------------------------------------------------------------

TEST_F(TableCoupling, ThePlanFileKeepsTheTablesWidthsAndFoldedColumns)
{
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    AddColumn(QStringLiteral("Verborgen"), 0, kText)->SetVisible(false);
    Rebuild();
    TKX_ProfilDef &profile = m_document.Profile();
    TKX_ProfilField &costs = *profile.FindByName(QStringLiteral("Kosten"));
    TKX_ProfilField &hidden = *profile.FindByName(QStringLiteral("Verborgen"));
    profile.FindByName(QStringLiteral("Dauer"))->SetExpanded(false);
    // This rebuild has to come before the widths are set, since a rebuild takes them from the
    // columns again and would undo the 123 and 77.
    Rebuild();
    m_grid.SetColWidths(m_grid.DisplColIndex(Col("Kosten")), 123);
    // The hidden column has no place among the displayed ones, so its width is set by its table
    // column and not by a display index.
    m_grid.SetAllColWidths(Coupling().TableColumnOf(hidden), 77);

    // Saving writes the widths the table shows, hidden columns too.
    EXPECT_EQ(Coupling().TableColumnWidth(costs), 123);
    EXPECT_EQ(Coupling().TableColumnWidth(hidden), 77);
    const QStringList lines = WritePlan(m_document);
    EXPECT_TRUE(lines.contains(QStringLiteral("Breite%1=123").arg(costs.IntName())));
    EXPECT_TRUE(lines.contains(QStringLiteral("Breite%1=77").arg(hidden.IntName())));
    const QString duration = profile.FindByName(QStringLiteral("Dauer"))->IntName();
    EXPECT_TRUE(lines.contains(QStringLiteral("Breite%1=20").arg(duration))) << "a folded column";
    EXPECT_TRUE(lines.contains(QStringLiteral("Expand%1=0").arg(duration)));

    // Reading them back into a plan whose table is coupled: the table takes them, also at the
    // column rebuild the plan window runs after loading.
    m_grid.SetColWidths(m_grid.DisplColIndex(Col("Kosten")), 40);
    profile.FindByName(QStringLiteral("Dauer"))->SetExpanded(true);
    Rebuild();
    TKX_BarDocument loaded;
    TKX_BarCalendar chart;
    TKX_AdvStringGrid grid;
    chart.SetBarDocument(&loaded);
    chart.SetAdvStringGrid(&grid);
    for (int i = 0; i < profile.Count(); ++i) {
        auto copy = std::make_unique<TKX_ProfilField>(&loaded.Profile());
        copy->Assign(*profile.GetField(i));
        loaded.Profile().AddField(std::move(copy));
    }
    loaded.Profile().FindByName(QStringLiteral("Dauer"))->SetExpanded(true);
    // The second table gets its columns before the plan is read, so the reading meets a table
    // already coupled and built.
    chart.TableCoupling().UpdateColumns();
    TKX_PlanFileReader(loaded).ReadPlan(lines);
    TKX_TableCoupling &table = chart.TableCoupling();
    const TKX_ProfilField &loadedCosts = *loaded.Profile().FindByName(QStringLiteral("Kosten"));
    EXPECT_EQ(table.TableColumnWidth(loadedCosts), 123);
    table.UpdateColumns();
    EXPECT_EQ(table.TableColumnWidth(loadedCosts), 123) << "the rebuild after loading";
    EXPECT_EQ(table.TableColumnWidth(*loaded.Profile().FindByName(QStringLiteral("Verborgen"))), 77);
    EXPECT_EQ(table.TableColumnWidth(*loaded.Profile().FindByName(QStringLiteral("Dauer"))), 20);
    EXPECT_FALSE(loaded.Profile().FindByName(QStringLiteral("Dauer"))->Expanded());

    // Later rebuilds take the widths from the columns again.
    const int own = TKX_ValueServices::GetColumnWidth(loaded, *loaded.Profile().FindByName(QStringLiteral("Kosten")));
    table.UpdateColumns();
    EXPECT_EQ(table.TableColumnWidth(loadedCosts), own);
    // The grid is declared last and so destroyed first. Uncoupling it here keeps the chart from
    // holding a table that is gone.
    chart.SetAdvStringGrid(nullptr);
}

TEST_F(TableCoupling, AWidthForAColumnTheTableDoesNotShowChangesNoOtherColumn)
{
    Rebuild();
    // Belongs to the profile by its constructor argument but is never added to its fields, so the
    // table has no column for it. The width asked for is then -1, and column 1 must keep its own.
    TKX_ProfilField column(&m_document.Profile());
    column.SetName(QStringLiteral("Fehlt"));
    const int first = m_grid.ColWidths(1);
    Coupling().SetTableColumnWidth(column, 200);
    Coupling().NarrowFoldedColumn(column);
    EXPECT_EQ(Coupling().TableColumnWidth(column), -1);
    EXPECT_EQ(m_grid.ColWidths(1), first);
}

} // namespace
