// Bars on generated plans: creating many bars with their column values, and moving the start
// of every bar of a plan through the start setter.

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/profil_def.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

// A plan with a profile of twelve columns (the usual core columns and some texts) and a day
// list over three years.
struct Plan {
    TKX_FixedClock clock{EncodeDateTime(2024, 1, 8, 9, 0, 0)};
    TKX_ClockScope clockScope{&clock};
    TKX_CalendarFile calendar;
    std::unique_ptr<TKX_DayList> days;
    TKX_BarDocument document;

    Plan()
    {
        calendar.SetWeekend(71);
        days = std::make_unique<TKX_DayList>(calendar, EncodeDate(2024, 1, 1), EncodeDate(2026, 12, 31), 10);
        const int links[] = {13, 1, 2, 3, 9, 5, 6, 7, 8, 0, 0, 42};
        int n = 0;
        for (int link : links)
            document.Profile().AddField({.Name = QStringLiteral("Spalte %1").arg(++n),
                                         .Position = -1,
                                         .Length = 10,
                                         .Link = link,
                                         .AutoSize = true});
        document.SetRowCount(1);
        Bars().SetDayList(days.get());
    }
    ~Plan() { Bars().ClearBars(); }

    TKX_BarNodeItems &Bars() { return document.Layers().GetItem(0)->Bars(); }
};

void BM_CreateBarsWithFieldValues(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = std::make_unique<Plan>();
        plan->document.SetUpdating(true);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            TKX_BarNode *bar = plan->Bars().AddBar();
            bar->SetActivityText(QStringLiteral("Vorgang %1").arg(i));
        }
        benchmark::DoNotOptimize(plan->Bars().Count());
        state.PauseTiming();
        plan.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateBarsWithFieldValues)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Sets the start of every bar of a plan of state.range(0) bars, five working days each; with
// state.range(1) above 0 the bars stand in groups of that many children.
void BM_SetStartOfEveryBar(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const int groupSize = static_cast<int>(state.range(1));
    Plan plan;
    plan.document.SetUpdating(true);
    std::vector<TKX_BarNode *> bars;
    TKX_BarNode *group = nullptr;
    const TDateTime first = EncodeDate(2024, 1, 8);
    for (int i = 0; i < count; ++i) {
        TKX_BarNode *bar = plan.Bars().AddBar();
        bar->Row = i + 1;
        bar->Duration = 5;
        bar->SetStartDate(first + (i % 200) * 3);
        if (groupSize > 0) {
            if (i % (groupSize + 1) == 0) {
                bar->SetBarStyle(bkGroup);
                group = bar;
                continue;
            }
            bar->SetParentBar(group);
        }
        bars.push_back(bar);
    }
    plan.document.SetUpdating(false);
    int round = 0;
    for (auto _ : state) {
        const int shift = (++round % 2) ? 7 : -7;
        for (TKX_BarNode *bar : bars)
            bar->SetStartDate(DateOf(bar->StartDate) + shift);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars.size()));
}
BENCHMARK(BM_SetStartOfEveryBar)->Args({10000, 0})->Args({10000, 10})->Unit(benchmark::kMillisecond);

} // namespace
