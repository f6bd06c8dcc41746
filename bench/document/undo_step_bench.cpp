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
#include "example_plans.h"
#include "platform/release_later.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace
{

void BM_ForeignPlanUndoStep(benchmark::State &state)
{
    const QByteArray &bytes = builtplans::PlanBytes(ExamplePlans::BuildForeignPlan, int(state.range(0)));
    QTemporaryDir folder;
    std::unique_ptr<TKX_BarDocument> document = builtplans::LoadPlan(bytes);
    document->SetUndoFolder(folder.path());
    document->EnableUndo();
    if (state.range(1) == 0)
        document->SetSnapshotEncoder([](TKX_BarDocument &plan) {
            return TKX_PlanFileWriter(plan).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false);
        });
    TKX_BarNode *bar = document->Layers().GetItem(0)->Bars().GetItem(0);
    const int duration = bar->Duration;
    // The first snapshot after opening writes every bar.
    document->DocumentChanged();
    document->WaitForUndoFiles();
    int step = 0;
    for (auto _ : state) {
        bar->Duration = duration + (++step % 2);
        document->DocumentChanged();
        state.PauseTiming();
        document->WaitForUndoFiles();
        state.ResumeTiming();
    }
    document.reset();
    TKX_ReleaseLater::Wait();
}
BENCHMARK(BM_ForeignPlanUndoStep)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

} // namespace
