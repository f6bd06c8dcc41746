#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include "../common/settled_links.h"
#include "platform/release_later.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace
{

void StartApplication()
{
    static int argc = 1;
    static char name[] = "activity_table_bench";
    static char *argv[] = {name, nullptr};
    if (!qApp) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Never destroyed, nor are the benchmarks' widgets: in the exit handlers Qt's own statics,
        // made lazily after the application and the plans, go first, and destroying either after
        // them crashes.
        new QApplication(argc, argv);
    }
}

size_t HeapInUse()
{
    TKX_ReleaseLater::Wait();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A plan of `bars` bars, one per row, with 12 profile columns (activity, dates, durations,
// amounts and texts), shown in a chart with its table beside it; the working layer only. The
// heap its bars take is noted while they are made.
struct TablePlan {
    TKX_BarDocument document;
    TKX_BarCalendar chart;
    TKX_AdvStringGrid grid;

    explicit TablePlan(int bars)
    {
        document.Calendar().SetWeekend(71);
        struct Column {
            const char *name;
            int link;
            int type;
        } columns[] = {{"Vorgang", blkActivity, 0},     {"Beginn", blkStartDate, 3}, {"Ende", blkEndDate, 3},
                       {"Dauer", blkDuration, 1},       {"Kosten", blkCosts, 2},     {"Abgerechnet", blkSettledAmount, 2},
                       {"Prozent", blkSettledPercent, 2}, {"Ist-Beginn", blkActualStart, 3},
                       {"Fertig", blkDonePercent, 2},   {"Gewerk", 0, 0},            {"Firma", 0, 0},
                       {"Bemerkung", 0, 0}};
        for (const Column &c : columns)
            document.Profile().AddField({.Name = QString::fromLatin1(c.name),
                                         .Position = -1,
                                         .DataType = c.type,
                                         .Length = 12,
                                         .Link = c.link,
                                         .AutoSize = true});
        chart.resize(900, 800);
        chart.Ruler().SetDateEnd(EncodeDate(2026, 12, 31));
        chart.Ruler().SetDateStart(EncodeDate(2024, 1, 1));
        chart.SetBarDocument(&document);
        document.Layers().GetItem(1)->SetVisible(false);
        document.SetUpdating(true);
        document.SetRowCount(bars);
        const size_t before = HeapInUse();
        TKX_BarNodeItems &items = document.Layers().GetItem(0)->Bars();
        const TDateTime start = EncodeDate(2024, 1, 8);
        for (int i = 0; i < bars; ++i) {
            TKX_BarNode *bar = items.AddBar();
            bar->SetRow(i + 1);
            bar->Duration = 5 + i % 20;
            bar->SetStartDate(start + (i * 7) % 900);
            bar->SetActivityText(QStringLiteral("Vorgang %1").arg(i + 1));
            bar->Costs = 1000 + i;
            bar->Currency = QStringLiteral("EUR");
            TKX_ValueServices::UpdateBarFieldTexts(*bar);
        }
        bytesPerBar = double(HeapInUse() - before) / bars;
        document.SetUpdating(false);
        grid.resize(700, 800);
        chart.show();
        grid.show();
        chart.SetAdvStringGrid(&grid);
    }

    // The heap a bar takes with its twelve column values filled.
    double bytesPerBar = 0;

    void Build()
    {
        chart.TableCoupling().UpdateColumns();
        chart.TableCoupling().UpdateGridRows();
    }
};

TablePlan &PlanOf(int bars)
{
    StartApplication();
    static std::map<int, std::unique_ptr<TablePlan>> plans;
    auto &plan = plans[bars];
    if (!plan) {
        plan = std::make_unique<TablePlan>(bars);
        // Left to the end of the process, not destroyed at exit: Qt makes statics of its own
        // (accessibility, the GL context storage) at the first show or paint, after the map, so
        // they die before it in the exit handlers and the widgets' close would run into them.
        std::atexit([] {
            for (auto &each : plans)
                (void)each.second.release();
        });
    }
    return *plan;
}

void BM_BuildTable(benchmark::State &state)
{
    TablePlan &plan = PlanOf(int(state.range(0)));
    for (auto _ : state)
        plan.Build();
    // The memory the cell texts take, per cell, measured on a fresh build into an empty table.
    plan.grid.SetRowCount(1);
    const size_t before = HeapInUse();
    plan.Build();
    const size_t after = HeapInUse();
    const double cells = double(plan.grid.RowCount() - 1) * (plan.grid.ColCount() - 1);
    state.counters["bytes_per_cell"] = after > before ? double(after - before) / cells : 0;
    state.counters["bar_bytes"] = plan.bytesPerBar;
}
BENCHMARK(BM_BuildTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshRowAfterEdit(benchmark::State &state)
{
    TablePlan &plan = PlanOf(int(state.range(0)));
    plan.Build();
    TKX_BarNode *bar = plan.document.Layers().GetItem(0)->GetRow(int(state.range(0)) / 2)->GetMainBar();
    int duration = 5;
    for (auto _ : state) {
        bar->Duration = duration;
        duration = duration % 30 + 1;
        plan.chart.TableCoupling().UpdateBarCells(bar, false);
    }
}
BENCHMARK(BM_RefreshRowAfterEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PaintTableScreen(benchmark::State &state)
{
    TablePlan &plan = PlanOf(int(state.range(0)));
    plan.Build();
    plan.grid.SetTopRow(plan.grid.RowCount() / 2);
    QImage image(plan.grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        plan.grid.viewport()->render(&painter);
    }
}
BENCHMARK(BM_PaintTableScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A start typed into the table row of a bar in the middle of the plan, as the cell editor hands
// it over: the row goes back into the bar, the bar moves with its successors, its row is written
// again and the chart repaints. The start goes a week later and back by turns.
void BM_TypedStartInRow(benchmark::State &state)
{
    TablePlan &plan = PlanOf(int(state.range(0)));
    plan.Build();
    TKX_CalendarLayer &layer = *plan.document.Layers().GetItem(0);
    const int rowNum = int(state.range(0)) / 2;
    TKX_BarNode *bar = layer.GetRow(rowNum)->GetMainBar();
    // A chain of ten successors, so that the move has work to do.
    TKX_BarNode *previous = bar;
    for (int r = rowNum + 1; r <= rowNum + 10; ++r) {
        TKX_BarNode *next = layer.GetRow(r)->GetMainBar();
        JoinSettledLink(plan.document, previous, next);
        previous = next;
    }
    TKX_TableCoupling &table = plan.chart.TableCoupling();
    const int gridRow = plan.document.GridRowOf(rowNum, 0);
    const int col = plan.grid.DisplColIndex(table.ColumnOfCaption(QStringLiteral("Beginn")));
    const TDateTime home = bar->StartDate;
    bool later = true;
    for (auto _ : state) {
        QString typed = DateToStr((later ? home + 7 : home));
        bool valid = true;
        table.GridCellValidate(col, gridRow, typed, valid);
        benchmark::DoNotOptimize(plan.chart.PaintBox()->PaintToImage());
        later = !later;
    }
}
BENCHMARK(BM_TypedStartInRow)->Arg(100000)->Unit(benchmark::kMillisecond);

// A thousand rows dragged in the table's number column to another place in a plan of ten
// thousand rows: the rows move with their bars, the table is rebuilt and the moved rows chosen.
// They go from the middle to the top and back by turns.
void BM_DragThousandRows(benchmark::State &state)
{
    TablePlan &plan = PlanOf(int(state.range(0)));
    plan.Build();
    TKX_TableCoupling &table = plan.chart.TableCoupling();
    const int half = int(state.range(0)) / 2;
    std::vector<int> middle;
    std::vector<int> top;
    for (int i = 0; i < 1000; ++i) {
        middle.push_back(half + i);
        top.push_back(1 + i);
    }
    bool up = true;
    for (auto _ : state) {
        // Back down: dropped on the row above the middle block's old place.
        const bool moved = up ? table.DropRows(middle, 1) : table.DropRows(top, half + 999);
        benchmark::DoNotOptimize(moved);
        up = !up;
    }
}
BENCHMARK(BM_DragThousandRows)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
