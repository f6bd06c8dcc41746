// The layer's children of a bar come from the collection's index of parents; their order (which
// the scheduling's ties follow) and the exchange of reversed dates are checked against a plain
// walk of the whole layer, pass after pass, on random hierarchies.

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/scheduling/schedule_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

// The walk the index replaces: the bars tied to the bar as parent or coordination bar (their
// reversed dates exchanged), then passes over the collection adding every bar whose parent is
// a listed group, multi or coordination bar, until a pass adds none; then the stable sort.
std::vector<TKX_BarNode *> WalkedChildren(const TKX_BarNodeItems &bars, TKX_BarNode *bar, int order)
{
    std::vector<TKX_BarNode *> list;
    std::unordered_set<const TKX_BarNode *> listed;
    for (const auto &item : bars) {
        TKX_BarNode *candidate = item.get();
        if (candidate->ParentBar != bar && candidate->CoordinationBar != bar)
            continue;
        if (candidate->StartDate > 0 && candidate->EndDate > 0 && candidate->StartDate > candidate->EndDate)
            std::swap(candidate->StartDate, candidate->EndDate);
        list.push_back(candidate);
        listed.insert(candidate);
    }
    const auto opens = [](const TKX_BarNode *parent) {
        return parent->Kind == bkGroup || parent->Kind == bkMulti || parent->Kind == bkCoordination;
    };
    bool grew = !list.empty();
    while (grew) {
        grew = false;
        for (const auto &item : bars) {
            TKX_BarNode *candidate = item.get();
            if (candidate == bar || listed.count(candidate) || !candidate->ParentBar)
                continue;
            if (listed.count(candidate->ParentBar) && opens(candidate->ParentBar)) {
                list.push_back(candidate);
                listed.insert(candidate);
                grew = true;
            }
        }
    }
    ScheduleDays::SortBars(list, order);
    return list;
}

struct Dates {
    TDateTime start;
    TDateTime end;
};

std::vector<Dates> DatesOf(const TKX_BarNodeItems &bars)
{
    std::vector<Dates> dates;
    for (const auto &bar : bars)
        dates.push_back({bar->StartDate, bar->EndDate});
    return dates;
}

void Restore(const TKX_BarNodeItems &bars, const std::vector<Dates> &dates)
{
    int i = 0;
    for (const auto &bar : bars) {
        bar->StartDate = dates[size_t(i)].start;
        bar->EndDate = dates[size_t(i++)].end;
    }
}

class LayerChildrenTest : public ::testing::Test
{
protected:
    TKX_CalendarLayer &Work() { return *m_document.Layers().GetItem(0); }
    TKX_BarNodeItems &Bars() { return Work().Bars(); }

    // Bars of every kind with few distinct starts and rows (ties everywhere), some with reversed
    // or missing dates; parents mostly earlier bars, some later ones, a few the bar itself or
    // closing a circle; a few coordination bars.
    void BuildRandom(std::mt19937 &random, int count)
    {
        const auto pick = [&random](int below) { return int(random() % unsigned(below)); };
        std::vector<TKX_BarNode *> made;
        for (int i = 0; i < count; ++i) {
            TKX_BarNode *bar = Bars().AddBar();
            constexpr TKX_BarKind kinds[] = {bkStandard, bkGroup, bkMulti, bkCoordination, bkMilestone,
                                             bkTimeSpace, bkUndated, bkGroup};
            bar->Kind = kinds[pick(8)];
            bar->Row = 1 + pick(12);
            const TDateTime start = pick(6) == 0 ? 0 : 45000 + pick(5);
            const TDateTime end = pick(6) == 0 ? 0 : 45000 + pick(7);
            bar->StartDate = start;
            bar->EndDate = end;
            made.push_back(bar);
        }
        for (TKX_BarNode *bar : made) {
            const int roll = pick(20);
            if (roll < 12 && bar != made.front())
                bar->ParentBar = made[size_t(pick(bar->Index()))];
            else if (roll < 15)
                bar->ParentBar = made[size_t(pick(count))];
            else if (roll == 15)
                bar->ParentBar = bar;
            if (pick(8) == 0)
                bar->CoordinationBar = made[size_t(pick(count))];
        }
        Bars().HierarchyChanged();
    }

    // Every bar's children and the dates the query leaves, from the index and from the walk.
    void ExpectSameAsWalk(const char *stage)
    {
        for (const auto &item : Bars()) {
            TKX_BarNode *bar = item.get();
            for (int order : {0, 1, 2}) {
                const std::vector<Dates> before = DatesOf(Bars());
                std::vector<TKX_BarNode *> indexed;
                const int count = Work().GetChildBars(bar, indexed, order);
                const std::vector<Dates> afterIndexed = DatesOf(Bars());
                Restore(Bars(), before);
                const std::vector<TKX_BarNode *> walked = WalkedChildren(Bars(), bar, order);
                const std::vector<Dates> afterWalk = DatesOf(Bars());
                ASSERT_EQ(indexed, walked) << stage << ", bar " << bar->Index() << ", order " << order;
                ASSERT_EQ(count, int(walked.size()));
                for (size_t i = 0; i < afterWalk.size(); ++i) {
                    ASSERT_EQ(afterIndexed[i].start, afterWalk[i].start) << stage << ", bar " << i;
                    ASSERT_EQ(afterIndexed[i].end, afterWalk[i].end) << stage << ", bar " << i;
                }
                Restore(Bars(), before);
            }
            // The collection's own query (no dates exchanged, its own order) finds the same
            // bars, each once.
            std::vector<TKX_BarNode *> fromIndex;
            Bars().ChildBars(bar, fromIndex);
            std::vector<TKX_BarNode *> walked = WalkedChildren(Bars(), bar, -1);
            std::sort(fromIndex.begin(), fromIndex.end());
            std::sort(walked.begin(), walked.end());
            walked.erase(std::remove(walked.begin(), walked.end(), bar), walked.end());
            ASSERT_EQ(fromIndex, walked) << stage << ", bar " << bar->Index();
        }
    }

    TKX_BarDocument m_document;
};

} // namespace

TEST_F(LayerChildrenTest, RandomHierarchiesGiveTheWalksOrderAndExchangedDates)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Bars().ClearBars();
        std::mt19937 random(seed);
        BuildRandom(random, 20 + int(seed % 5) * 15);
        ExpectSameAsWalk("built");

        // Moves through the setters' index update list a bar last under its new parent, and
        // deleting bars renumbers the collection: the order stays the collection's.
        const int count = Bars().Count();
        for (int i = 0; i < count / 4; ++i) {
            TKX_BarNode *bar = Bars().GetItem(int(random() % unsigned(Bars().Count())));
            TKX_BarNode *parent = Bars().GetItem(int(random() % unsigned(Bars().Count())));
            TKX_BarNode *previous = bar->ParentBar;
            bar->ParentBar = parent;
            Bars().MemberMoved(bar, previous, parent);
        }
        ExpectSameAsWalk("reparented");
        for (int i = 0; i < count / 5; ++i) {
            // Only group-like bars let go of their members as they go: the others' members are
            // let go here first, as the setters would.
            TKX_BarNode *going = Bars().GetItem(int(random() % unsigned(Bars().Count())));
            for (const auto &item : Bars()) {
                if (item->CoordinationBar == going) {
                    item->CoordinationBar = nullptr;
                    Bars().MemberMoved(item.get(), going, nullptr);
                }
                if (item->ParentBar == going) {
                    item->ParentBar = nullptr;
                    Bars().MemberMoved(item.get(), going, nullptr);
                }
            }
            Bars().DeleteBar(going);
        }
        ExpectSameAsWalk("deleted");
    }
}

// A child listed behind its parent in the collection is found in the parent's pass, one listed
// before it only in the next pass: at equal starts the two orders differ.
TEST_F(LayerChildrenTest, DeeperChildrenFollowTheCollectionsPasses)
{
    TKX_BarNode *grandchild = Bars().AddBar(); // before its parent in the collection
    TKX_BarNode *group = Bars().AddBar();
    TKX_BarNode *inner = Bars().AddBar();
    TKX_BarNode *innerInner = Bars().AddBar();
    TKX_BarNode *late = Bars().AddBar();
    TKX_BarNode *direct = Bars().AddBar();
    for (TKX_BarNode *bar : {grandchild, group, inner, innerInner, late, direct}) {
        bar->StartDate = 45000;
        bar->EndDate = 45001;
    }
    group->Kind = bkGroup;
    inner->Kind = bkGroup;
    innerInner->Kind = bkMulti;
    inner->ParentBar = group;
    direct->ParentBar = group;
    innerInner->ParentBar = inner;
    grandchild->ParentBar = innerInner;
    late->ParentBar = innerInner;
    Bars().HierarchyChanged();

    std::vector<TKX_BarNode *> children;
    ASSERT_EQ(Work().GetChildBars(group, children, 0), 5);
    // Direct: inner, direct. Pass 1: innerInner, then late behind it; grandchild, before its
    // parent in the collection, in pass 2.
    EXPECT_EQ(children, (std::vector<TKX_BarNode *>{inner, direct, innerInner, late, grandchild}));
}

// A plan file names the main bar of a row as parent, whatever its kind; a milestone keeps its
// kind with members. Deleting it lets its members go instead of leaving them pointing at it.
TEST_F(LayerChildrenTest, DeletingAParentOfAnyKindLetsItsMembersGo)
{
    for (TKX_BarKind kind : {bkMilestone, bkStandard, bkUndated}) {
        TKX_BarNode *parent = Bars().AddBar();
        TKX_BarNode *member = Bars().AddBar();
        TKX_BarNode *coordinated = Bars().AddBar();
        parent->Kind = kind;
        member->ParentBar = parent; // written directly, as the reader does
        coordinated->CoordinationBar = parent;
        Bars().HierarchyChanged();
        std::vector<TKX_BarNode *> children;
        ASSERT_EQ(Work().GetChildBars(parent, children, 1), 2);

        Bars().DeleteBar(parent);
        EXPECT_EQ(member->ParentBar, nullptr) << int(kind);
        EXPECT_EQ(coordinated->CoordinationBar, nullptr) << int(kind);
        EXPECT_EQ(Work().GetChildBars(member, children, 0), 0);
        Bars().ClearBars();
    }
}

// The span of a group: the earliest start of its dated children at any depth, and the latest
// end of all of them from that start (reversed dates exchanged); a bar without children keeps
// its end and has no start from them.
TEST_F(LayerChildrenTest, TheSpanOfChildrenIsTheirEarliestStartAndLatestEnd)
{
    TKX_BarNode *group = Bars().AddBar();
    TKX_BarNode *plain = Bars().AddBar();
    TKX_BarNode *reversed = Bars().AddBar();
    TKX_BarNode *undated = Bars().AddBar();
    TKX_BarNode *inner = Bars().AddBar();
    TKX_BarNode *deep = Bars().AddBar();
    TKX_BarNode *alone = Bars().AddBar();
    const struct {
        TKX_BarNode *bar;
        TKX_BarKind kind;
        TDateTime start;
        TDateTime end;
        TKX_BarNode *parent;
    } cases[] = {
        {group, bkGroup, 45020, 45021, nullptr},       {plain, bkStandard, 45000, 45002, group},
        {reversed, bkStandard, 45005, 45003, group},   {undated, bkUndated, 44990, 45010, group},
        {inner, bkGroup, 45001, 45002, group},         {deep, bkStandard, 44995, 44996, inner},
        {alone, bkStandard, 45030, 45031, nullptr},
    };
    for (const auto &item : cases) {
        item.bar->Kind = item.kind;
        item.bar->StartDate = item.start;
        item.bar->EndDate = item.end;
        item.bar->ParentBar = item.parent;
    }
    Bars().HierarchyChanged();

    EXPECT_EQ(Bars().ChildrenStart(group), 44995);
    Bars().TakeChildrenSpan(group);
    EXPECT_EQ(group->StartDate, 44995);
    EXPECT_EQ(group->EndDate, 45010);
    Bars().TakeChildrenSpan(inner);
    EXPECT_EQ(inner->StartDate, 44995);
    EXPECT_EQ(inner->EndDate, 44996);
    EXPECT_EQ(Bars().ChildrenStart(alone), 0);
    EXPECT_EQ(Bars().ChildrenEnd(alone), 45031);
    Bars().TakeChildrenSpan(alone);
    EXPECT_EQ(alone->StartDate, 0);
    EXPECT_EQ(alone->EndDate, 45031);
}

// On random hierarchies the one-walk span is what ChildrenStart and then ChildrenEnd give.
TEST_F(LayerChildrenTest, TheOneWalkSpanMatchesStartThenEnd)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Bars().ClearBars();
        std::mt19937 random(seed);
        BuildRandom(random, 20 + int(seed % 4) * 20);
        for (const auto &item : Bars()) {
            TKX_BarNode *bar = item.get();
            const std::vector<Dates> before = DatesOf(Bars());
            bar->StartDate = Bars().ChildrenStart(bar);
            bar->EndDate = Bars().ChildrenEnd(bar);
            const Dates expected{bar->StartDate, bar->EndDate};
            Restore(Bars(), before);
            Bars().TakeChildrenSpan(bar);
            ASSERT_EQ(bar->StartDate, expected.start) << seed << ", bar " << bar->Index();
            ASSERT_EQ(bar->EndDate, expected.end) << seed << ", bar " << bar->Index();
            Restore(Bars(), before);
        }
    }
}

// Bars that change places in the collection (a row set anew) and parents in another
// collection keep their members.
TEST_F(LayerChildrenTest, MembersStayWithTheirParentWhenBarsChangePlaces)
{
    std::mt19937 random(7);
    BuildRandom(random, 60);
    const auto members = [](const TKX_BarNodeItems &items, const TKX_BarNode *bar) {
        std::vector<const TKX_BarNode *> list(items.DirectChildren(bar).begin(), items.DirectChildren(bar).end());
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto tied = [this](const TKX_BarNode *bar) {
        std::vector<const TKX_BarNode *> list;
        for (const auto &item : Bars())
            if (item->ParentBar == bar || item->CoordinationBar == bar)
                list.push_back(item.get());
        std::sort(list.begin(), list.end());
        return list;
    };
    for (const auto &item : Bars())
        ASSERT_EQ(members(Bars(), item.get()), tied(item.get()));
    // Rows set anew move bars towards the front of the collection.
    for (int i = 0; i < 40; ++i) {
        TKX_BarNode *bar = Bars().GetItem(int(random() % unsigned(Bars().Count())));
        bar->SetRow(1 + int(random() % 12));
    }
    for (const auto &item : Bars())
        ASSERT_EQ(members(Bars(), item.get()), tied(item.get())) << item->Index();

    // A snapshot bar whose parent belongs to the layer's bars is listed under it there.
    TKX_BarNode *parent = Bars().GetItem(3);
    TKX_BarNode *outside = Work().SnapshotBars().AddBar();
    outside->ParentBar = parent;
    Work().SnapshotBars().HierarchyChanged();
    EXPECT_EQ(members(Work().SnapshotBars(), parent), (std::vector<const TKX_BarNode *>{outside}));
    outside->SetParentBar(nullptr);
    EXPECT_TRUE(Work().SnapshotBars().DirectChildren(parent).empty());
}
