#include "document/support/bar_test_fixture.h"

// Where an entry of the health-and-safety program belongs: the SiGe keys (trade, activity,
// hazard) and the Unterlage keys (plant, component, work, hazard) against the plan's bars.
class BarSearchTest : public BarFixture
{
protected:
    BarSearchTest()
    {
        AddColumn(QStringLiteral("Gewerk"), blkSiGeTrade);
        AddColumn(QStringLiteral("Taetigkeit"), blkSiGeActivity);
        AddColumn(QStringLiteral("Gefahr"), blkSiGeHazard);
        AddColumn(QStringLiteral("Anlage"), blkUnterlagePlant);
        AddColumn(QStringLiteral("Bauteil"), blkUnterlageComponent);
        AddColumn(QStringLiteral("Arbeit"), blkUnterlageWork);
        AddColumn(QStringLiteral("Gefaehrdung"), blkUnterlageHazard);
    }

    TKX_BarNode *SiGeBar(int row, const char *trade, const char *activity, const char *hazard)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(row);
        bar->SetValueByLink(blkSiGeTrade, QString::fromUtf8(trade));
        bar->SetValueByLink(blkSiGeActivity, QString::fromUtf8(activity));
        bar->SetValueByLink(blkSiGeHazard, QString::fromUtf8(hazard));
        return bar;
    }

    TKX_BarNode *UnterlageBar(int row, const char *plant, const char *component, const char *work,
                              const char *hazard)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(row);
        bar->SetValueByLink(blkUnterlagePlant, QString::fromUtf8(plant));
        bar->SetValueByLink(blkUnterlageComponent, QString::fromUtf8(component));
        bar->SetValueByLink(blkUnterlageWork, QString::fromUtf8(work));
        bar->SetValueByLink(blkUnterlageHazard, QString::fromUtf8(hazard));
        return bar;
    }

    TKX_BarNode *CoordinationBar(int row)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->Kind = bkCoordination;
        bar->SetRow(row);
        return bar;
    }

    // The entry's own new bar, appended last and not yet placed in a row.
    void AppendEntryBar() { Bars().AddBar(); }

    // Rows 1-3 carry SiGe bars, row 4 is empty, row 5 holds the coordination bar.
    void BuildSiGePlan()
    {
        m_mauernAbsturz = SiGeBar(1, "Maurer", "Mauern", "Absturz");
        m_mauernLaerm = SiGeBar(2, "Maurer", "Mauern", "Laerm");
        m_putzen = SiGeBar(3, "Maurer", "Putzen", "Staub");
        CoordinationBar(5);
        AppendEntryBar();
    }

    struct Position {
        int gridRow;
        bool here;
        QString path;
        TKX_BarNode *parent;
    };

    Position FindSiGe(const char *trade, const char *activity, const char *hazard, int gridRow)
    {
        Position p{gridRow, false, QStringLiteral("unchanged"), nullptr};
        Bars().FindSiGeInsertPosition(QString::fromUtf8(trade), QString::fromUtf8(activity),
                                      QString::fromUtf8(hazard), p.gridRow, p.here, p.path, p.parent);
        return p;
    }

    Position FindUnterlage(const char *plant, const char *component, const char *work, const char *hazard,
                           int gridRow)
    {
        Position p{gridRow, false, QStringLiteral("unchanged"), nullptr};
        Bars().FindUnterlageInsertPosition(QString::fromUtf8(plant), QString::fromUtf8(component),
                                           QString::fromUtf8(work), QString::fromUtf8(hazard), p.gridRow,
                                           p.here, p.path, p.parent);
        return p;
    }

    TKX_BarNode *m_mauernAbsturz = nullptr;
    TKX_BarNode *m_mauernLaerm = nullptr;
    TKX_BarNode *m_putzen = nullptr;
};

TEST_F(BarSearchTest, ExactMatchInTheCurrentRowIsStoredThere)
{
    BuildSiGePlan();
    const Position p = FindSiGe("Maurer", "Mauern", "Laerm", 2);
    EXPECT_TRUE(p.here);
    EXPECT_EQ(p.path, QStringLiteral("Maurer\\Mauern\\Laerm"));
    EXPECT_EQ(p.parent, m_mauernLaerm); // no grouping parent: the bar itself
    EXPECT_EQ(p.gridRow, 3);            // the row after the matching bar
    EXPECT_TRUE(Bars().Searching);
    EXPECT_EQ(Bars().SearchList.SiGeKeys[2], QStringLiteral("Laerm"));

    Bars().EndSiGeSearch();
    EXPECT_FALSE(Bars().Searching);
    EXPECT_EQ(Bars().SearchList.Count(), 0);
}

TEST_F(BarSearchTest, UnknownHazardFallsBackToTradeAndActivity)
{
    BuildSiGePlan();
    // The current row 4 is empty and the row above does not match: placed after the last bar
    // matching trade and activity, from the bottom of the plan.
    Position p = FindSiGe("Maurer", "Mauern", "Schnitt", 4);
    EXPECT_FALSE(p.here);
    EXPECT_EQ(p.path, QStringLiteral("Maurer\\Mauern\\Laerm"));
    EXPECT_EQ(p.parent, m_mauernLaerm);
    EXPECT_EQ(p.gridRow, 3);
    // The shortened keys are kept; the first bar matching them anchors the search.
    EXPECT_EQ(Bars().SearchList.SiGeKeys[0], QStringLiteral("Maurer"));
    EXPECT_EQ(Bars().SearchList.SiGeKeys[1], QStringLiteral("Mauern"));
    EXPECT_TRUE(Bars().SearchList.SiGeKeys[2].isEmpty());
    ASSERT_EQ(Bars().SearchList.Count(), 1);
    EXPECT_EQ(Bars().SearchList.GetItem(0), m_mauernAbsturz);

    // Directly below the matching bar the entry may stay where it is; the path is left alone.
    p = FindSiGe("Maurer", "Mauern", "Schnitt", 3);
    EXPECT_TRUE(p.here);
    EXPECT_EQ(p.path, QStringLiteral("unchanged"));
    EXPECT_EQ(p.gridRow, 3);
}

TEST_F(BarSearchTest, UnknownTradeGoesAboveTheCoordinationRow)
{
    BuildSiGePlan();
    // Below the coordination bar: the nearest row with bars above it.
    Position p = FindSiGe("Zimmerer", "Abbinden", "Absturz", 8);
    EXPECT_EQ(Bars().SearchList.Count(), 0);
    EXPECT_FALSE(p.here);
    EXPECT_EQ(p.gridRow, 3);
    EXPECT_TRUE(p.path.isEmpty());
    EXPECT_EQ(p.parent, nullptr);

    // Above it: a row with bars is left downwards to the next row without bars.
    p = FindSiGe("Zimmerer", "", "", 2);
    EXPECT_FALSE(p.here);
    EXPECT_EQ(p.gridRow, 4);

    // An empty current row takes the entry.
    p = FindSiGe("Zimmerer", "", "", 4);
    EXPECT_TRUE(p.here);
    EXPECT_EQ(p.gridRow, 4);
}

TEST_F(BarSearchTest, LeavingARowWithBarsStopsAtTheCoordinationRow)
{
    SiGeBar(1, "Maurer", "Mauern", "Absturz");
    SiGeBar(2, "Maurer", "Mauern", "Laerm");
    CoordinationBar(3);
    SiGeBar(4, "Elektriker", "Verlegen", "Strom");
    AppendEntryBar();
    const Position p = FindSiGe("Zimmerer", "", "", 1);
    EXPECT_FALSE(p.here);
    EXPECT_EQ(p.gridRow, 3);
}

TEST_F(BarSearchTest, UnterlageHasNoCoordinationRule)
{
    UnterlageBar(1, "Kran", "Mast", "Montage", "Absturz");
    UnterlageBar(2, "Kran", "Mast", "Wartung", "Strom");
    CoordinationBar(3);
    UnterlageBar(4, "Silo", "Deckel", "Pruefen", "Absturz");
    AppendEntryBar();

    // Below the coordination bar an empty row takes the entry.
    Position p = FindUnterlage("Geruest", "Lage", "Aufbau", "Absturz", 8);
    EXPECT_TRUE(p.here);
    EXPECT_EQ(p.gridRow, 8);
    EXPECT_TRUE(p.path.isEmpty());
    EXPECT_EQ(p.parent, nullptr);

    // A row with bars is left past the coordination row to the next row without bars.
    p = FindUnterlage("Geruest", "Lage", "Aufbau", "Absturz", 1);
    EXPECT_FALSE(p.here);
    EXPECT_EQ(p.gridRow, 5);
}

TEST_F(BarSearchTest, UnterlageMatchAnchorsAtTheGroupingParent)
{
    TKX_BarNode *montage = UnterlageBar(1, "Kran", "Mast", "Montage", "Absturz");
    TKX_BarNode *strom = UnterlageBar(2, "Kran", "Mast", "Montage", "Strom");
    TKX_BarNode *wartung = UnterlageBar(3, "Kran", "Mast", "Wartung", "Strom");
    UnterlageBar(4, "Silo", "Deckel", "Pruefen", "Absturz");
    strom->SetUnterlageParent(montage);
    wartung->SetUnterlageParent(strom);
    AppendEntryBar();

    ASSERT_TRUE(Bars().StartUnterlageSearch(QStringLiteral("Kran"), QStringLiteral("Mast"),
                                            QStringLiteral("Montage"), QStringLiteral("Strom")));
    // The match's path equals the keys and it has a parent: that parent is the anchor; the
    // anchor's descendants enter through the bar just below it.
    ASSERT_EQ(Bars().SearchList.Count(), 2);
    EXPECT_EQ(Bars().SearchList.GetItem(0), montage);
    EXPECT_EQ(Bars().SearchList.GetItem(1), strom);
    Bars().EndUnterlageSearch();

    // Exact match in the current row: stored there, below the match's parent.
    const Position p = FindUnterlage("Kran", "Mast", "Montage", "Strom", 2);
    EXPECT_TRUE(p.here);
    EXPECT_EQ(p.path, QStringLiteral("Kran\\Mast\\Montage\\Strom"));
    EXPECT_EQ(p.parent, montage);
    EXPECT_EQ(p.gridRow, 3);
}

TEST_F(BarSearchTest, EmptyTradeKeyNeverMatches)
{
    BuildSiGePlan();
    EXPECT_FALSE(Bars().StartSiGeSearch(QString(), QStringLiteral("Mauern"), QStringLiteral("Staub")));
    EXPECT_TRUE(Bars().Searching);
    EXPECT_EQ(Bars().SearchList.Count(), 0);
}

TEST_F(BarSearchTest, PreviousTradeAndPlantComeFromTheNearestRowAbove)
{
    TKX_BarNode *first = SiGeBar(1, "Maurer", "Mauern", "Absturz");
    first->SetValueByLink(blkUnterlagePlant, QStringLiteral("Kran"));
    SiGeBar(3, "Zimmerer", "Abbinden", "Absturz");
    TKX_BarNode *last = SiGeBar(3, "Dachdecker", "Decken", "Absturz");
    last->SetValueByLink(blkUnterlagePlant, QStringLiteral("Silo"));

    QString text = QStringLiteral("x");
    Bars().GetPreviousSiGeTrade(5, text);
    EXPECT_EQ(text, QStringLiteral("Dachdecker"));
    Bars().GetPreviousUnterlagePlant(5, text);
    EXPECT_EQ(text, QStringLiteral("Silo"));
    // The current row itself does not count.
    Bars().GetPreviousSiGeTrade(3, text);
    EXPECT_EQ(text, QStringLiteral("Maurer"));
    Bars().GetPreviousUnterlagePlant(3, text);
    EXPECT_EQ(text, QStringLiteral("Kran"));
    Bars().GetPreviousSiGeTrade(1, text);
    EXPECT_TRUE(text.isEmpty());
}
