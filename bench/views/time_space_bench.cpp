/*
 * Times the painting of a time-space diagram over a generated plan, once while it scrolls and once
 * while an item is dragged. Each benchmark builds its own TsBenchPlan before its timing loop, so
 * neither the construction nor the first layout counts. Both loops render into the plan's screen
 * image and hand its pixels to DoNotOptimize, which keeps the painting from being dropped as
 * unused.
 */
#include "bench_application.h"

#include "calendar/calendar_file.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/date_helpers.h"
#include "views/ui/time_space_calendar.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace
{

// A road of 50 km over two years with the given number of activities, each a line, rectangle
// or area over a stretch of the route, and a diagram of 1280 x 600 pixels showing it at 8
// pixels a day.
struct TsBenchPlan {
    TKX_BarDocument document;
    // Empty until the constructor body has made the application, which a widget needs first.
    // Declared after the document it is built on, so it is destroyed before it.
    std::unique_ptr<TKX_TimeSpaceCalendar> diagram;
    QImage screen{1280, 600, QImage::Format_ARGB32_Premultiplied};

    explicit TsBenchPlan(int activities)
    {
        EnsureApplication();
        document.Calendar().SetWeekend(71);
        document.Profile().SetProfilType(QString::fromLatin1(kPtTimeSpace));
        const TDateTime start = EncodeDateTime(2025, 1, 1, 0, 0, 0);
        document.SetProjectStart(start);
        document.SetProjectEnd(start + 730);
        document.BuildDayList(start, start + 730);
        TKX_TimeSpaceItem &route = document.TimeSpaceItems().Settings().HeaderItem();
        route.SetWayStart(0);
        route.SetWayEnd(50);
        route.SetWayLength(50);
        document.TimeSpaceItems().Settings().SetScaling(1);
        TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
        document.SetUpdating(true);
        for (int i = 0; i < activities; ++i) {
            TKX_BarNode *bar = layer.Bars().AddBar();
            bar->SetRow(i + 1);
            bar->Duration = 5 + i % 20;
            // Asks for day 2 to 691 after the project start, at 08:00 (8/24 of a day), so each
            // start lies inside the 730 days; i = 99 gives 693 % 690 = 3, thus day 5.
            bar->SetStartDate(start + 2 + (i * 7) % 690 + 8.0 / 24);
            bar->SetColor(TColor(0x102030 * (1 + i % 7)));
            TKX_TimeSpaceItem *item = document.TimeSpaceItems().AddBarItem(bar);
            // Multiples of 3 from 0 to 42, so the 5 km added for odd i end at 47 at most, inside
            // the 50 km route.
            const double from = (i * 3) % 45;
            item->SetWayStart(from);
            item->SetWayEnd(i % 2 ? from + 5 : from - 5 + 5);
            item->SetWayLength(item->WayEnd() - from);
            // Two of every four items are lines. Index 1 becomes the rectangle that the drag
            // benchmark picks up, so another order here changes what is dragged.
            item->SetShape(i % 4 == 0 ? tssClosedLowerLeft : i % 4 == 1 ? tssRectangle : tssLine);
        }
        document.SetUpdating(false);
        diagram = std::make_unique<TKX_TimeSpaceCalendar>(document);
        diagram->resize(screen.size());
        diagram->SetDayHeight(8);
        diagram->SetActive(true);
        diagram->render(&screen); // the first paint lays every item out
    }
};

void BM_TimeSpacePaintScreen(benchmark::State &state)
{
    TsBenchPlan plan(int(state.range(0)));
    // Goes 3, 6 and so on to 597, then 0, so the same 200 positions repeat in a long run.
    int row = 0;
    for (auto _ : state) {
        // A screen scrolled a little further each time, as the wheel does.
        plan.diagram->SetFirstRow(row = (row + 3) % 600);
        plan.diagram->render(&plan.screen);
        benchmark::DoNotOptimize(plan.screen.constBits());
    }
}
BENCHMARK(BM_TimeSpacePaintScreen)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TimeSpaceDragMove(benchmark::State &state)
{
    TsBenchPlan plan(int(state.range(0)));
    TKX_TimeSpaceCalendar &diagram = *plan.diagram;
    // A rectangle over km 3 .. 8 near the top of the screen, grabbed inside.
    TKX_TimeSpaceItem *item = plan.document.TimeSpaceItems().GetItem(1);
    diagram.SelectItem(item);
    diagram.render(&plan.screen);
    const QPoint press = diagram.SizerRect(TKX_TimeSpaceCalendar::szMove).center();
    QMouseEvent down(QEvent::MouseButtonPress, press, diagram.mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&diagram, &down);
    // Shifts the pointer by 0 to 39 pixels across and 0 to 24 down from the press; step 40 gives
    // (0, 15), and the pairs repeat after 200 moves.
    int step = 0;
    for (auto _ : state) {
        // One pointer move and the picture it asks for.
        const QPoint at = press + QPoint(step % 40, step % 25);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, diagram.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&diagram, &move);
        diagram.render(&plan.screen);
        benchmark::DoNotOptimize(plan.screen.constBits());
    }
    // No release is sent, so 1 confirms that the diagram is still moving the item after the last
    // timed move.
    state.counters["moving"] = diagram.Mode() == TKX_TimeSpaceCalendar::mmMoving;
}
BENCHMARK(BM_TimeSpaceDragMove)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
