/*
 * Tests bars as members of a layer's collection: how a bar gets its defaults and serial, how its
 * setters keep amounts, kind, level, links and selection consistent, and what happens to
 * everything tied to it when it is deleted. Links are mostly replaced by a fake that the
 * collection is given as its link services, so the rules of the bars are tested without real
 * scheduling. Such a fake, like any change handler, lives in the test and is taken off the
 * document before it ends. The last part moves selected bars with real scheduling.
 */
#include "document/support/bar_test_fixture.h"

#include "document/bars/bar_services.h"
#include "document/bars/calendar_field_list.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_services.h"
#include "document/support/fake_chart_host.h"
#include "document/support/link_test_fixture.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace
{

// Links that exist only as far as the bars see them: a source, a target and a float.
struct FakeLink {
    // The two ends of the link. The bars hold it in their OutLinks and InLinks, and the services
    // answer from here when asked for an end.
    TKX_BarNode *source = nullptr;
    TKX_BarNode *target = nullptr;
    int wait = 0;
    int floatDays = 0;
    // Set through SetLinkInner; lets a test see which links a group move has marked.
    bool inner = false;
};

// Stands in for the link services with pointers that are only called links: each points to a
// FakeLink. They may be compared, stored and handed back to this class, but reading one as a real
// TKX_LinkNode would read foreign memory.
class FakeLinkServices : public TKX_NullLinkServices
{
public:
    FakeLink &Add(TKX_BarNode *source, TKX_BarNode *target, int floatDays = 0, int wait = 0)
    {
        // Every fake link is allocated on its own, so its address stays valid in the bars' lists,
        // and in references a test keeps, while the vector grows.
        links.push_back(std::make_unique<FakeLink>(FakeLink{source, target, wait, floatDays}));
        auto *link = reinterpret_cast<TKX_LinkNode *>(links.back().get());
        source->OutLinks.push_back(link);
        target->InLinks.push_back(link);
        return *links.back();
    }
    static const FakeLink &Of(const TKX_LinkNode &link) { return reinterpret_cast<const FakeLink &>(link); }
    TKX_BarNode *LinkSource(const TKX_LinkNode &link) const override { return Of(link).source; }
    TKX_BarNode *LinkTarget(const TKX_LinkNode &link) const override { return Of(link).target; }
    int LinkWaitTime(const TKX_LinkNode &link) const override { return Of(link).wait; }
    int LinkFloat(const TKX_LinkNode &link) const override { return Of(link).floatDays; }
    void DeleteLink(TKX_LinkNode &link) override
    {
        // Takes the link out of both bars' lists but keeps the FakeLink itself in the vector, so a
        // reference to it held by the caller stays valid after the deletion.
        const FakeLink &fake = Of(link);
        auto drop = [&link](TKX_BarLinks &list) {
            list.erase(std::remove(list.begin(), list.end(), &link), list.end());
        };
        drop(fake.source->OutLinks);
        drop(fake.target->InLinks);
        ++deleted;
    }
    void SetLinkInner(TKX_LinkNode &link, bool inner) override
    {
        reinterpret_cast<FakeLink &>(link).inner = inner;
    }
    std::vector<std::unique_ptr<FakeLink>> links;
    // Counts the deletions asked for, so a test can tell links that were deleted through the
    // services from lists that were merely emptied.
    int deleted = 0;
};

class BarNodeTest : public BarFixture
{
};

// What a new bar takes from its layer and document is gathered first; a bar made from it later
// (on a reading thread) takes what was gathered and reads nothing of them.
TEST_F(BarNodeTest, ABarMadeFromGatheredDefaultsTakesThemAndNotWhatChangedSince)
{
    // The columns exist before the defaults are gathered, so the field values of both bars have
    // something to hold.
    AddColumn(QStringLiteral("Spalte1"), 0);
    AddColumn(QStringLiteral("Spalte2"), 0);
    Layer().ColStandardbalken = 0x112233;
    Layer().SetActRowHeight(30);
    Layer().SetPasRowHeight(30);
    m_document.Currency = QStringLiteral("EUR");
    // From here on the gathered values stand for the first bar; what is changed below may reach
    // the second one only.
    const TKX_NewBarDefaults gathered = Bars().NewBarDefaults();
    Layer().ColStandardbalken = 0x445566;
    Layer().SetActRowHeight(40);
    Layer().SetPasRowHeight(40);
    m_document.Currency = QStringLiteral("CHF");

    // Made in two steps: MakeBarApart builds the bar from what was gathered, AddBarMadeApart puts
    // it into the collection. The second bar goes the ordinary way and takes the new values.
    TKX_BarNode *apart = Bars().AddBarMadeApart(Bars().MakeBarApart(gathered));
    TKX_BarNode *fresh = Bars().AddBar();
    struct Expected {
        TKX_BarNode *bar;
        TColor color;
        int rowHeight;
        const char *currency;
    };
    for (const Expected &e : {Expected{apart, 0x112233, 30, "EUR"}, Expected{fresh, 0x445566, 40, "CHF"}}) {
        SCOPED_TRACE(e.currency);
        EXPECT_EQ(e.bar->Color, e.color);
        EXPECT_EQ(e.bar->RowHeight, e.rowHeight);
        EXPECT_EQ(e.bar->Currency, QLatin1String(e.currency));
        // Values and profile are checked for both: a bar made apart must end up with a value for
        // each column and tied to the document's profile, just like an ordinary one.
        EXPECT_EQ(e.bar->FieldValues().Count(), m_document.Profile().Count());
        EXPECT_EQ(e.bar->FieldValues().Profile(), &m_document.Profile());
        EXPECT_EQ(e.bar->BarTexts().Count(), fresh->BarTexts().Count());
    }
}

TEST_F(BarNodeTest, SerialsCollidingAtOneInstantStayUnique)
{
    // All bars are made at the same instant of the clock.
    struct Case {
        int bars;
        double lastOffset; // offset of the last serial from the clock
    } cases[] = {
        {1, 0},
        {2, 0.000005},            // first pass collides once
        {3, 0.000005 + 0.000010}, // second pass collides again: +1*d then +2*d
    };
    for (const Case &c : cases) {
        Bars().ClearBars();
        TKX_BarNode *last = nullptr;
        for (int i = 0; i < c.bars; ++i)
            last = Bars().AddBar();
        // The step grows with each collision. The third bar finds the clock's time taken, then the
        // time plus 0.000005, and adds twice the step to that: 0.000005 + 0.000010 = 0.000015
        // after the clock.
        EXPECT_DOUBLE_EQ(last->Serial(), m_clock.Now() + c.lastOffset) << c.bars;
        std::vector<double> serials;
        for (const auto &bar : Bars())
            serials.push_back(bar->Serial());
        // Once sorted, equal serials would stand next to each other, which is what adjacent_find
        // looks for.
        std::sort(serials.begin(), serials.end());
        EXPECT_EQ(std::adjacent_find(serials.begin(), serials.end()), serials.end()) << c.bars;
    }
}

TEST_F(BarNodeTest, SerialIndexFollowsFileSerialsAndDeletion)
{
    TKX_BarNode *a = Bars().AddBar();
    TKX_BarNode *b = Bars().AddBar();
    // A serial set from outside replaces the one from the clock, as when a plan is read; the index
    // has to follow it.
    b->SetSerial(12345.5);
    EXPECT_FALSE(a->IsSerialFree(12345.5));
    EXPECT_EQ(Bars().FindBySerial(12345.5), b);
    Bars().DeleteBar(b);
    // Deleting the bar frees its serial for others, while the other bar is still found by its own.
    EXPECT_TRUE(a->IsSerialFree(12345.5));
    EXPECT_EQ(Bars().FindBySerial(12345.5), nullptr);
    EXPECT_EQ(Bars().FindBySerial(a->Serial()), a);
}

// Giving back the room the bar list and the serial index keep (as after reading a plan) leaves
// every bar in its place and found by its serial, and the collection grows on as before.
TEST_F(BarNodeTest, BarsStayFoundOnceTheSpareRoomIsGivenBack)
{
    std::vector<TKX_BarNode *> bars;
    for (int i = 0; i < 300; ++i)
        bars.push_back(Bars().AddBar());
    // Far below the serials from the clock, so it does not fit at the end of the order in which
    // the serials were given.
    bars[7]->SetSerial(100);
    Bars().ReleaseSpareRoom();
    // Adding a bar and giving it a low serial right after the release shows that both list and
    // index can still grow and take in a value at the front.
    bars.push_back(Bars().AddBar());
    bars.back()->SetSerial(50);
    Bars().ReleaseSpareRoom();
    bars.push_back(Bars().AddBar());
    ASSERT_EQ(Bars().Count(), 302);
    // Three ways to a bar are compared: by place, by pointer and by serial. They have to agree for
    // bars added before, between and after the two releases.
    for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(Bars().GetItem(int(i)), bars[i]) << i;
        EXPECT_EQ(Bars().IndexOfBar(bars[i]), int(i)) << i;
        EXPECT_EQ(Bars().FindBySerial(bars[i]->Serial()), bars[i]) << i;
    }
    EXPECT_EQ(Bars().FindBySerial(100), bars[7]);
    // Index 300 is the first bar added after the 300 of the loop, the one that was given serial
    // 50.
    EXPECT_EQ(Bars().FindBySerial(50), bars[300]);
}

// Serials given in any order, below and above the clock's, are found and counted as taken
// until their bars go; among bars sharing a serial the first in the collection is found; a
// serial made from a taken one walks past it.
TEST_F(BarNodeTest, SerialsGivenInAnyOrderAreFoundUntilTheirBarsGo)
{
    const double serials[] = {500, 300, 90000, 300.5, 700, 200};
    std::vector<TKX_BarNode *> bars;
    for (double serial : serials) {
        bars.push_back(Bars().AddBar());
        bars.back()->SetSerial(serial);
    }
    for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(Bars().FindBySerial(serials[i]), bars[i]) << serials[i];
        EXPECT_FALSE(bars[0]->IsSerialFree(serials[i])) << serials[i];
    }
    // The clock's own time is free as well: each bar first had a serial from it but gave it up
    // when SetSerial put another in its place.
    for (double free : {400.0, 800.0, 100000.0, m_clock.Now()})
        EXPECT_TRUE(bars[0]->IsSerialFree(free)) << free;

    TKX_BarNode *twin = Bars().AddBar();
    twin->SetSerial(700);
    // Two bars now share 700. The earlier one in the collection is found, and once it is deleted
    // the later one takes its place in the search.
    EXPECT_EQ(Bars().FindBySerial(700), bars[4]);
    Bars().DeleteBar(bars[4]);
    EXPECT_EQ(Bars().FindBySerial(700), twin);
    Bars().DeleteBar(bars[2]);
    Bars().DeleteBar(bars[1]);
    EXPECT_EQ(Bars().FindBySerial(90000), nullptr);
    EXPECT_EQ(Bars().FindBySerial(300), nullptr);
    EXPECT_TRUE(twin->IsSerialFree(300));
    EXPECT_EQ(Bars().FindBySerial(300.5), bars[3]);

    // 500 is taken by the first bar, so the new serial is one step further, 500.000005.
    twin->MakeSerial(500);
    EXPECT_DOUBLE_EQ(twin->Serial(), 500.000005);
    // The twin gave up 700 with its new serial and the other holder was deleted, so no bar has it
    // any more.
    EXPECT_EQ(Bars().FindBySerial(700), nullptr);
    EXPECT_EQ(Bars().FindBySerial(500), bars[0]);
}

TEST_F(BarNodeTest, BarTurnedGroupLosesItsLinksAndCountsActualDays)
{
    FakeLinkServices links;
    Bars().SetLinkServices(&links);
    TKX_BarNode *before = NewBar(Day(3, 4), 2);
    TKX_BarNode *bar = NewBar(Day(3, 11), 3);
    TKX_BarNode *after = NewBar(Day(3, 18), 2);
    links.Add(before, bar);
    links.Add(bar, after);
    // Turning the bar into a group deletes its links on both sides. They must vanish from the
    // neighbours' lists too, or those would keep links to a bar that has none.
    bar->SetBarStyle(bkGroup);
    EXPECT_TRUE(bar->InLinks.empty());
    EXPECT_TRUE(bar->OutLinks.empty());
    EXPECT_TRUE(before->OutLinks.empty());
    EXPECT_TRUE(after->InLinks.empty());
    EXPECT_EQ(links.deleted, 2);
    EXPECT_EQ(bar->DurationType, TKX_DurationType::ActualWorkingDays);
    // The collection keeps just a pointer to the services, and the fake goes out of scope here; it
    // has to be taken back while it still exists.
    Bars().SetLinkServices(nullptr);
}

TEST_F(BarNodeTest, KindChangeKeepsOwnColourAndDropsFixedMilestone)
{
    TKX_BarNode *plain = NewBar(Day(3, 4), 2);
    TKX_BarNode *own = NewBar(Day(3, 4), 2);
    own->SetColor(0x00FF00FF);
    // This bar still has its layer's colour for standard bars, so it takes the layer's group
    // colour with the new kind; a colour chosen by hand is kept.
    plain->SetBarStyle(bkGroup);
    own->SetBarStyle(bkGroup);
    EXPECT_EQ(plain->Color, Layer().ColSammelbalken);
    EXPECT_EQ(own->Color, 0x00FF00FF);

    TKX_BarNode *milestone = NewBar(Day(3, 5), 1);
    milestone->SetBarStyle(bkMilestone);
    milestone->FixedMilestone = true;
    milestone->SetBarStyle(bkStandard);
    // The fixed flag belongs to milestones and must not linger on a bar that has become a standard
    // one.
    EXPECT_FALSE(milestone->FixedMilestone);
}

TEST_F(BarNodeTest, SettledPercentAndAmountsFollowEachOther)
{
    // The columns have to be there before the bars are added, since a bar gets its values for the
    // columns that exist when it is made.
    AddColumn(QStringLiteral("Kosten"), blkCosts);
    AddColumn(QStringLiteral("abgerechnet"), blkSettledAmount);
    AddColumn(QStringLiteral("Prozent"), blkSettledPercent);
    struct Case {
        const char *what;
        double costs;
        double amount;   // set first through SetSettledAmount (when >= 0)
        double percent;  // then set through SetSettledPercent (when >= 0)
        double newCosts; // finally SetTotalAmount (when >= 0)
        double wantAmount;
        double wantPercent;
    } cases[] = {
        {"percent of costs", 200, -1, 50, -1, 100, 50}, {"amount of costs", 200, 50, -1, -1, 50, 25},
        {"amount without costs", 0, 50, -1, -1, 50, 0}, {"percent without costs", 0, -1, 50, -1, 0, 50},
        {"costs set to 0", 200, 50, -1, 0, 50, 0},      {"costs changed", 200, 50, -1, 400, 50, 12.5},
    };
    // When costs change, the amount stays and the percentage follows: 50 of 200 is 25 percent, and
    // with costs of 400 it is 12.5. Without costs there is nothing to divide by: a given amount
    // leaves the percentage at 0, a given percentage leaves the amount at 0, and neither wipes out
    // the other.
    for (const Case &c : cases) {
        TKX_BarNode *bar = Bars().AddBar();
        // Costs come first, as the amount and the percentage are worked out from each other by
        // means of them. A value of -1 in a case skips its step.
        bar->SetTotalAmount(c.costs);
        if (c.amount >= 0)
            bar->SetSettledAmount(c.amount);
        if (c.percent >= 0)
            bar->SetSettledPercent(c.percent);
        if (c.newCosts >= 0)
            bar->SetTotalAmount(c.newCosts);
        EXPECT_DOUBLE_EQ(bar->SettledAmount, c.wantAmount) << c.what;
        EXPECT_DOUBLE_EQ(bar->SettledPercent, c.wantPercent) << c.what;
        // The column shows the same value as the field, with a decimal comma: 12.5 appears as
        // 12,5.
        EXPECT_EQ(bar->FieldByLink(blkSettledPercent)->PlainText(),
                  QString::number(c.wantPercent).replace('.', ','))
            << c.what;
    }
}

TEST_F(BarNodeTest, ChangeEventsCarryTheirCodes)
{
    std::vector<int> codes;
    m_document.OnBarChange = [&codes](TKX_BarNode *, int code) { codes.push_back(code); };
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetRow(3);
    bar->SetTotalAmount(10);
    bar->SetSettledAmount(5);
    bar->SetSettledPercent(20);
    bar->SetCoordination(QStringLiteral("K1"));
    bar->SetBarStyle(bkMilestone);
    // One event for each setter, in the order of the calls. Setting the amount also changes the
    // percentage and the other way round, but the value that merely follows raises no event of its
    // own.
    EXPECT_EQ(codes, (std::vector<int>{bctRow, bctCosts, bctSettledAmount, bctSettledPercent, bctCoordination,
                                       bctKind}));
    codes.clear();
    // While the document is updating, changes are made without an event.
    m_document.SetUpdating(true);
    bar->SetTotalAmount(99);
    m_document.SetUpdating(false);
    EXPECT_TRUE(codes.empty());
    // The handler refers to a local vector, so it must not stay on the document after the test.
    m_document.OnBarChange = nullptr;
}

TEST_F(BarNodeTest, SelectionTogglesOnTheActiveLayerOnly)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 2);
    bar->SetSelected(true);
    EXPECT_TRUE(bar->Selected);
    EXPECT_EQ(Bars().CurrentBar, bar);
    bar->SetSelected(true); // outside a bulk selection, True on a selected bar unselects it
    EXPECT_FALSE(bar->Selected);
    EXPECT_EQ(Bars().CurrentBar, nullptr);

    // On a layer that is not enabled the call has no effect; the bar had been unselected just
    // before, so a selection would show.
    Layer().Enabled = false;
    bar->SetSelected(true);
    EXPECT_FALSE(bar->Selected);
    Layer().Enabled = true;

    TKX_CalendarLayer &other = *m_document.Layers().GetItem(1);
    TKX_BarNode *passive = other.Bars().AddBar();
    // The second layer is not the active one, so its bar refuses to be selected although nothing
    // else is wrong with it.
    passive->SetSelected(true);
    EXPECT_FALSE(passive->Selected);

    Bars().SelectAll();
    // One bar, the one on the active layer; the bar on the other layer is not counted.
    EXPECT_EQ(Bars().GetSelectedCount(), 1);
    Bars().SelectAll(); // bulk selection sets, it does not toggle
    EXPECT_EQ(Bars().GetSelectedCount(), 1);
    Bars().DeselectAll();
    EXPECT_EQ(Bars().GetSelectedCount(), 0);
}

TEST_F(BarNodeTest, ReachedFromAGroupPredecessorThroughItsChild)
{
    FakeLinkServices links;
    Bars().SetLinkServices(&links);
    TKX_BarNode *group = NewBar(Day(3, 4), 2);
    // Kind and, below, ParentBar are written to the fields directly. The setters would do more,
    // such as deleting links or changing kinds, and the test wants exactly this arrangement.
    group->Kind = bkGroup;
    TKX_BarNode *child = NewBar(Day(3, 4), 2);
    child->ParentBar = group;
    TKX_BarNode *start = NewBar(Day(3, 4), 1);
    TKX_BarNode *target = NewBar(Day(3, 11), 2);
    links.Add(start, group);
    links.Add(group, target);
    // The link leaves from the group, not from the child, yet whatever follows the group also
    // follows its members.
    EXPECT_TRUE(IsReachedFrom(*target, child));
    // Reached over two links, from the start through the group; the next check shows that the
    // search does not run the other way.
    EXPECT_TRUE(IsReachedFrom(*target, start));
    EXPECT_FALSE(IsReachedFrom(*start, target));
    // A circle of links ends instead of running forever.
    links.Add(target, start);
    // The circle is start, group, target and back to start. A bar without links is on none of
    // these ways, so the search has to run through the circle once and then give up.
    EXPECT_FALSE(IsReachedFrom(*target, Bars().AddBar()));
    Bars().SetLinkServices(nullptr);
}

// Whether a bar is reached from another, on random links between bars in nested groups, against
// a plain search back from the bar: reached when a chain of links leads to it from the other bar,
// from a member of it or from a group the other bar belongs to.
TEST_F(BarNodeTest, ReachedFromAgreesWithASearchBackOnRandomPlans)
{
    // A fixed seed makes the same 40 plans in every run, so a failure can be repeated from its
    // round number.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        FakeLinkServices links;
        Bars().SetLinkServices(&links);
        std::vector<TKX_BarNode *> bars;
        for (int i = 0; i < 12; ++i)
            bars.push_back(NewBar(Day(3, 4), 1));
        // Bars 0 to 2 are groups (2 may belong to 0); the others belong to one of them or none.
        for (int i = 0; i < 3; ++i)
            bars[size_t(i)]->Kind = bkGroup;
        if (random() % 2)
            bars[2]->ParentBar = bars[0];
        // The draw is from 0 to 3: 0, 1 and 2 name a group, 3 leaves the bar without one.
        for (size_t i = 3; i < bars.size(); ++i)
            if (const int group = int(random() % 4); group < 3)
                bars[i]->ParentBar = bars[size_t(group)];
        // The parents were set behind the setters' back, so the collection has to be told before
        // anything asks it about the hierarchy.
        Bars().HierarchyChanged();
        // Between 4 and 15 links are drawn. A link from a bar to itself is dropped, while double
        // links and circles can arise and are wanted.
        const int count = 4 + int(random() % 12);
        for (int i = 0; i < count; ++i) {
            TKX_BarNode *source = bars[random() % bars.size()];
            TKX_BarNode *target = bars[random() % bars.size()];
            if (source != target)
                links.Add(source, target);
        }
        // Walks up the parents of the lower bar; a bar does not count as being above itself.
        const auto isAbove = [](const TKX_BarNode *upper, const TKX_BarNode *lower) {
            for (const TKX_BarNode *node = lower->ParentBar; node; node = node->ParentBar)
                if (node == upper)
                    return true;
            return false;
        };
        for (TKX_BarNode *bar : bars)
            for (TKX_BarNode *other : bars) {
                if (bar == other)
                    continue;
                // Decides whether a link's source counts as the other bar: it is that bar, a
                // member of it at any depth, or a group that contains it.
                const auto standsFor = [&](const TKX_BarNode *source) {
                    return source == other || isAbove(other, source) ||
                           (source->Kind == bkGroup && isAbove(source, other));
                };
                // Plain search backwards along incoming links. It goes on from the source of each
                // link alone, not from the source's group or members; those matter just for the
                // comparison in standsFor.
                std::vector<const TKX_BarNode *> open{bar};
                std::set<const TKX_BarNode *> seen{bar};
                bool expected = false;
                while (!open.empty() && !expected) {
                    const TKX_BarNode *node = open.back();
                    open.pop_back();
                    for (const TKX_LinkNode *link : node->InLinks) {
                        const TKX_BarNode *source = FakeLinkServices::Of(*link).source;
                        expected = expected || standsFor(source);
                        // Each bar is opened once, which ends the search when the links form a
                        // circle.
                        if (seen.insert(source).second)
                            open.push_back(source);
                    }
                }
                EXPECT_EQ(IsReachedFrom(*bar, other), expected)
                    << "bar " << (std::find(bars.begin(), bars.end(), bar) - bars.begin()) << " from "
                    << (std::find(bars.begin(), bars.end(), other) - bars.begin());
            }
        Bars().SetLinkServices(nullptr);
        // The fake links die with this round and the services are already detached. Lists and
        // parents are emptied by hand so that ClearBars finds no link to delete and no group to
        // change.
        for (TKX_BarNode *bar : bars) {
            bar->InLinks.clear();
            bar->OutLinks.clear();
            bar->ParentBar = nullptr;
        }
        Bars().ClearBars();
    }
}

TEST_F(BarNodeTest, BuffersAreTheLeastFloatInDays)
{
    FakeLinkServices links;
    Bars().SetLinkServices(&links);
    TKX_BarNode *bar = NewBar(Day(3, 4), 2);
    TKX_BarNode *a = NewBar(Day(3, 11), 2);
    TKX_BarNode *b = NewBar(Day(3, 11), 2);
    // Without links there is no least float, and the answer is 0.
    EXPECT_EQ(GetBuffer(*bar), 0);
    links.Add(bar, a, 5);
    links.Add(bar, b, 3);
    // Of the outgoing floats 5 and 3 the smaller one counts, since it is used up first. The
    // incoming buffer of a bar is taken from the links that lead to it, here the one with 5.
    EXPECT_EQ(GetBuffer(*bar), 3);
    EXPECT_EQ(GetInBuffer(*a), 5);
    Bars().SetLinkServices(nullptr);
}

TEST_F(BarNodeTest, DeletedBarIsUntiedFromEverything)
{
    TKX_BarNode *group = NewBar(Day(3, 4), 2);
    TKX_BarNode *child = NewBar(Day(3, 5), 2);
    TKX_BarNode *other = NewBar(Day(3, 6), 2);
    // A second kind of parent, kept apart from ParentBar; it has to be cleared as well when the
    // bar it names is deleted.
    other->StoreSiGeParent(group);
    group->SetBarStyle(bkGroup);
    child->SetParentBar(group);
    TKX_BarNode *counterpart = m_document.Layers().GetItem(1)->Bars().AddBar();
    // Counterparts know each other in both directions, so both lists are filled by hand here.
    counterpart->EditCounterparts().push_back(group);
    group->EditCounterparts().push_back(counterpart);
    Bars().DeleteBar(group);
    EXPECT_EQ(child->ParentBar, nullptr);
    EXPECT_EQ(other->SiGeParent(), nullptr);
    // The target/actual counterpart goes with its working-layer bar.
    for (const auto &bar : m_document.Layers().GetItem(1)->Bars())
        EXPECT_NE(bar.get(), counterpart);
    // The list of bars by day must have let go of the bar too. The deleted bar's pointer is just
    // compared here and not followed.
    const std::vector<TKX_BarNode *> onDay = Bars().BarsOnDay(Day(3, 4));
    EXPECT_EQ(std::find(onDay.begin(), onDay.end(), group), onDay.end());
}

// Clearing a layer's bars takes their target/actual counterparts along, as deleting them one
// by one does; the other layer's bars without a counterpart stay.
TEST_F(BarNodeTest, ClearingTheBarsTakesTheirTargetActualCounterpartsAlong)
{
    TKX_BarNode *paired = NewBar(Day(3, 4), 2);
    // A bar without a counterpart among those cleared; it must not take anything of the other
    // layer with it.
    NewBar(Day(3, 5), 2);
    TKX_CalendarLayer &other = *m_document.Layers().GetItem(1);
    TKX_BarNode *counterpart = other.Bars().AddBar();
    TKX_BarNode *alone = other.Bars().AddBar();
    counterpart->EditCounterparts().push_back(paired);
    paired->EditCounterparts().push_back(counterpart);
    Bars().ClearBars();
    EXPECT_EQ(Bars().Count(), 0);
    // One of the two bars on the other layer is left, the one that had no counterpart.
    ASSERT_EQ(other.Bars().Count(), 1);
    EXPECT_EQ(other.Bars().GetItem(0), alone);
    EXPECT_TRUE(alone->Counterparts().empty());
}

TEST_F(BarNodeTest, RowsKeepTheCollectionOrdered)
{
    TKX_BarNode *a = Bars().AddBar();
    TKX_BarNode *b = Bars().AddBar();
    TKX_BarNode *c = Bars().AddBar();
    a->SetRow(5);
    b->SetRow(3);
    c->SetRow(1);
    // The bars were made in the order a, b, c but got the rows 5, 3 and 1, so each SetRow moved
    // its bar and the collection is now in row order.
    EXPECT_EQ(Bars().GetItem(0), c);
    EXPECT_EQ(Bars().GetItem(1), b);
    EXPECT_EQ(Bars().GetItem(2), a);
    std::vector<int> codes;
    m_document.OnBarChange = [&codes](TKX_BarNode *, int code) { codes.push_back(code); };
    // Row 0 takes the bar out of its row. No event is raised for that, unlike for a change to a
    // real row, and row 5 no longer holds a bar.
    a->SetRow(0);
    EXPECT_TRUE(codes.empty());
    EXPECT_FALSE(Layer().GetRow(5)->HasBars());
    m_document.OnBarChange = nullptr;
}

TEST_F(BarNodeTest, ClearFieldActsOnItsFourNamesOnly)
{
    // The wanted flags tell whether the value is still there after the call. Clearing the kind
    // gives a standard bar and leaves the dates; clearing the duration empties both the days and
    // the minutes; a name outside the four changes nothing. The names are spelt in mixed case on
    // purpose of covering that.
    struct Case {
        const char *name;
        quint8 wantKind;
        bool wantStart, wantEnd, wantDuration;
    } cases[] = {
        {"fBarStyle", bkStandard, true, true, true},    {"FDatumStart", bkMilestone, false, true, true},
        {"fdatumende", bkMilestone, true, false, true}, {"FDauer", bkMilestone, true, true, false},
        {"FKosten", bkMilestone, true, true, true},
    };
    for (const Case &c : cases) {
        TKX_BarNode *bar = Bars().AddBar();
        // Every value is set to something other than its cleared state, so a change can come from
        // ClearField alone.
        bar->Kind = bkMilestone;
        bar->StartDate = Day(3, 4, 8);
        bar->EndDate = Day(3, 4, 17);
        bar->Duration = 1;
        bar->DurationMinutes = 480;
        bar->ClearField(QString::fromLatin1(c.name));
        EXPECT_EQ(bar->Kind, c.wantKind) << c.name;
        EXPECT_EQ(bar->StartDate != 0, c.wantStart) << c.name;
        EXPECT_EQ(bar->EndDate != 0, c.wantEnd) << c.name;
        EXPECT_EQ(bar->Duration != 0, c.wantDuration) << c.name;
        EXPECT_EQ(bar->DurationMinutes != 0, c.wantDuration) << c.name;
    }
}

TEST_F(BarNodeTest, CaptionFollowsTheCaptionListOrder)
{
    TKX_ProfilDef &profile = m_document.Profile();
    auto column = [&](const char *name, int link) {
        return profile.AddField(
            {.Name = QString::fromUtf8(name), .Position = -1, .Length = 10, .Link = link, .AutoSize = true});
    };
    // The columns are made with the activity first. The caption below has the place first, because
    // its order comes from the order in which SetCaption was called.
    TKX_ProfilField *activity = column("Vorgang", blkActivity);
    TKX_ProfilField *place = column("Ort", 0);
    TKX_ProfilField *note = column("Bem", 0);
    // The place comes first in the caption, with its name; the note is not part of it.
    place->SetCaption(true);
    place->SetUseNameInCapt(true);
    activity->SetCaption(true);
    TKX_BarNode *bar = Bars().AddBar();
    TKX_CalendarFieldList &values = bar->FieldValues();
    values.FindByName(activity->IntName())->SetValue(QStringLiteral("Mauern"));
    values.FindByName(place->IntName())->SetValue(QStringLiteral("Haus 1"));
    values.FindByName(note->IntName())->SetValue(QStringLiteral("egal"));
    // The parts stand on lines of their own, with the column's name in front where that was asked
    // for.
    EXPECT_EQ(bar->GetCaption(), QStringLiteral("Ort: Haus 1\r\nMauern"));
    // An empty value still shows its name; a value that is not shown leaves its slot empty.
    values.FindByName(place->IntName())->SetValue(QString());
    EXPECT_EQ(bar->GetCaption(), QStringLiteral("Ort:\r\nMauern"));
    values.FindByName(place->IntName())->SetShown(false);
    // With the place not shown its line is gone, the line break included; an empty value by
    // contrast still kept the line with its name.
    EXPECT_EQ(bar->GetCaption(), QStringLiteral("Mauern"));
}

TEST_F(BarNodeTest, KeyPathsJoinTheirColumnsWithBackslashes)
{
    AddColumn(QStringLiteral("Gewerk"), blkSiGeTrade);
    AddColumn(QStringLiteral("Gefahr"), blkSiGeHazard);
    TKX_BarNode *twoColumns = Bars().AddBar();
    // Added between the two bars, so the first bar has no value for this column and the second has
    // an empty one.
    AddColumn(QStringLiteral("Taetigkeit"), blkSiGeActivity);
    TKX_BarNode *threeColumns = Bars().AddBar();
    for (TKX_BarNode *bar : {twoColumns, threeColumns}) {
        bar->SetValueByLink(blkSiGeTrade, QStringLiteral("Maurer"));
        bar->SetValueByLink(blkSiGeHazard, QStringLiteral("Absturz"));
    }
    // A missing column adds nothing, an empty value still its separator.
    EXPECT_EQ(twoColumns->GetSiGePath(), QStringLiteral("Maurer\\Absturz"));
    // Four backslashes in the source are two in the text: one before and one after the empty
    // activity.
    EXPECT_EQ(threeColumns->GetSiGePath(), QStringLiteral("Maurer\\\\Absturz"));
    // None of this path's columns exist in the profile, so it comes out empty and without
    // separators.
    EXPECT_EQ(threeColumns->GetUnterlagePath(), QString());
}

TEST_F(BarNodeTest, CopyTakesTheDataAndAFreshSerial)
{
    AddColumn(QStringLiteral("Vorgang"), blkActivity);
    TKX_BarNode *source = NewBar(Day(3, 4), 3);
    source->SetActivityText(QStringLiteral("Schalung"));
    source->SetTotalAmount(300);
    source->SetSettledPercent(50);
    source->FixedMove = true;
    TKX_BarNode *copy = Bars().AddBar();
    std::vector<int> codes;
    m_document.OnBarChange = [&codes](TKX_BarNode *, int code) { codes.push_back(code); };
    // The handler is set just before and removed just after, so it would catch an event raised by
    // the copying and nothing else.
    copy->AssignFrom(*source, false);
    m_document.OnBarChange = nullptr;
    EXPECT_TRUE(codes.empty()); // the row is copied as a field
    EXPECT_EQ(copy->Row, source->Row);
    EXPECT_EQ(copy->StartDate, source->StartDate);
    EXPECT_EQ(copy->EndDate, source->EndDate);
    EXPECT_EQ(copy->Duration, 3);
    // 50 percent of 300 is 150: the amount that followed from the percentage in the source is
    // copied along.
    EXPECT_DOUBLE_EQ(copy->SettledAmount, 150);
    EXPECT_TRUE(copy->FixedMove);
    EXPECT_EQ(copy->GetActivityPlainText(), QStringLiteral("Schalung"));
    // The serial is the one thing that must not be copied, since the index finds bars by it; both
    // bars are found by their own afterwards.
    EXPECT_NE(copy->Serial(), source->Serial());
    EXPECT_EQ(Bars().FindBySerial(copy->Serial()), copy);
    EXPECT_EQ(Bars().FindBySerial(source->Serial()), source);
    // The copied values belong to the copy.
    copy->SetActivityText(QStringLiteral("Bewehrung"));
    EXPECT_EQ(source->GetActivityPlainText(), QStringLiteral("Schalung"));
}

TEST_F(BarNodeTest, LevelZeroDetachesAfterAnnouncingTheChange)
{
    TKX_BarNode *group = NewBar(Day(3, 4), 2);
    TKX_BarNode *child = NewBar(Day(3, 11), 2);
    // The bar is made a group before it is given a child, and the child's level then follows from
    // its place under the group.
    group->SetBarStyle(bkGroup);
    child->SetParentBar(group);
    ASSERT_EQ(child->Level, 1);
    // The level is noted inside the handler, because after SetLevel returns it could no longer be
    // told whether the event came before or after the change.
    std::vector<std::pair<int, int>> seen; // code and level when the event fired
    m_document.OnBarChange = [&seen](TKX_BarNode *bar, int code) { seen.push_back({code, bar->Level}); };
    child->SetLevel(0);
    m_document.OnBarChange = nullptr;
    ASSERT_FALSE(seen.empty());
    // The first event still sees level 1, so a listener can find out where the bar stood before it
    // was detached.
    EXPECT_EQ(seen.front(), std::make_pair(static_cast<int>(bctLevel), 1));
    EXPECT_EQ(child->ParentBar, nullptr);
    EXPECT_EQ(child->Level, 0);
    // The group lost its last child and is a standard bar again.
    EXPECT_EQ(group->Kind, bkStandard);
    EXPECT_EQ(group->DurationType, TKX_DurationType::WorkingDays);
}

TEST_F(BarNodeTest, HiddenMultiBarHidesChildrenAtAnyDepth)
{
    TKX_BarNode *multi = NewBar(Day(3, 4), 5);
    TKX_BarNode *group = NewBar(Day(3, 4), 2);
    TKX_BarNode *leaf = NewBar(Day(3, 5), 1);
    multi->SetBarStyle(bkMulti);
    group->SetBarStyle(bkGroup);
    // The leaf goes into the inner group first and that group into the outer bar, which puts the
    // leaf two levels below the bar that is hidden.
    leaf->SetParentBar(group);
    group->SetParentBar(multi);
    multi->SetHide(true);
    EXPECT_TRUE(multi->Hide);
    // The hidden bar has Hide set but stays Visible itself; its children get Visible cleared. The
    // two flags must not be mixed up when asking why a bar is not drawn.
    EXPECT_TRUE(multi->Visible);
    EXPECT_FALSE(group->Visible);
    EXPECT_FALSE(leaf->Visible);
    multi->SetHide(false);
    // Showing the outer bar again reaches down to the deepest level too.
    EXPECT_TRUE(leaf->Visible);
}

TEST_F(BarNodeTest, SiGeRefreshRebuildsTheTableOnlyForSiGePlans)
{
    AddColumn(QStringLiteral("Gewerk"), blkSiGeTrade);
    AddColumn(QStringLiteral("Taetigkeit"), blkSiGeActivity);
    AddColumn(QStringLiteral("Gefahr"), blkSiGeHazard);
    AddColumn(QStringLiteral("Massnahme"), 17);
    AddColumn(QStringLiteral("Regel"), 18);
    struct Case {
        const char *profileType;
        int wantRebuilds;
        bool wantGrouped;
    } cases[] = {{"PT_SIGE", 1, true}, {"PT_STANDARD", 0, false}};
    for (const Case &c : cases) {
        Bars().ClearBars();
        // A new chart for each case, so its counter starts fresh; it is taken off the document at
        // the end of the round because it dies there.
        FakeChartHost chart;
        m_document.SetChart(&chart);
        m_document.Profile().SetProfilType(QString::fromLatin1(c.profileType));
        Layer().SetActive(true);
        TKX_BarNode *first = NewBar(Day(3, 4), 2);
        TKX_BarNode *second = NewBar(Day(3, 6), 2);
        for (TKX_BarNode *bar : {first, second})
            bar->SetValueByLink(blkSiGeTrade, QStringLiteral("Maurer"));
        // Creating and filling the bars may already have asked for a rebuild. Setting the counter
        // to 0 leaves just what the next call causes.
        chart.updateGridRows = 0;
        second->RefreshSiGeGrouping();
        EXPECT_EQ(chart.updateGridRows, c.wantRebuilds) << c.profileType;
        // Both bars have the same trade, so in such a plan the second is grouped under the first.
        // In a standard plan it stays without such a parent.
        EXPECT_EQ(second->SiGeParent() == first, c.wantGrouped) << c.profileType;
        m_document.SetChart(nullptr);
    }
}

TEST_F(BarNodeTest, GroupMoveMarksOnlyLinksBetweenItsMembers)
{
    FakeLinkServices links;
    Bars().SetLinkServices(&links);
    TKX_BarNode *group = NewBar(Day(3, 4), 5);
    TKX_BarNode *sub = NewBar(Day(3, 4), 2);
    TKX_BarNode *a = NewBar(Day(3, 4), 2);
    TKX_BarNode *b = NewBar(Day(3, 6), 2);
    TKX_BarNode *outside = NewBar(Day(3, 11), 2);
    group->SetBarStyle(bkGroup);
    sub->SetBarStyle(bkGroup);
    a->SetParentBar(sub);
    sub->SetParentBar(group);
    b->SetParentBar(group);
    // The references stay valid while further links are added, as each fake link has its own
    // allocation; the marks are read through them below.
    FakeLink &inside = links.Add(a, b);
    FakeLink &leaving = links.Add(b, outside);
    // Marks the group as moving and the links with both ends inside it. A link that leaves the
    // group is left unmarked, because one of its ends stays where it is.
    MarkInnerLinks(*group, true);
    EXPECT_TRUE(group->InGroupMove);
    EXPECT_TRUE(inside.inner);   // both ends inside, one of them one level deeper
    EXPECT_FALSE(leaving.inner); // the target lies outside the group
    // The second call takes the marks off again; otherwise they would still be there in the next
    // move.
    MarkInnerLinks(*group, false);
    EXPECT_FALSE(inside.inner);
    Bars().SetLinkServices(nullptr);
}

class BarSelectionMoveTest : public LinkFixture
{
};

TEST_F(BarSelectionMoveTest, SelectedBarsMoveOnceByRowsAndDays)
{
    TKX_BarNode *group = NewBar(Start(3, 4), 3);  // row 1
    TKX_BarNode *child = NewBar(Start(3, 4), 3);  // row 2
    TKX_BarNode *other = NewBar(Start(3, 5), 2);  // row 3, not selected
    TKX_BarNode *single = NewBar(Start(3, 5), 2); // row 4
    NewBar(Start(3, 6), 1);                       // row 5
    group->SetBarStyle(bkGroup);
    child->SetParentBar(group);
    // Group and child are both selected, which is the case at risk: the child would move once by
    // itself and once with its group.
    for (TKX_BarNode *bar : {group, child, single})
        bar->Selected = true;
    // One row down and a week later, in calendar days.
    const TKX_ScheduleResult result = Bars().MoveSelectedBars(1, 1, 7, 1, TKX_DurationType::CalendarDays);
    EXPECT_TRUE(result.IsDone());
    struct Case {
        const char *what;
        TKX_BarNode *bar;
        int wantRow;
        TDateTime wantStart;
    } cases[] = {
        {"group, moved once although it stays selected", group, 2, Start(3, 11)},
        {"child, moved only through its group", child, 3, Start(3, 11)},
        {"unselected bar", other, 3, Start(3, 5)},
        {"single bar", single, 5, Start(3, 12)},
    };
    // The child goes from row 2 to 3 and from 4 to 11 March. Moved twice, it would stand in row 4
    // on 18 March. The unselected bar keeps row 3 and its date, even though the child now shares
    // that row.
    for (const Case &c : cases) {
        EXPECT_EQ(c.bar->Row, c.wantRow) << c.what;
        EXPECT_DOUBLE_EQ(c.bar->StartDate, c.wantStart) << c.what;
        EXPECT_TRUE(c.bar == other || c.bar->Selected) << c.what;
    }
}

TEST_F(BarSelectionMoveTest, ARefusedMoveIsTheAnswerAndDoesNotStopTheOthers)
{
    TKX_BarNode *refused = NewBar(Start(3, 4), 2); // row 1
    TKX_BarNode *moved = NewBar(Start(3, 5), 2);   // row 2
    refused->Selected = true;
    moved->Selected = true;
    // Something refuses the change of the first bar.
    m_document.OnBarChange = [&](TKX_BarNode *bar, int) {
        // The handler refuses every change of the first bar while the move is under way, so the
        // collection has to put this bar back and go on with the next.
        if (bar == refused)
            m_document.LinkScheduler().Refuse(TKX_ScheduleRefusal::FrameExceeded);
    };
    const TKX_ScheduleResult result = Bars().MoveSelectedBars(0, 1, 7, 1, TKX_DurationType::CalendarDays);
    m_document.OnBarChange = nullptr;
    // The move as a whole answers with the refusal, although the second bar did move a week; the
    // result does not say that nothing happened.
    EXPECT_EQ(result, TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
    EXPECT_DOUBLE_EQ(refused->StartDate, Start(3, 4)); // its recorded dates are back
    EXPECT_DOUBLE_EQ(moved->StartDate, Start(3, 12));
    // The refusal was answered: none stands for the next action.
    EXPECT_TRUE(m_document.LinkScheduler().Result().IsDone());
}

TEST_F(BarNodeTest, OwnedNodeObjectGoesWithTheBarOrItsSuccessor)
{
    TKX_BarNode *bar = Bars().AddBar();
    // A QPointer becomes null when its object is destroyed, so the test can see the deletion
    // without touching the object.
    QPointer<QObject> owned = new QObject;
    bar->SetNodeObject(std::unique_ptr<QObject>(owned.data()));
    EXPECT_TRUE(bar->OwnsNodeObject());
    // Lives on the stack and is handed over as a plain pointer, so the bar must not delete it. The
    // overload with a unique_ptr is the one that makes the bar the owner.
    QObject shown;
    bar->SetNodeObject(&shown); // the chart's object takes the place of the owned one
    EXPECT_TRUE(owned.isNull());
    EXPECT_FALSE(bar->OwnsNodeObject());
    EXPECT_EQ(bar->NodeObject(), &shown);

    QPointer<QObject> second = new QObject;
    // Owned again, this time until the bar itself goes; deleting the bar has to destroy the object
    // with it.
    bar->SetNodeObject(std::unique_ptr<QObject>(second.data()));
    Bars().DeleteBar(bar);
    EXPECT_TRUE(second.isNull());
}

} // namespace
