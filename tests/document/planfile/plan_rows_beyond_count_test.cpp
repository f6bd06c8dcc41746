/*
 * Checks that a plan grows when a bar is put beyond its last row, and that such bars keep their
 * parents and links through saving. The first test stays in memory; the second writes the plan,
 * reads the bytes into a new document and compares both bytes and bars.
 */
#include "plan_round_trip_fixture.h"

#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"

using namespace planfiletest;
using namespace planroundtrip;

// ---- bars beyond the row count -------------------------------------------------------------------

TEST_F(PlanRoundTripTest, ABarPutBeyondThePlansRowsGrowsThePlanToItsRow)
{
    ASSERT_EQ(m_document.RowCount(), 50);
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetRow(63);
    EXPECT_EQ(m_document.RowCount(), 63);
    // The new count must reach every layer, not only the one holding the bar.
    for (const auto &layer : m_document.Layers())
        EXPECT_EQ(layer->GetRowCount(), 63);
    ASSERT_NE(Layer().GetRow(63), nullptr);
    EXPECT_EQ(Layer().GetRow(63)->GetMainBar(), bar);
    // A row within the plan leaves the count alone.
    Bars().AddBar()->SetRow(12);
    EXPECT_EQ(m_document.RowCount(), 63);
}

TEST_F(PlanRoundTripTest, GroupsAndLinksBeyondRowFiftyAreSavedAndReadBack)
{
    // A group on row 48 whose children reach row 55 of a plan made with 50 rows, linked among
    // each other up to the last row.
    m_rows = 47;
    // Bars go on the rows after m_rows: the group on 48, its seven children on 49 to 55.
    TKX_BarNode *group = NewBar(Start(3, 4), 10);
    std::vector<TKX_BarNode *> children;
    for (int i = 0; i < 7; ++i) {
        children.push_back(NewBar(Start(3, 4) + i, 1));
        children.back()->SetParentBar(group);
    }
    group->SetBarStyle(bkGroup);
    for (std::size_t i = 0; i + 1 < children.size(); ++i)
        Settled(children[i], children[i + 1]);
    m_document.Recalculate(true);
    ASSERT_EQ(children.back()->Row, 55);

    const QByteArray first = Written(m_document);
    const QString text = Text(first);
    // The line breaks on both sides make this match a whole line, so 550 would not pass.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nZEILENZEHLER=55\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n[Item55_0]\r\n")));

    std::unique_ptr<TKX_BarDocument> loaded;
    EXPECT_EQ(ReadAndWrite(first, &loaded), first);
    EXPECT_TRUE(planroundtrip::Errors(*loaded).empty());
    const TKX_BarNodeItems &bars = loaded->Layers().GetItem(0)->Bars();
    ASSERT_EQ(bars.Count(), 8);
    EXPECT_EQ(bars.GetItem(0)->Kind, bkGroup);
    for (int i = 1; i < 8; ++i) {
        // Bar 0 is the group on row 48, so bar 7 belongs on row 55.
        EXPECT_EQ(bars.GetItem(i)->Row, 48 + i);
        EXPECT_EQ(bars.GetItem(i)->ParentBar, bars.GetItem(0));
    }
    EXPECT_EQ(LinkRows(*loaded), LinkRows(m_document));
    // Seven children chained one to the next give six links.
    EXPECT_EQ(LinkRows(*loaded).size(), 6u);
}
