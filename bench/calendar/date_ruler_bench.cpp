/*
 * Times painting a date ruler over a ten-year span into an off-screen image. The first call of
 * TenYearRuler builds one ruler with its calendar and stub chart, and later runs reuse it. Each
 * run therefore sets its own day width and scroll position before the timed loop, which only
 * paints.
 */
#include "calendar/calendar_file.h"
#include "calendar/date_ruler_host.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "foundation/date_helpers.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace
{

// Text drawing needs the application's font database.
void EnsureApplication()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as the
    // application, hence static.
    static int argc = 1;
    static char name[] = "date_ruler_bench";
    static char *argv[] = {name, nullptr};
    if (!qGuiApp) {
        // A platform already chosen in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

struct Document : TKX_RulerDocument {
    void ApplyRulerPeriod(TDateTime, TDateTime) override {}
    void DeleteDateBookmarksOutsidePeriod() override {}
};

struct Chart : TKX_RulerChart {
    TKX_RulerDocument *RulerDocument() const override { return &document; }
    void RulerDaysRebuilt() override {}
    // Mutable because the const RulerDocument() hands out a non-const pointer to it.
    mutable Document document;
};

// A ten-year plan's ruler with every row, a working week and a dozen holidays a year.
TKX_DateRulerModel &TenYearRuler()
{
    // Declared before the ruler, which is given its address, so that at exit it is destroyed after
    // the ruler.
    static Chart chart;
    static std::unique_ptr<TKX_DateRulerModel> ruler;
    if (!ruler) {
        EnsureApplication();
        TKX_CalendarFile calendar;
        calendar.SetWeekend(71);
        for (int year = 2024; year <= 2034; ++year) {
            for (const auto &[month, day] : {std::pair{1, 1}, {5, 1}, {10, 3}, {12, 25}, {12, 26}})
                calendar.Holidays().SetDayKindRange(QStringLiteral("F"), QStringLiteral("Feiertag"),
                                                    EncodeDate(year, month, day), EncodeDate(year, month, day));
        }
        ruler = std::make_unique<TKX_DateRulerModel>();
        ruler->SetCalendar(calendar);
        ruler->SetChart(&chart);
        ruler->SetDateStart(EncodeDate(2024, 1, 1));
        ruler->SetDateEnd(EncodeDate(2033, 12, 31));
        ruler->SetStyle(drs10Y | drs5Y | drsY | drsM | drsW | drsD | drsHour | drsHalfHour | drsQuaterHour);
    }
    return *ruler;
}

// One paint of a full-HD wide ruler, at each of the day widths where the rows change, scrolled
// to the middle of the plan.
void BM_PaintDateRulerTenYears(benchmark::State &state)
{
    TKX_DateRulerModel &ruler = TenYearRuler();
    // The benchmark's argument is an index into the zoom limits, so the range registered below
    // must stay within that array.
    const double width = TKX_DayNode::DefaultZoomLimits[static_cast<size_t>(state.range(0))];
    ruler.SetDayWidth(width);
    const int total = ruler.DayList()->TotalWidth();
    // 960 is half the image width. A total of 10000 px scrolls to 4040; one of 1200 px would give
    // -360 and is held at 0.
    ruler.SetScrollBarPos(std::max(0, total / 2 - 960));
    QImage image(1920, ruler.Height(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        ruler.PaintRuler(painter, image.size());
    }
    state.SetLabel(QStringLiteral("day width %1 px").arg(width).toStdString());
}
BENCHMARK(BM_PaintDateRulerTenYears)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

} // namespace
