#include "document/support/link_test_fixture.h"

#include <algorithm>
#include <vector>

namespace
{

class LinkNodeListTest : public LinkFixture
{
protected:
    // Bars of one day each, all on the same Monday.
    std::vector<TKX_BarNode *> SameDayBars(int count)
    {
        std::vector<TKX_BarNode *> bars;
        for (int i = 0; i < count; ++i)
            bars.push_back(NewBar(Start(3, 4), 1));
        return bars;
    }
};

// Links taken out anywhere in the list leave the others in their order, found at their new
// places by position, by IndexOf and by walking the list; new links go to the end.
TEST_F(LinkNodeListTest, TakingLinksOutKeepsTheOthersInOrder)
{
    m_document.LinkValidation = false;
    const std::vector<TKX_BarNode *> bars = SameDayBars(301);
    std::vector<TKX_LinkNode *> links;
    for (int i = 0; i < 300; ++i)
        links.push_back(Settled(bars[size_t(i)], bars[size_t(i + 1)]));
    TKX_LinkNodeList &list = m_document.Links();
    ASSERT_EQ(list.Count(), 300);

    // Two of every three go, from the front as from the middle and the end.
    std::vector<TKX_LinkNode *> kept;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) {
            kept.push_back(links[size_t(i)]);
            continue;
        }
        links[size_t(i)]->Delete();
        ASSERT_EQ(list.Count(), 300 - i + int(kept.size()) - 1) << i;
    }
    TKX_LinkNode *added = Settled(bars[300], bars[2]);
    ASSERT_NE(added, nullptr);
    kept.push_back(added);

    ASSERT_EQ(list.Count(), int(kept.size()));
    for (int i = 0; i < int(kept.size()); ++i) {
        EXPECT_EQ(list.GetItem(i), kept[size_t(i)]) << i;
        EXPECT_EQ(list.IndexOf(kept[size_t(i)]), i) << i;
    }
    std::vector<TKX_LinkNode *> walked;
    for (const auto &link : list)
        walked.push_back(link.get());
    EXPECT_EQ(walked, kept);
    EXPECT_EQ(list.GetItem(int(kept.size())), nullptr);
    EXPECT_EQ(bars[1]->OutLinks.size(), 0u);
    EXPECT_EQ(bars[3]->OutLinks.size(), 1u);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(bars[3]->OutLinks.empty());
    EXPECT_TRUE(bars[4]->InLinks.empty());
}

// Links that share a serial (links joined directly all carry 0) are found in the order they took
// it, whichever of them goes; a serial written anew moves the link to the end of its serial's.
TEST_F(LinkNodeListTest, LinksSharingASerialAreFoundInTheOrderTheyTookIt)
{
    m_document.LinkValidation = false;
    const std::vector<TKX_BarNode *> bars = SameDayBars(7);
    TKX_LinkNodeList &list = m_document.Links();
    std::vector<TKX_LinkNode *> links;
    for (int i = 0; i < 6; ++i) {
        TKX_LinkNode *link = Settled(bars[size_t(i)], bars[size_t(i + 1)]);
        const double old = link->Serial;
        link->Serial = 0;
        list.SerialChanged(*link, old);
        links.push_back(link);
    }
    EXPECT_EQ(list.FindBySerial(0), links[0]);
    links[0]->Delete();
    EXPECT_EQ(list.FindBySerial(0), links[1]);
    links[3]->Delete();
    links[1]->Delete();
    EXPECT_EQ(list.FindBySerial(0), links[2]);
    // Written with the same serial again: now the last of them.
    list.SerialChanged(*links[2], 0);
    EXPECT_EQ(list.FindBySerial(0), links[4]);
    links[4]->Delete();
    links[5]->Delete();
    EXPECT_EQ(list.FindBySerial(0), links[2]);
    links[2]->Delete();
    EXPECT_EQ(list.FindBySerial(0), nullptr);
    EXPECT_EQ(list.Count(), 0);
}

// A serial written below those of links made after it is found for the link that took it
// first; a new link's serial walks past the serials taken in either order and takes the one
// given up.
TEST_F(LinkNodeListTest, SerialsWrittenOutOfOrderAreFoundAndWalkedPast)
{
    m_document.LinkValidation = false;
    const std::vector<TKX_BarNode *> bars = SameDayBars(6);
    TKX_LinkNodeList &list = m_document.Links();
    std::vector<TKX_LinkNode *> links;
    std::vector<double> serials;
    for (int i = 0; i < 4; ++i) {
        links.push_back(Settled(bars[size_t(i)], bars[size_t(i + 1)]));
        serials.push_back(links.back()->Serial);
    }
    ASSERT_TRUE(std::is_sorted(serials.begin(), serials.end()));
    links[3]->Serial = serials[0];
    list.SerialChanged(*links[3], serials[3]);
    EXPECT_EQ(list.FindBySerial(serials[0]), links[0]);
    EXPECT_EQ(list.FindBySerial(serials[3]), nullptr);
    links[0]->Delete();
    EXPECT_EQ(list.FindBySerial(serials[0]), links[3]);
    EXPECT_EQ(list.FindBySerial(serials[1]), links[1]);

    TKX_LinkNode *added = Settled(bars[4], bars[5]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Serial, serials[3]);
    EXPECT_EQ(list.FindBySerial(serials[3]), added);
    links[3]->Delete();
    EXPECT_EQ(list.FindBySerial(serials[0]), nullptr);
    EXPECT_EQ(list.FindBySerial(serials[2]), links[2]);
}

// Clearing the plan takes every link out before the bars go; the plan takes new bars and links.
TEST_F(LinkNodeListTest, ClearingThePlanTakesTheLinksFirst)
{
    std::vector<TKX_BarNode *> bars;
    for (int i = 0; i < 5; ++i)
        bars.push_back(NewBar(Start(3, 4 + i), 1));
    for (int i = 0; i + 1 < 5; ++i)
        ASSERT_TRUE(Settled(bars[size_t(i)], bars[size_t(i + 1)]));
    m_document.Links().SetCurrent(m_document.Links().GetItem(2));
    m_document.ClearPlan();
    EXPECT_EQ(m_document.Links().Count(), 0);
    EXPECT_EQ(m_document.Links().Current(), nullptr);
    EXPECT_EQ(Bars().Count(), 0);
    m_document.LinkScheduler().InstallServices();
    m_rows = 0;
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 4), 1);
    TKX_LinkNode *link = m_document.Links().CreateLink(a, b, ltEndStart, 0);
    ASSERT_TRUE(link);
    EXPECT_EQ(m_document.Links().Count(), 1);
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 5));
}

// A plan cleared and filled anew, twice: bars with more links each way than a bar holds in
// itself list them in order of creation, lose one from the middle as from a fresh plan, and the
// bars are registered on their days and rows from scratch.
TEST_F(LinkNodeListTest, APlanClearedAndFilledAgainListsLinksDaysAndRowsAnew)
{
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            StartAfresh();
        m_document.LinkValidation = false;
        // Three predecessors on Monday 4 March, a hub on the 5th, three successors on the 6th.
        std::vector<TKX_BarNode *> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(NewBar(Start(3, 4), 1));
        TKX_BarNode *hub = NewBar(Start(3, 5), 1);
        std::vector<TKX_BarNode *> after;
        for (int i = 0; i < 3; ++i)
            after.push_back(NewBar(Start(3, 6), 1));
        std::vector<TKX_LinkNode *> in;
        std::vector<TKX_LinkNode *> out;
        for (TKX_BarNode *bar : before)
            in.push_back(Settled(bar, hub));
        for (TKX_BarNode *bar : after)
            out.push_back(Settled(hub, bar));
        ASSERT_EQ(m_document.Links().Count(), 6) << round;
        EXPECT_EQ(hub->InLinks, in) << round;
        EXPECT_EQ(hub->OutLinks, out) << round;
        EXPECT_EQ(before[1]->OutLinks, std::vector<TKX_LinkNode *>{in[1]}) << round;
        EXPECT_EQ(after[2]->InLinks, std::vector<TKX_LinkNode *>{out[2]}) << round;

        out[1]->Delete();
        in[0]->Delete();
        EXPECT_EQ(hub->OutLinks, (std::vector<TKX_LinkNode *>{out[0], out[2]})) << round;
        EXPECT_EQ(hub->InLinks, (std::vector<TKX_LinkNode *>{in[1], in[2]})) << round;
        EXPECT_TRUE(after[1]->InLinks.empty()) << round;
        EXPECT_TRUE(before[0]->OutLinks.empty()) << round;
        EXPECT_EQ(m_document.Links().Count(), 4) << round;

        EXPECT_EQ(Bars().BarsOnDay(Day(3, 4)), before) << round;
        EXPECT_EQ(Bars().BarsOnDay(Day(3, 5)), std::vector<TKX_BarNode *>{hub}) << round;
        EXPECT_EQ(Bars().BarsOnDay(Day(3, 6)), after) << round;
        EXPECT_EQ(Bars().RegisteredDayCount(), 3) << round;
        for (int row = 1; row <= 7; ++row)
            EXPECT_EQ(Layer().GetRow(row)->Bars(), std::vector<TKX_BarNode *>{Bars().GetItem(row - 1)})
                << round << " row " << row;
    }
}

} // namespace
