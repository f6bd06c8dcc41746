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

// The printout with the print dialog's defaults for the plan, on an A3 landscape sheet.
std::unique_ptr<TKX_PageWriter> LayOut(TKX_BarDocument &document)
{
    const TKX_PrintDefinition defaults = DefaultPrintDefinition(document.ProjectStart(), document.ProjectEnd());
    TKX_PrintingObject printing;
    printing.SetBarDocument(&document);
    printing.DruckVonDatum = defaults.DatumVon;
    printing.DruckBisDatum = defaults.DatumBis;
    printing.MonateProSeite = defaults.Monate;
    printing.View = TKX_PrintingObject::ViewFromIndex(defaults.Darstellung);
    printing.PrintActiveLayer = defaults.PrintActiveLayer;
    TKX_SheetFrame sheet;
    sheet.Sheet = QSizeF(420, 297);
    auto pages = std::make_unique<TKX_PageWriter>();
    printing.Run(*pages, sheet);
    return pages;
}

// Opening: every page laid out once, then the first one shown on the whole view.
void BM_PreviewFirstPage(benchmark::State &state)
{
    TKX_BarDocument &document = LargePlan();
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<TKX_PageWriter> writer = LayOut(document);
        TKX_PageView view;
        view.resize(1280, 800);
        view.SetPages(writer.get());
        view.SetZoom(view.ZoomForPage());
        benchmark::DoNotOptimize(view.PageImage().constBits());
        pages = writer->PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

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
