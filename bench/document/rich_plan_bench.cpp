// Plans as planners write them, at 1,000, 10,000 and 100,000 bars: formatted cells, a note and a
// bar text on every bar, four layers, links into two of every three bars (the sample-plan
// builder's rich plan). Loading, closing and saving it, the heap a loaded bar holds, the resident
// memory after ten loads and closes, and moving the first bar of a chain with its successors.

#include "document/bars/bar_node.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/scheduling/link_scheduler.h"
#include "calendar/day_list.h"
#include "../common/built_plans.h"
#include "../common/resident_memory.h"
#include "example_plans.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "platform/release_later.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>

namespace
{

const QByteArray &RichPlanBytes(int bars)
{
    return builtplans::PlanBytes(ExamplePlans::BuildRichPlan, bars);
}

std::unique_ptr<TKX_BarDocument> LoadRichPlan(const QByteArray &bytes)
{
    return builtplans::LoadPlan(bytes);
}

double RichSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t RichHeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}


// What the bars' notes, bar texts and values hold of a loaded plan's heap, per bar: each is
// given back in turn and the heap that went counted (the rest is the bars and everything else).
void RichHeapShares(TKX_BarDocument &document, int bars, benchmark::State &state)
{
    const auto eachBar = [&document](const auto &take) {
        for (const auto &layer : document.Layers())
            for (const auto &bar : layer->Bars())
                take(*bar);
    };
    size_t before = RichHeapInUse();
    eachBar([](TKX_BarNode &bar) { bar.NoteList().Clear(); });
    state.counters["heap_notes_per_bar"] = double(before - RichHeapInUse()) / bars;
    before = RichHeapInUse();
    eachBar([](TKX_BarNode &bar) { bar.BarTexts().ClearBarTexts(); });
    state.counters["heap_bar_texts_per_bar"] = double(before - RichHeapInUse()) / bars;
    before = RichHeapInUse();
    eachBar([](TKX_BarNode &bar) { bar.FieldValues().Clear(); });
    state.counters["heap_values_per_bar"] = double(before - RichHeapInUse()) / bars;
}

// Loading the file into a document, as opening does below the window; the heap the plan holds
// per bar once the file's text is gone.
void BM_RichPlanLoad(benchmark::State &state)
{
    const int bars = int(state.range(0));
    const QByteArray &bytes = RichPlanBytes(bars);
    double perBar = 0;
    for (auto _ : state) {
        const size_t before = RichHeapInUse();
        std::unique_ptr<TKX_BarDocument> document = LoadRichPlan(bytes);
        state.PauseTiming();
        perBar = double(RichHeapInUse() - before) / bars;
        RichHeapShares(*document, bars, state);
        document.reset();
        TKX_ReleaseLater::Wait();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_bar"] = perBar;
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_RichPlanLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Closing a loaded plan: the document gone, its bars handed to a pool thread to free. The
// freeing's own time is counted apart (not part of closing, which the user waits for).
void BM_RichPlanClose(benchmark::State &state)
{
    const QByteArray &bytes = RichPlanBytes(int(state.range(0)));
    double freeing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TKX_BarDocument> document = LoadRichPlan(bytes);
        state.ResumeTiming();
        document.reset();
        state.PauseTiming();
        const double started = RichSeconds();
        TKX_ReleaseLater::Wait();
        freeing += RichSeconds() - started;
        state.ResumeTiming();
    }
    state.counters["freeing_after_ms"] = freeing * 1000 / double(state.iterations());
}
BENCHMARK(BM_RichPlanClose)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Saving the loaded plan. Second argument 1: as the program saves, the shown texts of the
// formatted cells made already (the window's table makes them when it measures its rows); 0: the
// first save of a plan loaded without a window, which makes them on the way.
void BM_RichPlanSave(benchmark::State &state)
{
    const QByteArray &bytes = RichPlanBytes(int(state.range(0)));
    std::unique_ptr<TKX_BarDocument> document = LoadRichPlan(bytes);
    if (state.range(1) == 1)
        TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray saved = TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
        written = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    state.counters["file_MB"] = double(written) / 1e6;
}
BENCHMARK(BM_RichPlanSave)->Args({1000, 1})->Args({10000, 1})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RichPlanSave)->Args({10000, 0})->Args({100000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten loads and closes: the resident memory after the tenth against after the first.
void BM_RichPlanTenOpenCloseCycles(benchmark::State &state)
{
    const QByteArray &bytes = RichPlanBytes(int(state.range(0)));
    double first = 0;
    double tenth = 0;
    const double heapBefore = double(RichHeapInUse());
    double heapAfterFirst = 0;
    for (auto _ : state) {
        for (int cycle = 1; cycle <= 10; ++cycle) {
            LoadRichPlan(bytes).reset();
            TKX_ReleaseLater::Wait();
            if (cycle == 1) {
                first = ResidentMegabytes();
                heapAfterFirst = double(RichHeapInUse());
            }
            tenth = ResidentMegabytes();
        }
    }
    // What the first load and close left on the heap (pools, shared fonts, caches).
    state.counters["heap_kept_after_first_close_MB"] = (heapAfterFirst - heapBefore) / 1e6;
    state.counters["rss_after_first_MB"] = first;
    state.counters["rss_after_tenth_MB"] = tenth;
    state.counters["rss_growth_pct"] = first > 0 ? (tenth - first) * 100.0 / first : 0;
}
BENCHMARK(BM_RichPlanTenOpenCloseCycles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first bar of the first layer's chain moved a working day later and back, the whole chain
// (two thirds of the layer's bars) following it.
void BM_RichPlanMoveChainHead(benchmark::State &state)
{
    const QByteArray &bytes = RichPlanBytes(int(state.range(0)));
    std::unique_ptr<TKX_BarDocument> document = LoadRichPlan(bytes);
    TKX_BarNode *first = nullptr;
    for (const auto &bar : document->Layers().GetItem(0)->Bars())
        if (bar->Row == 1)
            first = bar.get();
    if (!first) {
        state.SkipWithError("no bar on the first row");
        return;
    }
    const TDateTime home = first->StartDate;
    const TDateTime later = document->DayList()->NextWorkingDayOrLast(true, 1, home);
    bool forward = true;
    for (auto _ : state) {
        first->MoveWithSuccessors({.Date = forward ? later : home,
                                   .Direction = forward ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier});
        forward = !forward;
    }
    if (document->LinkScheduler().IsRefused())
        state.SkipWithError("the move was refused");
}
BENCHMARK(BM_RichPlanMoveChainHead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
