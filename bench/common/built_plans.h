#pragma once

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "example_plans.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"

#include <QGuiApplication>

#include <map>
#include <memory>
#include <thread>
#include <utility>

// The plans of the sample-plan builder that the plan benchmarks load, save and move: each built
// once per builder and size, since building is not what is measured.
namespace builtplans
{

inline const QString &DataFolder()
{
    static const QString folder = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
    return folder;
}

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "document_bench";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

using Builder = ExamplePlans::Census (*)(TKX_BarDocument &, int);

// The file of the builder's plan of the given number of bars.
inline const QByteArray &PlanBytes(Builder build, int bars)
{
    static std::map<std::pair<Builder, int>, QByteArray> files;
    QByteArray &bytes = files[{build, bars}];
    if (bytes.isEmpty()) {
        EnsureApplication();
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope scope(&clock);
        TKX_BarDocument document;
        ExamplePlans::Prepare(document, DataFolder(), 2025, 36);
        build(document, bars);
        // Written on a thread of its own: the buffer the writer keeps for its next write stays
        // with that thread, not with what the benchmark measures.
        std::thread([&] {
            bytes = TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
        }).join();
    }
    return bytes;
}

// The file loaded into a document, as opening does below the window.
inline std::unique_ptr<TKX_BarDocument> LoadPlan(const QByteArray &bytes)
{
    auto document = std::make_unique<TKX_BarDocument>();
    document->SetDataFolder(DataFolder());
    TKX_PlanFileReader(*document).ReadPlanBytes(bytes);
    return document;
}

} // namespace builtplans
