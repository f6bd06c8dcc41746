// Laying out and writing printouts of the example plans: the pages recorded once, then written
// into a PDF file; the recorded pages' memory is reported per page.

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"
#include "printing/printing_object.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "printing_bench";
    static char *argv[] = {name, nullptr};
    if (!qApp) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

std::unique_ptr<TKX_BarDocument> LoadExample(const char *name)
{
    EnsureApplication();
    auto document = std::make_unique<TKX_BarDocument>();
    document->SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    TKX_PlanFileReader(*document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + QLatin1String(name));
    return document;
}

// Lays out the plan's pages and writes pages 1 to count into a PDF file.
void PrintToPdf(benchmark::State &state, TKX_BarDocument &document, TKX_PrintingObject &printing, int count)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("druck.pdf"));
    TKX_SheetFrame sheet;
    sheet.Sheet = QSizeF(420, 297);
    qsizetype largest = 0;
    qsizetype total = 0;
    int pages = 0;
    for (auto _ : state) {
        TKX_PageWriter writer;
        printing.SetBarDocument(&document);
        printing.Run(writer, sheet, [count](int done) { return done < count; });
        pages = writer.PageCount();
        WritePagesToPdf(writer, file, QStringLiteral("Korvina"), 0, pages - 1);
        state.PauseTiming();
        largest = 0;
        total = 0;
        for (int i = 0; i < pages; ++i) {
            largest = std::max(largest, writer.PageMemory(i));
            total += writer.PageMemory(i);
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["largest_page_bytes"] = double(largest);
    state.counters["page_bytes"] = pages > 0 ? double(total) / pages : 0;
}

// 100 pages of the plan of 10,000 activities: its rows in the week view, three months a slice.
void BM_PdfOfTheLargePlan(benchmark::State &state)
{
    static std::unique_ptr<TKX_BarDocument> document = LoadExample("generiert-10000.kvd");
    TKX_PrintingObject printing;
    printing.DruckVonDatum = document->ProjectStart();
    printing.DruckBisDatum = document->ProjectEnd();
    printing.MonateProSeite = 3;
    printing.View = pvWeek;
    PrintToPdf(state, *document, printing, 100);
}
BENCHMARK(BM_PdfOfTheLargePlan)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10 pages of the building-shell example in the day view, one month a slice.
void BM_PdfOfTheBuildingShell(benchmark::State &state)
{
    static std::unique_ptr<TKX_BarDocument> document = LoadExample("rohbau-lindenstrasse.kvd");
    TKX_PrintingObject printing;
    printing.DruckVonDatum = document->ProjectStart();
    printing.DruckBisDatum = document->ProjectEnd();
    printing.MonateProSeite = 1;
    printing.View = pvDay;
    PrintToPdf(state, *document, printing, 10);
}
BENCHMARK(BM_PdfOfTheBuildingShell)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
