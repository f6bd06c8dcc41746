// The plan shaped unlike our own (short branching chains in groups, four layers) at 10,000
// bars: the head of its largest tree of successors moved a working day later and back. Every
// bar of the tree follows, as a forward pass through its links places it, and the way back
// gives every bar of the plan its dates again.

#include "example_plans.h"

#include "calendar/day_list.h"
#include "common/test_support.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"
#include "document/support/plan_consistency.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>

#include <vector>

namespace
{

struct Dates {
    TDateTime start = 0;
    TDateTime end = 0;
    int duration = 0;
    bool operator==(const Dates &) const = default;
};

Dates DatesOf(const TKX_BarNode &bar)
{
    return {bar.StartDate, bar.EndDate, bar.Duration};
}

QHash<const TKX_BarNode *, Dates> AllDates(const TKX_BarDocument &document)
{
    QHash<const TKX_BarNode *, Dates> dates;
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars())
            dates.insert(bar.get(), DatesOf(*bar));
    return dates;
}

// The bars that follow the head through its links, the head first, each after its predecessor.
std::vector<TKX_BarNode *> TreeOf(TKX_BarNode *head)
{
    std::vector<TKX_BarNode *> tree{head};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const TKX_LinkNode *link : tree[i]->OutLinks)
            tree.push_back(link->ToBar);
    return tree;
}

// The forward pass: the head moved to newStart, each successor placed where its one link puts
// it. The links and bars count in working days and every link held exactly before the move, so
// the link's reference on the predecessor (start or end) moved by the working days it moved,
// and the successor, placed by its start or its end, moves by as many working days, keeping its
// duration.
QHash<const TKX_BarNode *, Dates> ForwardPass(const TKX_DayList &days, const std::vector<TKX_BarNode *> &tree,
                                              TDateTime newStart)
{
    const auto workingDaysBetween = [&days](TDateTime from, TDateTime to) {
        return to >= from ? days.CountDays(TKX_DurationType::WorkingDays, from, to) - 1
                          : -(days.CountDays(TKX_DurationType::WorkingDays, to, from) - 1);
    };
    const auto shifted = [&days](TDateTime date, int workingDays) {
        const TDateTime time = date - DateOf(date);
        TDateTime day = DateOf(date);
        for (int i = 0; i < std::abs(workingDays); ++i) {
            day += workingDays > 0 ? 1 : -1;
            while (!days.IsWorkingDay(day))
                day += workingDays > 0 ? 1 : -1;
        }
        return day + time;
    };
    QHash<const TKX_BarNode *, int> moved; // working days each bar moved
    QHash<const TKX_BarNode *, Dates> expected;
    for (TKX_BarNode *bar : tree) {
        int by = 0;
        if (bar == tree.front()) {
            by = workingDaysBetween(bar->StartDate, newStart);
        } else {
            const TKX_LinkNode *link = bar->InLinks.front();
            by = moved.value(link->FromBar);
        }
        moved.insert(bar, by);
        expected.insert(bar, {shifted(bar->StartDate, by), shifted(bar->EndDate, by), bar->Duration});
    }
    return expected;
}

} // namespace

TEST(ForeignPlan, MovingTheHeadOfItsLargestTreeLaterAndBackPlacesEveryBarAsItsLinksDemand)
{
    constexpr int kBars = 10000;
    ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
    TKX_ClockScope scope(&clock);
    TKX_BarDocument document;
    ASSERT_TRUE(ExamplePlans::Prepare(
        document, QDir(testsupport::programDataDir() + QStringLiteral("/SysData")).absolutePath(), 2025, 36));
    const ExamplePlans::Census made = ExamplePlans::BuildForeignPlan(document, kBars);
    ASSERT_EQ(made.Messages.join(u'\n').toStdString(), "");
    EXPECT_EQ(made.Bars, kBars);
    EXPECT_EQ(made.Notes, kBars / 20);
    // About two links of every three bars, in groups of the chains of three bars or more.
    EXPECT_NEAR(double(made.Links) / kBars, 0.6, 0.06);
    EXPECT_GT(made.Groups, kBars / 20);
    EXPECT_EQ(planconsistency::BrokenLinks(document).join(u'\n').toStdString(), "");

    TKX_BarNode *head = nullptr;
    for (const auto &bar : document.Layers().GetItem(0)->Bars())
        if (!head && !bar->OutLinks.empty())
            head = bar.get();
    ASSERT_NE(head, nullptr);
    const std::vector<TKX_BarNode *> tree = TreeOf(head);
    ASSERT_EQ(int(tree.size()), ExamplePlans::ForeignPlanLargestTree(kBars));
    ASSERT_EQ(tree.size(), 225u);
    for (TKX_BarNode *bar : tree)
        ASSERT_EQ(bar->InLinks.size(), bar == head ? 0u : 1u);

    const QHash<const TKX_BarNode *, Dates> before = AllDates(document);
    const TKX_DayList &days = *document.DayList();
    const TDateTime home = head->StartDate;
    const TDateTime later = days.NextWorkingDayOrLast(true, 1, home);
    const auto expectPlaced = [&](const QHash<const TKX_BarNode *, Dates> &expected, const char *when) {
        int wrong = 0;
        for (const auto &layer : document.Layers())
            for (const auto &bar : layer->Bars()) {
                if (bar->Kind == bkGroup)
                    continue;
                const Dates want =
                    expected.contains(bar.get()) ? expected.value(bar.get()) : before.value(bar.get());
                if (DatesOf(*bar) != want && ++wrong <= 5)
                    ADD_FAILURE() << when << ": layer " << layer->Index() << " row " << bar->Row << " starts "
                                  << bar->StartDate << " ends " << bar->EndDate << ", the forward pass gives "
                                  << want.start << " to " << want.end;
            }
        EXPECT_EQ(wrong, 0) << when;
        EXPECT_EQ(planconsistency::BrokenLinks(document).join(u'\n').toStdString(), "") << when;
        EXPECT_EQ(planconsistency::GroupsNotSpanning(document).join(u'\n').toStdString(), "") << when;
    };

    const QHash<const TKX_BarNode *, Dates> forward = ForwardPass(days, tree, later);
    head->MoveWithSuccessors({.Date = later, .Direction = TKX_MoveDirection::Later});
    ASSERT_FALSE(document.LinkScheduler().IsRefused());
    expectPlaced(forward, "later");

    head->MoveWithSuccessors({.Date = home, .Direction = TKX_MoveDirection::Earlier});
    ASSERT_FALSE(document.LinkScheduler().IsRefused());
    expectPlaced({}, "back");
    // The groups' own dates are back too.
    EXPECT_EQ(AllDates(document), before);
}
