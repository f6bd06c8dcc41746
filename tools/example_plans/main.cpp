// Writes the sample plans of examples/ through the plan file writer:
//   korvina_examples <output folder> <data folder with ZIVIZAV.KVF and D_BW.cal>

#include "example_plans.h"

#include "document/plan/bar_document.h"
#include "document/plan/plan_file.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvina_examples <output folder> <data folder>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString data = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    // Serials and notes are the same on every run, so the files only change when the program
    // writes differently.
    ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
    TKX_ClockScope clockScope(&clock);

    struct Example {
        const char *file;
        int year;
        int months;
        std::function<void(TKX_BarDocument &)> build;
    };
    const Example examples[] = {
        {"rohbau-lindenstrasse.kvd", 2025, 12, ExamplePlans::BuildShellSchedule},
        {"sige-kita-muehlbach.kvd", 2025, 12, ExamplePlans::BuildSafetyPlan},
        {"generiert-10000.kvd", 2025, 36, [](TKX_BarDocument &d) { ExamplePlans::BuildGeneratedPlan(d, 10000); }},
    };
    for (const Example &example : examples) {
        TKX_BarDocument document;
        if (!ExamplePlans::Prepare(document, data, example.year, example.months)) {
            std::fprintf(stderr, "korvina_examples: profile or calendar missing in %s\n", argv[2]);
            return 1;
        }
        example.build(document);
        QString error;
        const QString path = QDir(output).filePath(QString::fromLatin1(example.file));
        if (!TKX_PlanFile(document).SaveToFile(path, &error)) {
            std::fprintf(stderr, "korvina_examples: %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
