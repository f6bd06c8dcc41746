// One undo step of a foreign plan (see foreign_plan_bench.cpp) at 10,000 and 100,000 bars: a
// bar's duration changed and the change announced, which commits the snapshot before it and
// takes the plan as it now stands as the next one. What is measured is the caller's part; the
// snapshot files are written on the writing thread, outside the measured time. The second
// argument: 1 the program's snapshots (the bars that changed written anew), 0 every snapshot
// written whole, for comparison.

#include "../common/built_plans.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_writer.h"
#include "document/planfile/plan_storage.h"
#include "document/undo/undo_snapshots.h"
#include "example_plans.h"
#include "platform/release_later.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>

namespace
{

// Changes `changed` consecutive bars of the first layer from bar 1,000 on (their durations,
// back and forth) and announces each change; snapshots whole when asked.
void RunUndoSteps(benchmark::State &state, int bars, bool wholeSnapshots, int changed)
{
    const QByteArray &bytes = builtplans::PlanBytes(ExamplePlans::BuildForeignPlan, bars);
    QTemporaryDir folder;
    std::unique_ptr<TKX_BarDocument> document = builtplans::LoadPlan(bytes);
    document->SetUndoFolder(folder.path());
    document->EnableUndo();
    if (wholeSnapshots)
        document->SetSnapshotEncoder([](TKX_BarDocument &plan) {
            return TKX_PlanFileWriter(plan).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false);
        });
    const auto &layerBars = document->Layers().GetItem(0)->Bars();
    const int first = changed == 1 ? 0 : 1000;
    std::vector<TKX_BarNode *> changing;
    std::vector<int> durations;
    for (int i = first; i < std::min(first + changed, layerBars.Count()); ++i) {
        changing.push_back(layerBars.GetItem(i));
        durations.push_back(changing.back()->Duration);
    }
    // The first snapshot after opening writes every bar.
    document->DocumentChanged();
    document->WaitForUndoFiles();
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < changing.size(); ++i)
            changing[i]->Duration = durations[i] + step % 2;
        document->DocumentChanged();
        state.PauseTiming();
        document->WaitForUndoFiles();
        state.ResumeTiming();
    }
    document.reset();
    TKX_ReleaseLater::Wait();
}

void BM_ForeignPlanUndoStep(benchmark::State &state)
{
    RunUndoSteps(state, int(state.range(0)), state.range(1) == 0, 1);
}

// The same step after 225 bars changed together (as a move of a tree of successors changes
// them): the bars written anew are spread over the threads.
void BM_ForeignPlanUndoStepOfManyBars(benchmark::State &state)
{
    RunUndoSteps(state, int(state.range(0)), false, 225);
}
BENCHMARK(BM_ForeignPlanUndoStepOfManyBars)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(30);

// The bytes one undo step writes to the undo folder after a one-bar edit (its counter
// "written_per_step"), beside the bytes of the whole snapshot ("snapshot_bytes"), which every
// step wrote while each snapshot file held the whole plan, and the bytes the folder holds after
// the steps ("stored_bytes"). The time measured is the caller's part, as above.
void BM_ForeignPlanUndoStepBytes(benchmark::State &state)
{
    const QByteArray &bytes = builtplans::PlanBytes(ExamplePlans::BuildForeignPlan, int(state.range(0)));
    QTemporaryDir folder;
    std::unique_ptr<TKX_BarDocument> document = builtplans::LoadPlan(bytes);
    document->SetUndoFolder(folder.path());
    document->EnableUndo();
    TKX_BarNode *bar = document->Layers().GetItem(0)->Bars().GetItem(1000);
    const int duration = bar->Duration;
    document->DocumentChanged();
    document->WaitForUndoFiles();
    qint64 written = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        bar->Duration = duration + step % 2;
        document->DocumentChanged();
        state.PauseTiming();
        document->WaitForUndoFiles();
        written += document->UndoSnapshots().LastWrittenBytes();
        state.ResumeTiming();
    }
    state.counters["written_per_step"] = double(written) / std::max(step, 1);
    state.counters["snapshot_bytes"] = double(
        TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false).size());
    state.counters["stored_bytes"] = double(document->UndoSnapshots().StoredBytes());
    document.reset();
    TKX_ReleaseLater::Wait();
}
BENCHMARK(BM_ForeignPlanUndoStepBytes)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK(BM_ForeignPlanUndoStep)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

} // namespace
