// Scheduling at the size of real plans, on generated networks built through the public API:
// N activities of one to five days in fifty strands, about 1.5 end-start links per activity
// with waiting times of zero to two days, on the Mon-Fri calendar, with a profile of four columns (activity, start, end,
// duration) or none.
//
// - creating the links one by one so that each pushes its successor (an import, a paste);
// - clearing and closing a loaded plan;
// - the whole recalculation, also of networks whose links reach further back, and the
//   scheduling of such networks by the link checks of the whole layer;
// - loading the plan into memory with its dates given, and the heap that takes per bar;
// - the children of every group, and the layer-wide link conflict test;
// - the heap of the day list per calendar day;
// - the heap a generated plan file's bars take when the file is loaded in fresh memory.

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "example_plans.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "platform/release_later.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// The heap in use, with the blocks the allocator maps on their own (large arrays): which blocks
// it maps depends on what the process freed before, so counting only the others would give a
// measurement that depends on the benchmarks run before it.
size_t ScaleHeapInUse()
{
    TKX_ReleaseLater::Wait();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One link of the generated network.
struct GeneratedLink {
    int from;
    int to;
    int wait;
};

// The network: strands side by side, activity i following i - strands; every second activity
// also follows one of the `spread` before that, so that links reach back from strands to
// strands + spread activities. By default fifty strands and twenty: links reach back 50 to 70.
// Links come ordered by their successor.
std::vector<GeneratedLink> Network(int activities, int strands = 50, int spread = 20)
{
    std::vector<GeneratedLink> links;
    links.reserve(size_t(activities) * 3 / 2);
    for (int i = strands; i < activities; ++i) {
        links.push_back({i - strands, i, i % 3});
        if (i % 2 == 0 && i >= strands + spread + 1)
            links.push_back({i - strands - 1 - (i * 7) % spread, i, (i / 2) % 3});
    }
    return links;
}

int DurationOf(int activity)
{
    return 1 + activity % 5;
}

const TDateTime kPlanStart = EncodeDate(2024, 1, 1);

// A document with the calendar, the day list, the profile and the rows for a network, still
// without bars.
struct Document {
    TKX_FixedClock clock{EncodeDateTime(2024, 1, 2, 10, 0, 0)};
    TKX_ClockScope clockScope{&clock};
    std::unique_ptr<TKX_BarDocument> document = std::make_unique<TKX_BarDocument>();

    Document(int activities, bool columns)
    {
        document->Calendar().SetWeekend(71);
        int column = 0;
        if (columns)
            for (int linkKind : {13, 1, 2, 3})
                document->Profile().AddField({.Name = QStringLiteral("Spalte %1").arg(++column),
                                              .Position = -1,
                                              .Length = 10,
                                              .Link = linkKind,
                                              .AutoSize = true});
        document->SetRowCount(activities + 10);
        // Long enough for the strands: 1/50 of the activities after each other, at most eight
        // working days each.
        document->BuildDayList(kPlanStart, EncodeDate(2024 + activities / 1000 + 10, 12, 31));
        document->LinkScheduler().InstallServices();
    }

    TKX_BarNodeItems &Bars() const { return document->Layers().GetItem(0)->Bars(); }
    TKX_DayList &Days() const { return *document->DayList(); }

    // Bars at the first working day of the plan, each on its own row.
    std::vector<TKX_BarNode *> AddBars(int activities) const
    {
        std::vector<TKX_BarNode *> bars;
        bars.reserve(size_t(activities));
        const TDateTime start = Days().NextWorkingDayOrLast(true, 1, kPlanStart + 8.0 / 24);
        for (int i = 0; i < activities; ++i) {
            TKX_BarNode *bar = Bars().AddBar();
            bar->SetRow(i + 1);
            bar->Duration = DurationOf(i);
            bar->SetStartDate(start);
            bars.push_back(bar);
        }
        return bars;
    }

    // Loads the network with its dates given (a forward pass in whole working days): bars with
    // their dates, then the links that move nothing.
    void Load(int activities, const std::vector<GeneratedLink> &links) const
    {
        TKX_DayList &days = Days();
        std::vector<TDateTime> starts(size_t(activities), days.NextWorkingDayOrLast(true, 1, kPlanStart + 8.0 / 24));
        for (const GeneratedLink &link : links) {
            const TDateTime predecessorEnd = days.IncDays(DurationOf(link.from), 0, starts[size_t(link.from)]);
            const TDateTime demanded = days.IncDays(link.wait + 2, 0, predecessorEnd);
            starts[size_t(link.to)] = std::max(starts[size_t(link.to)], demanded);
        }
        document->SetUpdating(true);
        std::vector<TKX_BarNode *> bars;
        bars.reserve(size_t(activities));
        for (int i = 0; i < activities; ++i) {
            TKX_BarNode *bar = Bars().AddBar();
            bar->SetRow(i + 1);
            bar->Duration = DurationOf(i);
            bar->SetStartDate(starts[size_t(i)]);
            bars.push_back(bar);
        }
        for (const GeneratedLink &link : links)
            if (TKX_LinkNode *made = TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)],
                                                          TKX_LinkType::EndStart, 0, true))
                made->WaitTime = link.wait;
        document->SetUpdating(false);
    }
};

// Links made one by one, each pushing its successor from the plan's first day (Arg: activities).
void BM_CreateLinksPushingSuccessors(benchmark::State &state)
{
    const int activities = int(state.range(0));
    const std::vector<GeneratedLink> links = Network(activities);
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = std::make_unique<Document>(activities, true);
        const std::vector<TKX_BarNode *> bars = plan->AddBars(activities);
        state.ResumeTiming();
        for (const GeneratedLink &link : links)
            if (TKX_LinkNode *made = TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)],
                                                          TKX_LinkType::EndStart, 0, false))
                made->SetWaitTime(link.wait);
        state.PauseTiming();
        if (plan->document->Links().Count() != int(links.size()) ||
            plan->document->LinkScheduler().IsRefused())
            state.SkipWithError("links were refused");
        plan.reset();
        state.ResumeTiming();
    }
    state.counters["links"] = double(links.size());
}
BENCHMARK(BM_CreateLinksPushingSuccessors)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// ClearPlan (second argument 0) or closing the document (1) on a loaded plan (first argument:
// activities), with four columns or none.
void ClearOrClose(benchmark::State &state, bool columns)
{
    const int activities = int(state.range(0));
    const std::vector<GeneratedLink> links = Network(activities);
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = std::make_unique<Document>(activities, columns);
        plan->Load(activities, links);
        state.ResumeTiming();
        if (state.range(1) == 0)
            plan->document->ClearPlan();
        else
            plan->document.reset();
        state.PauseTiming();
        plan.reset();
        state.ResumeTiming();
    }
}
void BM_ClearPlan(benchmark::State &state)
{
    ClearOrClose(state, true);
}
BENCHMARK(BM_ClearPlan)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
// The same without columns: what clearing costs beyond the bars' column values.
void BM_ClearPlanWithoutColumns(benchmark::State &state)
{
    ClearOrClose(state, false);
}
BENCHMARK(BM_ClearPlanWithoutColumns)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// The plans the recalculations below use, each loaded once per process. They are never freed:
// freed among the program's statics at its exit, their bars would go on a pool thread while the
// statics they use are being destroyed.
std::map<std::pair<int, int>, std::unique_ptr<Document>> &KeptPlans()
{
    static auto *plans = new std::map<std::pair<int, int>, std::unique_ptr<Document>>;
    return *plans;
}

// The whole recalculation of a loaded plan (first argument: activities), with four columns
// (second argument 1) or none (0).
void BM_RecalculateLargePlan(benchmark::State &state)
{
    const int activities = int(state.range(0));
    std::unique_ptr<Document> &plan = KeptPlans()[{activities, int(state.range(1))}];
    if (!plan) {
        plan = std::make_unique<Document>(activities, state.range(1) != 0);
        plan->Load(activities, Network(activities));
    }
    for (auto _ : state)
        plan->document->Recalculate(false);
    state.counters["links"] = double(plan->document->Links().Count());
}
BENCHMARK(BM_RecalculateLargePlan)->Args({10000, 1})->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

// The whole recalculation (four columns) of networks whose links reach back 20 to 50 activities
// (second argument 20) or 200 to 500 (200), at 1,000, 10,000 and 100,000 activities: linear when
// the time per activity stays the same from one size to the next.
void BM_RecalculateLinksReachingBack(benchmark::State &state)
{
    const int activities = int(state.range(0));
    const int strands = int(state.range(1));
    // Kept apart from the plans above: the key's second half is the strands here.
    std::unique_ptr<Document> &plan = KeptPlans()[{-activities, strands}];
    if (!plan) {
        plan = std::make_unique<Document>(activities, true);
        plan->Load(activities, Network(activities, strands, strands * 3 / 2));
    }
    for (auto _ : state)
        plan->document->Recalculate(false);
    state.counters["links"] = double(plan->document->Links().Count());
    state.counters["us_per_activity"] =
        benchmark::Counter(double(activities) * double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateLinksReachingBack)
    ->ArgsProduct({{1000, 10000, 100000}, {20, 200}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same networks scheduled by the link checks of the whole layer, as switching link
// validation on runs them: every bar starts on the plan's first working day, the links are
// joined without being applied, and the checks push the successors to the forward pass's dates.
// Arguments as above, but 100,000 activities only reaching back 200 to 500 (twenty strands of
// 5,000 activities pass the longest frame). Each bar is checked after its predecessors, so each
// link pushes its successor once; checked last row first, each check pushed again the
// successors that the checks of later rows had pushed already, and 100,000 activities took
// hours.
void BM_ScheduleLinksReachingBack(benchmark::State &state)
{
    const int activities = int(state.range(0));
    const int strands = int(state.range(1));
    const std::vector<GeneratedLink> links = Network(activities, strands, strands * 3 / 2);
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = std::make_unique<Document>(activities, true);
        {
            TKX_LinkChecksHeld held(*plan->document);
            const std::vector<TKX_BarNode *> bars = plan->AddBars(activities);
            for (const GeneratedLink &link : links)
                if (TKX_LinkNode *made = TKX_LinkNode::Create(bars[size_t(link.from)], bars[size_t(link.to)],
                                                              TKX_LinkType::EndStart, 0, true))
                    made->WaitTime = link.wait;
            held.Release();
        }
        state.ResumeTiming();
        const TKX_ScheduleResult result = TKX_ValueServices::CheckAllLinks(*plan->document);
        state.PauseTiming();
        if (!result.IsDone() ||
            plan->document->LinkScheduler().CheckAllLinks(*plan->document->Layers().GetItem(0))) {
            state.SkipWithError("the network was not scheduled");
            break;
        }
        plan.reset();
        TKX_ReleaseLater::Wait();
        state.ResumeTiming();
    }
    state.counters["links"] = double(links.size());
    state.counters["us_per_activity"] =
        benchmark::Counter(double(activities) * double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScheduleLinksReachingBack)
    ->ArgsProduct({{1000, 10000}, {20, 200}})
    ->Args({100000, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Loading a plan into memory (dates given; first argument: activities, with about 1.5 links
// each), with four columns (second argument 1) or none (0); the heap the plan holds per bar.
// Bars and other pooled objects take slots that a plan freed before left in their pool while
// any other plan of the process still holds slots there: the heap is only counted whole when
// this benchmark runs in a process of its own (--benchmark_filter).
void BM_LoadPlanIntoMemory(benchmark::State &state)
{
    const int activities = int(state.range(0));
    const std::vector<GeneratedLink> links = Network(activities);
    double perBar = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = std::make_unique<Document>(activities, state.range(1) != 0);
        const size_t before = ScaleHeapInUse();
        state.ResumeTiming();
        plan->Load(activities, links);
        state.PauseTiming();
        perBar = double(ScaleHeapInUse() - before) / activities;
        plan.reset();
        state.ResumeTiming();
    }
    state.counters["links"] = double(links.size());
    state.counters["heap_bytes_per_bar"] = perBar;
}
BENCHMARK(BM_LoadPlanIntoMemory)->Args({10000, 1})->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

// The children of every group (argument: activities, in groups of nineteen after one group bar
// each, as a file names their parents), each group asked once for its children by start.
void BM_ChildrenOfEveryGroup(benchmark::State &state)
{
    const int activities = int(state.range(0));
    Document plan(activities, false);
    plan.Load(activities, Network(activities));
    std::vector<TKX_BarNode *> groups;
    plan.document->SetUpdating(true);
    for (int first = 0; first < activities; first += 19) {
        TKX_BarNode *group = plan.Bars().AddBar();
        group->Kind = bkGroup;
        for (int i = first; i < std::min(activities, first + 19); ++i)
            plan.Bars().GetItem(i)->ParentBar = group;
        groups.push_back(group);
    }
    plan.Bars().HierarchyChanged();
    plan.document->SetUpdating(false);
    TKX_CalendarLayer &layer = *plan.document->Layers().GetItem(0);
    std::vector<TKX_BarNode *> children;
    for (auto _ : state)
        for (TKX_BarNode *group : groups)
            benchmark::DoNotOptimize(layer.GetChildBars(group, children, 0));
    state.counters["groups"] = double(groups.size());
}
BENCHMARK(BM_ChildrenOfEveryGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The layer-wide link conflict test on a loaded plan without conflicts (argument: activities).
void BM_CheckAllLinks(benchmark::State &state)
{
    const int activities = int(state.range(0));
    Document plan(activities, false);
    plan.Load(activities, Network(activities));
    TKX_CalendarLayer &layer = *plan.document->Layers().GetItem(0);
    for (auto _ : state)
        if (plan.document->LinkScheduler().CheckAllLinks(layer))
            state.SkipWithError("the generated links conflict");
}
BENCHMARK(BM_CheckAllLinks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The day list of a plan of 45 years: building it and the heap per calendar day.
void BM_DayListMemory(benchmark::State &state)
{
    TKX_FixedClock clock{EncodeDateTime(2024, 1, 2, 10, 0, 0)};
    TKX_ClockScope clockScope{&clock};
    double perDay = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<TKX_BarDocument>();
        document->Calendar().SetWeekend(71);
        const size_t before = ScaleHeapInUse();
        state.ResumeTiming();
        document->BuildDayList(kPlanStart, EncodeDate(2068, 12, 31));
        state.PauseTiming();
        perDay = double(ScaleHeapInUse() - before) / document->DayList()->Count();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_day"] = perDay;
}
BENCHMARK(BM_DayListMemory)->Unit(benchmark::kMillisecond);

// ---- the heap of a loaded plan file in fresh memory -------------------------------------------
// Objects a plan holds by the hundred thousand come from slot pools, which keep the slots a
// freed plan leaves while another plan of the process holds slots of the same pool: a load in
// a process that loaded a plan before reuses them, and the heap it adds undercounts what the
// plan holds. So the load is measured in a process of its own: this program is started again
// with kFreshLoadVariable naming the activities, builds the generated plan's file, frees the
// plan it was built from (its slots go back with it) and loads the file once, with the reading
// threads the program uses.

const char *const kFreshLoadVariable = "KORVINA_FRESH_LOAD_ACTIVITIES";
const QString kScaleDataFolder = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");

// The child's side: the heap the loaded plan holds per bar beyond the file's bytes.
void BM_FreshLoadChild(benchmark::State &state)
{
    const int activities = qEnvironmentVariableIntValue(kFreshLoadVariable);
    // Formatted texts are converted through Qt's text document, which wants a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "document_bench";
    char *argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    QByteArray bytes;
    {
        ExamplePlans::TickingClock clock{EncodeDateTime(2025, 2, 3, 9, 0, 0)};
        TKX_ClockScope clockScope{&clock};
        TKX_BarDocument built;
        ExamplePlans::Prepare(built, kScaleDataFolder, 2025, 36);
        ExamplePlans::BuildGeneratedPlan(built, activities);
        bytes = TKX_PlanFileWriter(built).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    }
    double perBar = 0;
    int bars = 0;
    for (auto _ : state) {
        auto document = std::make_unique<TKX_BarDocument>();
        document->SetDataFolder(kScaleDataFolder);
        const size_t before = ScaleHeapInUse();
        TKX_PlanFileReader(*document).ReadPlanBytes(bytes);
        perBar = double(ScaleHeapInUse() - before) / activities;
        bars = document->Layers().GetItem(0)->Bars().Count();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    if (bars < activities)
        state.SkipWithError("the plan lost bars");
    state.counters["heap_bytes_per_bar"] = perBar;
}

// Registered only in the child, so that no other run loads the plan for it.
[[maybe_unused]] const bool kFreshLoadChildRegistered =
    qEnvironmentVariableIsSet(kFreshLoadVariable) &&
    benchmark::RegisterBenchmark("BM_FreshLoadChild", BM_FreshLoadChild)->Iterations(1)->Unit(benchmark::kMillisecond);

// The parent's side (argument: activities): the child's figure as a counter; the time is the
// child's whole run.
void BM_PlanFileLoadHeapFresh(benchmark::State &state)
{
    double perBar = -1;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFreshLoadVariable), QString::number(state.range(0)));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--benchmark_filter=^BM_FreshLoadChild/"), QStringLiteral("--benchmark_format=json")});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        const QJsonArray runs = QJsonDocument::fromJson(child.readAllStandardOutput()).object()[u"benchmarks"].toArray();
        if (runs.isEmpty() || runs[0].toObject().contains(u"error_message")) {
            state.SkipWithError("the child process measured nothing");
            return;
        }
        perBar = runs[0].toObject()[u"heap_bytes_per_bar"].toDouble(-1);
    }
    state.counters["heap_bytes_per_bar"] = perBar;
}
BENCHMARK(BM_PlanFileLoadHeapFresh)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
