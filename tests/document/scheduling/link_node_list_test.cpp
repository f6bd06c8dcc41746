#include "document/support/link_test_fixture.h"

#include "document/scheduling/link_checks_held.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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
    const TKX_LinkChecksHeld held(m_document);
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
    const TKX_LinkChecksHeld held(m_document);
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
    const TKX_LinkChecksHeld held(m_document);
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
        const TKX_LinkChecksHeld held(m_document);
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

// The serial index of links that took their serials out of order, on its own: links made in
// bursts whose serials interleave (as the clock's instants give them while a plan is read) are
// each found by their serial, walked in order and taken out in any order.
class LinkSerialBlocksTest : public ::testing::Test
{
protected:
    using Blocks = TKX_LinkNodeList::SerialBlocks;
    TKX_LinkNode *NewLink(double serial)
    {
        m_links.push_back(std::make_unique<TKX_LinkNode>());
        m_links.back()->Serial = serial;
        m_links.back()->SerialEntry = m_links.size();
        return m_links.back().get();
    }
    // The links of a serial as Visit walks them.
    static std::vector<TKX_LinkNode *> LinksOf(const Blocks &blocks, double serial)
    {
        std::vector<TKX_LinkNode *> found;
        blocks.Visit(serial, [&found](TKX_LinkNode *link) {
            found.push_back(link);
            return false;
        });
        return found;
    }
    std::vector<std::unique_ptr<TKX_LinkNode>> m_links;
};

TEST_F(LinkSerialBlocksTest, InterleavedBurstsAreFoundInOrderAndTakenOutInAnyOrder)
{
    Blocks blocks;
    // Ten bursts of a hundred serials, each burst a hundredth of a millisecond after the one
    // before and spreading as the free-serial walk spreads them.
    for (int burst = 0; burst < 10; ++burst)
        for (int i = 0; i < 100; ++i)
            blocks.Insert(100 + burst * 1e-10 + 0.000005 * i * (i + 1) / 2,
                          NewLink(100 + burst * 1e-10 + 0.000005 * i * (i + 1) / 2));
    EXPECT_EQ(blocks.size(), 1000u);
    // Blocks are split in halves: none but the last holds fewer than half the entries a block
    // takes.
    EXPECT_GE(blocks.BlockCount(), 1000 / Blocks::kBlockEntries);
    EXPECT_LE(blocks.BlockCount(), 1000 / (Blocks::kBlockEntries / 2) + 1);
    EXPECT_EQ(blocks.Greatest(), 100 + 9e-10 + 0.000005 * 99 * 100 / 2);
    for (const auto &link : m_links)
        EXPECT_EQ(LinksOf(blocks, link->Serial), std::vector<TKX_LinkNode *>{link.get()}) << link->SerialEntry;
    EXPECT_TRUE(LinksOf(blocks, 99).empty());
    EXPECT_TRUE(LinksOf(blocks, 100.5).empty());

    // Every third first, then most of the others, then the rest from the back.
    for (size_t i = 0; i < m_links.size(); i += 3)
        EXPECT_TRUE(blocks.Remove(m_links[i]->Serial, m_links[i].get())) << i;
    EXPECT_FALSE(blocks.Remove(m_links[0]->Serial, m_links[0].get()));
    EXPECT_EQ(blocks.size(), 666u);
    for (size_t i = 0; i < m_links.size(); ++i)
        EXPECT_EQ(LinksOf(blocks, m_links[i]->Serial).size(), i % 3 == 0 ? 0u : 1u) << i;
    // Nine of every ten of the rest go: the blocks left nearly empty join their neighbours.
    const size_t blocksBefore = blocks.BlockCount();
    std::vector<TKX_LinkNode *> kept;
    for (size_t i = 0; i < m_links.size(); ++i) {
        if (i % 3 == 0)
            continue;
        if (i % 10 == 1)
            kept.push_back(m_links[i].get());
        else
            EXPECT_TRUE(blocks.Remove(m_links[i]->Serial, m_links[i].get())) << i;
    }
    EXPECT_EQ(blocks.size(), kept.size());
    EXPECT_LT(blocks.BlockCount(), blocksBefore / 2) << blocksBefore;
    for (TKX_LinkNode *link : kept)
        EXPECT_EQ(LinksOf(blocks, link->Serial), std::vector<TKX_LinkNode *>{link}) << link->SerialEntry;
    for (size_t i = kept.size(); i-- > 0;)
        EXPECT_TRUE(blocks.Remove(kept[i]->Serial, kept[i])) << i;
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(blocks.BlockCount(), 0u);
    EXPECT_EQ(blocks.Greatest(), std::numeric_limits<double>::lowest());
}

TEST_F(LinkSerialBlocksTest, LinksOfOneSerialStayInTheOrderTheyTookIt)
{
    Blocks blocks;
    std::vector<TKX_LinkNode *> zeros;
    // Links joined directly carry 0, among links of other serials on both sides.
    for (int i = 0; i < 300; ++i) {
        zeros.push_back(NewLink(0));
        blocks.Insert(0, zeros.back());
        if (i % 50 == 0) {
            blocks.Insert(-1, NewLink(-1));
            blocks.Insert(1, NewLink(1));
        }
    }
    EXPECT_EQ(LinksOf(blocks, 0), zeros);
    EXPECT_EQ(LinksOf(blocks, 1).size(), 6u);
    // A link is taken out with its own serial only; the others keep their order.
    EXPECT_FALSE(blocks.Remove(1, zeros[150]));
    EXPECT_TRUE(blocks.Remove(0, zeros[150]));
    EXPECT_FALSE(blocks.Remove(0, zeros[150]));
    EXPECT_TRUE(blocks.Remove(0, zeros[0]));
    EXPECT_TRUE(blocks.Remove(0, zeros[299]));
    zeros.erase(zeros.begin() + 299);
    zeros.erase(zeros.begin() + 150);
    zeros.erase(zeros.begin());
    EXPECT_EQ(LinksOf(blocks, 0), zeros);
    EXPECT_EQ(blocks.size(), 297u + 12u);
}

TEST_F(LinkSerialBlocksTest, ALinkWithoutASerialIsListedButFoundByNone)
{
    Blocks blocks;
    TKX_LinkNode *none = NewLink(std::nan(""));
    blocks.Insert(none->Serial, none);
    EXPECT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(LinksOf(blocks, none->Serial).empty());
    EXPECT_EQ(blocks.Greatest(), std::numeric_limits<double>::lowest());
    EXPECT_TRUE(blocks.Remove(none->Serial, none));
    EXPECT_TRUE(blocks.empty());
}

} // namespace
