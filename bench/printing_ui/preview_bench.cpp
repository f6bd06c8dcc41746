// The print preview of the plan of 10,000 activities: opening it (laying the printout out and
// showing the first page), turning a page and zooming.

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "platform/page_writer.h"
#include "printing/print_definition.h"
#include "printing/printing_object.h"
#include "printing/ui/page_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "printing_ui_bench";
    static char *argv[] = {name, nullptr};
    if (!qApp) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

TKX_BarDocument &LargePlan()
{
    static std::unique_ptr<TKX_BarDocument> document = [] {
        EnsureApplication();
        auto plan = std::make_unique<TKX_BarDocument>();
        plan->SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        TKX_PlanFileReader(*plan).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/generiert-10000.kvd"));
        return plan;
    }();
    return *document;
}

// The printout with the print dialog's defaults for the plan, on an A3 landscape sheet: every
// page laid out, or (as the preview does) only the first one with the others left pending.
std::unique_ptr<TKX_PageWriter> LayOut(TKX_BarDocument &document, bool firstPageOnly = false)
{
    const TKX_PrintDefinition defaults = DefaultPrintDefinition(document.ProjectStart(), document.ProjectEnd());
    auto printing = std::make_shared<TKX_PrintingObject>();
    printing->SetBarDocument(&document);
    printing->DruckVonDatum = defaults.DatumVon;
    printing->DruckBisDatum = defaults.DatumBis;
    printing->MonateProSeite = defaults.Monate;
    printing->View = TKX_PrintingObject::ViewFromIndex(defaults.Darstellung);
    printing->PrintActiveLayer = defaults.PrintActiveLayer;
    TKX_SheetFrame sheet;
    sheet.Sheet = QSizeF(420, 297);
    auto pages = std::make_unique<TKX_PageWriter>();
    if (firstPageOnly)
        RunFirstPageFirst(printing, *pages, sheet);
    else
        printing->Run(*pages, sheet);
    return pages;
}

// The view as the preview opens it: 1280 x 800 pixels, the first page on the whole view.
void ShowFirstPage(TKX_PageView &view, const TKX_PageWriter &pages)
{
    view.resize(1280, 800);
    view.SetPages(&pages);
    view.SetZoom(view.ZoomForPage());
    benchmark::DoNotOptimize(view.PageImage().constBits());
}

// Opening: the printout laid out up to its first page, which is shown on the whole view.
void BM_PreviewFirstPage(benchmark::State &state)
{
    TKX_BarDocument &document = LargePlan();
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<TKX_PageWriter> writer = LayOut(document, true);
        TKX_PageView view;
        ShowFirstPage(view, *writer);
        pages = writer->PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: every page laid out before the first is shown.
void BM_PreviewEveryPageFirst(benchmark::State &state)
{
    TKX_BarDocument &document = LargePlan();
    for (auto _ : state) {
        std::unique_ptr<TKX_PageWriter> writer = LayOut(document);
        TKX_PageView view;
        ShowFirstPage(view, *writer);
    }
}
BENCHMARK(BM_PreviewEveryPageFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

// Turning from the first page to the second while the second is still pending: it is laid out
// and shown.
void BM_PreviewTurnToPendingPage(benchmark::State &state)
{
    TKX_BarDocument &document = LargePlan();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TKX_PageWriter> writer = LayOut(document, true);
        TKX_PageView view;
        ShowFirstPage(view, *writer);
        state.ResumeTiming();
        view.SetPage(1);
        benchmark::DoNotOptimize(view.PageImage().constBits());
    }
}
BENCHMARK(BM_PreviewTurnToPendingPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Turning to the next page (round the printout) at the whole-page zoom.
void BM_PreviewPageTurn(benchmark::State &state)
{
    static std::unique_ptr<TKX_PageWriter> writer = LayOut(LargePlan());
    TKX_PageView view;
    view.resize(1280, 800);
    view.SetPages(writer.get());
    view.SetZoom(view.ZoomForPage());
    for (auto _ : state) {
        view.SetPage((view.Page() + 1) % view.PageCount());
        benchmark::DoNotOptimize(view.PageImage().constBits());
    }
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

// Zooming between the whole page and 100 %.
void BM_PreviewZoom(benchmark::State &state)
{
    static std::unique_ptr<TKX_PageWriter> writer = LayOut(LargePlan());
    TKX_PageView view;
    view.resize(1280, 800);
    view.SetPages(writer.get());
    const double fit = view.ZoomForPage();
    bool whole = false;
    for (auto _ : state) {
        whole = !whole;
        view.SetZoom(whole ? fit : 100);
        benchmark::DoNotOptimize(view.PageImage().constBits());
    }
}
BENCHMARK(BM_PreviewZoom)->Unit(benchmark::kMillisecond);

} // namespace
