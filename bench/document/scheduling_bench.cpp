// The scheduling engine on a generated plan (a profile with activity, start, end and duration
// columns): one chain of 10,000 one-day activities linked
// end-start, 4,051 fan links that skip two activities ahead of the chain (float 2), and 50 groups
// of 20 children each (the children chained in their group), with ten fixed milestones that
// follow chain activities without float: 11,060 bars and 15,010 links.

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kChain = 10000;
// Fan link f joins chain index 2f to 2f + 3, so the last one, f = 4050, joins 8100 to 8103 and
// every fan fits into the chain. With a shorter chain or more fans, the bounds test in the
// constructor would drop links silently and the link count would fall.
constexpr int kFans = 4051;
constexpr int kGroups = 50;
constexpr int kChildren = 20;
constexpr int kMilestones = 10;

// The clock and its scope stand before the document because members are built in this order and
// destroyed in reverse: the document is built, filled and torn down while the fixed time is in
// force.
struct SchedulingPlan {
    TKX_FixedClock clock{EncodeDateTime(2024, 1, 2, 10, 0, 0)};
    TKX_ClockScope clockScope{&clock};
    TKX_BarDocument document;
    // Borrowed pointers to bars of the document's first layer. Index i is the i-th activity of the
    // chain, which the fans, the milestones and the benchmarks rely on.
    std::vector<TKX_BarNode *> chain;
    int rows = 0;

    // The steps depend on each other: the day list has to exist before it is dereferenced for the
    // dates, and the chain has to be complete before the milestones pick their predecessors from
    // it.
    explicit SchedulingPlan(bool columns)
    {
        document.Calendar().SetWeekend(71);
        // A profile with the usual columns: activity, start, end and duration (or none, to tell
        // the scheduling from the writing of the column texts).
        int column = 0;
        for (int linkKind : {13, 1, 2, 3})
            if (columns)
                document.Profile().AddField({.Name = QStringLiteral("Spalte %1").arg(++column),
                                             .Position = -1,
                                             .Length = 10,
                                             .Link = linkKind,
                                             .AutoSize = true});
        // 10,000 + 50 * 21 + 10 + 10 = 11,070 rows, ten more than the bars take.
        document.SetRowCount(kChain + kGroups * (kChildren + 1) + kMilestones + 10);
        // The chain alone uses 10,000 successive working days, so the range has to hold more than
        // that: these 45 years have 16,437 calendar days. A longer chain needs a later end.
        document.BuildDayList(EncodeDate(2024, 1, 1), EncodeDate(2068, 12, 31));
        document.LinkScheduler().InstallServices();
        TKX_DayList &days = *document.DayList();
        TKX_BarNodeItems &bars = document.Layers().GetItem(0)->Bars();
        document.SetUpdating(true);
        // Puts each new bar on a row of its own, counted from 1 across chain, groups and
        // milestones. The duration is already in place when the start date is set.
        auto add = [&](TDateTime start, int duration) {
            TKX_BarNode *bar = bars.AddBar();
            bar->SetRow(++rows);
            bar->Duration = duration;
            bar->SetStartDate(start);
            return bar;
        };
        TDateTime start = days.NextWorkingDayOrLast(true, 1, EncodeDateTime(2024, 1, 1, 8, 0, 0));
        // Each one-day activity starts on the working day after the one before, so the dates
        // already satisfy the links made next.
        for (int i = 0; i < kChain; ++i) {
            chain.push_back(add(start, 1));
            start = days.NextWorkingDayOrLast(true, 1, start);
        }
        // Links from the end of the chain, so that each recursion test is short.
        for (int i = kChain - 2; i >= 0; --i)
            TKX_LinkNode::Create(chain[size_t(i)], chain[size_t(i + 1)], ltEndStart, 0, true);
        for (int f = kFans - 1; f >= 0; --f) {
            // For example 0 to 3: activity 0 fills the first working day and the chain holds
            // activity 3 on the fourth, which leaves the second and third free as float.
            const int from = 2 * f;
            if (from + 3 < kChain)
                TKX_LinkNode::Create(chain[size_t(from)], chain[size_t(from + 3)], ltEndStart, 0, true);
        }
        TDateTime groupStart = days.NextWorkingDayOrLast(true, 1, EncodeDateTime(2024, 1, 1, 8, 0, 0));
        for (int g = 0; g < kGroups; ++g) {
            TKX_BarNode *group = add(groupStart, 1);
            group->SetBarStyle(bkGroup);
            std::vector<TKX_BarNode *> children;
            TDateTime childStart = groupStart;
            for (int c = 0; c < kChildren; ++c) {
                TKX_BarNode *child = add(childStart, 2);
                child->SetParentBar(group);
                children.push_back(child);
                // A two-day child and a step of three working days leave one working day free
                // before the next child.
                childStart = days.IncDays(3, TKX_DurationType::WorkingDays, childStart);
            }
            for (int c = kChildren - 2; c >= 0; --c)
                TKX_LinkNode::Create(children[size_t(c)], children[size_t(c + 1)], ltEndStart, 0, true);
            groupStart = days.IncDays(41, TKX_DurationType::WorkingDays, groupStart);
        }
        for (int m = 0; m < kMilestones; ++m) {
            // Spreads the milestones evenly inside the chain: m = 0 takes index 10000 / 11 = 909
            // and m = 9 takes 100000 / 11 = 9090, so neither end of the chain gets one.
            TKX_BarNode *after = chain[size_t((m + 1) * kChain / (kMilestones + 1))];
            TKX_BarNode *milestone = add(days.NextWorkingDayOrLast(true, 1, after->StartDate), 1);
            milestone->SetBarStyle(bkMilestone);
            milestone->FixedMilestone = true;
            TKX_LinkNode::Create(after, milestone, ltEndStart, 0, true);
        }
        document.SetUpdating(false);
    }
};

// The plan with columns (range argument 1) or without (0), made once.
SchedulingPlan &SharedPlan(const benchmark::State &state)
{
    // The library may call a benchmark function several times, and the benchmarks share these two
    // plans. Each is built on first use, before the caller's timed loop, and lives until exit, so
    // a benchmark that moves bars must put them back.
    static std::unique_ptr<SchedulingPlan> plans[2];
    const int index = state.range(0) != 0 ? 1 : 0;
    if (!plans[index])
        plans[index] = std::make_unique<SchedulingPlan>(index == 1);
    return *plans[index];
}

void BM_RecalculateWholePlan(benchmark::State &state)
{
    SchedulingPlan &plan = SharedPlan(state);
    for (auto _ : state)
        plan.document.Recalculate(false);
    state.counters["bars"] = double(plan.document.Layers().GetItem(0)->Bars().Count());
    state.counters["links"] = double(plan.document.Links().Count());
}
BENCHMARK(BM_RecalculateWholePlan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MoveFirstOfLongChainByOneDay(benchmark::State &state)
{
    SchedulingPlan &plan = SharedPlan(state);
    TKX_DayList &days = *plan.document.DayList();
    TKX_BarNode *first = plan.chain.front();
    TKX_BarNode *last = plan.chain.back();
    const TDateTime home = first->StartDate;
    const TDateTime lastHome = last->StartDate;
    const TDateTime later = days.NextWorkingDayOrLast(true, 1, home);
    // Odd iterations move the chain one working day later, even ones back home, so every iteration
    // has a real move to do.
    bool forward = true;
    for (auto _ : state) {
        first->MoveWithSuccessors(
            {.Date = forward ? later : home,
             .Direction = forward ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier});
        forward = !forward;
    }
    // After an odd number of iterations, such as 3 (later, home, later), the chain still stands a
    // day late. This untimed move brings it home for the next user of the shared plan.
    if (!forward)
        first->MoveWithSuccessors({.Date = home, .Direction = TKX_MoveDirection::Earlier});
    // The last bar's date shows whether the far end of the chain is home again too, not just the
    // bar that was moved.
    if (last->StartDate != lastHome || plan.document.LinkScheduler().IsRefused())
        state.SkipWithError("the chain did not follow");
}
BENCHMARK(BM_MoveFirstOfLongChainByOneDay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CriticalChain(benchmark::State &state)
{
    SchedulingPlan &plan = SharedPlan(state);
    // One analysis object serves all iterations and is made outside the timed loop, so later calls
    // can use what it keeps.
    TKX_CriticalChain chain(*plan.document.Layers().GetItem(0));
    for (auto _ : state)
        chain.MarkCriticalChain(true);
    if (!plan.chain.front()->CriticalMark)
        state.SkipWithError("the chain is not critical");
}
BENCHMARK(BM_CriticalChain)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LongestWays(benchmark::State &state)
{
    SchedulingPlan &plan = SharedPlan(state);
    TKX_CriticalChain chain(*plan.document.Layers().GetItem(0));
    for (auto _ : state)
        chain.MarkLongestWays(true);
}
BENCHMARK(BM_LongestWays)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The marking as a command gives it: a new analysis each time, so nothing is kept between calls.
void BM_LongestWaysFirstMarking(benchmark::State &state)
{
    SchedulingPlan &plan = SharedPlan(state);
    // The temporary is made and destroyed in every iteration, so both are part of the measured
    // time, unlike in the benchmark above.
    for (auto _ : state)
        TKX_CriticalChain(*plan.document.Layers().GetItem(0)).MarkLongestWays(true);
}
BENCHMARK(BM_LongestWaysFirstMarking)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
