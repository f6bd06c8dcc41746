// The plan file on generated plans of 1,000 to 100,000 activities (one link into nearly every
// activity, twelve column values, notes and bar texts): saving to the file's bytes and loading
// from them; 1,000 to 10,000 activities are the sizes planners use. Loading also reports the heap the loaded
// plan holds per bar beyond the file's text.

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "example_plans.h"
#include "foundation/date_helpers.h"
#include "foundation/text_codec.h"
#include "foundation/text_line_stream.h"
#include "../../tests/document/planfile/plan_reading_seam.h"
#include "../common/built_plans.h"
#include "foundation/text_lines.h"
#include "platform/release_later.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{

const QString kDataFolder = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");

// Formatted texts are converted through Qt's text document, which wants a GUI application.
using builtplans::EnsureApplication;

struct GeneratedPlan {
    ExamplePlans::TickingClock clock{EncodeDateTime(2025, 2, 3, 9, 0, 0)};
    TKX_ClockScope clockScope{&clock};
    TKX_BarDocument document;
    QByteArray bytes;
};

// One plan per size, built once: building it is not what is measured.
std::map<int, std::unique_ptr<GeneratedPlan>> &Plans()
{
    static std::map<int, std::unique_ptr<GeneratedPlan>> plans;
    return plans;
}

GeneratedPlan &Plan(int activities)
{
    std::unique_ptr<GeneratedPlan> &plan = Plans()[activities];
    if (!plan) {
        EnsureApplication();
        plan = std::make_unique<GeneratedPlan>();
        ExamplePlans::Prepare(plan->document, kDataFolder, 2025, 36);
        ExamplePlans::BuildGeneratedPlan(plan->document, activities);
        plan->bytes =
            TKX_PlanFileWriter(plan->document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
        // Statics go at the program's end in the reverse order they were made, and the map of
        // plans was made before what the plans use to their end (the shared work pool, the chart
        // host of a plan in no window, the application): an exit handler registered once those
        // exist frees the plans while they are still there.
        static const bool freedAtExit = std::atexit([] { Plans().clear(); }) == 0;
        (void)freedAtExit;
    }
    return *plan;
}

size_t HeapInUse()
{
    TKX_ReleaseLater::Wait();
    return mallinfo2().uordblks;
}

// The CPU time of all the process's threads, in milliseconds: loading runs on several threads,
// and what they take together is what a busy machine feels.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_PlanFileSave(benchmark::State &state)
{
    GeneratedPlan &plan = Plan(int(state.range(0)));
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuMs();
        const QByteArray bytes =
            TKX_PlanFileWriter(plan.document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
        benchmark::DoNotOptimize(bytes.data());
        cpuMs += ProcessCpuMs() - cpuBefore;
    }
    state.counters["file_MB"] = double(plan.bytes.size()) / 1e6;
    state.counters["all_threads_cpu_ms"] = cpuMs / double(state.iterations());
}

// Loading as the program does: large plans read their bar sections on several threads.
void LoadPlan(benchmark::State &state, int workers, qint64 leastBytes)
{
    const int activities = int(state.range(0));
    GeneratedPlan &plan = Plan(activities);
    double perBar = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<TKX_BarDocument>();
        document->SetDataFolder(kDataFolder);
        const size_t before = HeapInUse();
        const double cpuBefore = ProcessCpuMs();
        state.ResumeTiming();
        {
            TKX_PlanFileReader reader(*document);
            TKX_PlanReadingSeam::SetReadingThreads(reader, workers, leastBytes);
            reader.ReadPlanBytes(plan.bytes);
        }
        state.PauseTiming();
        cpuMs += ProcessCpuMs() - cpuBefore;
        // The file's decoded text and its lines are gone here; what stays is the plan itself.
        perBar = double(HeapInUse() - before) / activities;
        benchmark::DoNotOptimize(document->Layers().GetItem(0));
        document.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_bar"] = perBar;
    state.counters["all_threads_cpu_ms"] = cpuMs / double(state.iterations());
}

void BM_PlanFileLoad(benchmark::State &state)
{
    LoadPlan(state, 0, TKX_PlanFileReader::kBytesForReadingThreads);
}

// The same with a given number of workers beside the reading thread whatever the plan's size
// (-1: the reading thread alone).
void BM_PlanFileLoadWorkers(benchmark::State &state)
{
    LoadPlan(state, int(state.range(1)), 0);
}

// The front of loading alone: the file's bytes decoded and split into lines, read front to back
// as the reader reads them.
void BM_PlanFileLines(benchmark::State &state)
{
    const GeneratedPlan &plan = Plan(int(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto text = TKX_TextLineStream::FromWindows1252(plan.bytes);
        std::size_t index = 0;
        for (; text->Has(index); ++index) {
            text->Release(index);
            benchmark::DoNotOptimize((*text)[index].data());
        }
        lines = index;
    }
    state.counters["lines"] = double(lines);
}

// Lines split from a whole text at once, as a pasted clipboard file's text is read: the views of
// the lines lie in one block of their own.
void BM_PlanTextLines(benchmark::State &state)
{
    const GeneratedPlan &plan = Plan(int(state.range(0)));
    const QString text = DecodeWindows1252(plan.bytes);
    std::size_t lines = 0;
    for (auto _ : state) {
        const TKX_TextLines split = TKX_TextLines::FromText(text);
        benchmark::DoNotOptimize(split.begin());
        lines = split.size();
    }
    state.counters["lines"] = double(lines);
}

} // namespace

BENCHMARK(BM_PlanFileLines)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PlanFileSave)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PlanFileLoad)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PlanFileLoadWorkers)
    ->ArgsProduct({{1000, 5000, 10000, 100000}, {-1, 1, 3, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PlanTextLines)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
