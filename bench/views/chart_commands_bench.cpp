// The chart's editing commands on a plan of 10,000 activities with undo snapshots: cut and paste
// of 100 rows, deleting 1,000 rows, the undo of each, and moving the first bar of a chain of
// 10,000 linked bars by a day through the date command with the chart repainted.

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_node.h"
#include "foundation/date_helpers.h"
#include "platform/clipboard_port.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"

#include "bench_application.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_zoom.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int kBars = 10000;

// 10,000 bars, one per row, over three years in a 1200 x 800 chart; with chained, every bar
// is linked end to start to the next.
struct CommandPlan {
    QTemporaryDir folder;
    TKX_MemoryClipboard clipboard;
    TKX_ClipboardScope clipboardScope{&clipboard};
    TKX_BarDocument document;
    TKX_BarCalendar chart;

    CommandPlan(bool chained, bool undo)
    {
        document.Calendar().SetWeekend(71);
        document.ClipboardFolder = folder.path();
        document.SetUndoFolder(folder.filePath(QStringLiteral("temp")));
        chart.resize(1200, 800);
        chart.Ruler().SetDateEnd(EncodeDate(2060, 12, 31));
        chart.Ruler().SetDateStart(EncodeDate(2024, 1, 1));
        chart.SetBarDocument(&document);
        document.SetUpdating(true);
        document.SetRowCount(kBars + 2000);
        TKX_BarNodeItems &items = document.Layers().GetItem(0)->Bars();
        TKX_DayList &days = *document.DayList();
        TDateTime start = EncodeDate(2024, 1, 8);
        TKX_BarNode *previous = nullptr;
        for (int i = 0; i < kBars; ++i) {
            TKX_BarNode *bar = items.AddBar();
            bar->SetRow(i + 1);
            bar->Duration = 1;
            bar->SetStartDate(chained ? start : EncodeDate(2024, 1, 8) + (i * 7) % 900);
            if (chained) {
                if (previous)
                    TKX_LinkNode::Create(previous, bar, TKX_LinkType::EndStart, 0, true);
                start = days.NextWorkingDayOrLast(true, 1, start);
            }
            previous = bar;
        }
        document.SetUpdating(false);
        chart.show();
        chart.Zoom().ZoomDays();
        if (undo)
            document.EnableUndo();
    }

    TKX_CalendarLayer &Layer() const { return *document.Layers().GetItem(0); }

    // As the document window dispatches a code: in a bulk change unless it opens a dialog.
    void Run(int code)
    {
        const bool bulk = code != 12 && code != 15;
        if (bulk)
            chart.BeginUpdate();
        chart.Commands().Run(TKX_ChartCommand(code));
        if (bulk)
            chart.EndUpdate();
    }

    void ChooseRows(int first, int count)
    {
        chart.OwnRows().ClearGridSelection(-1, -1);
        for (int row = first; row < first + count; ++row)
            chart.SelectGridRow(chart.Rows().GridRowOf(row, 0));
    }
};

// The plan with undo snapshots (range argument 1) or without (0), made once. Without them the
// figures are the commands' own work (and undo does nothing, so each run works on what the
// runs before left); with them each command also writes the snapshot of the plan and each undo
// reads one.
// The plans go before the application (they are made after it): index 0/1 without/with undo,
// 2/3 the chained ones.
std::array<std::unique_ptr<CommandPlan>, 4> &Plans()
{
    static std::array<std::unique_ptr<CommandPlan>, 4> plans = [] {
        EnsureApplication();
        return std::array<std::unique_ptr<CommandPlan>, 4>{};
    }();
    return plans;
}

CommandPlan &PlanOf(bool chained, bool undo)
{
    std::unique_ptr<CommandPlan> &plan = Plans()[size_t((chained ? 2 : 0) + (undo ? 1 : 0))];
    if (!plan) {
        plan = std::make_unique<CommandPlan>(chained, undo);
        // Freed before Qt's own statics that the plan's widgets touched on their way go.
        std::atexit([] {
            for (std::unique_ptr<CommandPlan> &each : Plans())
                each.reset();
        });
    }
    return *plan;
}

CommandPlan &SharedPlan(const benchmark::State &state)
{
    return PlanOf(false, state.range(0) != 0);
}

// Undo reads recent snapshots from memory and does not wait for their files: the writes of the
// runs before end here, outside the measured time, so that each command is measured with the
// snapshot writer idle, as when undo waited for them.
void SettleSnapshotWrites(CommandPlan &plan)
{
    plan.document.WaitForUndoFiles();
}

void BM_CutAndPaste100Rows(benchmark::State &state)
{
    CommandPlan &plan = SharedPlan(state);
    for (auto _ : state) {
        state.PauseTiming();
        // 100 rows with bars from row 501 on (without undo the earlier runs left rows empty).
        int selected = 0;
        for (int row = 501; selected < 100 && row <= plan.Layer().GetRowCount(); ++row) {
            if (TKX_BarNode *bar = plan.Layer().GetRow(row)->GetMainBar()) {
                bar->SetSelected(true);
                ++selected;
            }
        }
        state.ResumeTiming();
        plan.Run(1);
        plan.chart.OwnRows().SetTableCurrentRow(plan.chart.Rows().GridRowOf(kBars + 500, 0));
        plan.Run(3);
        state.PauseTiming();
        plan.document.Undo();
        plan.document.Undo();
        SettleSnapshotWrites(plan);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CutAndPaste100Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Delete1000Rows(benchmark::State &state)
{
    CommandPlan &plan = SharedPlan(state);
    for (auto _ : state) {
        state.PauseTiming();
        plan.ChooseRows(2001, 1000);
        state.ResumeTiming();
        plan.Run(6);
        state.PauseTiming();
        plan.document.Undo();
        SettleSnapshotWrites(plan);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete1000Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoOfDeleting1000Rows(benchmark::State &state)
{
    CommandPlan &plan = SharedPlan(state);
    for (auto _ : state) {
        state.PauseTiming();
        plan.ChooseRows(2001, 1000);
        plan.Run(6);
        state.ResumeTiming();
        plan.document.Undo();
    }
}
BENCHMARK(BM_UndoOfDeleting1000Rows)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveFirstOfChainThroughTheCommand(benchmark::State &state)
{
    CommandPlan *plan = &PlanOf(true, state.range(0) != 0);
    TKX_BarNode *first = plan->Layer().GetRow(1)->GetMainBar();
    TKX_BarNode *last = plan->Layer().GetRow(kBars)->GetMainBar();
    const TDateTime lastHome = last->StartDate;
    TKX_DayList &days = *plan->document.DayList();
    const TDateTime home = first->StartDate;
    bool forward = true;
    plan->chart.OnTerminChange = [&](TDateTime start, TDateTime &newStart, bool &) {
        newStart = forward ? days.NextWorkingDayOrLast(true, 1, start) : home;
    };
    first->SetSelected(true);
    for (auto _ : state) {
        plan->Run(12);
        plan->chart.PaintBox()->PaintToImage();
        forward = !forward;
    }
    if (!forward) {
        plan->Run(12);
        forward = true;
    }
    if (last->StartDate != lastHome)
        state.SkipWithError("the chain did not come back");
}
BENCHMARK(BM_MoveFirstOfChainThroughTheCommand)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(6);
} // namespace
