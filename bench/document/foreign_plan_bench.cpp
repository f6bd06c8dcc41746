// Plans shaped unlike our own, at 1,000, 10,000 and 100,000 bars: texts that rarely repeat, four
// layers, formatted cells and a bar text on every bar, notes on one bar in twenty and 0.65 links
// per bar in short branching chains (the sample-plan builder's foreign plan). Loading and saving
// it, and moving the head of its largest tree of successors a working day later and back.

#include "../common/built_plans.h"
#include "../common/resident_memory.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_writer.h"
#include "document/scheduling/link_scheduler.h"
#include "example_plans.h"
#include "platform/release_later.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace
{

const QByteArray &ForeignPlanBytes(int bars)
{
    return builtplans::PlanBytes(ExamplePlans::BuildForeignPlan, bars);
}

void BM_ForeignPlanLoad(benchmark::State &state)
{
    const QByteArray &bytes = ForeignPlanBytes(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<TKX_BarDocument> document = builtplans::LoadPlan(bytes);
        state.PauseTiming();
        document.reset();
        TKX_ReleaseLater::Wait();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ForeignPlanLoad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Saving the loaded plan, after a first save has made the shown texts of the formatted cells (as
// the window's table does when it measures its rows).
void BM_ForeignPlanSave(benchmark::State &state)
{
    const QByteArray &bytes = ForeignPlanBytes(int(state.range(0)));
    std::unique_ptr<TKX_BarDocument> document = builtplans::LoadPlan(bytes);
    TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    for (auto _ : state) {
        const QByteArray saved =
            TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
        benchmark::DoNotOptimize(saved.data());
    }
}
BENCHMARK(BM_ForeignPlanSave)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What the program holds after the plan was loaded, saved and closed, against before it was
// loaded: the heap (with the blocks the allocator maps on their own) and the resident memory.
// Before: what building the plan freed has gone back to the system, so that the program before
// the plan holds what a program that has opened none holds.
void BM_ForeignPlanMemoryAfterSaveAndClose(benchmark::State &state)
{
    const QByteArray &bytes = ForeignPlanBytes(int(state.range(0)));
    const auto heap = [] {
        TKX_ReleaseLater::Wait();
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd) / 1e6;
    };
    TKX_ReleaseLater::Wait();
    malloc_trim(0);
    const double heapBefore = heap();
    const double residentBefore = ResidentMegabytes();
    double heapAfter = 0;
    double residentAfter = 0;
    double residentMost = 0;
    for (auto _ : state) {
        std::unique_ptr<TKX_BarDocument> document = builtplans::LoadPlan(bytes);
        benchmark::DoNotOptimize(
            TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false).size());
        residentMost = std::max(residentMost, ResidentMegabytes());
        document.reset();
        heapAfter = heap();
        residentAfter = ResidentMegabytes();
    }
    state.counters["heap_kept_MB"] = heapAfter - heapBefore;
    state.counters["rss_before_MB"] = residentBefore;
    state.counters["rss_open_MB"] = residentMost;
    state.counters["rss_after_MB"] = residentAfter;
    state.counters["rss_kept_MB"] = residentAfter - residentBefore;
}
BENCHMARK(BM_ForeignPlanMemoryAfterSaveAndClose)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The head of the largest tree of successors (the first bar of its group) moved one working day
// later (second argument 1)
// or, from there, back one working day earlier (0); the other move of each pair is not timed.
void BM_ForeignPlanMoveTreeHead(benchmark::State &state)
{
    const int bars = int(state.range(0));
    const bool later = state.range(1) == 1;
    std::unique_ptr<TKX_BarDocument> document = builtplans::LoadPlan(ForeignPlanBytes(bars));
    TKX_BarNode *head = nullptr;
    for (const auto &bar : document->Layers().GetItem(0)->Bars())
        if (!head && !bar->OutLinks.empty())
            head = bar.get();
    if (!head) {
        state.SkipWithError("no bar with successors");
        return;
    }
    const TDateTime home = head->StartDate;
    const TDateTime next = document->DayList()->NextWorkingDayOrLast(true, 1, home);
    const auto move = [head](TDateTime to, TKX_MoveDirection direction) {
        head->MoveWithSuccessors({.Date = to, .Direction = direction});
    };
    for (auto _ : state) {
        if (later) {
            move(next, TKX_MoveDirection::Later);
            state.PauseTiming();
            move(home, TKX_MoveDirection::Earlier);
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            move(next, TKX_MoveDirection::Later);
            state.ResumeTiming();
            move(home, TKX_MoveDirection::Earlier);
        }
    }
    if (document->LinkScheduler().IsRefused() || head->StartDate != home)
        state.SkipWithError("the move was refused");
    state.counters["tree_bars"] = ExamplePlans::ForeignPlanLargestTree(bars);
}
BENCHMARK(BM_ForeignPlanMoveTreeHead)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

} // namespace
