// Painting one screen of the chart (1920 x 1080, about 60 rows) into an image: the bars of the
// rows in view and the links that touch them, on plans of 1,000 and 100,000 bars with one and a
// half links per bar. The cost must follow the screen, not the plan.

#include "../common/settled_links.h"
#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_painter.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace
{

void EnsurePaintApplication()
{
    static int argc = 1;
    static char name[] = "plan_paint_bench";
    static char *argv[] = {name, nullptr};
    if (!qGuiApp) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
constexpr int RowHeight = 18;

// The chart as painting asks it: a full-HD paint box scrolled to the middle of the plan.
class ScreenChart final : public TKX_ChartHost,
                          public TKX_ChartCanvas,
                          public TKX_ActivityTable,
                          public TKX_TextMeasuring,
                          public TKX_ChartInteraction
{
public:
    TKX_ChartCanvas &Canvas() override { return *this; }
    TKX_ActivityTable &Table() override { return *this; }
    TKX_TextMeasuring &Measuring() override { return *this; }
    TKX_ChartInteraction &Interaction() override { return *this; }
    int PaintBoxWidth() const override { return ScreenWidth; }
    int PaintBoxHeight() const override { return ScreenHeight; }
    int HorizontalScrollPosition() const override { return scroll; }
    int TopRowOffset() const override { return top; }
    std::optional<TKX_DateRulerStyle> RulerStyle() const override { return drsM | drsW | drsD; }
    int SlotsPerDay(TDateTime, TKX_DaySlot) const override { return 9; }
    int scroll = 0;
    int top = 0;
};

// A plan of bars in rows of their own, each a week long and a few days after the one above,
// every bar linked to the next and every other bar also to the one three rows down.
struct PaintPlan {
    TKX_FixedClock clock{EncodeDateTime(2024, 1, 8, 9, 0, 0)};
    TKX_ClockScope clockScope{&clock};
    ScreenChart chart;
    TKX_BarDocument document;

    explicit PaintPlan(int count)
    {
        document.SetChart(&chart);
        document.DayWidth = 6;
        document.Calendar().SetWeekend(71);
        document.BuildDayList(EncodeDate(2024, 1, 1), EncodeDate(2027, 12, 31));
        document.LinkScheduler().InstallServices();
        document.SetUpdating(true);
        document.SetRowCount(count);
        TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
        layer.SetActRowHeight(RowHeight);
        layer.ApplyRowHeights();
        std::vector<TKX_BarNode *> bars;
        bars.reserve(size_t(count));
        const TDateTime first = EncodeDate(2024, 1, 8) + 8.0 / 24;
        for (int i = 0; i < count; ++i) {
            TKX_BarNode *bar = layer.Bars().AddBar();
            bar->SetRow(i + 1);
            bar->StartDate = first + (i % 900);
            bar->EndDate = bar->StartDate + 6 + 9.0 / 24;
            bar->Duration = 5;
            bar->SetColor(0xC08040);
            bars.push_back(bar);
        }
        // Links joined as the plan reader joins settled ones, without the creation checks.
        auto join = [this](TKX_BarNode *from, TKX_BarNode *to) { JoinSettledLink(document, from, to); };
        for (int i = 0; i + 1 < count; ++i) {
            join(bars[size_t(i)], bars[size_t(i + 1)]);
            if (i % 2 == 0 && i + 3 < count)
                join(bars[size_t(i)], bars[size_t(i + 3)]);
        }
        document.SetUpdating(false);
        document.Layers().UpdateRowOffsets();
        // The screen shows the rows in the middle of the plan, scrolled to their dates.
        const int middle = count / 2;
        chart.top = layer.GetRow(middle)->TopOffset;
        chart.scroll = std::max(0, document.DayList()->DateToPixel(false, bars[size_t(middle)]->StartDate) - 200);
    }
    ~PaintPlan() { document.SetChart(nullptr); }
};

void BM_PaintOneScreen(benchmark::State &state)
{
    EnsurePaintApplication();
    const auto plan = std::make_unique<PaintPlan>(int(state.range(0)));
    QImage image(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        TKX_PlanPainter planPainter(plan->document);
        planPainter.PaintBars(painter);
        planPainter.PaintLinks(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintOneScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
