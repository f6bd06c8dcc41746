#include "table_fixture.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"

namespace
{

QStringList ProfileNames(const TKX_ProfilDef &profile)
{
    QStringList names;
    for (int i = 0; i < profile.Count(); ++i)
        names << profile.GetField(i)->Name();
    return names;
}

// ---- moving columns -----------------------------------------------------------------------------

TEST_F(TableCoupling, MovingAColumnReordersTheProfileAndTellsTheDocument)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    AddColumn(QStringLiteral("Verborgen"), 0, kText)->SetVisible(false);
    Rebuild();
    const int changes = m_document.ChangeCount();

    // "Kosten" goes in front of "Beginn"; the hidden column stays where it was.
    m_grid.MoveColumn(m_grid.DisplColIndex(Col("Kosten")), m_grid.DisplColIndex(Col("Beginn")));
    const TKX_ProfilDef &profile = m_document.Profile();
    EXPECT_EQ(ProfileNames(profile), QString("Vorgang Kosten Beginn Ende Dauer Notiz Verborgen").split(u' '));
    for (int i = 0; i < profile.Count(); ++i)
        EXPECT_EQ(profile.GetField(i)->Position(), i) << i;
    // Each value of the bar still finds its own column.
    const TKX_CalendarFieldList &values = bar->FieldValues();
    for (int v = 0; v < values.Count(); ++v) {
        const TKX_CalendarField &value = *values.At(v);
        ASSERT_NE(value.GetProfileField(), nullptr) << v;
        EXPECT_EQ(value.GetProfileField()->IntName(), value.IntName()) << v;
    }
    EXPECT_EQ(m_document.ChangeCount(), changes + 1);
    EXPECT_TRUE(m_grid.IsHiddenColumn(7));

    // A rebuild shows the columns in their new order with the bar's texts under them.
    Rebuild();
    EXPECT_EQ(m_grid.AllCells(2, 0), QStringLiteral("Kosten"));
    EXPECT_EQ(Cell("Kosten", 1), QStringLiteral("0,00 EUR"));
    EXPECT_EQ(Cell("Beginn", 1), QStringLiteral("04.03.2024"));
    EXPECT_TRUE(m_grid.IsHiddenColumn(7));
}

TEST_F(TableCoupling, MovingTheNodeColumnMovesTheIndent)
{
    TKX_ProfilField *node = m_document.Profile().FindByName(QStringLiteral("Vorgang"));
    node->SetAlignment(node->Alignment() | 64);
    Rebuild();
    ASSERT_EQ(m_grid.NodeColumn, 1);
    m_grid.MoveColumn(1, 3);
    EXPECT_EQ(m_grid.NodeColumn, 3);
    EXPECT_EQ(node->Position(), 2);
}

TEST_F(TableCoupling, FromVersion4OnTheFirstTableColumnKeepsItsColumn)
{
    // Column 0 shows a column of the profile too; it must not be sent to the end.
    m_document.Profile().SetVersion(QStringLiteral("4.0"));
    Rebuild();
    ASSERT_EQ(m_grid.AllCells(0, 0), QStringLiteral("Vorgang"));
    m_grid.MoveColumn(m_grid.DisplColIndex(Col("Kosten")), 1);
    EXPECT_EQ(ProfileNames(m_document.Profile()), QString("Vorgang Kosten Beginn Ende Dauer Notiz").split(u' '));
    EXPECT_EQ(m_document.Profile().FindByName(QStringLiteral("Kosten"))->Position(), 1);
}

TEST_F(TableCoupling, SyncingPositionsKeepsTheProfileOrder)
{
    Rebuild();
    // Headers swapped by hand: positions follow the table, the list keeps its order.
    m_grid.SetAllCells(2, 0, QStringLiteral("Ende"));
    m_grid.SetAllCells(3, 0, QStringLiteral("Beginn"));
    Coupling().SyncColumnPositions();
    const TKX_ProfilDef &profile = m_document.Profile();
    EXPECT_EQ(ProfileNames(profile), QString("Vorgang Beginn Ende Dauer Kosten Notiz").split(u' '));
    EXPECT_EQ(profile.FindByName(QStringLiteral("Beginn"))->Position(), 2);
    EXPECT_EQ(profile.FindByName(QStringLiteral("Ende"))->Position(), 1);
}

} // namespace
