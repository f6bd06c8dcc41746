/*
 * Builds small networks of linked bars and checks which bars and links an analysis of the layer
 * marks. MarkCriticalChain walks back from the bars that end last, or from a fixed milestone, over
 * links without float and sets CriticalMark. MarkLongestWays gathers the ways that lead to a fixed
 * milestone, ranks them by average float per link and sets WayMark on the bars of the first one.
 * The marks are kept in the bars and links, not in the analysis, so a temporary TKX_CriticalChain
 * is enough where only marks are read. Float counts working days: weekends add nothing.
 */
#include "document/support/link_test_fixture.h"

#include "document/scheduling/critical_chain.h"

namespace
{

class CriticalChainTest : public LinkFixture
{
protected:
    // b follows a without a gap (float 0), or with the days between as float.
    TKX_LinkNode *Follow(TKX_BarNode *a, TKX_BarNode *b)
    {
        TKX_LinkNode *link = Settled(a, b);
        EXPECT_TRUE(link);
        return link;
    }
};

TEST_F(CriticalChainTest, MarksBackFromEveryLatestEnd)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    // c covers 5 and 6 March and d only the 6th, so both end last and the marking has two starting
    // points. loose ends on the 4th and has no link, so nothing reaches it.
    TKX_BarNode *c = NewBar(Start(3, 5), 2);
    TKX_BarNode *b = NewBar(Start(3, 4), 2);
    TKX_BarNode *d = NewBar(Start(3, 6), 1); // ends with c
    TKX_BarNode *loose = NewBar(Start(3, 4), 1);
    TKX_LinkNode *ac = Follow(a, c);
    TKX_LinkNode *bd = Follow(b, d);
    TKX_CriticalChain chain(Layer());
    chain.MarkCriticalChain(true);
    EXPECT_TRUE(chain.CriticalChainShown);
    for (const TKX_BarNode *bar : {a, b, c, d})
        EXPECT_TRUE(bar->CriticalMark);
    EXPECT_FALSE(loose->CriticalMark);
    EXPECT_TRUE(ac->CriticalMark);
    EXPECT_TRUE(bd->CriticalMark);

    chain.MarkCriticalChain(false);
    EXPECT_FALSE(a->CriticalMark);
    EXPECT_FALSE(ac->CriticalMark);
}

TEST_F(CriticalChainTest, NothingWhenTheLastBarHasFloatBeforeIt)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 7), 1); // float 2
    TKX_LinkNode *link = Follow(a, b);
    // b ends last, but the two free days before it (5 and 6 March) mean that no critical link
    // leads into it. Then b itself stays unmarked too.
    TKX_CriticalChain(Layer()).MarkCriticalChain(true);
    EXPECT_FALSE(a->CriticalMark);
    EXPECT_FALSE(b->CriticalMark);
    EXPECT_FALSE(link->CriticalMark);
}

TEST_F(CriticalChainTest, AFixedMilestoneIsTheOnlyStart)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *milestone = NewMilestone(Start(3, 5), true);
    // late ends after the milestone and follows beforeLate without float, since only a weekend
    // lies between 8 and 11 March. It would be marked if the latest end counted here, but the
    // fixed milestone takes its place as the starting point.
    TKX_BarNode *late = NewBar(Start(3, 11), 1);
    TKX_BarNode *beforeLate = NewBar(Start(3, 8), 1);
    TKX_LinkNode *toMilestone = Follow(a, milestone);
    TKX_LinkNode *toLate = Follow(beforeLate, late);
    TKX_CriticalChain(Layer()).MarkCriticalChain(true);
    EXPECT_TRUE(a->CriticalMark);
    EXPECT_TRUE(toMilestone->CriticalMark);
    EXPECT_FALSE(milestone->CriticalMark);
    EXPECT_FALSE(late->CriticalMark);
    EXPECT_FALSE(toLate->CriticalMark);
}

TEST_F(CriticalChainTest, AMarkedChildDoesNotMarkItsGroup)
{
    TKX_BarNode *group = NewBar(Start(3, 4), 1);
    TKX_BarNode *child = NewBar(Start(3, 4), 1);
    group->SetBarStyle(bkGroup);
    child->SetParentBar(group);
    TKX_BarNode *last = NewBar(Start(3, 5), 1);
    // The link hangs on the child, so the way back from last goes through the child and not
    // through the group, although both cover the same day.
    Follow(child, last);
    TKX_CriticalChain(Layer()).MarkCriticalChain(true);
    EXPECT_TRUE(child->CriticalMark);
    EXPECT_TRUE(last->CriticalMark);
    EXPECT_FALSE(group->CriticalMark);
}

TEST_F(CriticalChainTest, ALongChainIsMarked)
{
    std::vector<TKX_BarNode *> bars;
    // Start-start links let all the bars share one day; end-start links would need 3000 working
    // days in the plan. Marking the first bar means following 2999 links back from the last.
    for (int i = 0; i < 3000; ++i)
        bars.push_back(NewBar(Start(3, 4), 1));
    // The index is an int because the loop ends when it falls below 0, which an unsigned one never
    // does.
    for (int i = int(bars.size()) - 2; i >= 0; --i)
        ASSERT_TRUE(Settled(bars[size_t(i)], bars[size_t(i + 1)], ltStartStart));
    TKX_CriticalChain(Layer()).MarkCriticalChain(true);
    EXPECT_TRUE(bars.front()->CriticalMark);
    EXPECT_TRUE(bars.back()->CriticalMark);
}

TEST_F(CriticalChainTest, PathWalkFindsAFixedMilestoneWithinTheLimit)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 6), 1);                   // float 1
    TKX_BarNode *milestone = NewMilestone(Start(3, 11), true); // float 2
    Follow(a, b);
    Follow(b, milestone);
    TKX_CriticalChain walker(Layer());
    // The floats on the way add up to 1 + 2 = 3 days. That is within a limit of 10, so the
    // milestone is reported as reached and named as best. With a limit of 2 it is too far: the
    // result is 3 and the milestone is not named.
    struct Case {
        int limit;
        int result;
        bool named;
    } cases[] = {{10, TKX_CriticalChain::kFixedReached, true}, {2, 3, false}};
    for (const Case &c : cases) {
        // WalkWay writes to these three through references, so each case starts with fresh values.
        int best = -1;
        TKX_BarNode *bestBar = nullptr;
        TKX_BarNode *latest = nullptr;
        const TKX_WalkRecord record{a, a, nullptr, c.limit, 0};
        EXPECT_EQ(walker.WalkWay(record, best, bestBar, true, true, latest), c.result) << c.limit;
        EXPECT_EQ(bestBar == milestone, c.named) << c.limit;
        if (c.named) {
            EXPECT_EQ(best, 3);
        }
        // The latest bar is found in both cases, whether or not the limit was kept.
        EXPECT_EQ(latest, milestone);
    }
}

TEST_F(CriticalChainTest, LongestWaysMarkTheBestRankedWay)
{
    // Into x come p without float and q with a float of 5; x leads to the fixed milestone.
    TKX_BarNode *milestone = NewMilestone(Start(3, 13), true);
    TKX_BarNode *x = NewBar(Start(3, 12), 1);
    TKX_BarNode *p = NewBar(Start(3, 11), 1);
    TKX_BarNode *q = NewBar(Start(3, 4), 1);
    Follow(p, x);
    Follow(q, x);
    Follow(x, milestone);
    TKX_CriticalChain chain(Layer());
    // The way through p has no float at all, so its average is 0 and it ranks before the way
    // through q, whose 5 days give a higher one. The milestone is where the ways lead and gets no
    // mark.
    chain.MarkLongestWays(true);
    EXPECT_TRUE(chain.LongestWaysShown);
    EXPECT_TRUE(x->WayMark);
    EXPECT_TRUE(p->WayMark);
    EXPECT_FALSE(q->WayMark);
    EXPECT_FALSE(milestone->WayMark);
    chain.MarkLongestWays(false);
    EXPECT_FALSE(x->WayMark);
}

TEST_F(CriticalChainTest, AnAnalysisMarkedAgainFollowsTheChangedNetwork)
{
    // As above; then the link from p goes, and the same analysis marks the way through q.
    TKX_BarNode *milestone = NewMilestone(Start(3, 13), true);
    TKX_BarNode *x = NewBar(Start(3, 12), 1);
    TKX_BarNode *p = NewBar(Start(3, 11), 1);
    TKX_BarNode *q = NewBar(Start(3, 4), 1);
    TKX_LinkNode *fromP = Follow(p, x);
    Follow(q, x);
    Follow(x, milestone);
    TKX_CriticalChain chain(Layer());
    chain.MarkLongestWays(true);
    ASSERT_TRUE(p->WayMark);
    ASSERT_FALSE(q->WayMark);
    fromP->Delete();
    // A way through p kept from the earlier run would still win with its average of 0, so each run
    // has to collect the ways anew. The second pass shows that repeating the run on an already
    // marked network changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        chain.MarkLongestWays(true);
        EXPECT_TRUE(x->WayMark) << pass;
        EXPECT_TRUE(q->WayMark) << pass;
        EXPECT_FALSE(p->WayMark) << pass;
        EXPECT_FALSE(milestone->WayMark) << pass;
    }
}

TEST_F(CriticalChainTest, WaysRankByAverageFloat)
{
    TKX_Way empty;
    // Without links the average is 0, not a division by zero.
    EXPECT_EQ(empty.GetAverage(), 0);
    TKX_Way one;
    one.LinkCount = 2;
    one.FloatSum = 3;
    EXPECT_DOUBLE_EQ(one.GetAverage(), 1.5);
    TKX_Way same;
    same.LinkCount = 4;
    same.FloatSum = 6;
    std::vector<TKX_Way *> ways{&one, &same, &empty};
    // Only the averages count: 3 / 2 and 6 / 4 are both 1.5, so these two are equal despite
    // different sums. The empty way with 0 comes before them.
    EXPECT_EQ(TKX_CriticalChain::CompareWays(ways, 0, 1), 0);
    EXPECT_EQ(TKX_CriticalChain::CompareWays(ways, 2, 0), -1);
    EXPECT_EQ(TKX_CriticalChain::CompareWays(ways, 0, 2), 1);
    // Both bounds are inclusive: index 2 has to take part for the empty way to reach the front.
    // Only the pointers change places, so the names above stay valid.
    TKX_CriticalChain::SortWays(ways, 0, 2);
    EXPECT_EQ(ways.front(), &empty);

    TKX_Way assigned;
    assigned.LinkCount = 7;
    TKX_BarNode *bar = NewBar(Start(3, 4), 1);
    one.Bars.push_back(bar);
    // Assign takes over the float sum but leaves the link count of the target, which stays 7 and
    // does not become 2.
    assigned.Assign(one);
    EXPECT_EQ(assigned.FloatSum, 3);
    EXPECT_EQ(assigned.LinkCount, 7);
    EXPECT_TRUE(TKX_CriticalChain::IsInAnyWay(bar, ways));
}

TEST_F(CriticalChainTest, OuterLinksOfAGroup)
{
    TKX_BarNode *outside = NewBar(Start(3, 4), 1);
    TKX_BarNode *group = NewBar(Start(3, 5), 2);
    TKX_BarNode *first = NewBar(Start(3, 5), 1);
    TKX_BarNode *second = NewBar(Start(3, 6), 1);
    group->SetBarStyle(bkGroup);
    first->SetParentBar(group);
    second->SetParentBar(group);
    // This link crosses the border of the group and is collected; the one from first to second
    // joins two children and is left out.
    TKX_LinkNode *in = Follow(outside, first);
    Follow(first, second);
    std::vector<TKX_LinkNode *> links;
    TKX_CriticalChain(Layer()).CollectGroupOuterLinks(group, links);
    EXPECT_EQ(links, std::vector<TKX_LinkNode *>{in});
}

} // namespace

namespace
{

// Only links of float 0 are critical: a link of float exactly 1, at the end of the chain or
// inside it, is not marked and stops the marking there.
TEST_F(CriticalChainTest, ALinkWithFloatOneIsNotCritical)
{
    // In the first case a to b has no float, yet nothing is marked, because the marking already
    // stops at the link into the last bar. In the second it marks c, the link and b, then stops
    // before a.
    struct Case {
        const char *what;
        TDateTime bStart, cStart; // a on Monday 4 March, one day each
        bool abMarked, bcMarked;
        bool aMarked, bMarked, cMarked;
    } cases[] = {
        {"end link with float 1", Start(3, 5), Start(3, 7), false, false, false, false, false},
        {"inner link with float 1", Start(3, 6), Start(3, 7), false, true, false, true, true},
        {"no float", Start(3, 5), Start(3, 6), true, true, true, true, true},
    };
    // The bars are deleted after each case because a later end left in the plan would become the
    // starting point: the 7 March of the first two cases lies after the 6 March of the third.
    for (const Case &c : cases) {
        TKX_BarNode *a = NewBar(Start(3, 4), 1);
        TKX_BarNode *b = NewBar(c.bStart, 1);
        TKX_BarNode *cBar = NewBar(c.cStart, 1);
        TKX_LinkNode *ab = Follow(a, b);
        TKX_LinkNode *bc = Follow(b, cBar);
        TKX_CriticalChain chain(Layer());
        chain.MarkCriticalChain(true);
        EXPECT_EQ(ab->CriticalMark, c.abMarked) << c.what;
        EXPECT_EQ(bc->CriticalMark, c.bcMarked) << c.what;
        EXPECT_EQ(a->CriticalMark, c.aMarked) << c.what;
        EXPECT_EQ(b->CriticalMark, c.bMarked) << c.what;
        EXPECT_EQ(cBar->CriticalMark, c.cMarked) << c.what;
        // The next case starts from a plan without these bars.
        for (TKX_BarNode *bar : {cBar, b, a})
            Bars().DeleteBar(bar);
    }
}

} // namespace

namespace
{

// milestone <- x <- {p, q} <- r <- s, with a float of 5 from s to r and none elsewhere: the way
// through p and the way through q both run back to s (average 5/3 per link), and of the two equal
// ways the partition sort puts the one through q first.
TEST_F(CriticalChainTest, LongestWaysRunEveryWayBackToItsEnd)
{
    TKX_BarNode *s = NewBar(Start(3, 4), 1);
    TKX_BarNode *r = NewBar(Start(3, 12), 1); // float 5: 5 to 8 and 11 March
    TKX_BarNode *p = NewBar(Start(3, 13), 1);
    TKX_BarNode *q = NewBar(Start(3, 13), 1);
    TKX_BarNode *x = NewBar(Start(3, 14), 1);
    TKX_BarNode *milestone = NewMilestone(Start(3, 15), true);
    ASSERT_EQ(Follow(s, r)->GetBuffer(), 5);
    Follow(r, p);
    Follow(r, q);
    Follow(p, x);
    Follow(q, x);
    Follow(x, milestone);
    TKX_CriticalChain chain(Layer());
    // r and s lie on both ways, so they are marked whichever wins; only p and q show which way was
    // taken. That choice rests on how SortWays orders equal averages, so a different sort could
    // swap the two.
    chain.MarkLongestWays(true);
    const struct {
        const char *what;
        const TKX_BarNode *bar;
        bool marked;
    } cases[] = {{"q", q, true}, {"x", x, true}, {"r", r, true}, {"s", s, true},
                 {"p", p, false}, {"milestone", milestone, false}};
    for (const auto &c : cases)
        EXPECT_EQ(c.bar->WayMark, c.marked) << c.what;
}

} // namespace
