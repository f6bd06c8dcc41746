#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "foundation/date_helpers.h"
#include "foundation/ui/ph_scroll_box.h"
#include "views/ui/bar_calendar.h"

#include "../common/settled_links.h"
#include "bench_application.h"
#include "document/charthost/chart_canvas.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_zoom.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace
{

// A plan of `bars` bars over three years, one bar per row, every bar linked to the next and every
// other bar also to the one three rows down (joined in bulk, as the plan reader joins settled
// links), shown in a 1200 x 800 chart.
struct ChartPlan {
    TKX_BarDocument document;
    TKX_BarCalendar chart;

    explicit ChartPlan(int bars)
    {
        document.Calendar().SetWeekend(71);
        chart.resize(1200, 800);
        chart.Ruler().SetDateEnd(EncodeDate(2026, 12, 31));
        chart.Ruler().SetDateStart(EncodeDate(2024, 1, 1));
        chart.SetBarDocument(&document);
        document.SetUpdating(true);
        document.SetRowCount(bars);
        TKX_BarNodeItems &items = document.Layers().GetItem(0)->Bars();
        const TDateTime start = EncodeDate(2024, 1, 8);
        std::vector<TKX_BarNode *> made;
        made.reserve(size_t(bars));
        for (int i = 0; i < bars; ++i) {
            TKX_BarNode *bar = items.AddBar();
            bar->SetRow(i + 1);
            bar->Duration = 5 + i % 20;
            bar->SetStartDate(start + (i * 7) % 900);
            made.push_back(bar);
        }
        // Links joined as the plan reader joins settled ones, without the creation checks.
        auto join = [this](TKX_BarNode *from, TKX_BarNode *to) { JoinSettledLink(document, from, to); };
        for (int i = 0; i + 1 < bars; ++i) {
            join(made[size_t(i)], made[size_t(i + 1)]);
            if (i % 2 == 0 && i + 3 < bars)
                join(made[size_t(i)], made[size_t(i + 3)]);
        }
        document.SetUpdating(false);
        chart.show();
        chart.Zoom().ZoomDays();
        chart.UpdateScrollBars();
    }
};

ChartPlan &ChartPlanOf(int bars)
{
    EnsureApplication();
    static std::map<int, std::unique_ptr<ChartPlan>> plans;
    auto &plan = plans[bars];
    if (!plan) {
        plan = std::make_unique<ChartPlan>(bars);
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

void BM_Repaint(benchmark::State &state)
{
    ChartPlan &plan = ChartPlanOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(plan.chart.PaintBox()->PaintToImage());
}
BENCHMARK(BM_Repaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State &state)
{
    ChartPlan &plan = ChartPlanOf(int(state.range(0)));
    bool in = true;
    for (auto _ : state) {
        if (in)
            plan.chart.Zoom().ZoomIn();
        else
            plan.chart.Zoom().ZoomOut();
        in = !in;
    }
}
BENCHMARK(BM_ZoomStep)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ScrollOneScreen(benchmark::State &state)
{
    ChartPlan &plan = ChartPlanOf(int(state.range(0)));
    plan.chart.Zoom().ZoomDays();
    const int max = plan.chart.ScrollBox()->HorzScrollBar().Max();
    int position = 0;
    for (auto _ : state) {
        position = (position + plan.chart.PaintBox()->width()) % std::max(1, max);
        plan.chart.SetHorizontalScrollPosition(position);
        plan.chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
        // One screen of rows down as well.
        plan.chart.SetVerticalScrollPosition((plan.chart.VerticalScrollPosition() + 30) % 90000 + 1);
        plan.chart.ScrollBoxChange(TKX_ScrollAxis::Vertical);
    }
}
BENCHMARK(BM_ScrollOneScreen)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HoverTest(benchmark::State &state)
{
    ChartPlan &plan = ChartPlanOf(int(state.range(0)));
    int y = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plan.chart.Mouse().HoverTest(QPoint(300, y), Qt::NoModifier));
        y = y % 700 + 7;
    }
}
BENCHMARK(BM_HoverTest)->Arg(1000)->Arg(100000);

} // namespace
