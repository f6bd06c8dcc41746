// Dragging in a real chart with synthetic mouse events: the first bar of a long chain moved (each
// move with its feedback painted; the release moving every successor and painting), and the
// pointer passing over a large plan (the hover test of every move).

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/drag_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/date_helpers.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_zoom.h"

#include "../common/settled_links.h"
#include "bench_application.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{

// A chain of `bars` bars of 3 working days, one per row, each linked end to start to the next,
// in a 1200 x 800 chart with days of 12 pixels.
struct Chain {
    TKX_BarDocument document;
    TKX_BarCalendar chart;
    TKX_BarNode *first = nullptr;

    explicit Chain(int bars)
    {
        document.Calendar().SetWeekend(71);
        chart.resize(1200, 800);
        chart.Ruler().SetDateEnd(EncodeDate(2060, 12, 31));
        chart.Ruler().SetDateStart(EncodeDate(2024, 1, 1));
        chart.SetBarDocument(&document);
        document.SetUpdating(true);
        document.SetRowCount(bars);
        TKX_BarNodeItems &items = document.Layers().GetItem(0)->Bars();
        TKX_BarNode *previous = nullptr;
        TDateTime start = EncodeDate(2024, 1, 8);
        for (int i = 0; i < bars; ++i) {
            TKX_BarNode *bar = items.AddBar();
            bar->SetRow(i + 1);
            bar->Duration = 3;
            bar->SetStartDate(start);
            start = document.DayList()->NextWorkingDayOrLast(true, 1, bar->EndDate + 1);
            if (previous)
                JoinSettledLink(document, previous, bar);
            previous = bar;
        }
        first = items.FindByRow(1);
        document.SetUpdating(false);
        chart.show();
        chart.Zoom().ZoomDays();
        chart.UpdateScrollBars();
        chart.PaintBox()->PaintToImage();
    }

    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget *box = chart.PaintBox();
        QMouseEvent event(type, pos, box->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }
    // The middle of the first bar.
    QPoint FirstBar() const
    {
        const int x =
            document.DayList()->DateToPixel(false, first->StartDate) + 18 - chart.HorizontalScrollPosition();
        const TKX_CalendarRow *row = document.Layers().GetItem(0)->GetRow(1);
        return {x, row->TopOffset + row->Height() / 2};
    }
};

Chain &ChainOf(int bars)
{
    EnsureApplication();
    static std::map<int, std::unique_ptr<Chain>> chains;
    auto &chain = chains[bars];
    if (!chain) {
        chain = std::make_unique<Chain>(bars);
        // Left to the end of the process, not destroyed at exit: Qt makes statics of its own
        // (accessibility, the GL context storage) at the first show or paint, after the map, so
        // they die before it in the exit handlers and the widgets' close would run into them.
        std::atexit([] {
            for (auto &each : chains)
                (void)each.second.release();
        });
    }
    return *chain;
}

// One move of a running drag of the chain's first bar, and the paint of its feedback.
void BM_DragMove(benchmark::State &state)
{
    Chain &chain = ChainOf(int(state.range(0)));
    const QPoint press = chain.FirstBar();
    chain.Send(QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
    chain.Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    chain.Send(QEvent::MouseMove, press + QPoint(8, 0), Qt::NoButton, Qt::LeftButton);
    int dx = 8;
    for (auto _ : state) {
        dx = dx % 240 + 12;
        chain.Send(QEvent::MouseMove, press + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        benchmark::DoNotOptimize(chain.chart.PaintBox()->PaintToImage());
    }
    // Back where it was pressed: the release changes nothing.
    chain.Send(QEvent::MouseMove, press, Qt::NoButton, Qt::LeftButton);
    chain.Send(QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_DragMove)->Arg(10000)->Unit(benchmark::kMillisecond);

// The release of the chain's first bar a week later: every successor moves, the chart repaints.
// The chain is put back (untimed) after each release.
void BM_DragRelease(benchmark::State &state)
{
    Chain &chain = ChainOf(int(state.range(0)));
    const TDateTime home = chain.first->StartDate;
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint press = chain.FirstBar();
        const QPoint to = press + QPoint(7 * 12, 0);
        chain.Send(QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
        chain.Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        chain.Send(QEvent::MouseMove, press + QPoint(8, 0), Qt::NoButton, Qt::LeftButton);
        chain.Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        state.ResumeTiming();
        chain.Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        benchmark::DoNotOptimize(chain.chart.PaintBox()->PaintToImage());
        state.PauseTiming();
        plan_commands::MoveBar(chain.document, *chain.first, {.Start = home});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragRelease)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pointer passing over a large plan: each move runs the hover test and sets the cursor.
void BM_HoverMove(benchmark::State &state)
{
    Chain &chain = ChainOf(int(state.range(0)));
    int y = 1;
    for (auto _ : state) {
        chain.Send(QEvent::MouseMove, QPoint(300, y), Qt::NoButton, Qt::NoButton);
        y = y % 700 + 7;
    }
}
BENCHMARK(BM_HoverMove)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
