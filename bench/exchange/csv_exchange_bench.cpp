// CSV export and import of the 10,000-activity example's table (every column, row and serial
// numbers): each should take well under a third of a second.

#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_reader.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "exchange/csv_table.h"
#include "exchange/ie_bar_document.h"
#include "platform/mem_table.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

// The macro has to be a string literal, since it is joined to the path at compile time. Both paths
// lead into the source tree, which must be present when the benchmark runs.
const QString kCsvbDataFolder = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
const QString kCsvbExample = QStringLiteral(KORVINA_SOURCE_DIR "/examples/generiert-10000.kvd");

// Makes the application once, unless one exists. The platform is chosen before the constructor
// runs, which reads it, and replaces any value set outside. Qt keeps references to argc and argv,
// so they are static like the application.
void CsvbEnsureApplication()
{
    static int argc = 1;
    static char name[] = "csv_exchange_bench";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

// Reads the file anew on each call and hands the caller a plan of its own, so one benchmark can
// clear or change it without touching another's. A file that can't be opened ends the process, as
// there would be nothing to measure.
std::unique_ptr<TKX_BarDocument> CsvbReadExample()
{
    CsvbEnsureApplication();
    auto document = std::make_unique<TKX_BarDocument>();
    document->SetDataFolder(kCsvbDataFolder);
    QFile file(kCsvbExample);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    TKX_PlanFileReader(*document).ReadPlanBytes(file.readAll());
    return document;
}

// The wizard's usual settings with every column of the profile.
void CsvbSetUp(TKX_IEBarDocument &exchange, TKX_BarDocument &document)
{
    exchange.CSVQuote = QStringLiteral("\"");
    exchange.CSVFieldDelimiter = QStringLiteral(";");
    // A string of length one holding the null character, which is not the same as an empty string.
    exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    exchange.FirstRowFields = true;
    exchange.IncludeLineNumber = true;
    exchange.IncludeSerialNumber = true;
    exchange.BarDocument = &document;
    exchange.ExportFields.clear();
    for (int i = 0; i < document.Profile().Count(); ++i)
        exchange.ExportFields.push_back(document.Profile().GetField(i));
}

void BM_ExportExampleTable(benchmark::State &state)
{
    const std::unique_ptr<TKX_BarDocument> document = CsvbReadExample();
    QTemporaryDir dir;
    TKX_IEBarDocument exchange;
    CsvbSetUp(exchange, *document);
    const QString file = dir.filePath(QStringLiteral("plan.csv"));
    for (auto _ : state)
        if (exchange.ExportFile(file) != 0)
            state.SkipWithError("export failed");
    state.counters["bars"] = document->GetActiveLayer()->Bars().Count();
    // Every iteration writes to the same path, so this is the size of one export, in millions of
    // bytes.
    state.counters["file_MB"] = double(QFile(file).size()) / 1e6;
}

// Loading the exported file and making its bars in a cleared copy of the plan, every CSV column
// mapped to its profile column.
void BM_ImportExampleTable(benchmark::State &state)
{
    const std::unique_ptr<TKX_BarDocument> source = CsvbReadExample();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.csv"));
    {
        // This exchange serves only to write the input file, once and before the timing. Without
        // that file there is nothing to import, hence the abort.
        TKX_IEBarDocument exchange;
        CsvbSetUp(exchange, *source);
        if (exchange.ExportFile(file) != 0)
            std::abort();
    }
    TKX_MemTable mapping({{QStringLiteral("CSVField"), TKX_FieldType::String, 255},
                          {QStringLiteral("ProfilField"), TKX_FieldType::String, 255}});
    mapping.Open();
    // One row per profile column pairs the upper-case name on the CSV side with the unchanged
    // profile name: a column Start gives START and Start.
    for (int i = 0; i < source->Profile().Count(); ++i) {
        mapping.Append();
        mapping.SetValue(QStringLiteral("CSVField"), source->Profile().GetField(i)->Name().toUpper());
        mapping.SetValue(QStringLiteral("ProfilField"), source->Profile().GetField(i)->Name());
        mapping.Post();
    }
    int bars = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Importing fills the plan, so each iteration starts from a fresh, cleared copy, made
        // while the timer stands still.
        std::unique_ptr<TKX_BarDocument> target = CsvbReadExample();
        target->ClearPlan();
        TKX_CsvTable table;
        TKX_IEBarDocument exchange;
        CsvbSetUp(exchange, *target);
        exchange.CSVTable = &table;
        exchange.ImportTable = &mapping;
        // Exactly one of the two loads runs: with argument 0 here, untimed, with 1 after the timer
        // resumes. The difference between the two results is the cost of loading.
        if (state.range(0) == 0)
            exchange.LoadCSVFile(file, true);
        state.ResumeTiming();
        if (state.range(0) == 1)
            exchange.LoadCSVFile(file, true);
        exchange.ImportFromFile(file);
        state.PauseTiming();
        bars = target->GetActiveLayer()->Bars().Count();
        // Released by hand while the timer is paused; left to the end of the scope, freeing the
        // plan would count as import time.
        target.reset();
        state.ResumeTiming();
    }
    state.counters["bars"] = bars;
}

} // namespace

BENCHMARK(BM_ExportExampleTable)->Unit(benchmark::kMillisecond);
// 1: loading the file and making the bars; 0: making the bars of the loaded file alone.
BENCHMARK(BM_ImportExampleTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
