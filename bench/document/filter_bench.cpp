// Bar filters on a generated plan: applying a filter of two conditions (a text that contains a
// word, and a whole number above a limit) to every bar of a plan.

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/profil_def.h"
#include "document/styles/filter_file_list.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// A plan of count bars, one per row, every tenth a group of the nine bars below it; columns
// "Gewerk" (text) and "Menge" (whole number).
struct FilterPlan {
    TKX_BarDocument document;
    TKX_FilterFileList filters{&document};

    explicit FilterPlan(int count)
    {
        document.Profile().AddField(
            {.Name = QStringLiteral("Gewerk"), .Position = -1, .Length = 10, .AutoSize = true});
        document.Profile().AddField(
            {.Name = QStringLiteral("Menge"), .Position = -1, .DataType = 1, .Length = 10, .AutoSize = true});
        document.SetUpdating(true);
        document.SetRowCount(count);
        const QString trades[] = {QStringLiteral("Maurerarbeiten"), QStringLiteral("Zimmerer"),
                                  QStringLiteral("Betonbau"), QStringLiteral("Elektro")};
        TKX_BarNodeItems &bars = document.Layers().GetItem(0)->Bars();
        TKX_BarNode *group = nullptr;
        for (int i = 0; i < count; ++i) {
            TKX_BarNode *bar = bars.AddBar();
            bar->Row = i + 1;
            bar->FieldValues().CreateFromProfile(&document.Profile());
            bar->FieldValues().At(0)->SetValue(trades[i % 4]);
            bar->FieldValues().At(1)->SetValue(QString::number(i % 100));
            if (i % 10 == 0)
                group = bar;
            else
                bar->ParentBar = group;
        }
        document.SetUpdating(false);
        TKX_FilterFile &filter = *filters.GetItem(filters.AddFilter(QStringLiteral("F"), QString()));
        filter.AddField(QStringLiteral("gewerk"), 0, false, fcAnd, QStringLiteral("maurer"), foContains);
        filter.AddField(QStringLiteral("Menge"), 1, false, fcOr, QStringLiteral("50"), foGreater);
    }
    ~FilterPlan() { document.Layers().GetItem(0)->Bars().ClearBars(); }
};

void BM_ApplyFilterOfTwoConditions(benchmark::State &state)
{
    FilterPlan plan(static_cast<int>(state.range(0)));
    TKX_FilterFile &filter = *plan.filters.GetItem(0);
    for (auto _ : state) {
        filter.SetActive(true);
        state.PauseTiming();
        filter.SetActive(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApplyFilterOfTwoConditions)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
